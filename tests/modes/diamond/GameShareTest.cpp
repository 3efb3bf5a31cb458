// Sharing a finished picture from the done display: the capture the layer is asked for, the
// share sheet and the progress dialog, what reaches the device and what the player is told.
#include "modes/diamond/Game.h"

#include "../../core/Fakes.h"
#include "../../core/ui/CoreUiSupport.h"
#include "core/Group.h"
#include "data/AppPaths.h"
#include "engine/platform/Gallery.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameScreen.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace glintwork::testing {
namespace {

namespace fs = std::filesystem;
using glint::GameObject;

// The diamond layer as far as sharing goes: each capture is recorded and waits for the test to
// answer it.
class CaptureLayer : public IDiamond {
public:
    // One request as the layer received it. done stays here unanswered until Answer or
    // CancelRecord calls it, so a test can look at the page in the middle of a capture; its
    // argument is true when no file came of it.
    struct Capture {
        std::string path;
        glint::RectTransform* watermark = nullptr;
        bool video = false;
        std::function<void(float)> progress;
        std::function<void(bool)> done;
    };
    // In order of request. Answer and CancelRecord work on the last entry only, so a test that
    // shares several times answers each one before the next, and clears the list where it counts
    // anew.
    std::vector<Capture> captures;
    int prepared = 0, cancels = 0;

    void Init(std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>,
              std::shared_ptr<std::vector<uint16_t>>, bool, bool, bool, bool, float&, float&) override {}
    void Dispose() override {}
    void Render() override {}
    std::shared_ptr<std::vector<uint16_t>> GetSteps() override { return nullptr; }
    void Plant(int, int, bool) override {}
    void PlantArea(glint::Rect) override {}
    void UnPlant(int, int) override {}
    bool IsOccupied(int, int) const override { return true; }
    bool IsAreaAllFill(glint::Vector2Int) const override { return true; }
    glint::Rect CalculateRect(glint::Vector2Int) const override { return {}; }
    glint::Vector2Int GetCellCounts() const override { return {1, 1}; }
    glint::Vector2Int FindAreaOffset(glint::Vector2Int) const override { return {0, 0}; }
    // The completion callback is dropped here and in ZoomIn and ZoomBack: code that waits for one
    // of these to end would wait for ever with this layer.
    void AnimateFill(bool, std::function<void()>) override {}
    void CancelAnimate() override {}
    void ZoomIn(glint::Rect, std::function<void()>) override {}
    void ZoomBack(bool, bool, std::function<void()>) override {}
    // Images have no progress to report, so the progress callback stays null and calling it would
    // throw; a test checks the video flag first.
    void Snapshot(const std::string& path, glint::RectTransform* watermark, std::function<void(bool)> cb) override {
        captures.push_back({path, watermark, false, nullptr, std::move(cb)});
    }
    void RecordVideo(const std::string& path, glint::RectTransform* watermark, std::function<void(float)> progress,
                     std::function<void(bool)> cb) override {
        captures.push_back({path, watermark, true, std::move(progress), std::move(cb)});
    }
    // As the layer does: the recording ends, cancelled.
    void CancelRecord() override {
        ++cancels;
        // The callback is taken out of the entry before it runs. It can then change the list
        // without destroying the function being executed, and a second cancel finds nothing left
        // to call.
        if (!captures.empty() && captures.back().done)
            std::exchange(captures.back().done, nullptr)(true);
    }
    void PrepareShare() override { ++prepared; }
    void ClearErrorArea(glint::Rect) override {}

