/*
 * Checks the fill tool, the timed hints and the call that shows a video, on top of a fixture that
 * supplies the board, the recording layer and the fakes for wallet, shell and offers. A test opens
 * a picture, sets the stocks by hand, clicks the tool and then reads the planted areas, the
 * stocks, the badges and the calls to the offers. A fill leaves the game busy, so EndFill has to
 * come between two clicks. Hints run on engine time: a test schedules one, steps the engine, and
 * ends it with CancelHints; those about colours need Swatches first.
 */
#include "GameProgressFixture.h"

#include "modes/diamond/ui/PaletteList.h"

#include "engine/ui/RectTransform.h"

namespace glintwork::testing {
namespace {

// Adds the UI and the game page to the progress fixture, with just the parts that the tool and the
// hints touch. The palette is not among them and is made by Swatches where a test needs it.
class GameToolsTest : public GameProgressTest {
protected:
    void SetUp() override {
        GameProgressTest::SetUp();
        // The clock reads now through this, so a test moves the time by changing the field,
        // without waiting. For the same reason TearDown has to take the clock away before the
        // fixture is gone.
        Utils::SetWallClock([this] { return now; });
        auto* uiObject = glint::GameObject::Create("UI");
        ui = uiObject->AddComponent<UIManager>();
        ui->toolFillButton = glint::GameObject::Create("Fill", uiObject);
        // Rest height 100 for the fill button and 200 for the tweezers below; the bounce test
        // measures from these.
        ui->toolFillButton->ReplaceTransform<glint::RectTransform>()->SetAnchoredPosition({0, 100});
        ui->toolFillCountBadge = glint::GameObject::Create("Count", ui->toolFillButton);
        ui->toolFillFreeBadge = glint::GameObject::Create("Free", ui->toolFillButton);
        auto* holder = glint::GameObject::Create("FreeCount", ui->toolFillButton);
        ui->fillFreeCountText = glint::GameObject::Create("Text", holder)->AddComponent<glint::Text>();
        auto* pageObject = glint::GameObject::Create("GamePage");
        page = pageObject->AddComponent<GamePage>();
        page->selectColorPopup = glint::GameObject::Create("Popup", pageObject);
        page->selectColorPopup->SetActive(false);
        auto* forcep = glint::GameObject::Create("Tweezers", pageObject);
        forcep->ReplaceTransform<glint::RectTransform>()->SetAnchoredPosition({0, 200});
        page->toolForcep = forcep->AddComponent<glint::Toggle>();
    }
    void TearDown() override {
        Utils::SetWallClock(nullptr);
        GameProgressTest::TearDown();
    }
    // A palette list of n swatches 162 apart from x = 100.
    void Swatches(int n) {
        auto* list = glint::GameObject::Create("Palette");
        list->ReplaceTransform<glint::RectTransform>();
        game->scrollList = list->AddComponent<PaletteList>();
        game->scrollList->content = glint::GameObject::Create("Content", list);
        game->scrollList->content->ReplaceTransform<glint::RectTransform>();
        // Three swatches stand at x = 100, 262 and 424.
        for (int i = 0; i < n; ++i) {
            auto* item = glint::GameObject::Create("Item", game->scrollList->content);
            item->ReplaceTransform<glint::RectTransform>()->SetAnchoredPosition({100.f + 162.f * float(i), 0});
        }
    }
    // Counts in the order of creation. Swatches must have run before, or there is no list to look
    // in.
    glint::GameObject* Swatch(int i) const { return game->scrollList->content->GetChild(i); }
    float AnchoredY(glint::GameObject* go) const { return glint::RectTransform::Of(go)->anchoredPosition().y; }
    // The zoom-back that ends a fill: the next area opens.
    void EndFill(glint::Vector2Int next) {
        // A click on the tool is refused while the game is busy, so the next fill would do nothing
        // without this.
        game->busy = false;
        SelectArea(next);
    }

