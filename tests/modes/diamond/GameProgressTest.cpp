#include "GameProgressFixture.h"

#include "modes/diamond/RewardRules.h"

namespace glintwork::testing {
namespace {

TEST_F(GameProgressTest, ThirtyWidePictureCollectsTenAtTheHalfAndShowsTenPlusFifteenAtTheEnd) {
    // 30 x 2 in two areas of 15 x 2; columns alternate blue and green.
    Open(30, 2, 15, 2);
    FillColumns(0, 14);
    EXPECT_EQ(game->rewardCoinCount, 0);
    FillColumns(14, 15);  // 30 of 60 cells
    EXPECT_EQ(game->rewardCoinCount, 10);
    EXPECT_FLOAT_EQ(game->itemInfo->progress, 0.5f);
    // The pending 10 is not yet paid when the rest of the picture is filled.
    SelectArea({1, 0});
    FillColumns(15, 30);
    ASSERT_EQ(dialog->shown.size(), 1u);
    const ProgressReward& r = dialog->shown[0];
    EXPECT_EQ(r.count, 25);
    EXPECT_EQ(r.type, ObtainType::CoinDia);
    EXPECT_EQ(r.count2, 1);
    EXPECT_EQ(r.count3, 6);  // 60 cells
    EXPECT_TRUE(r.hasTriple);
    EXPECT_TRUE(r.hasDouble);
    EXPECT_FALSE(r.trackTutorial);
    EXPECT_TRUE(game->itemInfo->isComplete);
    EXPECT_EQ(game->rewardCoinCount, 0);
    // Later reports of a finished picture change nothing.
    Remove(0, 0);
    EXPECT_EQ(dialog->shown.size(), 1u);
}

TEST_F(GameProgressTest, FinishingWithNothingPendingShowsTheLastPart) {
    Open(30, 2, 15, 2);
    FillColumns(0, 15);
    game->rewardCoinCount = 0;  // the 10 was paid at the zoom-in
    SelectArea({1, 0});
    FillColumns(15, 30);
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].count, 15);
}

TEST_F(GameProgressTest, TheRewardDialogsCloseCountsThePictureThenThePiggyBank) {
    Open(20, 1, 20, 1);
    FillColumns(0, 20);
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].count, 10);
    ASSERT_TRUE(dialog->close);
    offers->achievementShows = true;
    dialog->close();
    EXPECT_EQ(offers->calls, std::vector<std::string>{"completePic"});
    EXPECT_TRUE(offers->piggyBanks.empty());
    ASSERT_TRUE(offers->afterAchievement);
    offers->afterAchievement();
    EXPECT_EQ(offers->piggyBanks, std::vector<int>{10});
}

TEST_F(GameProgressTest, TutorialRewardHasItsIslandDiamondsAndNoVideoOffers) {
    Open(20, 1, 20, 1);
    game->isTutorialMode = true;
    FillColumns(0, 20);
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].count3, 800);
    EXPECT_FALSE(dialog->shown[0].hasTriple);
    EXPECT_FALSE(dialog->shown[0].hasDouble);
    EXPECT_TRUE(dialog->shown[0].trackTutorial);
}

TEST_F(GameProgressTest, WithoutTheDialogTheWalletIsCreditedOnce) {
    EconomyServices::rewardDialog.Reset();
    int coins = agent->coins, props = agent->props;
    Open(20, 1, 20, 1);
    FillColumns(0, 20);
    EXPECT_EQ(agent->coins, coins + 10);
    EXPECT_EQ(agent->props, props + 1);
    Remove(3, 0);
    Place(3, 0);
    EXPECT_EQ(agent->coins, coins + 10);
}

TEST_F(GameProgressTest, RemovingADiamondOfAFinishedColourPutsItBack) {
    Open(4, 1, 4, 1);  // blue, green, blue, green
    Place(0, 0);
    Place(2, 0);
    EXPECT_TRUE(game->doneColors.count(Blue()));
    EXPECT_EQ(game->allColors, std::vector<glint::Color>{Green()});
    Remove(2, 0);
    EXPECT_FALSE(game->doneColors.count(Blue()));
    EXPECT_EQ(game->allColors, (std::vector<glint::Color>{Green(), Blue()}));
    // The other colour finished alone does not finish the picture.
    Place(1, 0);
    Place(3, 0);
    EXPECT_TRUE(dialog->shown.empty());
    Place(2, 0);
    EXPECT_EQ(dialog->shown.size(), 1u);
}