    // Ends the last capture: false for a written file, true for a cancelled or failed one. The
    // assertions leave this helper only, not the calling test. Answering the same capture twice
    // fails on the second assertion, because the first answer emptied done.
    void Answer(bool cancelled) {
        ASSERT_FALSE(captures.empty());
        ASSERT_TRUE(captures.back().done);
        std::exchange(captures.back().done, nullptr)(cancelled);
    }
};

// The shell as sharing sees it: it keeps what the player was told and for how many seconds. The
// two switches, stitchOpen and watermarkOn, are turned by the tests; the other answers are fixed.
class ToastShell : public IGameShell {
public:
    std::vector<std::pair<std::string, float>> toasts;
    std::vector<std::string> otherModeShares;
    bool stitchOpen = false;
    bool watermarkOn = true;
    void ShowHome() override {}
    void ShowGame(const std::shared_ptr<Pic>&) override {}
    void HideLoading() override {}
    void SetBlockTouch(bool) override {}
    void ApplyCanvasMatch() override {}
    void RestoreCanvasMatch() override {}
    void ShowMessage(const std::string&) override {}
    void ShowShop(const std::string&) override {}
    bool SoundOn() const override { return false; }
    bool MusicOn() const override { return false; }
    bool VibrateOn() const override { return false; }
    bool PenOn() const override { return false; }
    bool ThumbOn() const override { return false; }
    bool WatermarkOn() const override { return watermarkOn; }
    void RemoveBonusPic(const std::shared_ptr<Pic>&) override {}
    // True tells the game that another mode has taken the share over, and the board must then stay
    // out of it. The platform is noted only in that case, so an empty list means that the share
    // was left to the game.
    bool ShareInOtherMode(const std::string& platform) override {
        if (stitchOpen)
            otherModeShares.push_back(platform);
        return stitchOpen;
    }
    void ShowToast(const std::string& text, float seconds) override { toasts.emplace_back(text, seconds); }
};

// Counts the shares that the daily offers hear of. The other calls have no effect, so a share that
// touched them would go unnoticed here.
class MissionCounter : public IGameOffers {
public:
    int shares = 0;
    void ScheduleRewardedPopup(float) override {}
    void ResetRewardedPopup() override {}
    void CheckSpecialPack() override {}
    void SkipNewComerOnce(bool) override {}
    void CheckPropPack(int) override {}
    void MissionUseProp() override {}
    void MissionShare() override { ++shares; }
    void AchievementUseProp() override {}
    bool AchievementCompletePic(const std::shared_ptr<Pic>&, bool, std::function<void()>) override { return false; }
    bool AchievementIsShowing() const override { return false; }
    void CheckPiggyBank(int) override {}
    bool IsFirstRate() const override { return true; }
};

// A sheet that stays open until it is told to close. It holds the game's close action meanwhile,
// so the test decides when the game learns of the closing.
class RecordingSheet : public IShareSheet {
public:
    std::vector<std::string> shown;
    std::function<void()> closeAction;
    bool showing = false;
    void Show(const std::string& platform, std::function<void()> action) override {
        shown.push_back(platform);
        closeAction = std::move(action);
        showing = true;
    }
    // Returns whether there was a sheet to close, which lets the caller treat a Back press as used
    // up. showing is cleared and the action taken out before it runs, so an action that asks about
    // the sheet, or closes it again, finds it closed already.
    bool CloseIfShow() override {
        if (!showing)
            return false;
        showing = false;
        if (auto a = std::exchange(closeAction, nullptr))
            a();
        return true;
    }
    bool IsShowing() const override { return showing; }
};

// Show and Hide go into one list so that their order can be compared. Progress values are kept
// apart in last: otherwise the expected list would depend on how often a recording reports.
class RecordingProgress : public IVideoProgress {
public:
    std::vector<std::string> calls;
    // Starts below zero, so that a first report of 0 could be told from none at all.
    float last = -1.f;
    void Show() override { calls.push_back("Show"); }
    void UpdateProcess(float v) override { last = v; }
    void Hide() override { calls.push_back("Hide"); }
};

// An island that is finished and on display, which is the state in which a share belongs to it and
// not to the board. Its capture waits for the test as the layer's does, but the callback is called
// by the test directly and the watermark is not kept.
class IslandShown : public IIslandBuilder {
public:
    std::vector<std::string> paths;
    std::function<void(bool)> done;
    bool IsAllComplete() const override { return true; }
    bool IsActive() const override { return true; }
    void Init(int, bool, bool, bool, bool) override {}
    void Snapshot(const std::string& path, glint::RectTransform*, std::function<void(bool)> callback) override {
        paths.push_back(path);
        done = std::move(callback);
    }
};

// A started game on its done display, with the share controls up, the replay off and fakes for the
// device, the shell, the offers and the video dialog. The share sheet and the island are left
// unset; a test that needs one sets it itself, and TearDown clears them all.
class GameShareTest : public CoreUiTest {
protected:
    void SetUp() override {
        CoreUiTest::SetUp();
        // The process id and the test name keep test programs running side by side out of each
        // other's files. The folder is emptied first, since a run that broke off may have left one
        // behind under the same name.
        dir = fs::temp_directory_path() / ("glint-share-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        AppPaths::SetDataFolder(dir.string());
        prefs = std::make_unique<glint::Preferences>((dir / "prefs.json").string());
        engine.SetPreferences(prefs.get());
        host = std::make_shared<FakeHost>();
        host->granted = true;
        AndroidMethods::SetHost(host);
        AndroidMethods::ResetCaches();
        DeviceSwitch::onDevice = true;
        DevSwitch::enabled = false;
        GameNeighbours::shell.Set(shell);
        GameNeighbours::offers.Set(missions);
        GameNeighbours::videoProgress.Set(progress);

        GameObject* world = GameObject::Create("World");
        game = world->AddComponent<Game>();
        GameObject* boardRoot = GameObject::Create("BoardRoot", world);
        // The parts of the board are handed over between AddComponent and the first Step, so they
        // are in place when the game starts.
        game->boardRenderer = GameObject::Create("Board", boardRoot)->AddComponent<glint::MeshRenderer>();
        game->container = &GameObject::Create("container", boardRoot)->transform();
        game->combineMeshesContainer = &GameObject::Create("combined", boardRoot)->transform();
        GameHud hud = BuildGameHud(canvasObject, game);
        ui = hud.ui;
        ui->bgImage->material = std::make_shared<glint::Material>(nullptr);
        // The game starts in this step and makes its own layer. Putting the fake in before it
        // would not last, as the start would replace it.
        Step();
        // In place of the layer the game made when it started.
        auto layer = std::make_unique<CaptureLayer>();
        // The plain pointer is taken before ownership moves to the game. It is good for as long as
        // the game keeps this layer, which ends with DestroyAll in TearDown.
        diamond = layer.get();
        game->diamond = std::move(layer);
        // With the replay off, Share goes straight to an image. Tests of the sheet switch it on
        // themselves.
        game->isFillAnimationEnable = false;
        // The argument is whether the watermark is hidden always. False leaves the decision to the
        // shell's switch.
        ui->ShowShare(false);
        Step();
    }
    // The order matters: the objects are destroyed while the preferences still exist, then the
    // engine lets go of its pointer, and only then is the store freed. In another order a
    // component could reach a deleted store on its way out.
    void TearDown() override {
        GameNeighbours::ResetAll();
        engine.DestroyAll();
        AndroidMethods::UseDefaultHost();
        AndroidMethods::ResetCaches();
        engine.SetPreferences(nullptr);
        prefs.reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not turn a passed test into a failed one.
        fs::remove_all(dir, ec);
        CoreUiTest::TearDown();
    }

    // Counts what was handed to the device, whether the device accepted it or not. A refused save
    // still counts as 1 here, while the mission count stays at 0.
    int Delivered() const { return int(host->saves.size() + host->shares.size()); }
    bool ShareUiShown() const { return ui->shareGroup->IsActive(); }
    bool WatermarkShown() const { return ui->waterMark->activeSelf(); }

    fs::path dir;
    std::unique_ptr<glint::Preferences> prefs;
    std::shared_ptr<FakeHost> host;
    std::shared_ptr<ToastShell> shell = std::make_shared<ToastShell>();
    std::shared_ptr<MissionCounter> missions = std::make_shared<MissionCounter>();
    std::shared_ptr<RecordingProgress> progress = std::make_shared<RecordingProgress>();
    Game* game = nullptr;
    UIManager* ui = nullptr;
    CaptureLayer* diamond = nullptr;
};

TEST_F(GameShareTest, WithoutTheReplayAnImageIsCapturedAtOnceAndTheSheetNeverOpens) {
    auto sheet = std::make_shared<RecordingSheet>();
    GameNeighbours::shareSheet.Set(sheet);
    game->Share("Ins");

    EXPECT_TRUE(sheet->shown.empty());
    EXPECT_EQ(diamond->prepared, 1);
    ASSERT_EQ(diamond->captures.size(), 1u);
    // A reference into the list, still good after Answer, which empties the callback but neither
    // adds nor removes entries. The path can therefore be compared with what the device got.
    const auto& capture = diamond->captures[0];
    EXPECT_FALSE(capture.video);
    EXPECT_EQ(fs::path(capture.path).parent_path(), fs::path(AppPaths::CacheFolder()));
    // The layer is given a path and not a folder to make, so the folder has to exist by the time
    // the capture is asked for.
    EXPECT_TRUE(fs::is_directory(AppPaths::CacheFolder()));
    EXPECT_EQ(fs::path(capture.path).filename().string(), game->shareFileName);
    EXPECT_EQ(fs::path(capture.path).extension(), ".png");
    // While it is taken: no touch, the share controls away, the watermark in the picture.
    EXPECT_FALSE(game->enableTouch);
    EXPECT_FALSE(ShareUiShown());
    EXPECT_TRUE(WatermarkShown());
    EXPECT_EQ(capture.watermark, glint::RectTransform::Of(ui->waterMark));

    diamond->Answer(false);
    ASSERT_EQ(host->shares.size(), 1u);
    EXPECT_EQ(host->shares[0].path, capture.path);
    // The short platform name has become the package name of the target app by the time it reaches
    // the device, and the file went out as a share and not as a save.
    EXPECT_EQ(host->shares[0].target, "com.instagram.android");
    EXPECT_EQ(missions->shares, 1);
    // Only a save to the device is told.
    EXPECT_TRUE(shell->toasts.empty());
    EXPECT_TRUE(game->enableTouch);
    EXPECT_TRUE(ShareUiShown());
    EXPECT_FALSE(WatermarkShown());
}

TEST_F(GameShareTest, OnlyAFileTheDeviceTookCountsAndASaveIsToldOnlyThen) {
    struct Case {
        const char* name;
        const char* platform;
        bool isImage;
        bool cancelled;
        // Sets both answers of the fake device, that of the gallery and that of the share. A row
        // uses just one of them, depending on its platform.
        bool deviceOk;
        // The two differ where the device was reached but did not take the file: "save failed on
        // the device" is delivered 1 time and earns 0 missions. A failed capture gives 0 and 0,
        // since there is no file to hand over.
        int delivered, missions;
        const char* toast;  // the phrase key told, "" for none
    } cases[] = {
        {"image saved", "Gallery", true, false, true, 1, 1, "saved"},
        {"video saved", "Gallery", false, false, true, 1, 1, "saved"},
        {"image shared", "Fb", true, false, true, 1, 1, ""},
        {"save failed on the device", "Gallery", true, false, false, 1, 0, "save_failed"},
        {"share sheet dismissed", "Ins", false, false, false, 1, 0, ""},
        {"image capture failed", "Gallery", true, true, true, 0, 0, "share_failed"},
        {"video encoding failed", "Ins", false, true, true, 0, 0, "share_failed"},
    };
    // The rows run on one game, so each record is emptied first; a toast or save left from the row
    // before would be counted again. That also makes each row a check that the one before left the
    // page ready for another share.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->saves.clear();
        host->shares.clear();
        host->gallerySaveOk = c.deviceOk;
        host->shareResult = c.deviceOk ? "Shared" : "NotShared";
        missions->shares = 0;
        shell->toasts.clear();
        progress->calls.clear();
        diamond->captures.clear();

        game->Share(c.platform, c.isImage);
        // Must stop the test when it fails, because the lines after it index the first capture.
        ASSERT_EQ(diamond->captures.size(), 1u);
        EXPECT_EQ(diamond->captures[0].video, !c.isImage);
        EXPECT_EQ(fs::path(diamond->captures[0].path).extension(), c.isImage ? ".png" : ".mp4");
        if (!c.isImage) {
            // The recording's progress reaches the dialog unscaled: 0.25 in, 0.25 out.
            diamond->captures[0].progress(0.25f);
            EXPECT_FLOAT_EQ(progress->last, 0.25f);
        }
        diamond->Answer(c.cancelled);

        EXPECT_EQ(Delivered(), c.delivered);
        EXPECT_EQ(missions->shares, c.missions);
        // Looks at the first character, which is the closing zero for "". Such a row expects no
        // toast at all: a share to another app is not told, neither when it went through nor when
        // the player dismissed it.
        if (*c.toast) {
            ASSERT_EQ(shell->toasts.size(), 1u);
            // No phrase table here: the key stands for its phrase.
            EXPECT_EQ(shell->toasts[0].first, c.toast);
            // Good news is shown for half a second, a failure for two seconds.
            EXPECT_FLOAT_EQ(shell->toasts[0].second, std::string(c.toast) == "saved" ? 0.5f : 2.f);
        } else {
            EXPECT_TRUE(shell->toasts.empty());
        }
        // Images never open the dialog. For a video it is opened once and hidden once, also when
        // the encoding or the delivery failed; a missing Hide would leave it over the page.
        const std::vector<std::string> dialog =
            c.isImage ? std::vector<std::string>{} : std::vector<std::string>{"Show", "Hide"};
        EXPECT_EQ(progress->calls, dialog);
        // Whatever became of it, the player gets the page back.
        EXPECT_TRUE(game->enableTouch);
        EXPECT_FALSE(game->busy);
        EXPECT_TRUE(ShareUiShown());
        EXPECT_FALSE(WatermarkShown());
    }
}

TEST_F(GameShareTest, CancellingTheVideoStopsTheRecordingAndSharesNothing) {
    game->Share("Gallery", false);
    ASSERT_EQ(diamond->captures.size(), 1u);
    EXPECT_EQ(progress->calls, std::vector<std::string>{"Show"});
    // The layer answers the pending capture with true inside this call, the same answer that a
    // failed encoding gives. Yet no share_failed toast may follow, so the game has to tell the
    // player's own cancel from a failure.
    game->CancelGenerateVideo();
    EXPECT_EQ(diamond->cancels, 1);
    EXPECT_EQ(Delivered(), 0);
    EXPECT_EQ(missions->shares, 0);
    EXPECT_TRUE(shell->toasts.empty());
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_TRUE(game->enableTouch);
    EXPECT_TRUE(ShareUiShown());
}

TEST_F(GameShareTest, WithTheReplayTheSheetOpensAndItsClosingGivesTouchBack) {
    game->isFillAnimationEnable = true;
    auto sheet = std::make_shared<RecordingSheet>();
    GameNeighbours::shareSheet.Set(sheet);
    // Set to true first, so that the false found below is known to come from Share.
    game->enableTouch = true;
    game->Share("Gallery");
    EXPECT_EQ(sheet->shown, std::vector<std::string>{"Gallery"});
    EXPECT_EQ(game->sharePlatform, "Gallery");
    // Preparing belongs to the opening of the sheet: it has been done once although no capture has
    // been asked for yet.
    EXPECT_EQ(diamond->prepared, 1);
    EXPECT_TRUE(diamond->captures.empty());
    EXPECT_FALSE(game->enableTouch);

    // Back on the game page closes the sheet; touch returns after its delay.
    ui->OnBackClick(false);
    EXPECT_FALSE(sheet->showing);
    // The sheet is gone but touch is still off, which shows that it does not come back in the same
    // call. The 0.6 seconds below are enough for the delay to run out.
    EXPECT_FALSE(game->enableTouch);
    StepSeconds(0.6f);
    EXPECT_TRUE(game->enableTouch);
    EXPECT_TRUE(diamond->captures.empty());
    // Still on the done display: the first Back only closed the sheet.
    EXPECT_TRUE(ShareUiShown());

    // With no sheet to choose from, an image is shared at once.
    GameNeighbours::shareSheet.Reset();
    // The replay is still switched on, so the missing sheet alone sends this share straight to an
    // image.
    game->Share("Gallery");
    ASSERT_EQ(diamond->captures.size(), 1u);
    EXPECT_FALSE(diamond->captures[0].video);
}

TEST_F(GameShareTest, TheWatermarkGoesIntoTheCaptureOnlyWhenSwitchedOnAndNotHiddenAlways) {
    struct Case {
        // Expected is switchOn and not hideAlways, which leaves one row of the four with a
        // watermark. Hiding always wins over the switch, as the third row shows.
        bool switchOn, hideAlways, expected;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "on " << c.switchOn << " hidden always " << c.hideAlways);
        shell->watermarkOn = c.switchOn;
        // The game learns of hideAlways only through this call, so it is repeated for each row
        // before sharing.
        ui->ShowShare(c.hideAlways);
        diamond->captures.clear();
        game->Share("Fb", true);
        ASSERT_EQ(diamond->captures.size(), 1u);
        EXPECT_EQ(diamond->captures[0].watermark != nullptr, c.expected);
        EXPECT_EQ(WatermarkShown(), c.expected);
        // Answered as cancelled, so nothing is delivered. The watermark has to be gone afterwards
        // in the rows that showed it, and must not turn up in the others.
        diamond->Answer(true);
        EXPECT_FALSE(WatermarkShown());
    }
}

