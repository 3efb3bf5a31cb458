/*
 * Lays out the photo-import page in code and wires it to an ImportScene. The tree is one root with
 * three stacked panels (pick, crop, adjust), built from small helpers that place widgets at fixed
 * reference coordinates, while a fitting component scales the panels to the window. Build hands
 * its widgets to the scene through the scene's own fields and gives the caller the controls in the
 * returned struct. Listeners hold a Ref to the scene and test it first, so an event that comes
 * after the scene has gone does nothing. Panel order, handle order and the names "Mask" and
 * "Label" are relied on elsewhere in the code.
 */
#include "data/import/ImportPage.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;

namespace st = style;

namespace {

// The page's phrases (assets/config/Lang/en.csv, "# import").
constexpr const char* K_TITLE = "import_title";
constexpr const char* K_HINT = "import_hint";
constexpr const char* K_CHOOSE = "import_choose";
constexpr const char* K_ANOTHER = "import_another";
constexpr const char* K_BACK = "import_back";
constexpr const char* K_NEXT = "import_next";
constexpr const char* K_IMPORT = "import_import";
constexpr const char* K_SIZE = "import_size";
constexpr const char* K_COLOURS = "import_colours";

// Shared widget helpers for Build. A null font leaves the labels with the font the style gives
// them.
struct Maker {
    std::shared_ptr<glint::Font> font;

    // The argument order differs from st::Node: here the anchor comes before the position.
    // Swapping two Vector2 arguments still compiles, so check the order when moving a call from
    // one to the other.
    GameObject* Box(const char* name, GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) const {
        return st::Node(name, parent, pos, size, anchor);
    }
    GameObject* Fill(const char* name, GameObject* parent) const { return st::Stretch(name, parent); }
    glint::Text* Label(const char* name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& text,
                       int fontSize = st::BODY, glint::TextAnchor align = glint::TextAnchor::MiddleCenter) const {
        glint::Text* t = st::Label(name, parent, text, fontSize, st::TEXT, pos, size, false, align);
        if (font)
            t->SetFont(font);
        return t;
    }
    // A filled pill (the step forward) or a white one with brand text (the others).
    glint::Button* ButtonAt(const char* name, GameObject* parent, Vector2 pos, float width, const char* key,
                            const std::string& icon, bool primary) const {
        // The pill helper takes no position, so the button is placed afterwards. Its text is a
        // child found by the name "Label"; if that child is absent the button simply keeps its
        // colours.
        glint::Button* b = st::PillButton(name, parent, key, primary ? st::BRAND : st::CARD, icon, false, width);
        RectTransform::Of(b->gameObject())->SetAnchoredPosition(pos);
        if (!primary)
            if (GameObject* label = b->gameObject()->Find("Label"))
                if (auto* t = label->GetComponent<glint::Text>())
                    t->SetColor(st::BRAND);
        return b;
    }
    // A rounded track with a brand fill and a white knob.
    glint::Slider* SliderAt(const char* name, GameObject* parent, Vector2 pos, float max, float value) const {
        // The slider is 72 high, but track and fill are inset by 24 above and below, which leaves
        // a bar 24 high. The drawn parts refuse raycasts, so the clear image on the slider's own
        // object is what a tap hits.
        GameObject* g = Box(name, parent, {0.5f, 0.5f}, pos, {700, 72});
        // The whole height takes taps; the track drawn is thinner.
        g->AddComponent<glint::Image>()->SetColor({1.f, 1.f, 1.f, 0.f});
        GameObject* track = st::Stretch("Background", g, {0, 24}, {0, -24});
        st::Sliced(track, "pill", 12, st::DISABLED)->raycastTarget = false;
        GameObject* fillArea = st::Stretch("Fill Area", g, {0, 24}, {0, -24});
        GameObject* fill = Fill("Fill", fillArea);
        st::Sliced(fill, "pill", 12, st::BRAND)->raycastTarget = false;
        // The inset of 36 is half the knob's width of 72: at either end of the range the knob's
        // edge meets the end of the track instead of hanging over it.
        GameObject* handleArea = st::Stretch("Handle Slide Area", g, {36, 0}, {-36, 0});
        GameObject* knob = st::Node("Handle", handleArea, {0, 0}, {72, 72});
        st::Sliced(knob, "pill", 36, st::CARD)->raycastTarget = false;
        st::Sliced(st::Node("Dot", knob, {0, 0}, {32, 32}), "pill", 16, st::BRAND)->raycastTarget = false;
        auto* s = g->AddComponent<glint::Slider>();
        s->fillRect = RectTransform::Of(fill);
        s->handleRect = RectTransform::Of(knob);
        s->wholeNumbers = true;
        s->SetMaxValue(max);
        s->SetValueWithoutNotify(value);
        return s;
    }
    // A caption on the left of a row, its value on the right.
    glint::Text* CaptionRow(GameObject* parent, const char* valueName, float y, const char* key,
                            const std::string& value) const {
        // Both halves are 360 wide and centred 170 from the middle, so the row runs from -350 to
        // 350, the same span as the 700 wide slider under it.
        st::PhraseLabel("Caption", parent, key, st::BODY, st::TEXT_SECONDARY, {-170, y}, {360, 60}, false,
                        glint::TextAnchor::MiddleLeft);
        glint::Text* v = st::Label(valueName, parent, value, st::BODY, st::TEXT, {170, y}, {360, 60}, true,
                                   glint::TextAnchor::MiddleRight);
        return v;
    }
};

// The panels are laid out for a portrait window; a shorter one (a landscape window) shrinks them
// to fit above the tab bar, letterboxed.
class PortraitFit : public glint::Component {
public:
    // In the same order as ImportScene's panels; an empty slot is skipped.
    std::array<GameObject*, 3> panels{};

