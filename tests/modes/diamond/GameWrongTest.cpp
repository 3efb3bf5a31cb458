/*
 * Checks how wrongly placed diamonds are counted per area, kept in the error texture and shown by
 * the page's badge and tweezers. Placing and removing change the count of the current area,
 * UpdateErrorDict rebuilds the counts from the texture, ZoomWrongArea jumps to an area with
 * mistakes and ClearCurrentAreaErrors wipes the current one. The texture mirrors the board's
 * pixels on both axes: on the 4 by 2 board, pixel (1, 0) is kept at (2, 1).
 */
#include "GameProgressFixture.h"

#include "engine/storage/Localization.h"

namespace glintwork::testing {
namespace {

class GameWrongTest : public GameProgressTest {
protected:
    void SetUp() override {
        GameProgressTest::SetUp();
        // Lets a colour go into cells meant for another one; otherwise there would be no wrong
        // diamonds to count.
        agent->hasFillAnywhere = agent->canFillAnywhere = true;
        auto* pageObject = glint::GameObject::Create("GamePage");
        page = pageObject->AddComponent<GamePage>();
        page->mistakeBadge = glint::GameObject::Create("Mistakes", pageObject);
        // Starts hidden, as do the tweezers, so that a visible one was switched on by the game.
        page->mistakeBadge->SetActive(false);
        page->mistakeText = glint::GameObject::Create("MistakesText", page->mistakeBadge)->AddComponent<glint::Text>();
        page->toolForcep = glint::GameObject::Create("Tweezers", pageObject)->AddComponent<glint::Toggle>();
        page->toolForcep->gameObject()->SetActive(false);
    }
    bool Badge() const { return page->mistakeBadge->activeSelf(); }
    bool Tweezers() const { return page->toolForcep->gameObject()->activeSelf(); }
    // Takes the word from the same localization table, so the expected text holds in whichever
    // language is loaded.
    std::string BadgeText(int v) const { return glint::Localization::Main().Get("mistake") + ": " + std::to_string(v); }

