// The island builder's rules on a store that, like the preference file, keeps writes in memory
// until a commit: Kill() drops what was not saved, Relaunch() starts new rules from the disk.

#include "economy/IslandBuildRules.h"

#include "EconomyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace glintwork {
namespace {

// The length of one frame at 60 frames a second, so 180 held frames make 3 s.
constexpr float DT = 1 / 60.f;

// Keeps two states apart: disk and diskWallet outlive a kill, pending and wallet do not. Commit is
// the one step by which the rules move data from the second to the first.
class MemoryStore : public IslandProgressStore {
public:
    IslandProgress disk;
    int diskWallet = 0;
    // Empty when nothing has been written since the last commit or kill.
    std::optional<IslandProgress> pending;
    int wallet = 0;  // in memory, as UserAgent holds it
    int saves = 0;

    // Reads the saved copy only, so a write that was not committed stays invisible here.
    IslandProgress Load() override { return disk; }
    void Write(const IslandProgress& p) override { pending = p; }
    // Saves the pending progress and the lowered wallet together, so a kill cannot keep one
    // without the other. A debit above the wallet leaves 0: 5 less 8 gives 0. With a debit of 0 it
    // still saves what is pending, which is how tests play a save made by other code.
    void Commit(int debit) override {
        wallet = std::max(0, wallet - debit);
        if (pending)
            disk = *pending;
        pending.reset();
        diskWallet = wallet;
        ++saves;
    }
    int Wallet() const override { return wallet; }

    // Resets the store alone. A rules object still holds its own progress, so tests go on through
    // a new Launch.
    void Kill() {
        pending.reset();
        wallet = diskWallet;
    }
    // Sets both copies, so that the starting wallet is already saved and survives a kill.
    void SetWallet(int n) { wallet = diskWallet = n; }
};

IslandBuildView View(std::vector<int> costs, bool hasNext = true, int reward = 5) {
    IslandBuildView v;
    v.costs = std::move(costs);
    v.reward = reward;
    v.hasNext = hasNext;
    return v;
}

class IslandBuildRulesTest : public ::testing::Test {
protected:
    // Launches, opens the view and arms it, as the end of the opening does.
    void Launch(const IslandBuildView& view) {
        // A new object on the same store, so nothing but the store carries over from an earlier
        // launch. Load, Open and Arm must run in this order; frames before Arm do not count.
        rules = std::make_unique<IslandBuildRules>(store);
        rules->Load();
        rules->Open(view);
        rules->Arm();
    }
    // Frames of a hold; returns the results of those that built.
    std::vector<StepResult> Hold(int frames) {
        // Shorter than the number of frames whenever some did not build, such as the ten waiting
        // frames after a launch.
        std::vector<StepResult> out;
        for (int i = 0; i < frames; ++i) {
            now += DT;
            auto r = rules->OnFrame(true, DT, now);
            if (r.built)
                out.push_back(r);
        }
        return out;
    }
    // One frame without touch is enough to end a hold.
    void Release() {
        now += DT;
        rules->OnFrame(false, DT, now);
    }
    // Diamonds only move from the wallet to the island, so this sum must stay the same at each
    // save. Holiday diamonds are not part of it.
    int DiskTotal() const { return store.diskWallet + store.disk.currentIslandDiamondAccCount; }
    // Runs ahead of the true total between saves, because the invested count grows at once while
    // the wallet is lowered only by a commit.
    int LiveTotal() const { return store.wallet + rules->progress().currentIslandDiamondAccCount; }