TEST_F(GameShareTest, TwoImagesInTheSameSecondGetTheSameName) {
    // The names are whole seconds: try again should the clock tick between the two.
    for (int attempt = 0; attempt < 3; ++attempt) {
        diamond->captures.clear();
        const std::time_t before = std::time(nullptr);
        game->Share("Fb", true);
        diamond->Answer(true);
        game->Share("Fb", true);
        diamond->Answer(true);
        // The same second before the first share and after the second proves that both names were
        // made within it. If it was 100 before and is 101 now, either name may carry the later
        // second, and the attempt is dropped.
        if (std::time(nullptr) != before)
            continue;
        ASSERT_EQ(diamond->captures.size(), 2u);
        EXPECT_EQ(diamond->captures[0].path, diamond->captures[1].path);
        EXPECT_EQ(fs::path(diamond->captures[0].path).filename().string(), glint::MediaFileName(before, ".png"));
        return;
    }
    GTEST_SKIP() << "the clock ticked during every attempt";
}

TEST_F(GameShareTest, TheIslandOrTheCrossStitchTakeTheShareAwayFromTheBoard) {
    // The other mode is asked before anything is done to the board, hence no preparing and no
    // capture below.
    shell->stitchOpen = true;
    game->Share("Gallery");
    EXPECT_EQ(shell->otherModeShares, std::vector<std::string>{"Gallery"});
    EXPECT_EQ(diamond->prepared, 0);
    EXPECT_TRUE(diamond->captures.empty());

    // The island captures itself: the board is left as it is, a written image is delivered and
    // a failed capture is told, and the share controls stay either way.
    shell->stitchOpen = false;
    auto island = std::make_shared<IslandShown>();
    GameNeighbours::island.Set(island);
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "capture failed" : "capture written");
        host->saves.clear();
        host->shares.clear();
        shell->toasts.clear();
        island->paths.clear();
        game->Share("Fb", true);
        // This counter is not reset in the test, so 0 here also covers the earlier share that went
        // to the cross stitch.
        EXPECT_EQ(diamond->prepared, 0);
        EXPECT_TRUE(diamond->captures.empty());
        ASSERT_EQ(island->paths.size(), 1u);
        EXPECT_EQ(fs::path(island->paths[0]).extension(), ".png");
        // As with the layer, true means that no image was written: the round with false delivers
        // one file, the round with true delivers none and raises the toast.
        std::exchange(island->done, nullptr)(failed);
        EXPECT_EQ(Delivered(), failed ? 0 : 1);
        if (failed) {
            ASSERT_EQ(shell->toasts.size(), 1u);
            EXPECT_EQ(shell->toasts[0].first, "share_failed");
        } else {
            EXPECT_TRUE(shell->toasts.empty());
        }
        EXPECT_TRUE(game->enableTouch);
        EXPECT_TRUE(ShareUiShown());
    }
    // A video of the island is not made.
    island->paths.clear();
    game->Share("Fb", false);
    EXPECT_TRUE(island->paths.empty());
    // The last round of the loop emptied the device's lists and delivered nothing, so a delivery
    // made by the video share would show here.
    EXPECT_EQ(Delivered(), 0);
}