    void OnEnabled() override { Apply(); }
    // Applied again on each late frame, so that a window resized while the page is open is
    // followed without a resize event.
    void OnLateFrame() override { Apply(); }
    // Scales the panels by the tightest of full size, width and height, then moves them only if
    // their used span would leave the room above the bar. In a 1920 x 1080 window the scale is
    // (1080 - 230) / 1230, about 0.69; the top would reach 553 of 540, so y becomes about -13 and
    // the span runs from -310 to 540. At 1080 x 1920 the scale is 1 and y stays 0.
    void Apply() {
        auto* rt = RectTransform::Of(gameObject());
        if (!rt)
            return;
        const Vector2 room = rt->size();
        if (room.x <= 0.f || room.y <= 0.f)
            return;
        float scale = std::min({1.f, room.x / REF_W, (room.y - BAR) / (TOP - BOTTOM)});
        // A window shorter than the tab bar makes the height term negative; the floor keeps the
        // panels from being mirrored or reduced to nothing.
        scale = std::max(scale, 0.1f);
        float y = 0.f;
        if (TOP * scale > room.y / 2.f || BOTTOM * scale < -room.y / 2.f + BAR)
            y = BAR / 2.f - scale * (TOP + BOTTOM) / 2.f;  // the middle of the room above the bar
        for (GameObject* p : panels) {
            if (!p)
                continue;
            p->transform().localScale = {scale, scale, 1.f};
            RectTransform::Of(p)->SetAnchoredPosition({0.f, y});
        }
    }

private:
    // The reference width, the tab bar's height (with a margin) and the panels' used span (from their middle).
    static constexpr float REF_W = 1080, BAR = 230, TOP = 800, BOTTOM = -430;
};

}  // namespace