    MemoryStore store;
    std::unique_ptr<IslandBuildRules> rules;
    // Carries on over releases and relaunches, so time does not run backwards between holds.
    float now = 0.f;
};

TEST(IslandBuildNumbers, LastStepCountsAPartPaidExactlyAsBuilt) {
    const std::vector<int> costs{100, 200, 300};
    struct Case {
        int invested, lastStep;
    };
    // The prices add up to 100, 300 and 600. Reaching a sum exactly counts the part as built, so
    // 299 gives 1 and 300 gives 2; 700 is past the end and stays at 3.
    for (auto c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{101, 1}, Case{299, 1}, Case{300, 2}, Case{599, 2},
                   Case{600, 3}, Case{700, 3}})
        EXPECT_EQ(IslandBuildRules::LastStep(costs, c.invested), c.lastStep) << "invested " << c.invested;
    // An island without prices has no step to reach, whatever was invested.
    EXPECT_EQ(IslandBuildRules::LastStep({}, 50), 0);
}

TEST(IslandBuildNumbers, SpendAndGemIntervalByHoldTime) {
    struct Case {
        float seconds;
        int bonus, interval;
    };
    // The bounds belong to the slower band: exactly 3 s still adds nothing and exactly 6 s adds 1.
    // The bonus comes on top of one diamond per frame, and the gem interval halves with each band.
    for (auto c :
         {Case{0.f, 0, 8}, Case{3.f, 0, 8}, Case{3.01f, 1, 4}, Case{6.f, 1, 4}, Case{6.01f, 2, 2}, Case{60.f, 2, 2}}) {
        EXPECT_EQ(IslandBuildRules::SpendBonus(c.seconds), c.bonus) << c.seconds << " s";
        EXPECT_EQ(IslandBuildRules::GemInterval(c.seconds), c.interval) << c.seconds << " s";
    }
}

TEST(IslandBuildNumbers, TriangleWave) {
    struct Case {
        float x, degrees;
    };
    // The wave rises 3 degrees per unit to 15 at x = 5, falls through 0 at 10 to -15 at 15 and
    // repeats after 20, so 25 gives the same as 5 and 35 the same as 15.
    for (auto c : {Case{0.f, 0.f}, Case{2.5f, 7.5f}, Case{5.f, 15.f}, Case{10.f, 0.f}, Case{15.f, -15.f},
                   Case{17.5f, -7.5f}, Case{20.f, 0.f}, Case{25.f, 15.f}, Case{35.f, -15.f}})
        EXPECT_NEAR(IslandBuildRules::TriangleWave(c.x), c.degrees, 1e-4f) << "x " << c.x;
}

TEST(IslandBuildNumbers, PercentRoundsHalfToEvenAndCompletion) {
    // 0.125 is exact in binary, so 12.5 is a true tie and goes to the even 12; rounding halves up
    // would give 13.
    EXPECT_EQ(IslandBuildRules::PercentText(0.125f), "12%");
    EXPECT_EQ(IslandBuildRules::PercentText(0.135f), "14%");
    EXPECT_EQ(IslandBuildRules::PercentText(1.f), "100%");
    // Complete means either that the index has reached the island count, or that it is on the last
    // island with all parts built. All parts of island 18 out of 20 are not enough.
    EXPECT_TRUE(IslandBuildRules::IsAllComplete(20, 20, 0, 3));
    EXPECT_TRUE(IslandBuildRules::IsAllComplete(19, 20, 3, 3));
    EXPECT_FALSE(IslandBuildRules::IsAllComplete(19, 20, 2, 3));
    EXPECT_FALSE(IslandBuildRules::IsAllComplete(18, 20, 3, 3));
}

TEST_F(IslandBuildRulesTest, APartPaidExactlyIsBuiltAtLaunchAndNeverCompletesAgain) {
    // Exactly the price of the first part, the border case between built and unbuilt.
    store.disk.currentIslandDiamondAccCount = 300;
    store.SetWallet(100);
    Launch(View({300, 300, 300}));
    ASSERT_EQ(rules->lastStep(), 1);
    EXPECT_FLOAT_EQ(rules->Fill(0), 1.f);
    EXPECT_FLOAT_EQ(rules->Fill(1), 0.f);
    // Ten frames only wait and the eleventh builds. Its diamond goes into part 1, so part 0 must
    // not be reported as completed a second time.
    auto built = Hold(11);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].step, 1);
    EXPECT_FALSE(built[0].partCompleted);
    EXPECT_NEAR(built[0].fill, 1 / 300.f, 1e-6f);
}

