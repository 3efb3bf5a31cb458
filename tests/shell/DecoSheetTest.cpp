// The decoration sheet over a picture open on the game page: what it reads, paints, stores and
// writes as the gallery snapshot.
#include "../engine/render/GlTestContext.h"
#include "../modes/diamond/GameFixture.h"
#include "ScreenTestSupport.h"

#include "data/Pic.h"
#include "data/UserAgent.h"
#include "shell/DecoBackdrop.h"
#include "shell/DecoBottomSheet.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace glintwork::testing {
namespace {

using Tab = DecoRules::Tab;

// Puts the decoration sheet on the canvas that already holds the game's UI and drives it through
// its own toggles: a complete picture is opened, a tab and a cell are switched on, and Done is
// stepped to its end. The tests then compare the sheet's selection, what DecoBackdrop reports as
// painted, and the stored picture or its snapshot file. Error log lines are gathered alongside, so
// a test can also tell whether the way there was quiet.
class DecoSheetTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        glint::GameObject* canvas = hud.ui->gameObject()->transform().parent()->gameObject();
        sheet = BuildDecoBottomSheet(canvas);
        // The hook captures this, so it must not outlive the fixture; TearDown takes it out again.
        errorHook = glint::Log::Subscribe([this](glint::LogLevel level, std::string_view line) {
            if (level == glint::LogLevel::Error)
                errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // Unsubscribed before the base class tears down, so nothing logged from there on reaches a
        // fixture that is going away.
        glint::Log::Unsubscribe(errorHook);
        GameFixture::TearDown();
    }
    // Returns the picture the game holds, not the one AddPicture made, so a later Update in a test
    // acts on the object the open page uses.
    std::shared_ptr<Pic> OpenFinished(const std::function<void(Pic&)>& set) {
        auto pic = AddPicture("cherry", 16, 24, QuartersOf(16, 24), [&](Pic& p) {
            p.IsComplete = true;
            p.Progress = 1.f;
            // Runs after the defaults, so a test can add to them or override them; nullptr makes
            // an empty function and is skipped.
            if (set)
                set(p);
        });
        EXPECT_TRUE(Open(pic));
        return game->pic;
    }
    // Goes through the toggles instead of calling DecoRules, so the sheet's own handlers run. The
    // three tabs share one list, so index counts within the tab given here and the tab has to be
    // on first. The ASSERT leaves only this helper: the calling test carries on after a missing
    // cell.
    void Choose(Tab tab, int index) {
        glint::Toggle* t = tab == Tab::Frame       ? sheet->frameToggle
                           : tab == Tab::Wallpaper ? sheet->wallpaperToggle
                                                   : sheet->colorToggle;
        t->SetIsOn(true);
        // The list gets two frames to put up the new tab's cells before one is asked for.
        StepFrames(2);
        glint::GameObject* cell = sheet->recyclableScrollRect->GetCell(index);
        ASSERT_TRUE(cell) << "no cell " << index;
        cell->GetComponent<glint::Toggle>()->SetIsOn(true);
    }
    // Done may go on over several frames. Ten are allowed, so a Done that never ends fails the
    // ASSERT instead of hanging the run.
    void RunDone() {
        sheet->Done();
        for (int i = 0; i < 10 && sheet->IsDoneRunning(); ++i)
            StepFrames(1);
        ASSERT_FALSE(sheet->IsDoneRunning());
    }
    // A file that is absent or does not decode is reported as a failed expectation and the image
    // is still returned, so the caller's size checks run as well.
    static glint::PngImage ReadPng(const std::string& path) {
        glint::PngImage img;
        auto bytes = glint::ReadBinaryFile(path);
        EXPECT_TRUE(bytes) << path;
        if (bytes) {
            EXPECT_TRUE(glint::PngCodec::Decode(bytes->data(), bytes->size(), img));
        }
        return img;
    }
    // Counts the different colours among every seventh pixel, so the result is a lower bound for
    // the whole image. The step is 21 bytes for RGB24 and 28 otherwise, and alpha is ignored. One
    // flat fill gives 1, which is why the tests ask for more than 3.
    static size_t Colours(const glint::PngImage& img) {
        std::set<uint32_t> seen;
        const size_t n = img.format == glint::TextureFormat::RGB24 ? 3 : 4;
        for (size_t i = 0; i + 2 < img.pixels.size(); i += n * 7)
            seen.insert(uint32_t(img.pixels[i]) << 16 | uint32_t(img.pixels[i + 1]) << 8 | img.pixels[i + 2]);
        return seen.size();
    }
    DecoBottomSheet* sheet = nullptr;
    // Lines logged at Error level since SetUp; lower levels are dropped.
    std::vector<std::string> errors;
    int errorHook = 0;
};

// The first case stores 16767963, which is 0xFFDBDB and so colour 1 of the palette. The second
// stores a colour outside the palette, which selects nothing and paints white.
TEST_F(DecoSheetTest, OpensWithTheStoredColourOrNothing) {
    struct Case {
        int bg;
        int wantColor;
        uint32_t paint;
    } cases[] = {{16767963, 1, 0xFFDBDB}, {0x123456, DecoRules::NONE, 0xFFFFFF}};
    auto pic = OpenFinished(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bg);
        pic->Update([&] { pic->GalleryBg = c.bg; });
        // Shown again for the second case without being closed, so a sheet that kept its old
        // selection would still have colour 1 and fail.
        sheet->Show(true);
        StepFrames(2);
        EXPECT_EQ(sheet->lastSelect.Selected(Tab::Color), c.wantColor);
        EXPECT_EQ(sheet->lastSelect.Selected(Tab::Wallpaper), DecoRules::NONE);
        EXPECT_EQ(DecoBackdrop::PaintedColor(), c.paint);
        EXPECT_FALSE(DecoBackdrop::PaintedWallpaper());
        const glint::Color bg = game->cam->backgroundColor;
        // The camera holds channels from 0 to 1, so they are scaled back to bytes and may be off
        // by one. The shift binds before the mask: 0xFFDBDB gives 255, 219 and 219.
        EXPECT_NEAR(bg.r * 255.f, float(c.paint >> 16), 1.f);
        EXPECT_NEAR(bg.g * 255.f, float(c.paint >> 8 & 0xFF), 1.f);
        EXPECT_NEAR(bg.b * 255.f, float(c.paint & 0xFF), 1.f);
    }
}

