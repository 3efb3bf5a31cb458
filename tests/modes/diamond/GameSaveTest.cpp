// Saving into the picture's record and resuming from it, through the real catalogue file:
// every field the save writes, the placement record after the tweezers, the peel list rules,
// the finished marker, the album count, the rating prompt and saving when the app goes away.
#include "GameFixture.h"

#include "core/DevSwitch.h"
#include "core/sdk/EventTracker.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "modes/diamond/BoardRules.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/EconomyServices.h"

#include <filesystem>

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::Vector2Int;

// The alpha of a saved Alpha8 image, entry x + y * w; empty when it does not decode.
std::vector<uint8_t> DecodeAlpha(const std::vector<uint8_t>& png, int& w, int& h) {
    glint::PngImage img;
    if (!glint::PngCodec::Decode(png.data(), png.size(), img, nullptr, glint::TextureFormat::Alpha8))
        return {};
    w = img.width;
    h = img.height;
    return img.pixels;
}

class GameSaveTest : public GameFixture {
protected:
    static constexpr int W = 16, H = 24;

    // The diamond-layer index of pixel (x, y).
    int Step(int x, int y) const { return (W - 1 - x) + (H - 1 - y) * W; }
    std::vector<uint8_t> StepBytes(std::initializer_list<std::pair<int, int>> pixels) const {
        std::vector<uint16_t> steps;
        for (auto [x, y] : pixels)
            steps.push_back(uint16_t(Step(x, y)));
        return BoardRules::EncodeSteps(steps, W * H);
    }
    void Unplace(int x, int y) { game->diamond->UnPlant(W - 1 - x, H - 1 - y); }
    bool Occupied(int x, int y) const { return game->diamond->IsOccupied(W - 1 - x, H - 1 - y); }
    // What the progress bookkeeping does on a placement.
    void Changed(float progress) {
        game->itemInfo->progress = progress;
        game->isChange = true;
    }
    // Every colour done, as the progress bookkeeping leaves a finished picture.
    void FinishAll() {
        game->doneColors.insert(game->allColorsImmutable.begin(), game->allColorsImmutable.end());
        game->allColors.clear();
    }
};

TEST_F(GameSaveTest, EveryFieldSurvivesARestartAndTheBoardResumesWhereItWas) {
    auto pic = AddPicture("roundtrip", W, H, QuartersOf(W, H));
    ASSERT_TRUE(Open(pic));
    ASSERT_TRUE(game->errorStateTexture) << "the first run plays fill anywhere";
    game->hasPeeledList.insert(0);
    PlacePixel(0, 0);
    PlacePixel(1, 0);
    PlacePixel(2, 3);
    // A wrong diamond: the layer marks the state, the wrong-placement code the error image.
    PlacePixel(9, 2, true);
    game->errorStateTexture->SetPixel32(W - 1 - 9, H - 1 - 2, {0, 0, 0, 3});
    Changed(0.25f);
    now += 60000;
    Leave();
    EXPECT_EQ(shell->Count("ShowHome"), 1);

    RestartApp();
    auto stored = Stored("roundtrip");
    EXPECT_EQ(stored->SnapshotPath(), (std::filesystem::path(AppPaths::DataFolder()) / "roundtrip.png").string());
    EXPECT_FALSE(stored->IsComplete());
    EXPECT_FLOAT_EQ(stored->Progress(), 0.25f);
    EXPECT_EQ(stored->PeelIndexes(), std::optional<std::string>("0"));
    EXPECT_EQ(stored->Steps(), StepBytes({{0, 0}, {1, 0}, {2, 3}})) << "wrong diamonds are not placements";
    EXPECT_EQ(stored->UpdatedAt(), now);
    ASSERT_TRUE(stored->IndexBytes());
    int w = 0, h = 0;
    auto state = DecodeAlpha(*stored->IndexBytes(), w, h);
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool filled = (y == 0 && x < 2) || (x == 2 && y == 3) || (x == 9 && y == 2);
            ASSERT_EQ(state[size_t(x + y * W)], filled ? 255 : 0) << x << "," << y;
        }
    ASSERT_TRUE(stored->ErrorSnapshot());
    auto errors = DecodeAlpha(*stored->ErrorSnapshot(), w, h);
    ASSERT_EQ(errors.size(), size_t(W * H));
    EXPECT_EQ(errors[size_t((W - 1 - 9) + (H - 1 - 2) * W)], 3);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), 0), W * H - 1);

    // Opened again: the same cells, the same peel, progress steps from the saved value.
    ASSERT_TRUE(Open(stored));
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 3}, {9, 2}})
        EXPECT_TRUE(Occupied(x, y)) << x << "," << y;
    EXPECT_FALSE(Occupied(3, 3));
    EXPECT_EQ(game->stateTexture->GetPixel32(2, 3).a, 255);
    EXPECT_EQ(game->errorStateTexture->GetPixel32(W - 1 - 9, H - 1 - 2).a, 3);
    EXPECT_EQ(game->hasPeeledList, std::set<int>{0});
    EXPECT_NEAR(game->preProgress, 0.2f, 1e-6);
}