TEST_F(IslandBuildRulesTest, TheFirstHoldBuildsFromItsEleventhTouchFrameLaterHoldsAtOnce) {
    store.SetWallet(1000);
    Launch(View({500, 500}));
    EXPECT_TRUE(Hold(10).empty());
    // The waiting frames cost nothing.
    EXPECT_EQ(rules->usedDiamondCount(), 0);
    EXPECT_EQ(Hold(1).size(), 1u);
    EXPECT_EQ(rules->usedDiamondCount(), 1);

    Release();
    EXPECT_EQ(Hold(1).size(), 1u) << "a later hold of the same view builds from its first frame";

    // Frames off the island or before the opening finished count nothing.
    rules->Dispose();
    rules->Load();
    // Opened by hand because Launch would also arm the view. The thirty frames before Arm must not
    // use up any of the wait.
    rules->Open(View({500, 500}));
    Hold(30);
    EXPECT_EQ(rules->buildTriggerCount(), 0);
    rules->Arm();
    EXPECT_TRUE(Hold(10).empty()) << "a new view waits again";
    EXPECT_EQ(Hold(1).size(), 1u);
}

TEST_F(IslandBuildRulesTest, TheHoldAcceleratesAndReleasingAfterAGemFrameResetsIt) {
    // Wallet and prices are far above the roughly 1080 diamonds this hold spends, so neither
    // running out nor finishing a part can cut it short.
    store.SetWallet(100000);
    Launch(View({50000, 50000}));
    Hold(10);
    // 9 s of building: 1 per frame up to 3 s, 2 up to 6 s, then 3; gems every 8, 4, 2 frames.
    auto built = Hold(540);
    ASSERT_EQ(built.size(), 540u);
    int gems = 0, spent = 0, bySpend[4] = {0, 0, 0, 0};
    for (auto& r : built) {
        spent += r.spend;
        // The spend is used as the index, which fits because a frame spends at most 3.
        ++bySpend[r.spend];
        gems += r.gemFrame;
        EXPECT_EQ(r.saved, r.gemFrame) << "progress is stored only on gem frames";
    }
    // Three seconds at 60 frames make 180 frames per band; summing DT in floats can push a frame
    // across a border, hence the tolerance of 1.
    EXPECT_NEAR(bySpend[1], 180, 1);
    EXPECT_NEAR(bySpend[2], 180, 1);
    EXPECT_NEAR(bySpend[3], 180, 1);
    EXPECT_EQ(spent, rules->usedDiamondCount());
    // In whole numbers 22 + 45 + 90 = 157 gems, with room for the counts at the two band borders.
    EXPECT_NEAR(gems, 180 / 8 + 180 / 4 + 180 / 2, 3);
    EXPECT_TRUE(built.front().startBuildAudio);
    // The sound starts on the first building frame and is not asked for again during the hold.
    EXPECT_EQ(std::count_if(built.begin(), built.end(), [](auto& r) { return r.startBuildAudio; }), 1);

    Release();
    auto again = Hold(1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].spend, 1) << "the release ended the acceleration";
}

TEST_F(IslandBuildRulesTest, SpareDiamondsOfACompletingFrameCountTowardTheNextPart) {
    // One diamond short of part 0, so that a frame spending more than one has some to spare.
    store.disk.currentIslandDiamondAccCount = 399;
    store.SetWallet(1000);
    Launch(View({400, 1000}));
    // Uses up the wait, so the long frame that follows builds at once.
    Hold(10);
    // A frame far into a hold spends 3: one finishes part 0, two go into part 1.
    auto r = rules->OnFrame(true, 6.5f, 7.f);
    ASSERT_TRUE(r.built);
    EXPECT_EQ(r.spend, 3);
    EXPECT_TRUE(r.partCompleted);
    EXPECT_FALSE(r.islandFinished);
    EXPECT_EQ(rules->lastStep(), 1);
    // 399 + 3 = 402. Taking off the 400 of part 0 leaves 2 of 1000 for part 1.
    EXPECT_EQ(rules->currentAccCount(), 402);
    EXPECT_NEAR(rules->Fill(1), 2 / 1000.f, 1e-6f);
}