// Background colour and wallpaper share the one field GalleryBg. The picture opens with colour 1
// stored as 16767963; choosing wallpaper 2 must drop the colour, and Done must leave the plain
// index 2 in the field.
TEST_F(DecoSheetTest, WallpaperAfterColourStoresOnlyTheWallpaper) {
    ASSERT_GE(sheet->wallpapers.size(), 3u) << "the sheet's art is missing";
    auto pic = OpenFinished([](Pic& p) {
        p.ShowAtGallery = true;
        p.GalleryBg = 16767963;
    });
    sheet->Show(true);
    Choose(Tab::Wallpaper, 2);
    EXPECT_EQ(sheet->lastSelect.Selected(Tab::Color), DecoRules::NONE);
    EXPECT_EQ(DecoBackdrop::PaintedWallpaper(), sheet->bgWallPapers[2]);
    EXPECT_EQ(DecoBackdrop::PaintedColor(), 0xFFFFFFu);
    // Behind the board, beside it: the lilac wallpaper, not the white under it.
    if (HasGl()) {
        glint::PngImage shot = Frame();
        // White has equal red and blue, so the gap of 8 asked for below tells the wallpaper from
        // the white base.
        const glint::Color32 px = TestScreen::At(shot, 6, 250);
        EXPECT_GE(int(px.b) - int(px.r), 8) << int(px.r) << "," << int(px.g) << "," << int(px.b);
    }
    RunDone();
    auto stored = Stored("cherry");
    EXPECT_EQ(stored->GalleryBg(), 2);
    // Stored with frame 0 and no frame chosen: -1 (both mean none).
    EXPECT_EQ(stored->GalleryFrame(), -1);
    EXPECT_FALSE(sheet->showing);

    // Leaving the done display takes the painting away.
    hud.ui->OnBackClick(true);
    StepFrames(2);
    EXPECT_FALSE(DecoBackdrop::Painted());
    EXPECT_FALSE(DecoBackdrop::PaintedWallpaper());
}