TEST_F(GameSaveTest, DiamondsTakenOffStayOffAfterResume) {
    for (bool anywhere : {true, false}) {
        SCOPED_TRACE(anywhere ? "fill anywhere" : "strict");
        SetFillAnywhere(anywhere);
        const std::string name = anywhere ? "tweezers_anywhere" : "tweezers_strict";
        ASSERT_TRUE(Open(AddPicture(name, W, H, QuartersOf(W, H))));
        PlacePixel(0, 0);
        PlacePixel(1, 0);
        PlacePixel(2, 0);
        Unplace(0, 0);
        Unplace(2, 0);
        PlacePixel(2, 0);  // back again, after (1, 0)
        Changed(0.1f);
        Leave();

        RestartApp();
        auto stored = Stored(name);
        EXPECT_EQ(stored->Steps(), StepBytes({{1, 0}, {2, 0}}));
        ASSERT_TRUE(Open(stored));
        EXPECT_FALSE(Occupied(0, 0));
        EXPECT_TRUE(Occupied(1, 0));
        EXPECT_TRUE(Occupied(2, 0));

        // Every diamond taken off: the record is emptied, not left with the old cells.
        Unplace(1, 0);
        Unplace(2, 0);
        Changed(0.f);
        Leave();
        EXPECT_EQ(Stored(name)->Steps(), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{}));
        ASSERT_TRUE(Open(Stored(name)));
        EXPECT_FALSE(Occupied(1, 0));
        Leave();
    }
}

TEST_F(GameSaveTest, TenByTenWithAHundredAndFiftyPlacementsSavesTwoHundredBytes) {
    ASSERT_TRUE(Open(AddPicture("tens", 10, 10, QuartersOf(10, 10))));
    auto cell = [](int x, int y) { return uint16_t((9 - x) + (9 - y) * 10); };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            PlacePixel(x, y);
    // The lower half taken off and placed again: 150 entries in the live record.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            game->diamond->UnPlant(9 - x, 9 - y);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            PlacePixel(x, y);
    ASSERT_EQ(game->diamond->GetSteps()->size(), 150u);
    Changed(0.5f);
    game->SaveState(nullptr, true);

    auto bytes = Stored("tens")->Steps();
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 200u);
    // The upper half in its first order, then the lower half at its latest placement.
    std::vector<uint16_t> expected;
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            expected.push_back(cell(x, y));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            expected.push_back(cell(x, y));
    EXPECT_EQ(BoardRules::DecodeSteps(*bytes), expected);
}

TEST_F(GameSaveTest, PeelListKeepsOnlyAreasWithPlacements) {
    auto pic = AddPicture("peels", 30, 40, QuartersOf(30, 40), [](Pic& p) { p.PeelIndexes = std::string("7"); });
    ASSERT_TRUE(Open(pic));
    // Three areas peeled now, diamonds placed in one of them (1): 2 and 31 are untouched.
    game->hasPeeledList.insert({1, 2, 31});
    game->newPeeledList = {2, 31};
    Changed(0.05f);
    Leave();
    EXPECT_EQ(Stored("peels")->PeelIndexes(), std::optional<std::string>("1,7"));
    EXPECT_TRUE(game->hasPeeledList.empty()) << "left: the sets are cleared";

    // The save takes the untouched areas out of the live set itself.
    ASSERT_TRUE(Open(Stored("peels")));
    game->hasPeeledList.insert(40);
    game->newPeeledList = {40};
    Changed(0.06f);
    game->SaveState(nullptr, true);
    EXPECT_EQ(game->hasPeeledList, (std::set<int>{1, 7}));
    Leave();

    // Nothing peeled and nothing placed: both fields keep what they had.
    auto plain = AddPicture("plain", 8, 8, QuartersOf(8, 8), [](Pic& p) { p.Steps = std::vector<uint8_t>{}; });
    ASSERT_TRUE(Open(plain));
    Changed(0.f);
    Leave();
    EXPECT_EQ(Stored("plain")->PeelIndexes(), std::nullopt);
    EXPECT_EQ(Stored("plain")->Steps(), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{}));
}