// The page sits over the home rows and under the home tab bar (about 180 high at the bottom):
// everything stays between y = -760 and the top.
ImportPage ImportPage::Build(GameObject* parent, std::shared_ptr<glint::Font> font) {
    Maker mk{font};
    ImportPage page;
    GameObject* root = mk.Fill("ImportScene", parent);
    root->SetActive(false);
    st::PageBackground(root);
    auto* s = root->AddComponent<ImportScene>();
    page.scene = s;
    glint::Ref<ImportScene> ref(s);

    // ---- pick
    GameObject* pick = mk.Box("PickPanel", root, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    st::PhraseLabel("Title", pick, K_TITLE, st::TITLE, st::TEXT, {0, 560}, {960, 110}, true);
    GameObject* card = st::Card("Card", pick, {0, 160}, {720, 560});
    st::IconImage("Icon", card, "photo", {0, 70}, 260);
    st::PhraseLabel("Hint", card, K_HINT, st::BODY, st::TEXT_SECONDARY, {0, -180}, {640, 120}, false);
    page.galleryButton = mk.ButtonAt("Gallery", pick, {0, -300}, st::BUTTON_W, K_CHOOSE, "gallery", true);

    // ---- crop
    GameObject* crop = mk.Box("CropPanel", root, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    GameObject* area = mk.Box("CropArea", crop, {0.5f, 0.5f}, {0, 400}, {600, 600});
    // ImportScene::OnStarted looks up this object by its name among the frame's siblings and takes
    // its position as the centre of the crop bound. The frame is a sibling and not a child, so the
    // mask clips the photo but not the handles that stand over its edge.
    GameObject* mask = mk.Box("Mask", area, {0.5f, 0.5f}, {0, 0}, {600, 600});
    mask->AddComponent<glint::RectMask2D>();
    GameObject* photo = mk.Box("Photo", mask, {0.5f, 0.5f}, {0, 0}, {600, 600});
    s->pickImage = photo->AddComponent<glint::Image>();
    s->pickImage->raycastTarget = false;
    GameObject* frame = mk.Box("Frame", area, {0.5f, 0.5f}, {0, 0}, {600, 600});
    frame->AddComponent<glint::Image>()->SetColor({1.f, 1.f, 1.f, 0.2f});
    // The frame's outline: four thin white bars along its sides.
    const Vector2 sides[4][2] = {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    for (const auto& side : sides) {
        GameObject* bar = glint::CreateUIObject("Edge", frame);
        auto* rt = RectTransform::Of(bar);
        rt->SetAnchors(side[0], side[1]);
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({side[0].x == side[1].x ? 6.f : 0.f, side[0].y == side[1].y ? 6.f : 0.f});
        rt->SetAnchoredPosition({0, 0});
        auto* img = bar->AddComponent<glint::Image>();
        img->SetColor(st::CARD);
        img->raycastTarget = false;
    }
    s->resizeRect = RectTransform::Of(frame);
    s->dragHandle = frame->AddComponent<glint::DragHandle>();
    s->dragHandle->target = s->resizeRect;
    // The slot order matters: k = 0 is the bottom left handle with direction (-1, -1), k = 5 the
    // right edge with (1, 0), k = 8 the top right corner with (1, 1). ImportScene picks handles by
    // these slots when it sets their limits.
    for (int k = 0; k < 9; ++k) {
        int col = k % 3, row = k / 3;  // keypad k + 1: row 0 at the bottom
        GameObject* h = mk.Box("Handle", frame, {col * 0.5f, row * 0.5f}, {0, 0}, {64, 64});
        st::Sliced(h, "pill", 32, st::CARD);
        st::Sliced(st::Node("Dot", h, {0, 0}, {32, 32}), "pill", 16, st::BRAND)->raycastTarget = false;
        auto* rh = h->AddComponent<glint::ResizeHandle>();
        rh->target = s->resizeRect;
        rh->directionX = col - 1;
        rh->directionY = row - 1;
        // ImportScene::ResizeStep takes the smaller of the two numbers as the least side of the
        // frame.
        rh->minSize = {60.f, 60.f};
        s->controlHandles[size_t(k)] = rh;
        // OnStarted skips inactive handles, so this one gets no resize callbacks either.
        if (k == 4)
            h->SetActive(false);  // the centre moves the frame through its drag handle
    }
    s->fitRectTransform = area->AddComponent<FitRectTransform>();
    s->fitRectTransform->target = s->resizeRect;
    s->fitRectTransform->image = s->pickImage;

    auto* group = crop->AddComponent<glint::ToggleGroup>();
    const float ratios[3] = {1.f, 0.75f, 4.f / 3.f};
    const char* names[3] = {"1:1", "3:4", "4:3"};
    for (int i = 0; i < 3; ++i) {
        GameObject* tg = mk.Box("Aspect", crop, {0.5f, 0.5f}, {-330.f + 220.f * i, -10}, {190, 96});
        st::Sliced(tg, "pill", 48, st::CARD);
        GameObject* on = st::Stretch("Checkmark", tg);
        auto* t = tg->AddComponent<glint::Toggle>();
        t->graphic = st::Sliced(on, "pill", 48, st::BRAND);
        t->graphic->raycastTarget = false;
        glint::Text* label = mk.Label("Text", tg, {0, 0}, {190, 96}, names[i], st::BODY);
        label->SetColor(st::TEXT);
        t->SetGroup(group);
        t->SetIsOnWithoutNotify(i == 0);
        float ratio = ratios[i];
        // Only the toggle that turns on changes the ratio; the one turning off just gets its label
        // colour back. The start state was set without notifying, before this listener existed,
        // which is why the first label is coloured by hand below.
        t->onValueChanged.AddListener([ref, ratio, label](bool isOn) {
            label->SetColor(isOn ? st::ON_BRAND : st::TEXT);
            if (isOn && ref)
                ref->OnAspectRatioChange(ratio);
        });
        if (i == 0)
            label->SetColor(st::ON_BRAND);
        page.aspectToggles[size_t(i)] = t;
    }
    // ImportScene::Reset turns this toggle on to bring the page back to 1:1 after an import.
    s->sizeOneToggle = page.aspectToggles[0];
    page.rotateButton = st::IconButton("Rotate", crop, "restart", {340, -10}, 112);
    page.cropGalleryButton = mk.ButtonAt("Gallery", crop, {-340, -220}, 310, K_ANOTHER, "", false);
    page.cropBackButton = mk.ButtonAt("Back", crop, {0, -220}, 310, K_BACK, "back", false);
    page.cropNextButton = mk.ButtonAt("Next", crop, {340, -220}, 310, K_NEXT, "check", true);

    // ---- adjust
    GameObject* adjust = mk.Box("AdjustPanel", root, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    st::Card("PreviewCard", adjust, {0, 470}, {600, 600}, st::CARD_RADIUS);
    GameObject* preview = mk.Box("Preview", adjust, {0.5f, 0.5f}, {0, 470}, {540, 540});
    s->outImage = preview->AddComponent<glint::Image>();
    s->sizeLabel = mk.CaptionRow(adjust, "Size", 110, K_SIZE, "100x100");
    s->sizeSlider = mk.SliderAt("SizeSlider", adjust, {0, 40}, 100.f, 100.f);
    s->countLabel = mk.CaptionRow(adjust, "Colors", -60, K_COLOURS, "16");
    // With a maximum of 30 one step is one colour: ImportScene::ColoursAt reads value 14 as 16
    // colours. CropToAdjust sets the slider and its label when the panel opens, replacing the
    // values given here.
    s->colorsSlider = mk.SliderAt("ColorSlider", adjust, {0, -130}, 30.f, 15.f);
    s->sizeSlider->onValueChanged.AddListener([ref](float) {
        if (ref)
            ref->OnSizeSliderChange(ref->sizeSlider);
    });
    s->colorsSlider->onValueChanged.AddListener([ref](float) {
        if (ref)
            ref->OnColorCountSliderChange(ref->colorsSlider);
    });
    page.importButton = mk.ButtonAt("Import", adjust, {190, -330}, 480, K_IMPORT, "", true);
    s->importButton = page.importButton;
    GameObject* ib = page.importButton->gameObject();
    if (GameObject* label = ib->Find("Label"))
        RectTransform::Of(label)->SetAnchoredPosition({-80, 0});
    // The price (or the free imports left) sits inside the button, on a badge at its right end.
    auto badge = [&](const char* name, const char* text, bool price) {
        GameObject* holder = st::Node(name, ib, {140, 0}, {170, 84});
        st::Sliced(holder, "pill", 42, st::REWARD_BG)->raycastTarget = false;
        // The price text is moved 22 to the right and narrowed to leave the left end of the badge
        // to the coin, which is shared by both price badges and therefore sits beside them on the
        // button.
        glint::Text* t = st::Label(price ? "Price" : "Count", holder, text, st::CAPTION + 4, st::TEXT,
                                   {price ? 22.f : 0.f, 0}, {price ? 110.f : 150.f, 84}, true);
        return t;
    };
    s->freeCountLabel = badge("FreeHolder", "x1", false);
    s->freeCountLabel2 = badge("FreeHolder2", "x1", false);
    s->coinPriceLabel = badge("PriceHolder", "300", true);
    s->coinPriceLabel2 = badge("PriceHolder2", "300", true);
    // The coin before the price, over either price badge.
    s->coinIndicator = st::IconImage("Coin", ib, "coin", {88, 0}, 52)->gameObject();
    page.adjustBackButton = mk.ButtonAt("Back", adjust, {-290, -330}, 300, K_BACK, "back", false);

    // The position in this list is the scene's panelIndex: 0 pick, 1 crop, 2 adjust. NextStep and
    // PreviousStep depend on that order.
    s->panels = {pick, crop, adjust};
    root->AddComponent<PortraitFit>()->panels = {pick, crop, adjust};
    crop->SetActive(false);
    adjust->SetActive(false);

    // Turns a member function into a click handler. Next and Import both lead to NextStep, which
    // decides by the open panel whether to crop or to import.
    auto bind = [ref](glint::Button* b, void (ImportScene::*fn)()) {
        b->onClick.AddListener([ref, fn] {
            if (auto* me = ref.Get())
                (me->*fn)();
        });
    };
    bind(page.galleryButton, &ImportScene::OnGalleryClick);
    bind(page.cropGalleryButton, &ImportScene::OnGalleryClick);
    bind(page.cropNextButton, &ImportScene::NextStep);
    bind(page.importButton, &ImportScene::NextStep);
    bind(page.cropBackButton, &ImportScene::PreviousStep);
    bind(page.adjustBackButton, &ImportScene::PreviousStep);
    bind(page.rotateButton, &ImportScene::OnRotateClick);

    return page;
}

}  // namespace glintwork