TEST_F(IslandBuildRulesTest, TheLastPartTakesOnlyWhatItLacks) {
    store.disk.currentIslandDiamondAccCount = 399;
    store.SetWallet(1000);
    Launch(View({400}));
    Hold(10);
    auto r = rules->OnFrame(true, 6.5f, 7.f);
    ASSERT_TRUE(r.islandFinished);
    // The hold time allows 3, but no part follows to take the other two, so they stay in the
    // wallet: 1000 - 1 = 999.
    EXPECT_EQ(r.spend, 1);
    EXPECT_EQ(store.diskWallet, 999);
}

TEST_F(IslandBuildRulesTest, RunningOutStopsBuildingAndSavesAll) {
    struct Case {
        int index, invested, wallet, galleryIdx;
    };
    // The gallery shows the current island once something is invested in it, otherwise the one
    // before: index 3 gives 2 with nothing invested and 3 with 40. Index 0 has none before it and
    // stays 0. In the last case the 13 diamonds are invested during the hold itself, so it ends on
    // 3.
    for (auto c : {Case{3, 0, 0, 2}, Case{3, 40, 0, 3}, Case{0, 0, 0, 0}, Case{3, 0, 13, 3}}) {
        SCOPED_TRACE(::testing::Message()
                     << "index " << c.index << " invested " << c.invested << " wallet " << c.wallet);
        store = MemoryStore{};
        store.disk.currentIslandIdx = c.index;
        store.disk.currentIslandDiamondAccCount = c.invested;
        store.SetWallet(c.wallet);
        Launch(View({500, 500}));
        // Ten waiting frames, one per diamond and one more, so that an empty wallet also gets a
        // building frame in which to report it.
        auto built = Hold(10 + c.wallet + 1);
        ASSERT_FALSE(built.empty());
        auto& last = built.back();
        EXPECT_TRUE(last.outOfDiamonds);
        EXPECT_EQ(last.galleryIdx, c.galleryIdx);
        EXPECT_FALSE(rules->isStartBuild());
        // Saved without a release or a Dispose: the wallet is empty on disk, its diamonds are on
        // the island and no debit is owed.
        EXPECT_EQ(store.diskWallet, 0);
        EXPECT_EQ(store.disk.currentIslandDiamondAccCount, c.invested + c.wallet);
        EXPECT_EQ(rules->lastSavedUsedCount(), 0);
        EXPECT_FLOAT_EQ(rules->ButtonFill(), 0.f);
        EXPECT_TRUE(Hold(5).empty()) << "disarmed";
    }
}

