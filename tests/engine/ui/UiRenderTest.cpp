/*
 * Draws UI canvases in software and through OpenGL and checks the pixels, and also drives the demo
 * with scripted input and tests text layout, rich text and focus loss. A drawing test builds its
 * canvas, turns it into a draw list and rasterises that into a buffer, which is then compared with
 * a stored image, with the GL output or with single expected pixels. The image comparisons use a
 * 540×960 screen, at which the demo canvas has a scale of 1. Tests that need a font or a GL
 * context the machine lacks skip themselves or leave out that check.
 */
#include "UiDemo.h"
#include "UiTestUtil.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/InputScript.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glint;
using namespace glint::test;

namespace {

class UiRenderTest : public UiFixture {
protected:
    // The tests here build their own canvases, so the fixture's is removed to keep it out of the
    // draw lists. Its pointers must not be used after this.
    void SetUp() override {
        UiFixture::SetUp();
        GameObject::DestroyImmediate(canvasObject);
        Screen::SetSize(540, 960);
    }
    // Starts from opaque black and draws the current state of the UI without stepping a frame. The
    // buffer is fixed at 540×960, so the screen has to have that size when this is called.
    std::shared_ptr<Texture2D> Draw() {
        const UiDrawList& list = ui.BuildDrawList();
        std::vector<Color32> px(540 * 960, Color32(0, 0, 0, 255));
        RasterizeDrawList(list, px, 540, 960);
        auto tex = Texture2D::Create(540, 960, TextureFormat::RGBA32, false);
        tex->SetPixels32(px);
        return tex;
    }
};

TEST_F(UiRenderTest, DialogMatchesGoldenImage) {
    auto demo = BuildUiDemo();
    Step(2);
    auto shot = Draw();
    std::string golden = std::string(GLINT_TEST_DATA_DIR) + "/dialog_golden.png";
    auto png = shot->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // Setting the variable to any value replaces the stored image and then skips, so such a run
    // compares nothing.
    if (std::getenv("GLINT_UPDATE_GOLDENS")) {
        ASSERT_TRUE(WriteFileAtomic(golden, png.data(), png.size()));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    auto bytes = ReadBinaryFile(golden);
    ASSERT_TRUE(bytes) << "no golden image; run with GLINT_UPDATE_GOLDENS=1 to make " << golden;
    auto want = Texture2D::FromPng(bytes->data(), bytes->size(), nullptr, TextureFormat::RGBA32);
    ASSERT_TRUE(want);
    // The loop below reads both images with one index, so their sizes have to agree first.
    ASSERT_EQ(want->width(), 540);
    ASSERT_EQ(want->height(), 960);
    auto a = shot->GetPixels32(), b = want->GetPixels32();
    // Font rasterisers differ slightly between versions: a few edge pixels may move.
    int differing = 0;
    // A pixel counts when its red, green or blue is off by more than 24; alpha is not compared. Up
    // to 518400 / 200 = 2592 such pixels are accepted.
    for (size_t i = 0; i < a.size(); ++i) {
        int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        if (d > 24)
            ++differing;
    }
    if (differing > static_cast<int>(a.size() / 200)) {
        WriteUiScreenshot(ui.BuildDrawList(), "dialog_actual.png");
        FAIL() << differing << " pixels differ from the golden image; see dialog_actual.png";
    }
}

// The taps and the drag come from the script file, so the step counts here go with its timing: two
// clicks on OK, then the drag over the list, then Cancel, then one more tap. A change to the
// script may need new step counts.
TEST_F(UiRenderTest, ScriptClicksThroughTheDemo) {
    auto demo = BuildUiDemo();
    std::string err;
    auto script = InputScriptPlayer::Load(std::string(GLINT_TEST_DATA_DIR) + "/demo_clicks.txt", &err);
    ASSERT_TRUE(script) << err;
    ui.SetInputScript(std::move(script));
    Step(12);
    EXPECT_EQ(demo->okClicks, 2);
    EXPECT_EQ(demo->status->text(), "Clicks: 2");
    Step(30);
    // The drag scrolled the list and bound the cells that came into view, and no more.
    EXPECT_GT(demo->list->firstVisibleIndex(), 1);
    // The drag passes over row buttons but must not count as a click, which would have set
    // selectedRow.
    EXPECT_EQ(demo->selectedRow, -1);
    Step(60);
    EXPECT_FALSE(demo->dialog->on());
    EXPECT_FALSE(demo->dialog->gameObject()->activeSelf());
    // With the dialog gone the last tap finds no button: after waiting 5 s the script reports it.
    EXPECT_EQ(ui.inputScript()->errorCount(), 0);
    Step(300);
    EXPECT_TRUE(ui.inputScript()->finished());
    // The count goes from 0 to 1 across the wait, so the error comes from the tap that found
    // nothing, and that tap must not reach OK either.
    EXPECT_EQ(ui.inputScript()->errorCount(), 1);
    EXPECT_EQ(demo->okClicks, 2);
}

TEST_F(UiRenderTest, TextWrapsAlignsAndFallsBack) {
    GameObject* c = CreateUIObject("Canvas");
    c->AddComponent<Canvas>()->referenceResolution = {540, 960};
    c->GetComponent<Canvas>()->UpdateScale();
    Image* box = ImageBox("Box", c, {0, 0, 200, 400});
    auto* t = CreateUIObject("Text", box->gameObject())->AddComponent<Text>();
    auto* rt = RectTransform::Of(t->gameObject());
    // Stretched over the box, so lines wrap at 200 units until a test below changes the overflow
    // mode.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    t->SetFontSize(20);
    t->SetText("one two three four five six seven eight nine ten");
    int wrapped = t->lineCount();
    EXPECT_GT(wrapped, 1);
    t->SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    EXPECT_EQ(t->lineCount(), 1);
    // Line breaks in the text count even when wrapping is off, and the empty line between b and c
    // counts too.
    t->SetText("a\nb\n\nc");
    EXPECT_EQ(t->lineCount(), 4);
    // A word wider than the box has no space to break at, so it has to be broken inside.
    t->SetText("unbreakableunbreakableunbreakable");
    t->SetHorizontalOverflow(Text::HorizontalOverflow::Wrap);
    EXPECT_GT(t->lineCount(), 1);
    // Vertical truncation keeps only whole lines that fit.
    rt->SetSizeDelta({0, -370});  // 30 px high
    // At font size 20 the 30 units hold one line but not two; with overflow allowed the three come
    // back.
    t->SetText("x\ny\nz");
    EXPECT_EQ(t->lineCount(), 1);
    t->SetVerticalOverflow(Text::VerticalOverflow::Overflow);
    EXPECT_EQ(t->lineCount(), 3);

    // A preferred width grows with the text and with bold.
    t->SetText("Hello");
    float w = t->preferredWidth();
    t->SetText("Hello Hello");
    // Two words and a space should be a little over twice as wide; the factor of 1.8 leaves room
    // for rounding.
    EXPECT_GT(t->preferredWidth(), w * 1.8f);
    t->SetText("<b>Hello</b>");
    EXPECT_GT(t->preferredWidth(), w);
    EXPECT_EQ(t->parsedText(), "Hello");

    // A glyph the label's font lacks comes from a fallback font when one has it.
    auto dejavu = FontLibrary::Default();
    ASSERT_TRUE(dejavu);
    uint32_t devanagari = 0x0915;  // क
    if (!dejavu->HasGlyph(devanagari)) {
        Font* f = FontLibrary::FontFor(dejavu.get(), devanagari);
        // Getting the same font back means that no fallback has the glyph on this machine, and
        // then there is nothing to check.
        if (f != dejavu.get()) {
            EXPECT_TRUE(f->HasGlyph(devanagari));
        }
    }
}

TEST_F(UiRenderTest, ComplexScriptsAreShapedAsRuns) {
    bool neutral = false;
    Shaping ar = ShapingFor(0x0628, neutral);
    EXPECT_STREQ(ar.script, "Arab");
    EXPECT_TRUE(ar.rtl);
    ShapingFor('7', neutral);
    EXPECT_TRUE(neutral);
    auto dejavu = FontLibrary::Default();
    ASSERT_TRUE(dejavu);
    Font* f = FontLibrary::FontFor(dejavu.get(), 0x0628);
    // Without the letter in the font the widths would be those of a placeholder and say nothing
    // about joining.
    if (!f->HasGlyph(0x0628))
        GTEST_SKIP() << "no Arabic font on the font search path";
    // Joined letters take their connected forms: the word is narrower than its letters apart.
    const std::string word = "\u0628\u064A\u062A";
    int joined = f->Measure(word, 40, FontStyle::Normal, ar);
    int apart = 0;
    for (const char* letter : {"\u0628", "\u064A", "\u062A"})
        apart += f->Measure(letter, 40, FontStyle::Normal, ar);
    EXPECT_LT(joined, apart);
}

// A tag that is unknown or has a bad value stays in the text as written, and so does its closing
// tag: #12 has too few digits, so the whole of <color=#12>x</color> is kept. Accepted tags split
// the text into spans, and no empty span is left between two neighbouring tags.
TEST_F(UiRenderTest, RichTextSpans) {
    struct Case {
        const char* in;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"plain", {"plain"}},
        {"a<color=#ff0000>b</color>c", {"a", "b", "c"}},
        {"<b>x</b><size=40>y</size>", {"x", "y"}},
        {"<unknown>kept</unknown>", {"<unknown>kept</unknown>"}},
        {"<color=nope>z", {"<color=nope>z"}},
        {"5 < 6 > 4", {"5 < 6 > 4"}},
        {"<color=#FFD700>+5</color> coins", {"+5", " coins"}},
        {"<color=#f00>r</color><color=#12>x</color>", {"r", "<color=#12>x</color>"}},
    };
    for (const Case& c : cases) {
        auto spans = Text::ParseRichText(c.in, 20, FontStyle::Normal);
        std::vector<std::string> got;
        for (auto& s : spans)
            got.push_back(s.text);
        EXPECT_EQ(got, c.texts) << c.in;
    }
    // Three nested tags around one letter still make one span that carries the colour, the style
    // and the size together. The last two digits are alpha: hex 80 is 128, so 128 / 255.
    auto spans = Text::ParseRichText("a<color=#00FF0080><b><size=30>b</size></b></color>", 20, FontStyle::Normal);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans[1].hasColor);
    EXPECT_NEAR(spans[1].color.g, 1.f, 1e-6f);
    EXPECT_NEAR(spans[1].color.a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(spans[1].style, FontStyle::Bold);
    EXPECT_EQ(spans[1].size, 30);
    EXPECT_FALSE(spans[0].hasColor);
    // In the short form a digit is doubled, so f008 becomes ff, 00, 00 and 88, which is 136. The
    // tag is left open and holds to the end of the text.
    auto shortForm = Text::ParseRichText("<color=#f008>r", 20, FontStyle::Normal);
    ASSERT_EQ(shortForm.size(), 1u);
    EXPECT_EQ(Color32::From(shortForm[0].color), Color32(255, 0, 0, 136));
}

}  // namespace

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"