TEST_F(GameSaveTest, FinishedPictureSavesTheMarkerAndCountsItsAlbumOnce) {
    auto album = std::make_shared<Pic>();
    album->Name = std::string("flower");
    album->Category = std::string("theme");
    album->TotalCount = 2;
    album->CompleteCount = 1;
    album->CreatedAt = album->UpdatedAt = now;
    dao->Insert(album);
    auto first =
        AddPicture("flower_1", 8, 8, QuartersOf(8, 8), [](Pic& p) { p.Category = std::string("theme_flower"); });
    auto second =
        AddPicture("flower_2", 8, 8, QuartersOf(8, 8), [](Pic& p) { p.Category = std::string("theme_flower"); });

    ASSERT_TRUE(Open(first));
    FillPixelRect(0, 0, 8, 8);
    FinishAll();
    Changed(1.f);
    game->SaveState(nullptr, false);  // the picture's completion
    auto stored = Stored("flower_1");
    EXPECT_TRUE(stored->IsComplete());
    EXPECT_EQ(stored->IndexBytes(), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{1}));
    EXPECT_EQ(dao->FindTheme(*stored)->CompleteCount(), 2);
    game->isChange = true;
    Leave();  // saved again: not counted again
    EXPECT_EQ(dao->FindTheme(*stored)->CompleteCount(), 2);

    ASSERT_TRUE(Open(second));
    FillPixelRect(0, 0, 8, 8);
    FinishAll();
    Changed(1.f);
    Leave();
    EXPECT_TRUE(Stored("flower_2")->IsComplete());
    EXPECT_EQ(dao->FindTheme(*stored)->CompleteCount(), 2) << "never above the total";

    // A finished picture opened again and left as it is stays finished.
    ASSERT_TRUE(Open(Stored("flower_2")));
    EXPECT_TRUE(game->isDone());
    Leave();
    EXPECT_TRUE(Stored("flower_2")->IsComplete());
    EXPECT_EQ(Stored("flower_2")->IndexBytes(), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{1}));
}

TEST_F(GameSaveTest, LeavingWritesOnlyWhatNeedsWriting) {
    // Opened and left without a change, with a snapshot path: the row is not written.
    auto pic = AddPicture("untouched", 8, 8, QuartersOf(8, 8), [](Pic& p) { p.SnapshotPath = std::string("x.png"); });
    const int64_t before = pic->UpdatedAt();
    ASSERT_TRUE(Open(pic));
    now += 60000;
    Leave();
    EXPECT_EQ(Stored("untouched")->UpdatedAt(), before);
    EXPECT_EQ(shell->Count("ShowHome"), 1);

    // An imported photo never saved gets its record written even without changes.
    ASSERT_TRUE(Open(AddPhoto("photo_2", 8, 8, QuartersOf(8, 8))));
    Leave();
    EXPECT_TRUE(Stored("photo_2")->HasSnapshot());
    EXPECT_EQ(shell->Count("ShowHome"), 2);
}

TEST_F(GameSaveTest, InTheEditorOnlyASavablePictureIsSaved) {
    DevSwitch::enabled = true;
    ASSERT_TRUE(Open(AddPicture("edited", 8, 8, QuartersOf(8, 8))));
    PlacePixel(0, 0);
    Changed(0.2f);
    bool ran = false;
    game->SaveState([&] { ran = true; }, true);
    EXPECT_TRUE(ran) << "the action runs even when nothing is saved";
    EXPECT_FLOAT_EQ(Stored("edited")->Progress(), 0.f);
    game->TestChangeSavable();
    game->SaveState(nullptr, true);
    EXPECT_FLOAT_EQ(Stored("edited")->Progress(), 0.2f);
}

TEST_F(GameSaveTest, PausingOrQuittingTheAppSavesChanges) {
    ASSERT_TRUE(Open(AddPicture("paused", 8, 8, QuartersOf(8, 8))));
    engine->SendAppPause(true);
    EXPECT_FALSE(Stored("paused")->HasSnapshot()) << "nothing changed: nothing written";
    PlacePixel(0, 0);
    Changed(0.3f);
    engine->SendAppPause(true);
    EXPECT_FLOAT_EQ(Stored("paused")->Progress(), 0.3f);
    EXPECT_TRUE(game->inited) << "still playing";

    PlacePixel(1, 0);
    Changed(0.4f);
    engine->Quit();
    RestartApp();
    EXPECT_FLOAT_EQ(Stored("paused")->Progress(), 0.4f);
    EXPECT_EQ(BoardRules::DecodeSteps(*Stored("paused")->Steps()).size(), 2u);
}

TEST_F(GameSaveTest, FailedWriteWhileLeavingIsToldAndStillGoesHome) {
    auto pic = AddPicture("failing", 8, 8, QuartersOf(8, 8), [](Pic& p) { p.Progress = 0.1f; });
    ASSERT_TRUE(Open(pic));
    PlacePixel(0, 0);
    Changed(0.2f);
    game->stateTexture->Destroy();  // the state image cannot be encoded
    Leave();
    EXPECT_EQ(shell->Count("ShowHome"), 1);
    ASSERT_EQ(shell->messages.size(), 1u);
    EXPECT_FALSE(game->inited);
    EXPECT_FLOAT_EQ(Stored("failing")->Progress(), 0.1f) << "the saved progress is kept";
    // The next picture opens as usual.
    ASSERT_TRUE(Open(AddPicture("after", 8, 8, QuartersOf(8, 8))));
}