TEST_F(GameProgressTest, AColourOfTheAreaFinishedLeavesTheAreasColours) {
    Open(4, 2, 2, 2);  // area (0, 0): columns 0 blue and 1 green
    Place(0, 0);
    EXPECT_EQ(game->currentColors.size(), 2u);
    Place(0, 1);
    EXPECT_EQ(game->currentColors, std::vector<glint::Color>{Green()});
    EXPECT_EQ(game->colorCurrentCountDict[Blue()], 2);
    // Blue is still open elsewhere in the picture.
    EXPECT_FALSE(game->doneColors.count(Blue()));
}

TEST_F(GameProgressTest, AFinishedAreaHidesTheFillButtonAndIsRecorded) {
    auto fill = glint::GameObject::Create("UI");
    auto* ui = fill->AddComponent<UIManager>();
    ui->toolFillButton = glint::GameObject::Create("Fill");
    Open(4, 2, 2, 2);
    Place(0, 0);
    Place(0, 1);
    Place(1, 0);  // 3 of 4 cells: not yet 80 %
    auto* recorder = GameProcessRecorder::Get();
    EXPECT_TRUE(recorder->completePartNames.empty());
    EXPECT_TRUE(ui->toolFillButton->activeSelf());
    Place(1, 1);
    EXPECT_FALSE(ui->toolFillButton->activeSelf());
    EXPECT_EQ(recorder->completePartNames, std::vector<std::string>{"pr-stripes-0"});
}

TEST_F(GameProgressTest, AFinishedAreaZoomsBackAfter04sByTapAnd03sByTheFillTool) {
    struct Case {
        const char* what;
        bool byFill;
        float wait;
    };
    for (const Case& c : std::vector<Case>{{"tap", false, 0.4f}, {"fill", true, 0.3f}}) {
        Open(4, 2, 2, 2);
        agent->props = game->fillCount = 1;
        offers->calls.clear();
        if (c.byFill) {
            game->OnToolFillClick();
        } else {
            FillColumns(0, 2);
        }
        StepSeconds(c.wait - 0.05f);
        EXPECT_TRUE(layer->zoomBacks.empty()) << c.what;
        StepSeconds(0.1f);
        ASSERT_EQ(layer->zoomBacks, std::vector<bool>{true}) << c.what;
        // The fill tool's achievement is counted when its area is done.
        EXPECT_EQ(std::count(offers->calls.begin(), offers->calls.end(), "achievementProp"), c.byFill ? 1 : 0)
            << c.what;
        EXPECT_FALSE(game->trackUseTool);
        EXPECT_FALSE(game->busy) << c.what;
    }
}

TEST_F(GameProgressTest, APlacementBobsThePenHolderInHeightOnly) {
    auto* holder = glint::GameObject::Create("PenHolder");
    game->pen = &glint::GameObject::Create("Pen", holder)->transform();
    Open(20, 2, 10, 2);
    const float a = 10.f / 20.f;
    Place(0, 0);
    EXPECT_FLOAT_EQ(holder->transform().localPosition.y, a * 1.4f);
    // The layer moves the holder across the board while it bobs.
    holder->transform().localPosition.x = 3.f;
    float lowest = 10.f;
    for (int f = 0; f < 30; ++f) {
        engine.Run(1);
        lowest = std::min(lowest, holder->transform().localPosition.y);
    }
    EXPECT_NEAR(lowest, a * 0.5f, 0.02f);
    EXPECT_NEAR(holder->transform().localPosition.y, a * 1.4f, 1e-4f);
    EXPECT_FLOAT_EQ(holder->transform().localPosition.x, 3.f);
    // An area fill does not bob.
    holder->transform().localPosition.y = 0.f;
    Place(1, 0, std::nullopt, false);
    EXPECT_FLOAT_EQ(holder->transform().localPosition.y, 0.f);
}