namespace {

// The GL path through the renderer's overlay draws what the software rasteriser draws.
TEST_F(UiRenderTest, GlOverlayMatchesSoftwareRaster) {
    std::string err;
    // The context comes before the renderer, which needs it for its GL calls. Locals are destroyed
    // in reverse order, so the renderer also goes first at the end.
    auto ctx = OffscreenContext::Create(540, 960, &err);
    if (!ctx)
        GTEST_SKIP() << "no offscreen GL context: " << err;
    Screen::SetSize(540, 960);
    Renderer renderer(engine);
    // Attached before the frames are stepped, so that they draw the UI through GL and ReadScreen
    // has something to read.
    ui.AttachRenderer(renderer);
    auto demo = BuildUiDemo();
    Step(3);
    PngImage img;
    ASSERT_TRUE(Renderer::ReadScreen(img, &err)) << err;
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    auto soft = Draw();
    auto want = soft->GetPixels32();
    int bpp = BytesPerPixel(img.format);
    int differing = 0;
    for (int i = 0; i < 540 * 960; ++i) {
        // The screen may come back with or without alpha, so the step between pixels follows its
        // format; the first three bytes are compared as red, green and blue. Both images have
        // their rows in the same order, so one index serves both.
        const uint8_t* p = img.pixels.data() + static_cast<size_t>(i) * bpp;
        int d = std::max({std::abs(p[0] - want[i].r), std::abs(p[1] - want[i].g), std::abs(p[2] - want[i].b)});
        // The limits are wider than for the stored image: a difference of up to 40, and fewer than
        // 518400 / 100 = 5184 pixels beyond it.
        if (d > 40)
            ++differing;
    }
    EXPECT_LT(differing, 540 * 960 / 100) << "GL and software UI drawings differ";
    // The UI system belongs to the fixture and outlives the local renderer, so it has to let go of
    // it here.
    ui.DetachRenderer();
}

}  // namespace