TEST_F(IslandBuildRulesTest, WalletPlusInvestedIsKeptOverHoldReleaseCloseAndRelaunch) {
    store.SetWallet(1000);
    Launch(View({300, 300, 300}));
    const int total = 1000;
    // Between gem frames a kill loses the frames' spend and their debit alike.
    for (int frames : {13, 7, 101, 1, 230}) {
        Hold(frames);
        // After the first 13 frames three diamonds are invested but only the first is debited: 999
        // + 3 = 1002, which is 1000 plus the 2 still owed. On disk it is 999 + 1 = 1000.
        EXPECT_EQ(LiveTotal(), total + rules->lastSavedUsedCount());
        EXPECT_EQ(DiskTotal(), total);
        Release();
    }
    // A gem frame saves and leaves nothing owed, so single frames are added until there is a debit
    // for the close to settle.
    for (int i = 0; i < 8 && rules->lastSavedUsedCount() == 0; ++i)
        Hold(1);
    ASSERT_GT(rules->lastSavedUsedCount(), 0) << "a debit should be owed before the close";
    // Read before Dispose, to compare with what the close puts on disk.
    int invested = rules->currentAccCount();
    rules->Dispose();
    EXPECT_EQ(store.disk.currentIslandDiamondAccCount, invested) << "closing stores the invested count";
    EXPECT_EQ(DiskTotal(), total);

    // Takes nothing away if the close has really saved everything; the relaunch then finds the
    // same invested count.
    store.Kill();
    Launch(View({300, 300, 300}));
    EXPECT_EQ(rules->currentAccCount(), invested);
    EXPECT_EQ(rules->startDiamondCount(), total - invested);
    EXPECT_EQ(rules->lastStep(), IslandBuildRules::LastStep({300, 300, 300}, invested));

    // A view opened over the open one keeps the frames' spend.
    Hold(11 + 3);
    ASSERT_GT(rules->lastSavedUsedCount(), 0);
    // Opened without a Dispose first, while a debit is still owed. The total on disk must hold all
    // the same.
    rules->Open(View({300, 300, 300}));
    rules->Dispose();
    EXPECT_EQ(DiskTotal(), total);

    rules->Open(View({300, 300, 300}));
    rules->Arm();
    Hold(57);
    store.Kill();  // mid-hold, nothing closed
    Launch(View({300, 300, 300}));
    // Some of the last frames may be lost, but with their debit, so the sum is still the full
    // 1000.
    EXPECT_EQ(rules->currentAccCount() + store.wallet, total);
}

// A way to finish the island and the plan expected from it. walletAfter is what remains once both
// parts are paid.
struct FinishCase {
    const char* name;
    bool holiday, hasNext;
    int walletAfter;
    FinishPlan plan;
};

// Lets gtest print the case by name instead of as raw bytes. It is found by argument type, so it
// must stay in the namespace of FinishCase.
void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.name;
}

class IslandFinishTest : public IslandBuildRulesTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(IslandFinishTest, TheLastPartSavesTheNextIslandAndTheRewardAtOnce) {
    const auto& c = GetParam();
    store.disk.currentIslandIdx = 4;
    auto view = View({20, 30}, c.hasNext, 7);
    view.holiday = c.holiday;
    // The two parts cost 20 + 30 = 50, and the rest is what the case wants left over.
    store.SetWallet(50 + c.walletAfter);
    Launch(view);
    // Fifty frames are less than a second, so each spends one diamond and the last of them
    // finishes the island.
    auto built = Hold(10 + 50);
    ASSERT_FALSE(built.empty());
    ASSERT_TRUE(built.back().islandFinished);
    EXPECT_EQ(std::count_if(built.begin(), built.end(), [](auto& r) { return r.partCompleted; }), 2);

    // Saved in that frame: no kill can leave the island at its last step.
    EXPECT_EQ(store.disk.currentIslandIdx, 5);
    EXPECT_EQ(store.disk.currentIslandDiamondAccCount, 0);
    EXPECT_EQ(store.disk.holidayIslandDiamondAccCount, 0);
    EXPECT_EQ(store.disk.holidayComplete, c.holiday);
    // A reward is owed only where the plan has a dialog to pay it out.
    EXPECT_EQ(store.disk.owedReward, c.plan.rewardDialog ? 7 : 0);
    EXPECT_EQ(store.diskWallet, c.walletAfter);

    auto plan = rules->NextState();
    EXPECT_EQ(plan.rewardDialog, c.plan.rewardDialog);
    EXPECT_EQ(plan.quiet, c.plan.quiet);
    EXPECT_FLOAT_EQ(plan.rewardDelay, c.plan.rewardDelay);
    EXPECT_EQ(plan.closeOpensNext, c.plan.closeOpensNext);
    EXPECT_EQ(plan.updateToNextBeforeClose, c.plan.updateToNextBeforeClose);
    // The saved progress is already on the next island while the view still shows the finished one
    // as full.
    EXPECT_FLOAT_EQ(rules->Progress(), 1.f);
    EXPECT_TRUE(Hold(5).empty());

