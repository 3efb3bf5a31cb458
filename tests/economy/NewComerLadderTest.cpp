// The newcomer ladder without its dialog: the window, the rows shown, claims and their slides,
// starting over, the two shipped ladders, and packs bought with the dialog closed or open.
#include "EconomyTestSupport.h"

#include "economy/NewComerLadder.h"

#include "engine/core/FileUtil.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <utility>

namespace glintwork {
// The test library finds these printers by the type's namespace, so they have to stand here and
// not in the testing namespace below. They make a failed comparison readable.
void PrintTo(const NewComerLadder::Slot& s, std::ostream* os) {
    *os << "{row " << s.row << (s.locked ? ", locked" : "") << (s.obtained ? ", obtained" : "") << "}";
}
void PrintTo(const NewComerLadder::Claim& c, std::ostream* os) {
    *os << "{slide " << c.slide << ", newRow " << c.newRow << ", unlockSlot " << c.unlockSlot << ", finished "
        << c.finished << "}";
}
}  // namespace glintwork

namespace glintwork::testing {
namespace {

using L = NewComerLadder;

constexpr int64_t MIN_MS = 60'000;
constexpr int64_t HOUR_MS = 60 * MIN_MS;
constexpr int64_t DAY_MS = 24 * HOUR_MS;

// A ladder text of n free rows; row i pays 10 × (i + 1) coins.
std::string Rows(int n) {
    // Rows(2) gives two rows paying 10 and 20 coins. The doubled braces are how the formatter
    // writes a literal brace. Type 0 is a free step, so no row here needs a video or a purchase.
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += fmt::format("{}{{\"coin\": {}, \"prop\": 0, \"type\": 0}}", i ? ", " : "", 10 * (i + 1));
    return s + "]";
}

// A store on a file, reopened as a new process would.
class LadderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own: a reused process id must not find the last test's backup copy.
        static int counter = 0;
        dir = fs::temp_directory_path() / fmt::format("glint-ladder-{}-{}", ::getpid(), ++counter);
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.json").string();
        prefs = std::make_unique<glint::Preferences>(path);
    }
    // The store is closed before its folder is deleted. The error code keeps a failed cleanup from
    // throwing out of the teardown.
    void TearDown() override {
        prefs.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A ladder of n rows whose saved step is lastObtainIdx.
    std::unique_ptr<L> Load(int n, int lastObtainIdx = -1) {
        // The step is put in the store before the ladder is built on it; -1 means that nothing was
        // taken yet. It is set in memory only, so a test that compares the file must save first.
        // The install time of 0 in Init rules out the second ladder, so n always sets the length.
        prefs->SetInt(L::KEY_LAST_OBTAIN_IDX, lastObtainIdx);
        auto ladder = std::make_unique<L>(*prefs);
        EXPECT_TRUE(ladder->Init(Rows(n), Rows(8), 0, 0));
        return ladder;
    }
    // What the file holds.
    glint::Preferences Saved() const {
        // Loads the file into a store of its own, so it sees only what was really saved. The
        // shared store would also show values that are still waiting for a save.
        glint::Preferences p(path);
        p.Load();
        return p;
    }

    fs::path dir;
    std::string path;
    std::unique_ptr<glint::Preferences> prefs;
};

// ---------------------------------------------------------------- rows shown

TEST_F(LadderTest, ShowsSixRowsWithTheNextStepOpen) {
    using S = L::Slot;
    // The first row shown is the next step, but at most the row count less six. With 10 rows, a
    // saved 3 starts at row 4, and a saved 4 would start at 5 but is held at 4. From there on the
    // taken rows stay visible as obtained and locked, and the open cell moves down.
    const struct {
        int lastObtainIdx;
        std::vector<S> slots;
    } cases[] = {
        {-1,
         {{0, false, false}, {1, true, false}, {2, true, false}, {3, true, false}, {4, true, false}, {5, true, false}}},
        // The last six rows stay put once fewer than six are left to take.
        {3,
         {{4, false, false}, {5, true, false}, {6, true, false}, {7, true, false}, {8, true, false}, {9, true, false}}},
        {4,
         {{4, true, true}, {5, false, false}, {6, true, false}, {7, true, false}, {8, true, false}, {9, true, false}}},
        {5,
         {{4, true, true}, {5, true, true}, {6, false, false}, {7, true, false}, {8, true, false}, {9, true, false}}},
        {8, {{4, true, true}, {5, true, true}, {6, true, true}, {7, true, true}, {8, true, true}, {9, false, false}}},
    };
    for (const auto& c : cases) {
        auto ladder = Load(10, c.lastObtainIdx);
        const auto slots = ladder->ShownSlots();
        ASSERT_EQ(slots.size(), c.slots.size()) << c.lastObtainIdx;
        for (size_t k = 0; k < slots.size(); ++k)
            EXPECT_EQ(slots[k], c.slots[k]) << "lastObtainIdx " << c.lastObtainIdx << ", slot " << k;
    }
}

TEST_F(LadderTest, TakingAStepSlidesWhileRowsRemainBeyondTheSixShown) {
    // The first index is the saved step, the second the cell that is tapped. The row that slides
    // in is the taken row plus 6: taking row 3 brings in row 9, while row 4 would need row 10,
    // which does not exist, so the next cell opens in place. After a slide the cell to open is 0,
    // because the taken one has left the top.
    const struct {
        int lastObtainIdx, idx;
        L::Claim claim;
        int after;
    } cases[] = {
        {-1, 0, {true, 6, 0, false}, 0},  {2, 0, {true, 9, 0, false}, 3},     // row 9 is the last to come in
        {3, 0, {false, -1, 1, false}, 4},                                     // rows 4 to 9 are all there: no slide
        {5, 2, {false, -1, 3, false}, 6},                                     // row 6 done, row 7 opens
        {7, 4, {false, -1, 5, false}, 8}, {8, 5, {false, -1, -1, true}, -1},  // the last row: the ladder starts over
    };
    for (const auto& c : cases) {
        auto ladder = Load(10, c.lastObtainIdx);
        EXPECT_EQ(ladder->Take(c.idx, L::SLOTS), c.claim) << "lastObtainIdx " << c.lastObtainIdx;
        EXPECT_EQ(ladder->lastObtainIdx, c.after) << c.lastObtainIdx;
        // The fallback of 99 is no valid result, so a key that was never saved cannot pass for the
        // -1 of a restarted ladder.
        EXPECT_EQ(Saved().GetInt(L::KEY_LAST_OBTAIN_IDX, 99), c.after) << "counted and saved, " << c.lastObtainIdx;
    }
}

// The dialog applies each claim to the cells it has; after every step they must show what a fresh
// Show would.
TEST_F(LadderTest, ClaimsKeepTheCellsAsAFreshShowWouldDrawThem) {
    // The lengths cover a ladder that never slides, one that slides once, and longer ones. A
    // ladder slides as many times as it has rows beyond six, so 10 rows slide four times and 13
    // slide seven times.
    for (int n : {6, 7, 10, 13}) {
        auto ladder = Load(n);
        std::vector<L::Slot> cells = ladder->ShownSlots();
        for (int step = 0; step < n; ++step) {
            const std::string where = fmt::format("{} rows, step {}", n, step);
            int idx = -1;
            // Looks for the open cell the way a player would, as neither locked nor obtained. Its
            // row must equal the number of steps taken so far.
            for (int k = 0; k < L::SLOTS; ++k)
                if (!cells[k].locked && !cells[k].obtained)
                    idx = k;
            ASSERT_GE(idx, 0) << where << ": no open cell";
            ASSERT_EQ(cells[idx].row, step) << where;
            const L::Claim claim = ladder->Take(idx, L::SLOTS);
            cells[idx].obtained = true;
            // The order matters, because the cell to unlock is counted after the slide. Taking row
            // 0 of 10 removes cell 0, appends row 6 locked, and then unlocks cell 0, which by now
            // holds row 1.
            if (claim.slide) {
                cells.erase(cells.begin() + idx);
                cells.push_back({claim.newRow, true, false});
            }
            if (claim.unlockSlot >= 0)
                cells[claim.unlockSlot].locked = false;
            // The last claim has already set the ladder back to its start, so the cells are not
            // compared with a fresh view and the loop ends here.
            if (claim.finished) {
                EXPECT_EQ(step, n - 1) << where;
                EXPECT_EQ(ladder->lastObtainIdx, -1) << where;
                break;
            }
            ASSERT_EQ(ladder->lastObtainIdx, step) << where;
            // A fresh Show locks obtained cells too; the open one is what matters.
            std::vector<L::Slot> fresh = ladder->ShownSlots();
            for (int k = 0; k < L::SLOTS; ++k) {
                EXPECT_EQ(cells[k].row, fresh[k].row) << where << ", slot " << k;
                EXPECT_EQ(cells[k].obtained, fresh[k].obtained) << where << ", slot " << k;
                // The two sides mark an obtained cell differently: the animated cells keep it
                // unlocked, a fresh view locks it. Comparing which cell is open gets past that
                // difference.
                EXPECT_EQ(!cells[k].locked && !cells[k].obtained, !fresh[k].locked) << where << ", slot " << k;
            }
        }
        EXPECT_EQ(ladder->ShownSlots().front(), (L::Slot{0, false, false})) << n << " rows: starts over";
    }
}

// ---------------------------------------------------------------- rows and grants

TEST(NewComerLadderRules, FreeStepsPayCoinsElsePropsAndVideoStepsBoth) {
    // A free row pays a single kind, and coins win when both are set: 100 coins with 30 props pays
    // only the 100. The amount then stands in the first field whatever the kind, so 30 props
    // become a count of 30 of the prop type. A video row keeps its two amounts apart.
    const struct {
        L::CellData row;
        L::Grant grant;
    } cases[] = {
        {{0, 30, L::TYPE_FREE, "novice_1"}, {30, 0, ObtainType::Prop}},
        {{100, 30, L::TYPE_FREE, "novice_1"}, {100, 0, ObtainType::Coin}},
        {{100, 0, L::TYPE_FREE, "novice_1"}, {100, 0, ObtainType::Coin}},
        {{0, 0, L::TYPE_FREE, "novice_1"}, {0, 0, ObtainType::Coin}},
        {{200, 3, L::TYPE_AD, "novice_2"}, {200, 3, ObtainType::CoinProp}},
        // The store's award table pays a bought step, not the row.
        {{1000, 5, L::TYPE_PURCHASE, "novice_6"}, {0, 0, ObtainType::Coin}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L::GrantOf(c.row), c.grant)
            << c.row.coinCount << " coins " << c.row.propCount << " props, type " << c.row.type;
}

// A row without a product name gets one from its position, counted from 1: the fourth row becomes
// "novice_4", while the third keeps the "novice_6" it was given.
TEST(NewComerLadderRules, ParseReadsRowsAndNamesTheBadOne) {
    const auto rows = L::Parse(R"([{"coin": 100, "prop": 0, "type": 0},
                                   {"coin": 0, "prop": 3, "type": 1},
                                   {"coin": 1000, "prop": 5, "type": 2, "sku": "novice_6"},
                                   {"coin": 2000, "prop": 8, "type": 2}])");
    EXPECT_EQ(rows, (std::vector<L::CellData>{{100, 0, L::TYPE_FREE, "novice_1"},
                                              {0, 3, L::TYPE_AD, "novice_2"},
                                              {1000, 5, L::TYPE_PURCHASE, "novice_6"},
                                              {2000, 8, L::TYPE_PURCHASE, "novice_4"}}));
    // Each message must name the row, counted from 1, and where one field is at fault also that
    // field. The second row of the "10" case shows that a number written as text is refused and
    // not converted.
    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"", "not a JSON list"},
        {R"({"coin": 1})", "not a JSON list"},
        {R"([{"coin": 1, "prop": 0, "type": 0}, 7])", "row 2"},
        {R"([{"coin": 1, "prop": 0, "type": 0}, {"coin": "10", "prop": 0, "type": 0}])", "row 2: \"coin\""},
        {R"([{"coin": 1, "type": 0}])", "row 1: \"prop\""},
        {R"([{"coin": -5, "prop": 0, "type": 0}])", "row 1: \"coin\" -5"},
        {R"([{"coin": 1, "prop": 0, "type": 3}])", "row 1: unknown type 3"},
        {R"([{"coin": 1, "prop": 0, "type": 2, "sku": ""}])", "row 1: \"sku\""},
    };
    for (const auto& b : bad) {
        try {
            L::Parse(b.text);
            // Reached only when the text was accepted. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << "accepted " << b.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

// All three conditions must hold: a bought pack, an install time above zero, and at least 14 days
// since the install. Day 13 is one short, and an install time of 0 or -1 counts as unknown however
// many days are passed in.
TEST(NewComerLadderRules, TheSecondLadderIsForBuyersFromDayFourteen) {
    const struct {
        const char* sku;
        int64_t installTime;
        int days;
        bool second;
    } cases[] = {
        {"novice_6", T0, 14, true}, {"novice_6", T0, 40, true}, {"novice_6", T0, 13, false},
        {"", T0, 30, false},        {"novice_6", 0, 30, false}, {"novice_6", -1, 30, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L::UseSecondLadder(c.sku, c.installTime, c.days), c.second)
            << "'" << c.sku << "' " << c.installTime << " day " << c.days;
}

TEST_F(LadderTest, TheStartUpStepResetsOnlyWhenOpenAndMoreThanSixDaysOn) {
    // The days since the last start of the ladder must be more than six: 0 to 6 keeps the step and
    // 0 to 7 resets it. From 14, day 18 is only 4 on, while day 28 is 14 on. A closed window never
    // resets, not even after 20 days.
    const struct {
        int lastActiveDays;
        bool open;
        int days;
        bool reset;
    } cases[] = {
        {0, true, 0, false},   {0, true, 6, false},   {0, true, 7, true},
        {0, false, 20, false}, {14, true, 18, false}, {14, true, 28, true},
    };
    for (const auto& c : cases) {
        // Written before the ladder is built, because the ladder takes its last active day from
        // the store.
        prefs->SetInt(L::KEY_LAST_ACTIVE_DAYS, c.lastActiveDays);
        auto ladder = Load(10, 3);
        // Puts the starting values into the file. Otherwise the cases without a reset, which write
        // nothing new, would find the fallback of 99 there.
        prefs->Save();
        EXPECT_EQ(ladder->SetStartTime(c.open, c.days), c.reset) << c.lastActiveDays << " -> day " << c.days;
        EXPECT_TRUE(ladder->isStartTimeSet);
        const glint::Preferences saved = Saved();
        EXPECT_EQ(saved.GetInt(L::KEY_LAST_OBTAIN_IDX, 99), c.reset ? -1 : 3) << c.days;
        // A reset also records the current day, which keeps the next start in the same period from
        // resetting again.
        EXPECT_EQ(saved.GetInt(L::KEY_LAST_ACTIVE_DAYS, 99), c.reset ? c.days : c.lastActiveDays) << c.days;
    }
}

TEST_F(LadderTest, InitLoadsTheChosenLadderOnce) {
    prefs->SetString(L::KEY_LAST_BOUGHT_SKU, "novice_10");
    L ladder(*prefs);
    ASSERT_TRUE(ladder.Init(Rows(12), Rows(8), T0, 14));
    EXPECT_EQ(ladder.size(), 8);
    // On day 0 these arguments would choose the 12 rows. The call reports success but keeps the 8
    // rows of the first load, so the ladder cannot change under an open dialog.
    EXPECT_TRUE(ladder.Init(Rows(12), Rows(8), T0, 0)) << "already loaded";
    EXPECT_EQ(ladder.size(), 8);

    // The same store and the same bought pack, one day earlier: a new ladder takes the first list.
    L early(*prefs);
    ASSERT_TRUE(early.Init(Rows(12), Rows(8), T0, 13));
    EXPECT_EQ(early.size(), 12);
}

// Five rows cannot fill the six cells, the second text is not valid JSON, and the third is an
// empty list. Each must leave an object that can still be used: no cells to show, and a claim that
// returns the default and counts nothing.
TEST_F(LadderTest, ALadderThatCannotBeShownIsNotLoaded) {
    for (const std::string& text : {Rows(5), std::string("[{]"), std::string("[]")}) {
        L ladder(*prefs);
        EXPECT_FALSE(ladder.Init(text, Rows(8), 0, 0)) << text;
        EXPECT_FALSE(ladder.inited()) << text;
        EXPECT_TRUE(ladder.ShownSlots().empty()) << text;
        EXPECT_EQ(ladder.Take(0, L::SLOTS), L::Claim{}) << text;
        EXPECT_EQ(ladder.lastObtainIdx, -1) << "nothing counted, " << text;
    }
}

TEST_F(LadderTest, ASavedStepOutsideTheLadderStartsItOver) {
    // Below -1 (a damaged store) and at or past the last row (a count made before the ladder was
    // loaded, or one of the longer ladder) would show rows that do not exist or no open step.
    for (int saved : {-7, 7, 9, 30}) {
        // With 8 rows the last index is 7. A saved 7 says that every row was taken and would leave
        // no open cell, so it starts over just like 9 and 30, which lie past the end.
        prefs->SetInt(L::KEY_LAST_OBTAIN_IDX, saved);
        L ladder(*prefs);
        ASSERT_TRUE(ladder.Init(Rows(8), Rows(8), 0, 0));
        EXPECT_EQ(ladder.lastObtainIdx, -1) << saved;
        EXPECT_EQ(ladder.ShownSlots().front(), (L::Slot{0, false, false})) << saved;
        if (saved > 0) {
            EXPECT_EQ(Saved().GetInt(L::KEY_LAST_OBTAIN_IDX, 99), -1) << "saved, " << saved;
        }
    }
    // The largest value that is kept: 6 taken still leaves row 7 to open.
    prefs->SetInt(L::KEY_LAST_OBTAIN_IDX, 6);
    L ladder(*prefs);
    ASSERT_TRUE(ladder.Init(Rows(8), Rows(8), 0, 0));
    EXPECT_EQ(ladder.lastObtainIdx, 6) << "the last row is still to take";
}

// ---------------------------------------------------------------- packs bought

TEST_F(LadderTest, APackBoughtWithTheDialogClosedAdvancesInMemory) {
    // The return value tells whether the ladder started over. With 10 rows a saved 7 goes to 8,
    // and a saved 8 takes the last row, 9, and so returns to -1.
    const struct {
        int lastObtainIdx;
        int after;
        bool startedOver;
    } cases[] = {{-1, 0, false}, {2, 3, false}, {7, 8, false}, {8, -1, true}};
    for (const auto& c : cases) {
        auto ladder = Load(10, c.lastObtainIdx);
        // The file must hold the old step, so that the check below can tell a value set in memory
        // from one that was saved.
        prefs->Save();
        EXPECT_EQ(ladder->AdvanceBought(), c.startedOver) << c.lastObtainIdx;
        EXPECT_EQ(ladder->lastObtainIdx, c.after) << c.lastObtainIdx;
        EXPECT_EQ(prefs->GetInt(L::KEY_LAST_OBTAIN_IDX, 99), c.after) << "stored, " << c.lastObtainIdx;
        // The new step is in the store but not yet in the file. Whoever calls this has to save, or
        // a restart brings the old step back.
        EXPECT_EQ(Saved().GetInt(L::KEY_LAST_OBTAIN_IDX, -1), c.lastObtainIdx)
            << "the grant step saves, " << c.lastObtainIdx;
        // The dialog opens on the next step, with nothing to animate.
        const auto slots = ladder->ShownSlots();
        // Obtained cells are locked as well in a fresh view, so counting the unlocked ones finds
        // just the next step.
        int open = 0;
        for (const auto& s : slots)
            open += !s.locked;
        EXPECT_EQ(open, 1) << c.lastObtainIdx;
    }
}

// Passing true to AdvanceBought counts the step and remembers that its claim is still to be drawn.
// TakeBought then returns that claim without counting again, and without such a memory it behaves
// like an ordinary Take.
TEST_F(LadderTest, APackBoughtWithTheDialogOpenIsCountedAtOnceAndClaimedOnceLater) {
    const struct { int lastObtainIdx, idx; } cases[] = {{-1, 0}, {2, 0}, {3, 0}, {5, 2}, {8, 5}};
    for (const auto& c : cases) {
        // A second ladder takes the same step the ordinary way, and its claim and final step are
        // the expected result. It shares the store, so it must finish before the next Load sets
        // the step back.
        auto twin = Load(10, c.lastObtainIdx);
        const L::Claim expected = twin->Take(c.idx, L::SLOTS);
        const int after = twin->lastObtainIdx;

        auto ladder = Load(10, c.lastObtainIdx);
        // The twin's claim has saved its own step to the file; this puts the starting step back,
        // so the check below can see that AdvanceBought saved nothing.
        prefs->Save();
        ladder->AdvanceBought(true);
        EXPECT_EQ(ladder->lastObtainIdx, after) << "counted before the reward dialog, " << c.lastObtainIdx;
        EXPECT_EQ(Saved().GetInt(L::KEY_LAST_OBTAIN_IDX, -1), c.lastObtainIdx) << "not saved, " << c.lastObtainIdx;
        EXPECT_EQ(ladder->TakeBought(c.idx, L::SLOTS), expected) << c.lastObtainIdx;
        EXPECT_EQ(ladder->lastObtainIdx, after) << "not counted twice, " << c.lastObtainIdx;
        // Another claim without a purchase in between is a step of its own.
        if (!expected.finished) {
            // The remembered claim is used up, so this call counts. From a saved 2 the purchase
            // gives 3 and this one gives 4. The finished case is left out because it has no next
            // cell.
            ladder->TakeBought(expected.unlockSlot, L::SLOTS);
            EXPECT_EQ(ladder->lastObtainIdx, after + 1) << c.lastObtainIdx;
        }
    }
    // Nothing left to animate: bought with the dialog closed, or the step already drawn some other
    // way. A later claim is a step of its own.
    const struct {
        const char* what;
        std::function<void(L&)> between;
        int after;
    } stale[] = {
        {"bought with the dialog closed", [](L& l) { l.AdvanceBought(false); }, 4},
        {"counted again", [](L& l) { l.AdvanceBought(true), l.InCreateObtainCount(); }, 5},
        {"taken", [](L& l) { l.AdvanceBought(true), l.Take(0, L::SLOTS); }, 5},
        {"started over", [](L& l) { l.AdvanceBought(true), l.Reset(); }, 0},
    };
    for (const auto& c : stale) {
        auto ladder = Load(10, 2);
        c.between(*ladder);
        ladder->TakeBought(0, L::SLOTS);
        EXPECT_EQ(ladder->lastObtainIdx, c.after) << c.what;
    }
}

// A purchase can arrive before the rows are known, when there is no length to wrap at. The step
// still goes from 2 to 3, and Init then checks it against the 10 rows and opens row 4.
TEST_F(LadderTest, APackBoughtBeforeTheLadderLoadedCountsOnceItIs) {
    prefs->SetInt(L::KEY_LAST_OBTAIN_IDX, 2);
    L ladder(*prefs);
    ladder.AdvanceBought();
    ASSERT_TRUE(ladder.Init(Rows(10), Rows(8), 0, 0));
    EXPECT_EQ(ladder.lastObtainIdx, 3);
    EXPECT_EQ(ladder.ShownSlots()[0], (L::Slot{4, false, false}));
}

TEST_F(LadderTest, TheLastBoughtPackIsStoredForTheGrantStepsSave) {
    L ladder(*prefs);
    ladder.SetLastBoughtSku("novice_12");
    EXPECT_EQ(ladder.lastBoughtNoviceSku, "novice_12");
    EXPECT_EQ(prefs->GetString(L::KEY_LAST_BOUGHT_SKU), "novice_12");
    // The name is in the store but not in the file, which leaves the saving to the caller, as with
    // the step in AdvanceBought.
    EXPECT_FALSE(Saved().HasKey(L::KEY_LAST_BOUGHT_SKU));
    prefs->Save();
    // A new ladder on the same store picks the name up when it is built, without Init.
    EXPECT_EQ(L(*prefs).lastBoughtNoviceSku, "novice_12");
}

// ---------------------------------------------------------------- the window, on the wall clock

class NewComerWindowTest : public EconomyTest {
protected:
    // The clock must be in place before the install time is taken, so that the install falls
    // exactly on T0 and the offsets in the tests count from it. Saving keeps that time across the
    // restarts.
    void SetUp() override {
        EconomyTest::SetUp();
        Utils::SetWallClock([this] { return now; });
        Utils::EnsureSetupInstallTime();
        prefs->Save();
    }
    // A new process at `at` on the saved store; runs the start-up step.
    std::unique_ptr<L> StartAt(int64_t at) {
        // The time moves before the restart, so everything the new engine reads on its way up
        // already sees the later hour.
        now = at;
        Restart();
        // Drops the clock state kept from the previous run, which a new process would not have.
        // The ladder then goes through the start-up order: load the rows, then decide whether a
        // new period resets it.
        Utils::ResetClockState();
        Utils::EnsureSetupInstallTime();
        auto ladder = std::make_unique<L>(*prefs);
        EXPECT_TRUE(ladder->Init(Rows(10), Rows(8), Utils::GetInstallTime(), Utils::ElapseDaySinceInstall()));
        ladder->SetStartTime(L::CanShow(), Utils::ElapseDaySinceInstall());
        return ladder;
    }
    int64_t now = T0;
};

TEST_F(NewComerWindowTest, OpenForFiveDaysOfEveryFortnightUntilTenSecondsBeforeTheEnd) {
    // A period is 336 hours, or 14 days, and its window lasts the first 120. It shuts 10 seconds
    // early: with 10,001 ms left it is open and with 10,000 it is closed. The second period runs
    // from 336 to 456 hours under the same rule, and the third starts at 672.
    const struct {
        int64_t sinceInstall;
        bool open;
    } cases[] = {
        {0, true},
        {119 * HOUR_MS, true},
        {120 * HOUR_MS - 10'001, true},
        {120 * HOUR_MS - 10'000, false},
        {120 * HOUR_MS, false},
        {200 * HOUR_MS, false},
        {336 * HOUR_MS - 1, false},
        {336 * HOUR_MS, true},
        {456 * HOUR_MS - 10'001, true},
        {456 * HOUR_MS - 10'000, false},
        {672 * HOUR_MS + HOUR_MS, true},
        {-HOUR_MS, false},  // the clock set back before the install
    };
    for (const auto& c : cases) {
        now = T0 + c.sinceInstall;
        EXPECT_EQ(L::CanShow(), c.open) << c.sinceInstall / HOUR_MS << " h " << c.sinceInstall % HOUR_MS << " ms";
    }
}

TEST_F(NewComerWindowTest, RemindTextIsTheTimeLeftInDaysAndHours) {
    // Whole days and whole hours, with a zero part left out and minutes dropped: 3 days, 5 hours
    // and 59 minutes reads "3d 5h". Under an hour the text does not fall to nothing but says "1h".
    const struct {
        int64_t left;
        const char* text;
    } cases[] = {
        {2 * DAY_MS + 30 * MIN_MS, "2d"},
        {50 * MIN_MS, "1h"},
        {26 * HOUR_MS, "1d 2h"},
        {5 * DAY_MS, "5d"},
        {3 * DAY_MS + 5 * HOUR_MS + 59 * MIN_MS, "3d 5h"},
    };
    for (const auto& c : cases) {
        // The second window ends 19 days after the install, so the clock is set back from there by
        // the time that should be left. Five days left is the moment that window opens.
        now = T0 + 14 * DAY_MS + 5 * DAY_MS - c.left;  // in the second window
        EXPECT_EQ(L::GetRemindText(), c.text) << c.left;
    }
}

TEST_F(NewComerWindowTest, TheFirstStartOfANewPeriodStartsTheLadderOver) {
    auto ladder = StartAt(T0);
    // Three counts from -1 leave the step at 2, which is the progress that the later starts must
    // keep or drop.
    EXPECT_TRUE(ladder->isStartTimeSet);
    for (int k = 0; k < 3; ++k)
        ladder->InCreateObtainCount();

    // The order matters, as every start continues on the store the one before it left. Hour 200 is
    // day 8, more than six days on, but the window is shut. Hour 336 is day 14 and resets, and
    // hour 672 is day 28, again 14 days after the last reset.
    const struct {
        int64_t sinceInstall;
        int lastObtainIdx;
        int64_t lastActiveDays;
    } starts[] = {
        {100 * HOUR_MS, 2, 0},                            // the same window
        {200 * HOUR_MS, 2, 0},                            // closed: nothing resets, even more than six days on
        {336 * HOUR_MS, -1, 14}, {340 * HOUR_MS, 0, 14},  // one step taken after the reset stays
        {672 * HOUR_MS, -1, 28},
    };
    for (const auto& s : starts) {
        ladder = StartAt(T0 + s.sinceInstall);
        EXPECT_EQ(ladder->lastObtainIdx, s.lastObtainIdx) << s.sinceInstall / HOUR_MS << " h";
        EXPECT_EQ(ladder->newComerLastActiveDays, s.lastActiveDays) << s.sinceInstall / HOUR_MS << " h";
        // One step taken right after the reset. Four hours later it must still be there, which
        // shows that the reset happens once per period and not at each start.
        if (s.sinceInstall == 336 * HOUR_MS)
            ladder->InCreateObtainCount();
    }
}

TEST_F(NewComerWindowTest, APackBoughtWithTheDialogOpenCountsWhenTheRewardDialogCloses) {
    auto ladder = StartAt(T0);
    const Wallet before = Balance();
    // The grant step with the dialog open: the step is taken as the reward dialog closes.
    L::Claim claim;
    // The claim is made in the action that the reward dialog runs on closing, so neither the step
    // nor the coins may move while it is up. The variable it writes to is declared outside,
    // because the action runs only later.
    dialog->Show(
        1000, ObtainType::CoinProp, "internal_purchase", false, [&] { claim = ladder->Take(0, L::SLOTS); }, 5, 0, false,
        false);
    Step(1.f);
    EXPECT_EQ(ladder->lastObtainIdx, -1) << "the reward dialog is still up";
    ClaimAndSettle();
    EXPECT_EQ(ladder->lastObtainIdx, 0);
    EXPECT_TRUE(claim.slide);
    EXPECT_EQ(Balance(), (Wallet{before.coins + 1000, before.props + 5, before.bombs, before.diamonds}));
    // The old ladder goes first, so the new one can know the step only from the store.
    ladder.reset();
    ladder = StartAt(T0 + HOUR_MS);
    EXPECT_EQ(ladder->lastObtainIdx, 0) << "saved with the claim";
}

// ---------------------------------------------------------------- the shipped ladders

TEST(NewComerLadderAssets, BothShippedLaddersKeepTheirRules) {
    // What the store's newcomer award table pays per product; a purchase row shows the same.
    const std::map<std::string, std::pair<int, int>> awards = {
        {"novice_6", {1000, 5}}, {"novice_10", {2000, 8}}, {"novice_12", {3000, 15}}, {"novice_13", {6000, 30}}};
    for (const char* asset : {L::CONFIG_ASSET, L::CONFIG2_ASSET}) {
        const std::string text = L::ReadConfig(asset);
        ASSERT_FALSE(text.empty()) << asset;
        // Parsing throws on a bad row, so a mistake in a shipped list already fails here, with the
        // row named in the message.
        const auto rows = L::Parse(text);
        EXPECT_GE(rows.size(), size_t(L::SLOTS)) << asset;
        // Kept per ladder: a pack may appear in both lists but only once within each.
        std::set<std::string> bought;
        for (size_t i = 0; i < rows.size(); ++i) {
            const L::CellData& r = rows[i];
            const std::string where = fmt::format("{} row {}", asset, i + 1);
            switch (r.type) {
                case L::TYPE_FREE:
                    // Exactly one of the two must be above zero, so a row that pays nothing fails
                    // as well as one that sets both, whose props a free step would drop.
                    EXPECT_TRUE((r.coinCount > 0) != (r.propCount > 0)) << where << ": coins or props, not both";
                    break;
                case L::TYPE_AD:
                    EXPECT_GE(r.coinCount, 1) << where;
                    break;
                case L::TYPE_PURCHASE: {
                    auto a = awards.find(r.sku);
                    // Has to stop the test, because the award is read through this iterator two
                    // lines further down.
                    ASSERT_NE(a, awards.end()) << where << ": " << r.sku << " is not a newcomer pack";
                    EXPECT_TRUE(bought.insert(r.sku).second) << where << ": " << r.sku << " twice";
                    // A purchase row's own numbers are only for show, since its grant is empty.
                    // They must therefore agree with the award table, or the player would be
                    // promised something other than what is paid.
                    EXPECT_EQ(std::make_pair(r.coinCount, r.propCount), a->second) << where << " shows another award";
                    break;
                }
            }
        }
        // Without this, a ladder with no purchase row at all would pass the checks above
        // unnoticed.
        EXPECT_FALSE(bought.empty()) << asset;
    }
}

}  // namespace
}  // namespace glintwork::testing