    int64_t now = 1710072000000LL;
    UIManager* ui = nullptr;
    GamePage* page = nullptr;
};

TEST_F(GameToolsTest, FreeUsesGoFirstThenTheShopOpens) {
    Open(6, 1, 2, 1);
    // Both ordinary stocks are empty, which leaves the two free uses as the only source: 2, then
    // 1, then 0, and the third click finds nothing and opens the shop.
    game->fillCount = 0;
    agent->props = 0;
    game->extraFillCount = 2;
    // The stocks were written directly, so the badges have to be brought up to date by hand.
    game->UpdateItemCountUI();
    EXPECT_TRUE(ui->toolFillFreeBadge->activeSelf());
    EXPECT_FALSE(ui->toolFillCountBadge->activeSelf());

    game->OnToolFillClick();
    ASSERT_EQ(layer->planted.size(), 1u);
    EXPECT_EQ(layer->planted[0], game->currentRect);
    EXPECT_EQ(ui->fillFreeCountText->text(), "1");
    EXPECT_EQ(game->colorCurrentCountDict[Blue()], 1);
    EXPECT_TRUE(game->trackUseTool);
    EXPECT_TRUE(game->busy);
    EndFill({1, 0});
    game->OnToolFillClick();
    EXPECT_EQ(ui->fillFreeCountText->text(), "0");
    EXPECT_FALSE(ui->toolFillFreeBadge->activeSelf());
    EXPECT_TRUE(ui->toolFillCountBadge->activeSelf());
    EndFill({2, 0});
    game->OnToolFillClick();
    // Still two: the third click planted nothing. It also must not leave the game busy, since no
    // fill would follow to end that.
    EXPECT_EQ(layer->planted.size(), 2u);
    EXPECT_EQ(shell->shops, std::vector<std::string>{"bottom"});
    EXPECT_FALSE(game->busy);
    EXPECT_EQ(agent->props, 0);
}

TEST_F(GameToolsTest, AChargeComesFromTheWallet) {
    Open(4, 1, 2, 1);
    agent->props = 2;
    game->fillCount = 2;
    game->OnToolFillClick();
    EXPECT_EQ(agent->props, 1);
    // One use lowers both the wallet and the count the game keeps for itself, here from 2 to 1.
    EXPECT_EQ(game->fillCount, 1);
    // The achievement is not reported at the click outside the tutorial; there it comes second in
    // this list.
    EXPECT_EQ(offers->calls, std::vector<std::string>{"mission"});
    EXPECT_TRUE(agent->hasUseFillTool);
}

TEST_F(GameToolsTest, AChargeWonSinceTheOpeningIsUsedInsteadOfTheShop) {
    Open(4, 1, 2, 1);
    // The game's own count is out of date while the wallet holds one charge. Trusting the count
    // would open the shop.
    game->fillCount = 0;
    agent->props = 1;  // the last picture's reward, credited while this one was open
    game->OnToolFillClick();
    EXPECT_TRUE(shell->shops.empty());
    EXPECT_EQ(layer->planted.size(), 1u);
    EXPECT_EQ(agent->props, 0);
}

TEST_F(GameToolsTest, TheFillIsRefusedWhenItCannotHelp) {
    Open(4, 1, 2, 1);
    agent->props = game->fillCount = 3;
    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    for (const Case& c : std::vector<Case>{
             {"busy", [&] { game->busy = true; }},
             {"selection past the colours", [&] { game->currentSelectIndex = 2; }},
             {"no open colour in the area", [&] { game->currentColors.clear(); }},
             // Every cell covered: nothing to plant, and busy would never be cleared.
             {"nothing left to fill", [&] { board->state.assign(board->state.size(), 1.f); }},
         }) {
        // Each case breaks one condition. State and colours are copied before and put back after,
        // so that a refusal is owed to its own case and not to an earlier one.
        auto state = board->state;
        auto colours = game->currentColors;
        c.setUp();
        // Read after setUp, because the first case sets busy itself and must find it still set.
        bool busyBefore = game->busy;
        game->OnToolFillClick();
        EXPECT_TRUE(layer->planted.empty()) << c.what;
        EXPECT_EQ(agent->props, 3) << c.what;
        EXPECT_EQ(game->busy, busyBefore) << c.what;
        game->busy = false;
        game->currentSelectIndex = 0;
        game->currentColors = colours;
        board->state = state;
    }
}

TEST_F(GameToolsTest, TheFillAnywhereGameReplacesTheAreasWrongDiamonds) {
    agent->hasFillAnywhere = agent->canFillAnywhere = true;
    Open(4, 1, 2, 1);
    agent->props = game->fillCount = 1;
    Place(0, 0);
    Place(1, 0, Blue());  // wrong: the area has no empty cell left
    game->OnToolFillClick();
    EXPECT_EQ(game->GetErrorCount({0, 0}), 0);
    // The error texture is mirrored in x: cell 1 of a row of 4 lies at 4 - 1 - 1 = 2. Alpha 0
    // means that its mark has been wiped.
    EXPECT_EQ(game->errorStateTexture->GetPixel32(4 - 1 - 1, 0).a, 0);
    EXPECT_EQ(game->colorCurrentCountDict[Green()], 1);
    EXPECT_EQ(agent->props, 0);
}

TEST_F(GameToolsTest, TwoFillsWithin80msCountOnceForThePackOffer) {
    Open(6, 1, 2, 1);
    agent->props = game->fillCount = 5;
    prefs.SetInt("usedPropCount", 0);
    game->OnToolFillClick();
    EndFill({1, 0});
    // The clicks come at 0, 80 and 161 ms. A gap of exactly 80 still belongs to the first use; the
    // third click is 81 ms after the second and 161 after the first, so it counts from either.
    now += 80;
    game->OnToolFillClick();
    EndFill({2, 0});
    now += 81;
    game->OnToolFillClick();
    EXPECT_EQ(offers->propPacks, (std::vector<int>{1, 2}));
    EXPECT_EQ(prefs.GetInt("usedPropCount"), 2);
}

TEST_F(GameToolsTest, TheTutorialHidesBothBadgesAndCountsTheAchievementAtOnce) {
    Open(4, 1, 2, 1);
    game->isTutorialMode = true;
    // A free use would bring up the free badge in normal play, so its absence is the tutorial's
    // doing.
    game->extraFillCount = 1;
    game->UpdateItemCountUI();
    EXPECT_FALSE(ui->toolFillFreeBadge->activeSelf());
    EXPECT_FALSE(ui->toolFillCountBadge->activeSelf());
    game->OnToolFillClick();
    EXPECT_FALSE(game->trackUseTool);
    EXPECT_EQ(offers->calls, (std::vector<std::string>{"mission", "achievementProp"}));
}

TEST_F(GameToolsTest, TheSelectColourPopupShowsWithTheFirstFiveHintsOnly) {
    Open(4, 1, 4, 1);
    Swatches(3);
    for (int i = 0; i < 6; ++i) {
        game->ScheduleSelectColorHint();
        // Nothing may show at 2.3 s and the popup must be there at 2.5 s. In the sixth round, i =
        // 5, it stays away and the count stays at 5.
        StepSeconds(2.3f);
        EXPECT_FALSE(page->selectColorPopup->activeSelf()) << i;
        StepSeconds(0.2f);
        EXPECT_EQ(page->selectColorPopup->activeSelf(), i < 5) << i;
        game->CancelHints();
        EXPECT_FALSE(page->selectColorPopup->activeSelf());
    }
    EXPECT_EQ(game->selectColorHintShowCount, 5);
    EXPECT_EQ(prefs.GetInt("selectColorHintShowCount"), 5);
}

TEST_F(GameToolsTest, TheSwatchWaveGrowsTheSwatchesAndCancellingPutsThemBack) {
    Open(4, 1, 4, 1);
    Swatches(3);
    game->ScheduleSelectColorHint();
    float biggest = 1.f;
    // Three seconds, frame by frame: one long step could pass over the moment when the swatch is
    // at its largest.
    for (int f = 0; f < 60 * 3; ++f) {
        engine.Run(1);
        biggest = std::max(biggest, Swatch(1)->transform().localScale.x);
    }
    EXPECT_GT(biggest, 1.35f);
    EXPECT_LE(biggest, 1.4f + 1e-4f);
    game->CancelHints();
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Swatch(i)->transform().localScale.x, 1.f);
    // A wave that was only paused would grow the swatch again within this time.
    StepSeconds(3.f);
    EXPECT_FLOAT_EQ(Swatch(1)->transform().localScale.x, 1.f);
}

TEST_F(GameToolsTest, AHintForAFinishedPictureEndsWithoutEffect) {
    Open(4, 1, 4, 1);
    Swatches(3);
    game->ScheduleSelectColorHint();
    // The colours are finished after the hint was scheduled, so it has to look again when its time
    // comes, and then clear its own routine without CancelHints.
    game->doneColors = {Blue(), Green()};
    StepSeconds(4.f);
    EXPECT_FALSE(page->selectColorPopup->activeSelf());
    EXPECT_EQ(game->selectColorHintShowCount, 0);
    EXPECT_EQ(game->selectColorRoutine, nullptr);
}

TEST_F(GameToolsTest, TheToolsBounceOnlyInTheFillAnywhereGameAndRestWhenCancelled) {
    Open(4, 1, 4, 1);
    // Rest heights in the order tweezers, fill button; cancelling puts both back to these values.
    game->toolStartAnchorY = {200.f, 100.f};
    game->ScheduleToolsHint();
    EXPECT_EQ(game->toolsHintRoutine, nullptr);

    agent->hasFillAnywhere = true;
    game->ScheduleToolsHint();
    glint::GameObject* forcep = page->toolForcep->gameObject();
    float forcepTop = 0.f, fillTop = 0.f;
    for (int f = 0; f < 60 * 6; ++f) {
        engine.Run(1);
        forcepTop = std::max(forcepTop, AnchoredY(forcep));
        fillTop = std::max(fillTop, AnchoredY(ui->toolFillButton));
    }
    EXPECT_NEAR(forcepTop, 224.f, 1.f);  // 1.12 of its rest height at the top
    // The same factor on a rest height of 100: 1.12 * 100 = 112.
    EXPECT_NEAR(fillTop, 112.f, 0.5f);
    game->CancelHints();
    EXPECT_FLOAT_EQ(AnchoredY(forcep), 200.f);
    EXPECT_FLOAT_EQ(AnchoredY(ui->toolFillButton), 100.f);
    EXPECT_FLOAT_EQ(forcep->transform().localScale.x, 1.f);
    EXPECT_FLOAT_EQ(ui->toolFillButton->transform().localScale.x, 1.f);
}

TEST_F(GameToolsTest, AVideoInDevModePaysAfterAThirdOfASecond) {
    DevSwitch::enabled = true;
    int rewards = 0, skips = 0;
    Game::ShowVideo(
        "tool", [&] { ++rewards; }, [&] { ++skips; });
    StepSeconds(0.25f);
    EXPECT_EQ(rewards, 0);
    // Now 0.35 s in all, just past a third of a second.
    StepSeconds(0.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(skips, 0);
    DevSwitch::enabled = false;
}

TEST_F(GameToolsTest, AVideoWithoutNetworkRunsOnlyTheSkipAction) {
    int rewards = 0, skips = 0;
    Game::ShowVideo(
        "tool", [&] { ++rewards; }, [&] { ++skips; });
    // The skip action has run inside the call, before any step of the engine.
    EXPECT_EQ(skips, 1);
    Game::ShowVideo(
        "tool", [&] { ++rewards; }, nullptr);
    // With no reward action the skip action is not run either: skips stays at 1 to the end.
    Game::ShowVideo("tool", nullptr, [&] { ++skips; });
    // Longer than the payout takes in dev mode, so a late reward would be seen.
    StepSeconds(1.f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(skips, 1);
}

}  // namespace
}  // namespace glintwork::testing
