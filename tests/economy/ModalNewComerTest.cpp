// The newcomer dialog's widgets: what Show binds, the taps on a step, the claim's slide and what
// the purchase grant and the game page ask of it.

#include "NewComerTestSupport.h"

#include "core/Facade.h"
#include "economy/GameOffers.h"

#include <cmath>

namespace glintwork::testing {
namespace {

using glint::GameObject;

struct Look {
    bool locked, obtained;
    std::string label;
    bool mark;        // the lock image is on
    float markScale;  // when on
};

void ExpectLook(CellNovice* c, const Look& want) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->isLock, want.locked);
    EXPECT_EQ(c->IsObtained(), want.obtained);
    EXPECT_EQ(c->buttonText->text(), want.label);
    EXPECT_TRUE(c->button->gameObject()->activeSelf());
    GameObject* mark = c->lockImage->gameObject();
    EXPECT_EQ(mark->activeSelf(), want.mark);
    if (want.mark) {
        EXPECT_FLOAT_EQ(mark->transform().localScale.x, want.markScale);
    }
}

TEST_F(NewComerTest, ShowBindsSixRowsOnTheSnakeOfSlotsWithTheirFlagsAndLabels) {
    struct Case {
        int last;
        int first;
        std::vector<Look> looks;
    } cases[] = {
        {-1,
         0,
         {{false, false, "Free", false, 1.f},
          {true, false, "Watch video", true, 1.f},
          {true, false, "US$5.99", true, 1.f},
          {true, false, "Free", true, 1.f},
          {true, false, "Watch video", true, 1.f},
          {true, false, "US$9.99", true, 1.f}}},
        // The last six rows: the two taken ones stay in view, done.
        {5,
         4,
         {{true, true, "Watch video", true, CellNovice::DONE_SCALE},
          {true, true, "US$9.99", true, CellNovice::DONE_SCALE},
          {false, false, "Free", false, 1.f},
          {true, false, "Watch video", true, 1.f},
          {true, false, "", true, 1.f},  // the store does not list novice_99
          {true, false, "Free", true, 1.f}}},
        // An open video step shows the video mark.
        {0,
         1,
         {{false, false, "Watch video", true, CellNovice::AD_SCALE},
          {true, false, "US$5.99", true, 1.f},
          {true, false, "Free", true, 1.f},
          {true, false, "Watch video", true, 1.f},
          {true, false, "US$9.99", true, 1.f},
          {true, false, "Free", true, 1.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        Restart();
        Open(c.last);
        newcomer->Show();
        ASSERT_TRUE(Showing());
        ASSERT_EQ(newcomer->CellCount(), NewComerLadder::SLOTS);
        EXPECT_EQ(ShownRows(), Rows(c.first));
        for (int k = 0; k < NewComerLadder::SLOTS; ++k) {
            SCOPED_TRACE(k);
            ExpectLook(Cell(k), c.looks[static_cast<size_t>(k)]);
            EXPECT_EQ(At(k), newcomer->cellPositions[static_cast<size_t>(k)]);
        }
        EXPECT_EQ(newcomer->text->text(), "5d");
        EXPECT_TRUE(newcomer->HasShown());
    }
    // The slots run left to right, then right to left a row lower, then left to right again.
    const auto& s = newcomer->cellPositions;
    ASSERT_EQ(s.size(), 6u);
    EXPECT_LT(s[0].x, s[1].x);
    EXPECT_FLOAT_EQ(s[0].y, s[1].y);
    EXPECT_FLOAT_EQ(s[2].x, s[1].x);
    EXPECT_GT(s[1].y, s[2].y);
    EXPECT_FLOAT_EQ(s[3].x, s[0].x);
    EXPECT_FLOAT_EQ(s[3].y, s[2].y);
    EXPECT_FLOAT_EQ(s[4].x, s[0].x);
    EXPECT_GT(s[3].y, s[4].y);
    EXPECT_FLOAT_EQ(s[5].x, s[1].x);
}

TEST_F(NewComerTest, TapsThatTakeNothing) {
    Open(1);
    newcomer->Show();
    // A locked step tells the player to take the one before.
    Tap(1);
    EXPECT_EQ(ShellToast::CurrentText(), "Take the step before first");
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_FALSE(Cell(1)->IsObtained());
    EXPECT_TRUE(store->requests.empty());
    ShellToast::Hide();

    // A taken free step does nothing; a bought pack can be bought again.
    Restart();
    Open(5);
    newcomer->Show();
    ASSERT_EQ(Cell(1)->data.type, NewComerLadder::TYPE_PURCHASE);
    Tap(1);
    EXPECT_EQ(store->requests, std::vector<std::string>{"novice_10"});
    Restart();
    Open(6);
    newcomer->Show();
    ASSERT_TRUE(Cell(2)->IsObtained());
    ASSERT_EQ(Cell(2)->data.type, NewComerLadder::TYPE_FREE);
    Tap(2);
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(ShellToast::CurrentText(), "");

    // No video to watch: the step stays as it was.
    Restart();
    Open(0);
    newcomer->Show();
    sdk->hasVideo = false;
    Tap(0);
    EXPECT_TRUE(video.placements.empty());
    EXPECT_FALSE(Cell(0)->IsObtained());
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 0);
}

TEST_F(NewComerTest, AFreeStepPaysThroughTheRewardDialogThenTheRowsSlideUpAndTheNextComesIn) {
    Open(-1);
    newcomer->Show();
    const int coins = user->coins;
    const glint::Vector2 slot5 = newcomer->cellPositions[5];
    GameObject* second = Cell(1)->gameObject();
    Tap(0);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->count, 100);
    EXPECT_EQ(dialog->type, ObtainType::Coin);
    EXPECT_EQ(dialog->reason, "novice_pack");
    EXPECT_TRUE(Cell(0)->IsObtained());
    // Nothing moves before the reward dialog closes, but the step is counted in the save that
    // keeps the reward owed: a kill now pays it once and does not offer it again.
    EXPECT_FALSE(newcomer->IsBusy());
    EXPECT_EQ(ShownRows(), Rows(0));
    {
        glint::Preferences disk(PrefsPath());
        disk.Load();
        EXPECT_EQ(disk.GetInt("lastObtainIdx", 99), 0);
    }

    dialog->Claim();
    for (int i = 0; i < 240 && !newcomer->IsBusy(); ++i)
        engine->Run(1);
    ASSERT_TRUE(newcomer->IsBusy()) << "the claim did not start when the reward dialog closed";
    // The close control waits for the claim.
    newcomer->Hide();
    EXPECT_TRUE(Showing());
    // Taps wait as well.
    Tap(1);
    EXPECT_EQ(ShellToast::CurrentText(), "");

    Step(1.5f);
    EXPECT_FALSE(newcomer->IsBusy());
    EXPECT_EQ(user->coins, coins + 100);
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 0);
    ASSERT_EQ(newcomer->CellCount(), NewComerLadder::SLOTS);
    EXPECT_EQ(ShownRows(), Rows(1));
    EXPECT_EQ(Cell(0)->gameObject(), second);
    for (int k = 0; k < NewComerLadder::SLOTS; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(At(k).x, newcomer->cellPositions[static_cast<size_t>(k)].x, 0.01f);
        EXPECT_NEAR(At(k).y, newcomer->cellPositions[static_cast<size_t>(k)].y, 0.01f);
        EXPECT_FLOAT_EQ(Cell(k)->gameObject()->transform().localScale.x, 1.f);
    }
    EXPECT_EQ(At(5), slot5);
    // The next step (a video) is open; the new row comes in locked.
    ExpectLook(Cell(0), {false, false, "Watch video", true, CellNovice::AD_SCALE});
    ExpectLook(Cell(5), {true, false, "Free", true, 1.f});
    newcomer->Hide();
    EXPECT_FALSE(Showing());
}