// A picture that is not in the gallery keeps its stored decoration fields at 0 whatever is chosen,
// since Done writes those only for gallery pictures. The snapshot file is made all the same.
TEST_F(DecoSheetTest, DoneOffTheGalleryWritesOnlyTheSnapshot) {
    auto pic = OpenFinished(nullptr);
    const int64_t updated = Stored("cherry")->UpdatedAt();
    // Time moves on, so a write that should not happen would show as a changed UpdatedAt rather
    // than carry the same stamp.
    now += 5000;
    sheet->Show(true);
    Choose(Tab::Color, 3);
    Choose(Tab::Frame, 2);
    RunDone();
    auto stored = Stored("cherry");
    EXPECT_FALSE(stored->ShowAtGallery());
    EXPECT_EQ(stored->GalleryBg(), 0);
    EXPECT_EQ(stored->GalleryFrame(), 0);
    EXPECT_EQ(stored->UpdatedAt(), updated);
    // The checks on the stored picture come first because they hold without GL; only the pixels
    // need it.
    if (!HasGl())
        GTEST_SKIP() << "no GL: no snapshot to read";
    EXPECT_TRUE(sheet->lastSnapshotOk);
    glint::PngImage img = ReadPng(pic->GallerySnapshot());
    // The square's side is the shorter side of the screen, 540, which is under the limit of 1024
    // and so is stored unscaled.
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 540);
    // The picture on its colour, not one flat fill.
    EXPECT_GT(Colours(img), 3u);
    EXPECT_TRUE(errors.empty());
}

// On 1080 x 1920 the shorter side is 1080, over the limit, so the square is stored at 1024.
TEST_F(DecoSheetTest, TallScreenSnapshotIsScaledTo1024) {
    if (!HasGl())
        GTEST_SKIP() << "no GL";
    auto pic = OpenFinished(nullptr);
    // The GL surface and the Screen size are separate and have to change together, or the layout
    // would be measured for one size and drawn at another. The two frames after them let the page
    // settle.
    glint::test::GlContext()->Resize(1080, 1920);
    glint::Screen::SetSize(1080, 1920);
    StepFrames(2);
    sheet->Show(true);
    RunDone();
    EXPECT_TRUE(sheet->lastSnapshotOk);
    glint::PngImage img = ReadPng(pic->GallerySnapshot());
    EXPECT_EQ(img.width, 1024);
    EXPECT_EQ(img.height, 1024);
    EXPECT_GT(Colours(img), 3u);
}

TEST_F(DecoSheetTest, FailedSnapshotStillPutsThePageBack) {
    auto pic = OpenFinished([](Pic& p) { p.ShowAtGallery = true; });
    // A folder where the file belongs: the snapshot cannot be written.
    std::filesystem::create_directories(pic->GallerySnapshot());
    // Gives the page a state to come back to: the hand has to be on after the failed snapshot too.
    hud.ui->hand->SetActive(true);
    sheet->Show(true);
    Choose(Tab::Color, 5);
    RunDone();
    EXPECT_FALSE(sheet->lastSnapshotOk);
    EXPECT_FALSE(sheet->showing);
    EXPECT_TRUE(hud.ui->hand->activeSelf());
    // The board must end at its initial scale, or the player would return to a page still set up
    // for the snapshot.
    EXPECT_FLOAT_EQ(game->boardTransform()->localScale.x, game->boardInitScale);
    // The decoration was stored before the snapshot and stays.
    EXPECT_EQ(Stored("cherry")->GalleryBg(), static_cast<int>(DecoRules::Colors()[5]));
    if (HasGl()) {
        EXPECT_FALSE(errors.empty());
    }
}

// Show(false) opens with Done disabled. A wallpaper alone does not enable it; a frame does.
TEST_F(DecoSheetTest, DoneWaitsForAFrameWhenShownDisabled) {
    OpenFinished(nullptr);
    sheet->Show(false);
    StepFrames(2);
    EXPECT_FALSE(sheet->doneButton->interactable());
    Choose(Tab::Wallpaper, 1);
    EXPECT_FALSE(sheet->doneButton->interactable());
    Choose(Tab::Frame, 1);
    EXPECT_TRUE(sheet->doneButton->interactable());
}