    GamePage* page = nullptr;
};

TEST_F(GameWrongTest, TwoWrongDiamondsShowTheBadgeAndTweezersRemovingThemSwitchesOff) {
    Open(4, 2, 2, 2);  // area (0, 0): blue column 0, green column 1
    Place(1, 0, Blue());
    Place(1, 1, Blue());
    EXPECT_EQ(game->GetErrorCount({0, 0}), 2);
    EXPECT_TRUE(Badge());
    EXPECT_TRUE(Tweezers());
    EXPECT_EQ(page->mistakeText->text(), BadgeText(2));

    page->toolForcep->SetIsOn(true);
    Remove(1, 0);
    // One wrong diamond is left; the area is reported as cleared only when its count reaches 0.
    EXPECT_TRUE(layer->clearedErrorAreas.empty());
    Remove(1, 1);
    EXPECT_EQ(game->GetErrorCount({0, 0}), 0);
    ASSERT_EQ(layer->clearedErrorAreas.size(), 1u);
    EXPECT_EQ(layer->clearedErrorAreas[0], game->currentRect);
    EXPECT_FALSE(Badge());
    EXPECT_FALSE(Tweezers());
    // The tweezers are hidden at once, but their toggle goes off only after a delay, here between
    // 0.4 and 0.6 s.
    StepSeconds(0.4f);
    EXPECT_TRUE(page->toolForcep->isOn());
    StepSeconds(0.2f);
    EXPECT_FALSE(page->toolForcep->isOn());
    // The error image is clear again where the diamonds were.
    EXPECT_EQ(game->errorStateTexture->GetPixel32(4 - 1 - 1, 2 - 1 - 0).a, 0);
}

TEST_F(GameWrongTest, ZoomingBackShowsTheTotalWithoutTweezers) {
    Open(4, 2, 2, 2);
    Place(1, 0, Blue());
    Place(1, 1, Blue());
    SelectArea({1, 0});
    Place(3, 0, Blue());
    Place(3, 1, Blue());
    Place(2, 0, Green());
    // With true the label shows the sum over all areas, 2 + 3 = 5, and not the 0 passed in.
    game->UpdateWrongLabel(0, true);
    EXPECT_EQ(page->mistakeText->text(), BadgeText(5));
    EXPECT_TRUE(Badge());
    EXPECT_FALSE(Tweezers());
    // The counts are unchanged by showing the total.
    EXPECT_EQ(game->GetErrorCount({0, 0}), 2);
    EXPECT_EQ(game->GetErrorCount({1, 0}), 3);
}

TEST_F(GameWrongTest, JumpingToAWrongAreaTakesTheFirstEnteredOnlyFromTheOverview) {
    Open(4, 2, 2, 2);
    // Nothing wrong anywhere: nothing happens.
    game->canTap = false;
    game->ZoomWrongArea();
    EXPECT_EQ(game->currentArea, (glint::Vector2Int{0, 0}));

    // Area (1, 0) gets its wrong diamond before area (0, 0).
    SelectArea({1, 0});
    Place(3, 0, Blue());
    SelectArea({0, 0});
    Place(1, 0, Blue());
    game->canTap = true;  // zoomed: refused
    game->ZoomWrongArea();
    EXPECT_EQ(game->currentArea, (glint::Vector2Int{0, 0}));
    game->canTap = false;
    game->busy = true;  // a zoom runs: refused
    game->ZoomWrongArea();
    EXPECT_EQ(game->currentArea, (glint::Vector2Int{0, 0}));
    game->busy = false;
    game->ZoomWrongArea();
    EXPECT_EQ(game->currentArea, (glint::Vector2Int{1, 0}));
    EXPECT_EQ(game->currentPeelIdx, 0 + 1 * game->boardSize.x);
}

TEST_F(GameWrongTest, CountsComeBackFromTheSavedErrorImage) {
    Open(4, 2, 2, 2);
    // A pixel with alpha above 0 is one wrong diamond, whatever the value: alpha 1 and alpha 2
    // both add one to their area.
    auto& e = *game->errorStateTexture;
    // Diamond coordinates: pixel (x, y) is diamond (3 - x, 1 - y).
    e.SetPixel32(3 - 1, 1 - 0, {0, 0, 0, 1});  // pixel (1, 0): area (0, 0)
    e.SetPixel32(3 - 2, 1 - 1, {0, 0, 0, 2});  // pixel (2, 1): area (1, 0)
    e.SetPixel32(3 - 3, 1 - 0, {0, 0, 0, 2});  // pixel (3, 0): area (1, 0)
    // The rebuild has to drop old entries first, or this 9 would stay in the dictionary and in the
    // total.
    game->wrongCounts[{5, 5}] = 9;             // left from the last picture
    game->UpdateErrorDict();
    EXPECT_EQ(game->wrongCounts.size(), 2u);
    EXPECT_EQ(game->GetErrorCount({0, 0}), 1);
    EXPECT_EQ(game->GetErrorCount({1, 0}), 2);
    EXPECT_EQ(game->GetErrorCount({5, 5}), 0);
    EXPECT_EQ(page->mistakeText->text(), BadgeText(3));
    EXPECT_TRUE(Badge());
}

TEST_F(GameWrongTest, ClearingTheAreaRemovesItsWrongDiamondsOnly) {
    Open(4, 2, 2, 2);
    game->container = &glint::GameObject::Create("Container")->transform();
    // Two wrong blue diamonds (palette position 0) in the area, one outside it.
    auto gem = [&](int px, int py) {
        // The name ends in the diamond coordinates, so pixel (1, 0) gives "0-1-2-1". Clearing has
        // to pick out just the objects of the cells it empties.
        std::string name = "0-1-" + std::to_string(4 - 1 - px) + "-" + std::to_string(2 - 1 - py);
        return glint::GameObject::Create(name, game->container->gameObject());
    };
    Place(1, 0, Blue());
    Place(1, 1, Blue());
    gem(1, 0), gem(1, 1);
    SelectArea({1, 0});
    Place(3, 0, Blue());
    auto* outside = gem(3, 0);
    // Clearing works on the current area, so the one with two mistakes is selected again.
    SelectArea({0, 0});

    // Drops the calls made while placing, so the 2 below means one call per wrong cell.
    board->setStateCalls = 0;
    game->ClearCurrentAreaErrors();
    EXPECT_EQ(game->GetErrorCount({0, 0}), 0);
    EXPECT_EQ(game->GetErrorCount({1, 0}), 1);
    EXPECT_EQ(board->GetState(1, 0), 0.f);
    EXPECT_EQ(board->GetState(1, 1), 0.f);
    EXPECT_EQ(board->setStateCalls, 2);
    EXPECT_EQ(board->clearErrorCalls, 1);
    EXPECT_EQ(game->errorStateTexture->GetPixel32(4 - 1 - 1, 2 - 1 - 0).a, 0);
    // The diamond outside the area keeps its mark: blue, at palette position 0, is stored as alpha
    // 1, since 0 means no mistake.
    EXPECT_EQ(game->errorStateTexture->GetPixel32(4 - 1 - 3, 2 - 1 - 0).a, 1);
    EXPECT_FALSE(Badge());
    engine.Run(1);  // destruction is deferred to the end of the frame
    EXPECT_EQ(game->container->gameObject()->childCount(), 1);
    EXPECT_EQ(game->container->gameObject()->GetChild(0), outside);
}

TEST_F(GameWrongTest, ClearingAnAreaWithoutWrongDiamondsOnlyZeroesItsCount) {
    Open(4, 2, 2, 2);
    SelectArea({1, 0});
    Place(3, 0, Blue());
    SelectArea({0, 0});
    // Switched on by hand to show that clearing an area without mistakes leaves the badge as it
    // is.
    page->mistakeBadge->SetActive(true);
    board->setStateCalls = 0;
    game->ClearCurrentAreaErrors();
    EXPECT_EQ(game->GetErrorCount({0, 0}), 0);
    EXPECT_EQ(board->setStateCalls, 0);
    EXPECT_EQ(board->clearErrorCalls, 0);
    EXPECT_TRUE(Badge());
}

}  // namespace
}  // namespace glintwork::testing