TEST_F(GameProgressTest, ProgressInTheFillAnywhereGameCountsWrongDiamondsAgainstIt) {
    agent->hasFillAnywhere = agent->canFillAnywhere = true;
    Open(10, 1, 10, 1);
    Place(0, 0);
    Place(2, 0);
    EXPECT_FLOAT_EQ(game->itemInfo->progress, 0.2f);
    Place(1, 0, Blue());  // wrong: green cell
    EXPECT_EQ(game->GetErrorCount({0, 0}), 1);
    EXPECT_FLOAT_EQ(game->itemInfo->progress, 0.2f);  // 3 filled less 1 wrong
    // A wrong diamond never finishes a colour and marks the error image with its colour.
    EXPECT_EQ(game->colorCurrentCountDict[Blue()], 2);
    EXPECT_EQ(game->errorStateTexture->GetPixel32(10 - 1 - 1, 0).a, 1);
    // Wrong diamonds alone never take the progress below 0.
    Remove(0, 0);
    Remove(2, 0);
    EXPECT_FLOAT_EQ(game->itemInfo->progress, 0.f);
}

TEST_F(GameProgressTest, AnAreaWithWrongDiamondsIsNeverFinished) {
    agent->hasFillAnywhere = agent->canFillAnywhere = true;
    auto* ui = glint::GameObject::Create("UI")->AddComponent<UIManager>();
    ui->toolFillButton = glint::GameObject::Create("Fill");
    Open(4, 1, 2, 1);
    Place(0, 0);
    Place(1, 0, Blue());
    EXPECT_TRUE(ui->toolFillButton->activeSelf());
    EXPECT_EQ(game->currentColors.size(), 1u);  // blue is done here, green is not
}

TEST_F(GameProgressTest, ReplayBuildsTheColourTablesAndNothingElse) {
    Open(4, 1, 4, 1);
    game->inited = false;
    float progress = game->itemInfo->progress;
    Place(0, 0);
    Place(2, 0);
    EXPECT_TRUE(game->doneColors.count(Blue()));
    EXPECT_FLOAT_EQ(game->itemInfo->progress, progress);
    EXPECT_FALSE(game->isChange);
    EXPECT_TRUE(GameProcessRecorder::Get()->completePartNames.empty());
}

TEST_F(GameProgressTest, AReplayThatFinishesThePicturePaysEveryUnpaidPart) {
    // 30 wide, saved at 0.6: the first part was paid in an earlier opening.
    Open(30, 2, 15, 2);
    game->lastRewardProcess = 0.5f;
    game->inited = false;
    FillColumns(0, 30);
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].count, 15);
}

TEST_F(GameProgressTest, TheFirstProgressIsReportedOncePerOpening) {
    agent->hasFillAnywhere = agent->canFillAnywhere = true;
    Open(10, 1, 10, 1);
    // Wrong diamonds alone: the progress stays 0 over many updates.
    Place(1, 0, Blue());
    Place(3, 0, Blue());
    EXPECT_FLOAT_EQ(game->preProgress, 0.f);
    Place(0, 0);  // 3 placed less 2 wrong
    EXPECT_FLOAT_EQ(game->preProgress, 0.1f);
    Place(2, 0);  // a step of 0.1
    EXPECT_FLOAT_EQ(game->preProgress, 0.2f);
    EXPECT_EQ(Tokens(RewardRules::FIRST_PROGRESS_TOKEN), 1);
    // The next opening reports again.
    Open(10, 1, 10, 1);
    game->preProgress = 0.f;
    Place(0, 0);
    EXPECT_EQ(Tokens(RewardRules::FIRST_PROGRESS_TOKEN), 2);
}

TEST_F(GameProgressTest, SwatchFillerShowsTheColourItsNumberAndItsShareDone) {
    Open(4, 2, 4, 2);
    Place(0, 0);
    auto* item = glint::GameObject::Create("Item");
    auto* swatch = item->AddComponent<ItemColor>();
    ItemColor::lastSelectIndex = 1;
    game->OnFillItem(1, item);  // green: index 1 of allColors
    EXPECT_EQ(swatch->color, Green());
    EXPECT_EQ(swatch->index, 1);
    EXPECT_TRUE(swatch->isSelect);
    EXPECT_FLOAT_EQ(game->CalculateProgress(Blue()), 0.25f);
    EXPECT_FLOAT_EQ(game->CalculateProgress(Red()), 0.f);
    game->OnFillItem(0, item);
    EXPECT_EQ(swatch->color, Blue());
    EXPECT_FALSE(swatch->isSelect);
    // Outside the area's colours nothing changes.
    game->OnFillItem(5, item);
    EXPECT_EQ(swatch->color, Blue());
    ItemColor::lastSelectIndex = 0;
}

}  // namespace
}  // namespace glintwork::testing