TEST_F(GameSaveTest, DiamondChangeCountOfTheOpening) {
    ASSERT_TRUE(Open(AddPicture("count", 10, 10, QuartersOf(10, 10), [](Pic& p) { p.Progress = 0.2f; })));
    for (auto [progress, expected] : {std::pair{0.25f, 5}, {0.2f, 0}, {0.1f, -10}, {0.205f, 0}, {0.215f, 2}}) {
        game->itemInfo->progress = progress;
        EXPECT_EQ(game->GetDiamondChangeCount(), expected) << progress;
    }
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

class CountingRewardDialog : public IRewardDialog {
public:
    int rateArmings = 0;
    void Show(int, ObtainType, const std::string&, bool, std::function<void()> closeAction, int, int, bool,
              bool) override {
        if (closeAction)
            closeAction();
    }
    void SetShowRateOnDismiss() override { ++rateArmings; }
};

class GameRatingTest : public GameSaveTest {
protected:
    void SetUp() override {
        GameSaveTest::SetUp();
        dialog = std::make_shared<CountingRewardDialog>();
        EconomyServices::rewardDialog.Set(dialog);
        tracker = root->AddComponent<EventTracker>();
        tracker->photoCompleteCount = 1;  // one imported photo finished before
    }
    void TearDown() override {
        EconomyServices::rewardDialog.Reset();
        GameSaveTest::TearDown();
    }
    // Opens, finishes and saves the picture as its completion does.
    void Finish(const std::string& name) {
        ASSERT_TRUE(Open(AddPicture(name, 8, 8, QuartersOf(8, 8))));
        FillPixelRect(0, 0, 8, 8);
        FinishAll();
        Changed(1.f);
        game->SaveState(nullptr, false);
        Leave();
    }
    std::shared_ptr<CountingRewardDialog> dialog;
    EventTracker* tracker = nullptr;
};

TEST_F(GameRatingTest, RatingPromptArmedOncePerRun) {
    Finish("rate_1");
    Finish("rate_2");
    EXPECT_EQ(dialog->rateArmings, 1);
}

TEST_F(GameRatingTest, NeverArmedOnceThePlayerWentToRate) {
    prefs->SetInt("hasClickRate", 1);
    Finish("rate_3");
    EXPECT_EQ(dialog->rateArmings, 0);
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

class GameLeaveTest : public GameSaveTest {};

TEST_F(GameLeaveTest, ANewPlayerIsHandedToTheCrossStitchTutorialOnce) {
    auto stitch = std::make_shared<Pic>();
    stitch->Name = std::string(Dao::TUTORIAL_STITCH_NAME);
    stitch->Category = std::string("stitch");
    stitch->IsStitch = true;
    stitch->CreatedAt = stitch->UpdatedAt = now;
    stitch->IndexBytes = std::vector<uint8_t>{0, 0};
    dao->Insert(stitch);
    user->hasStitchMode = true;

    ASSERT_TRUE(Open(AddPicture("first_play", 8, 8, QuartersOf(8, 8))));
    Leave();
    StepFrames(2);  // the hand-off runs after the home page shows
    ASSERT_EQ(shell->shownGames.size(), 1u);
    EXPECT_EQ(shell->shownGames[0]->NameText(), Dao::TUTORIAL_STITCH_NAME);
    EXPECT_EQ(prefs->GetInt("hasShowStitchTutorialInGame", 0), 1);
    EXPECT_LT(std::find(shell->calls.begin(), shell->calls.end(), "ShowHome"),
              std::find(shell->calls.begin(), shell->calls.end(), "ShowGame"));

    ASSERT_TRUE(Open(AddPicture("second_play", 8, 8, QuartersOf(8, 8))));
    Leave();
    StepFrames(2);
    EXPECT_EQ(shell->shownGames.size(), 1u) << "once";
}

TEST_F(GameLeaveTest, LeavingTheTutorialKeepsTouchBlockedUntilTheNextOpening) {
    auto pic = AddPicture("tutorial2", 8, 8, QuartersOf(8, 8), [&](Pic& p) { p.CreatedAt = p.UpdatedAt = now; });
    ASSERT_TRUE(Open(pic));
    ASSERT_TRUE(game->isTutorialMode);
    Leave();
    EXPECT_TRUE(shell->blockTouch);
    ASSERT_TRUE(Open(AddPicture("next", 8, 8, QuartersOf(8, 8))));
    EXPECT_FALSE(shell->blockTouch);
}

}  // namespace
}  // namespace glintwork::testing