TEST_F(NewComerTest, AProcessKilledWithTheRewardUpPaysTheFreeStepOnceAndOpensTheNext) {
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(RunAndKill([this] {
        OpenEngine();
        OpenDialogs();
        Open(-1);
        newcomer->Show();
        Tap(0);
        Step(0.5f);  // the gift is opening
        return dialog->isOpen();
    }));

    OpenEngine();
    OpenDialogs();
    EXPECT_EQ(user->coins, 300 + 100);  // a new profile's coins and the step's
    Open(KEEP_SAVED);
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 0);
    newcomer->Show();
    EXPECT_EQ(ShownRows(), Rows(1));
    ExpectLook(Cell(0), {false, false, "Watch video", true, CellNovice::AD_SCALE});
}

TEST_F(NewComerTest, AVideoStepPaysItsCoinsAndPropsAfterTheVideo) {
    Open(0);
    newcomer->Show();
    const Wallet before = Balance();
    Tap(0);
    ASSERT_EQ(video.placements, std::vector<std::string>{"novice_pack"});
    EXPECT_FALSE(dialog->isOpen());
    video.Pay();
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->type, ObtainType::CoinProp);
    EXPECT_EQ(dialog->count, 50);
    EXPECT_EQ(dialog->count2, 2);
    ClaimAndSettle();
    Step(1.5f);
    EXPECT_EQ(Balance(), (Wallet{before.coins + 50, before.props + 2, before.bombs, before.diamonds}));
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 1);
    EXPECT_EQ(ShownRows(), Rows(2));
}