    // The dialog's close and the view's close only move the view.
    rules->MoveToNext();
    // The second call must change nothing more: the saved index stays 5 and does not become 6.
    rules->MoveToNext();
    rules->Dispose();
    EXPECT_EQ(store.disk.currentIslandIdx, 5);
    EXPECT_EQ(store.diskWallet, c.walletAfter);
}

// The first case is the base, and each other case changes one input: the wallet left, the holiday
// or the next island. An empty wallet and a holiday lead to the same plan. The names become test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, IslandFinishTest,
    ::testing::Values(FinishCase{"DiamondsLeft", false, true, 12, {true, false, 1.6f, 7, true, false}},
                      FinishCase{"WalletEmpty", false, true, 0, {true, true, 0.4f, 7, false, false}},
                      FinishCase{"Holiday", true, true, 12, {true, true, 0.4f, 7, false, false}},
                      FinishCase{"LastPosition", false, false, 12, {false, false, 0.f, 7, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IslandBuildRulesTest, HolidayDiamondsGoIntoTheHolidayCounter) {
    // An amount already on the normal island, there to show that holiday building leaves it alone.
    store.disk.currentIslandDiamondAccCount = 77;
    store.SetWallet(100);
    auto view = View({500});
    view.holiday = true;
    Launch(view);
    Hold(10 + 40);
    // Frames since the last gem frame are not yet stored; the close has to save them before the
    // disk is checked.
    rules->Dispose();
    EXPECT_EQ(store.disk.holidayIslandDiamondAccCount, 40);
    EXPECT_EQ(store.disk.currentIslandDiamondAccCount, 77);
    EXPECT_EQ(store.diskWallet, 60);
}

TEST_F(IslandBuildRulesTest, AKillAfterTheLastPartResumesOnTheNextIslandAndPaysOnce) {
    store.disk.currentIslandIdx = 2;
    store.SetWallet(100);
    Launch(View({60}, true, 9));
    auto built = Hold(10 + 60);
    ASSERT_TRUE(built.back().islandFinished);
    store.Kill();  // before the reward dialog opened

    Launch(View({80, 80}));
    EXPECT_EQ(rules->progress().currentIslandIdx, 3);
    EXPECT_EQ(rules->lastStep(), 0);
    EXPECT_EQ(rules->currentAccCount(), 0);
    // 100 - 60 = 40: the debit of the last part was saved together with the new index.
    EXPECT_EQ(store.wallet, 40);

    // The dialog takes the reward over; its own save carries the clearing.
    EXPECT_EQ(rules->TakeOwedReward(), 9);
    // The first call clears the reward in memory, so it cannot be taken twice.
    EXPECT_EQ(rules->TakeOwedReward(), 0);
    // The cleared reward was only pending, so the kill brings the 9 back and it can still be paid.
    store.Kill();  // the dialog's save never happened: still owed
    Launch(View({80, 80}));
    EXPECT_EQ(rules->TakeOwedReward(), 9);
    // Puts the pending clearing on disk, after which a relaunch finds nothing owed.
    store.Commit(0);  // the grant's save
    Launch(View({80, 80}));
    EXPECT_EQ(rules->TakeOwedReward(), 0);
}

TEST_F(IslandBuildRulesTest, TakingTheRewardWritesOnlyWhatTheWalletOnDiskMatches) {
    store.disk.owedReward = 4;
    store.SetWallet(100);
    Launch(View({500}));
    Hold(10 + 3);  // one gem frame saved, two frames owed
    ASSERT_EQ(rules->lastSavedUsedCount(), 2);
    ASSERT_EQ(rules->TakeOwedReward(), 4);
    // This save does not carry the debit of the two owed frames. The progress written with it must
    // leave those frames out as well: 99 + 1 = 100. With their diamonds included the disk would
    // show 102.
    store.Commit(0);  // the dialog's save, before the builder's next one
    EXPECT_EQ(store.disk.owedReward, 0);
    EXPECT_EQ(DiskTotal(), 100);
}

// The same kill through the preference file and a real SIGKILL.
class IslandBuildPrefsTest : public testing::EconomyTest {};

TEST_F(IslandBuildPrefsTest, AKilledProcessAfterTheLastPartKeepsItsProgressAndWallet) {
    prefs->SetInt(PrefsIslandProgressStore::KEY_INDEX, 6);
    prefs->SetInt(PrefsIslandProgressStore::KEY_ACC, 10);
    user->AddDiamonds(100, "test");  // saves the store
    // Closed before the process to be killed starts, as that process opens the engine itself.
    CloseEngine();
    ASSERT_NO_FATAL_FAILURE(testing::RunAndKill([this] {
        OpenEngine();
        PrefsIslandProgressStore store;
        IslandBuildRules rules(store);
        rules.Load();
        rules.Open(View({20, 30}, true, 3));
        rules.Arm();
        float t = 0.f;
        // Ten waiting frames and 40 diamonds need about 50 frames; the limit of 500 only keeps a
        // failure from looping for ever.
        for (int i = 0; i < 500 && !rules.finished(); ++i)
            rules.OnFrame(true, DT, t += DT);
        return rules.finished();
    }));
    // Opened again in the test's own process, so what follows is read from the file the killed
    // process left.
    OpenEngine();
    PrefsIslandProgressStore store;
    auto p = store.Load();
    EXPECT_EQ(p.currentIslandIdx, 7);
    EXPECT_EQ(p.currentIslandDiamondAccCount, 0);
    EXPECT_EQ(p.owedReward, 3);
    // 10 of the 50 were invested beforehand, so the hold paid 40 out of 100.
    EXPECT_EQ(user->diamonds, 60);
}

TEST_F(IslandBuildPrefsTest, TheSeasonsKeysHoldTheHolidayProgress) {
    IslandProgress p{3, 120, 45, 2, true};
    // The constructor takes the names of the two holiday keys, so each season can store its
    // progress under its own. The debit of 0 leaves the wallet as it is.
    PrefsIslandProgressStore("XMasIslandDiamondAccCount", "isHolidayComplete2").Save(p, 0);
    // Makes the checks read what reached the file and not values still in memory.
    Restart();
    // The default of -1 tells a key that is missing from one that holds 0.
    EXPECT_EQ(prefs->GetInt("XMasIslandDiamondAccCount", -1), 45);
    EXPECT_EQ(prefs->GetInt("isHolidayComplete2", -1), 1);
    EXPECT_EQ(PrefsIslandProgressStore("XMasIslandDiamondAccCount", "isHolidayComplete2").Load(), p);

    // Out of season the holiday keys are neither read nor written.
    auto plain = PrefsIslandProgressStore().Load();
    EXPECT_EQ(plain.holidayIslandDiamondAccCount, 0);
    EXPECT_FALSE(plain.holidayComplete);
    // The plain progress has a holiday count of 0; writing it to a season's key would wipe out the
    // 45.
    PrefsIslandProgressStore().Save(plain, 0);
    EXPECT_FALSE(prefs->HasKey("halloweenIslandDiamondAccCount"));
    EXPECT_EQ(prefs->GetInt("XMasIslandDiamondAccCount", -1), 45);
}

TEST_F(IslandBuildPrefsTest, ADamagedCountReadsAsZero) {
    // Negative values are put in directly, past the store's own Save. Load must turn each of them
    // into 0 by itself.
    prefs->SetInt(PrefsIslandProgressStore::KEY_ACC, -50);
    prefs->SetInt(PrefsIslandProgressStore::KEY_INDEX, -1);
    PrefsIslandProgressStore store;
    auto p = store.Load();
    EXPECT_EQ(p.currentIslandDiamondAccCount, 0);
    EXPECT_EQ(p.currentIslandIdx, 0);
}

}  // namespace
}  // namespace glintwork