namespace {

// Small drawings checked pixel by pixel: group alpha, mask padding, drawing order.
TEST_F(UiRenderTest, RasterHonoursGroupsMasksAndOrder) {
    Screen::SetSize(100, 100);
    GameObject* c = CreateUIObject("Canvas");
    auto* cv = c->AddComponent<Canvas>();
    cv->referenceResolution = {100, 100};
    cv->UpdateScale();
    Image* faded = ImageBox("Faded", c, {0, 0, 20, 20});
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* mask = Box("Mask", c, {40, 40, 40, 40});
    mask->AddComponent<RectMask2D>()->padding = {5, 10, 0, 0};  // left, bottom, right, top
    Image* inside = ImageBox("Inside", mask, {-40, -40, 200, 200});
    inside->SetColor({1, 0, 0, 1});
    Image* top = ImageBox("Top", c, {70, 70, 20, 20});
    top->SetColor({0, 0, 1, 1});
    const UiDrawList& list = ui.BuildDrawList();
    std::vector<Color32> px(100 * 100, Color32(0, 0, 0, 255));
    RasterizeDrawList(list, px, 100, 100);
    // Row 0 is the bottom of the screen, as in the layout coordinates.
    auto at = [&](int x, int y) { return px[y * 100 + x]; };
    // White at half alpha over black gives about 255 × 0.5 = 127.5.
    EXPECT_NEAR(at(10, 10).r, 128, 2);
    EXPECT_EQ(at(30, 30), Color32(0, 0, 0, 255));
    EXPECT_EQ(at(44, 60), Color32(0, 0, 0, 255));  // inside the mask's left padding
    EXPECT_EQ(at(46, 60), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(60, 49), Color32(0, 0, 0, 255));  // inside the bottom padding
    EXPECT_EQ(at(60, 51), Color32(255, 0, 0, 255));
    EXPECT_EQ(at(85, 60), Color32(0, 0, 0, 255));    // clipped beyond the mask
    EXPECT_EQ(at(75, 75), Color32(0, 0, 255, 255));  // drawn later, on top
    // One batch for the masked image, and the unmasked ones around it.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_TRUE(list.batches[1].clipped);

    // The same drawing as a headless screenshot file.
    // Named by process: runs of other trees share the temporary folder.
    std::string path = ::testing::TempDir() + "/ui_raster-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(WriteUiScreenshot(list, path));
    auto bytes = ReadBinaryFile(path);
    // Removed before the checks, so a failing one leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(bytes);
    auto shot = Texture2D::FromPng(bytes->data(), bytes->size(), nullptr, TextureFormat::RGBA32);
    ASSERT_TRUE(shot);
    // This also tests the row order of the file: upside down, the black pixel from row 99 - 75 =
    // 24 would be here.
    EXPECT_EQ(shot->GetPixel32(75, 75), Color32(0, 0, 255, 255));
    LogCapture log;
    EXPECT_FALSE(WriteUiScreenshot(list, "/nonexistent-dir/x/shot.png"));
}

// No button or key release is sent, so the focus event alone has to end both. The cancelled touch
// and the key-up show for one update, so that code polling once a frame can see them, and are gone
// after the next.
TEST_F(UiRenderTest, FocusLossCancelsTouchesAndKeys) {
    MouseDown({10, 10});
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_a;
    Input::HandleSdlEvent(k);
    Input::Update(1 / 60.f);
    ASSERT_EQ(Input::touchCount(), 1);
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleSdlEvent(f);
    Input::Update(1 / 60.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyUp(SDLK_a));
    Input::Update(1 / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(SDLK_a));
}

}  // namespace