TEST_F(NewComerTest, InTheLastSixRowsATakenStepTurnsDoneInPlaceAndTheLastOneClosesTheLadder) {
    Open(5);
    newcomer->Show();
    std::vector<GameObject*> before;
    for (int k = 0; k < 6; ++k)
        before.push_back(Cell(k)->gameObject());
    Tap(2);
    ClaimAndSettle();
    EXPECT_FALSE(newcomer->IsBusy());
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Cell(k)->gameObject(), before[static_cast<size_t>(k)]);
    ExpectLook(Cell(2), {false, true, "Free", true, CellNovice::DONE_SCALE});
    EXPECT_FALSE(Cell(2)->done->activeSelf());
    ExpectLook(Cell(3), {false, false, "Watch video", true, CellNovice::AD_SCALE});

    // The last row: the dialog closes and the ladder starts over, saved.
    Restart();
    Open(8);
    newcomer->Show();
    const int coins = user->coins;
    Tap(5);
    ClaimAndSettle();
    EXPECT_FALSE(Showing());
    EXPECT_EQ(user->coins, coins + 300);
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, -1);
    glint::Preferences disk(PrefsPath());
    disk.Load();
    EXPECT_EQ(disk.GetInt("lastObtainIdx", 99), -1);
}

TEST_F(NewComerTest, APackBoughtWithTheDialogUpSlidesWhenItsRewardCloses) {
    Open(1);
    newcomer->Show();
    Tap(0);
    ASSERT_EQ(store->requests, std::vector<std::string>{"novice_6"});
    IGrantLadder* grant = GrantTargets::ladder.Get();
    ASSERT_EQ(grant, newcomer);
    EXPECT_TRUE(grant->IsShowing());
    grant->NoviceBought("novice_6", true);
    EXPECT_EQ(newcomer->ladder->lastBoughtNoviceSku, "novice_6");
    // Counted with the purchase (the grant step saves it), drawn once its reward closes.
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 2);
    EXPECT_FALSE(newcomer->IsBusy());
    EXPECT_EQ(ShownRows(), Rows(2));
    grant->AnimateNoviceClaim("novice_6");
    EXPECT_TRUE(newcomer->IsBusy());
    Step(1.5f);
    EXPECT_FALSE(newcomer->IsBusy());
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 2);
    EXPECT_EQ(ShownRows(), Rows(3));
    // No shown step with that product: nothing.
    grant->AnimateNoviceClaim("novice_6");
    EXPECT_FALSE(newcomer->IsBusy());
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 2);
}

TEST_F(NewComerTest, APackBoughtWithTheDialogClosedCountsAtOnce) {
    Open(1);
    GrantTargets::ladder.Get()->NoviceBought("novice_6", false);
    EXPECT_EQ(newcomer->ladder->lastObtainIdx, 2);
    EXPECT_EQ(newcomer->ladder->lastBoughtNoviceSku, "novice_6");
    EXPECT_FALSE(newcomer->IsBusy());
}

TEST_F(NewComerTest, TheStartUpStepAndTheGamePageReachTheDialogThroughTheirSlots) {
    Open(-1);
    EXPECT_EQ(&ShellNeighbours::NewComer(), static_cast<INewComerEntry*>(newcomer));
    EXPECT_EQ(Facade::modalNewComer(), newcomer);
    EXPECT_TRUE(ShellNeighbours::NewComer().HasStartTime());
    EXPECT_TRUE(ShellNeighbours::NewComer().CanShow());
    EXPECT_EQ(ShellNeighbours::NewComer().GetRemindText(), "5d");
    // The first start leaves the opening to the tutorial's end.
    EXPECT_FALSE(Showing());

    // The diamond game hands over to a tutorial: one Show is swallowed.
    GameOffers offers;
    offers.SkipNewComerOnce(true);
    newcomer->Show();
    EXPECT_FALSE(Showing());
    newcomer->Show();
    EXPECT_TRUE(Showing());
    newcomer->Hide();

    // Asked by the home page, a later start opens it.
    Restart();
    Open(-1);
    newcomer->SetCheckShow();
    newcomer->SetStartTime(false);
    EXPECT_TRUE(Showing());

    // Past the open days the start-up step answers closed.
    Restart();
    Utils::SetWallClock([] { return T0 + 6 * 86'400'000LL; });
    Open(-1);
    EXPECT_FALSE(newcomer->CanShow());
    EXPECT_FALSE(newcomer->CheckActive(false));
}

TEST(NewComerScale, ShorterScreensScaleTheDialogDown) {
    struct Case {
        float ratio, scale;
    } cases[] = {{16.f / 9.f, 0.92f}, {2.2222f, 0.92f}, {4.f / 3.f, 0.92f * (4.f / 3.f) / 1.7777778f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_NEAR(ModalNewComer::ScaleFor(c.ratio), c.scale, 1e-4f);
    }
}

}  // namespace
}  // namespace glintwork::testing