// AddToGallery stores at once, without Done: the gallery flag, frame 3, and colour 1 as 16767963.
// The seat count stays at 3, so whoever calls it has to account for the seat.
TEST_F(DecoSheetTest, AddToGalleryStoresTheChoiceAndTakesNoSeat) {
    auto pic = OpenFinished(nullptr);
    user->gallerySeat = 3;
    sheet->Show(true);
    Choose(Tab::Frame, 3);
    Choose(Tab::Color, 1);
    sheet->AddToGallery(pic);
    auto stored = Stored("cherry");
    EXPECT_TRUE(stored->ShowAtGallery());
    EXPECT_EQ(stored->GalleryFrame(), 3);
    EXPECT_EQ(stored->GalleryBg(), 16767963);
    EXPECT_EQ(user->gallerySeat, 3);
}

// Back and a tap beside the sheet close it; neither leaves the picture.
TEST_F(DecoSheetTest, BackAndATapBesideCloseTheSheetOnly) {
    OpenFinished(nullptr);
    // Both ways run on the same open picture, so the second round also shows that the sheet opens
    // again after Back.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "back" : "tap beside");
        sheet->Show(true);
        StepFrames(2);
        ASSERT_TRUE(sheet->showing);
        if (way == 0) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_ESCAPE;
            glint::Input::HandleSdlEvent(e);
            StepFrames(1);
            // The key is released after a frame of its own; left down, it would still count as
            // held in the second round.
            e.type = SDL_KEYUP;
            glint::Input::HandleSdlEvent(e);
        } else {
            // Calls the click handler directly, so this covers what the tap does and not whether
            // the pointer hits the scrim.
            sheet->scrim->GetComponent<glint::Button>()->onClick.Invoke();
        }
        StepFrames(2);
        EXPECT_FALSE(sheet->showing);
        // One Back press must not be used twice: the sheet takes it and the game page does not go
        // home as well.
        EXPECT_EQ(shell->Count("ShowHome"), 0);
        EXPECT_TRUE(hud.ui->gameObject()->activeInHierarchy());
    }
}

// The done display offers the decoration pair only to a shell that decorates.
TEST_F(DecoSheetTest, DoneDisplayButtonsReachTheShell) {
    // Answers true to CanDecorate, which brings the two buttons up, and records their calls
    // instead of showing anything.
    struct DecoratingShell : RecordingShell {
        int decorations = 0;
        std::vector<std::string> added;
        bool CanDecorate() const override { return true; }
        void ShowDecoration() override { ++decorations; }
        void AddToGallery(const std::shared_ptr<Pic>& pic) override { added.push_back(pic->NameText()); }
    };
    OpenFinished(nullptr);
    StepFrames(2);
    glint::GameObject* row = hud.ui->gameObject()->Find("shareRow");
    ASSERT_TRUE(row && row->activeInHierarchy());
    EXPECT_FALSE(row->Find("decoButton")->activeSelf());
    EXPECT_FALSE(row->Find("addGalleryButton")->activeSelf());

    auto decorating = std::make_shared<DecoratingShell>();
    GameNeighbours::shell.Set(decorating);
    // Switched off and on after the new shell is set, so the row decides afresh which buttons to
    // show.
    row->SetActive(false);
    row->SetActive(true);
    ASSERT_TRUE(row->Find("decoButton")->activeSelf());
    row->Find("decoButton")->GetComponent<glint::Button>()->onClick.Invoke();
    row->Find("addGalleryButton")->GetComponent<glint::Button>()->onClick.Invoke();
    EXPECT_EQ(decorating->decorations, 1);
    EXPECT_EQ(decorating->added, std::vector<std::string>{"cherry"});
    // Five cells side by side, none over another.
    float lastX = -1e9f;
    for (const char* name : {"decoButton", "addGalleryButton", "shareGallery", "shareIns", "shareFb"}) {
        const float x = glint::RectTransform::Of(row->Find(name))->anchoredPosition().x;
        // The names are listed from left to right, and each must lie at least 196 units right of
        // the one before. The first passes because lastX starts far to the left.
        EXPECT_GE(x - lastX, 196.f) << name;
        lastX = x;
    }
}

}  // namespace
}  // namespace glintwork::testing