TEST_F(GameShareTest, TheDoneDisplaysButtonsShareToTheirTargetsAndSwitchTheReplayOrder) {
    GameObject* row = ui->gameObject()->Find("shareRow");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->activeInHierarchy());
    const struct {
        const char* button;
        const char* platform;
    } buttons[] = {{"shareGallery", "Gallery"}, {"shareIns", "Ins"}, {"shareFb", "Fb"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        GameObject* g = row->Find(b.button);
        ASSERT_NE(g, nullptr);
        // The replay is off, so a press leads to a capture at once, without a sheet.
        diamond->captures.clear();
        g->GetComponent<glint::Button>()->onClick.Invoke();
        EXPECT_EQ(game->sharePlatform, b.platform);
        ASSERT_EQ(diamond->captures.size(), 1u);
        // Ends this share before the next button is pressed; cancelled, so that nothing goes to
        // the device.
        diamond->Answer(true);
    }

    // The replay order means nothing without the replay: hidden then, through a capture too.
    GameObject* order = ui->videoTypeButton->gameObject();
    EXPECT_FALSE(order->activeSelf());
    game->isFillAnimationEnable = true;
    // Changing the flag alone does not bring the button up; ShowShare looks at it again.
    ui->ShowShare(false);
    EXPECT_TRUE(order->activeInHierarchy());
    EXPECT_TRUE(ui->videoPreferSteps);
    ui->videoTypeButton->onClick.Invoke();
    EXPECT_FALSE(ui->videoPreferSteps);
    ui->videoTypeButton->onClick.Invoke();
    EXPECT_TRUE(ui->videoPreferSteps);
    // Switched off without another ShowShare, so the button is still up from before. The end of
    // the capture, which brings the share controls back, has to leave this one hidden.
    game->isFillAnimationEnable = false;
    game->Share("Fb", true);
    EXPECT_FALSE(ShareUiShown());
    diamond->Answer(true);
    EXPECT_TRUE(ShareUiShown());
    EXPECT_FALSE(order->activeSelf());
}

}  // namespace
}  // namespace glintwork::testing
