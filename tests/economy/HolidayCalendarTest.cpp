/*
 * Runs the holiday calendar over a real preference file, with the date and version handed in by
 * each test instead of read from a clock. Init comes first: it reads the stored state and moves
 * completed holiday islands to the front of the catalogue. CheckHoliday then decides whether an
 * event is on and records its start, while taps, hints and completion are stored by calls of their
 * own. Reopen together with a new HolidayCalendar stands for the next run and shows what was
 * really saved.
 */
#include "economy/HolidayCalendar.h"

#include "core/Utils.h"
#include "economy/IslandCatalogue.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

namespace glintwork::testing {

namespace fs = std::filesystem;
namespace H = HolidayRules;

namespace {

constexpr int64_t DAY_MS = 86400000;

// Counts hours since 1970 and turns them into milliseconds: 2 January 1970 at 3 h is (1 * 24 + 3)
// * 3600000 = 97200000.
DateTime Local(int y, int mo, int d, int h = 0) {
    return DateTime::FromUnixMillis((DateTime::DaysFromCivil(y, mo, d) * 24 + h) * 3600000LL, 0);
}

class HolidayCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id and the counter keep tests and parallel runs out of each other's folders.
        dir = fs::temp_directory_path() /
              ("glint-holiday-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Reopen();
    }
    void TearDown() override {
        // The engine holds a plain pointer to the store and outlives it here, so the pointer is
        // cleared first.
        engine.SetPreferences(nullptr);
        prefs.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A new process: the store read back from its file.
    void Reopen() {
        // Cleared before the assignment below destroys the store that the engine still points to.
        engine.SetPreferences(nullptr);
        prefs = std::make_unique<glint::Preferences>((dir / "prefs.json").string());
        engine.SetPreferences(prefs.get());
    }

    fs::path dir;
    glint::Engine engine;
    std::unique_ptr<glint::Preferences> prefs;
};

}  // namespace

TEST_F(HolidayCalendarTest, CompletedIslandsLeadTheOrderEveryRun) {
    prefs->SetInt(H::AUTUMN.completeKey, 1);
    prefs->SetInt(H::WINTER.completeKey, 1);
    IslandCatalogue cat;
    HolidayCalendar cal;
    cal.Init(cat, Local(2026, 6, 1), "6.0.0");
    // With both islands complete, winter comes before autumn.
    EXPECT_EQ(cat.ReIdx(0), IslandCatalogue::XMAS_IDX);
    EXPECT_EQ(cat.ReIdx(1), IslandCatalogue::HALLOWEEN_IDX);
    EXPECT_EQ(cat.islandCount(), 20);
    // Read once a run: a second call moves nothing again.
    cal.Init(cat, Local(2026, 6, 1), "6.0.0");
    EXPECT_EQ(cat.islandCount(), 20);
}

TEST_F(HolidayCalendarTest, StaleAutumnStartOfEarlyInstallsIsForgotten) {
    const int64_t start = Local(2025, 10, 30).utcMillis;
    struct Case {
        const char* version;
        DateTime now;
        int64_t kept;
    };
    // A start from last autumn is forgotten up to version 5.5.0 and kept from 5.5.1 on. It is also
    // kept for an early version when the date is in late October, and when the version can't be
    // read.
    const Case cases[] = {
        {"5.2.0", Local(2026, 3, 1), 0},
        {"5.5.0", Local(2026, 3, 1), 0},
        {"5.5.1", Local(2026, 3, 1), start},
        {"5.2.0", Local(2026, 10, 30), start},
        {"not.a.version", Local(2026, 3, 1), start},
    };
    for (const Case& c : cases) {
        // Written anew for each case, since a case that forgets the start leaves 0 in the same
        // store.
        Utils::SetLong(H::AUTUMN.startTimeKey, start);
        IslandCatalogue cat;
        HolidayCalendar cal;
        cal.Init(cat, c.now, c.version);
        EXPECT_EQ(cal.islandHalloweenLastStartTime, c.kept) << c.version;
        // The default of -1 tells a stored 0 from a key that was removed.
        EXPECT_EQ(Utils::GetLong(H::AUTUMN.startTimeKey, -1), c.kept) << c.version;
    }
}

TEST_F(HolidayCalendarTest, NewYearsEventForgetsTheTapAndTheHintDay) {
    Utils::SetLong(H::AUTUMN.startTimeKey, Local(2025, 10, 28).utcMillis);
    prefs->SetInt(H::KEY_BUTTON_CLICK, 1);
    prefs->SetInt(H::KEY_LAST_HINT_DAY, 305);
    // Last year's state has to be in the file, as an earlier run would have left it.
    ASSERT_TRUE(prefs->Save());
    IslandCatalogue cat;
    HolidayCalendar cal;
    const DateTime now = Local(2026, 10, 26, 9);
    cal.Init(cat, now, "6.0.0");
    const H::Decision d = cal.CheckHoliday(false, true, 30, now, now.utcMillis);
    EXPECT_TRUE(d.active);
    EXPECT_TRUE(d.showBadge);

    // The test itself saves nothing after CheckHoliday, so the values read below were saved by the
    // calendar.
    Reopen();
    EXPECT_EQ(Utils::GetLong(H::AUTUMN.startTimeKey, 0), now.utcMillis);
    EXPECT_EQ(prefs->GetInt(H::KEY_BUTTON_CLICK, -1), 0);
    EXPECT_FALSE(prefs->HasKey(H::KEY_LAST_HINT_DAY));
    HolidayCalendar next;
    next.Init(cat, now, "6.0.0");
    // One day after the recorded start nine days remain, which puts the end ten days after the
    // start.
    EXPECT_EQ(next.GetRemindTime(false, now.utcMillis + DAY_MS), 9 * DAY_MS);
}

TEST_F(HolidayCalendarTest, TapHintAndCompletionAreStored) {
    IslandCatalogue cat;
    HolidayCalendar cal;
    const DateTime now = Local(2026, 12, 20, 9);
    cal.Init(cat, now, "6.0.0");
    const H::Decision d = cal.CheckHoliday(true, false, 30, now, now.utcMillis);
    ASSERT_TRUE(d.active);
    EXPECT_TRUE(cal.RecordTap());
    EXPECT_FALSE(cal.RecordTap());
    // Eight days after 20 December is the 28th, day 362 of 2026, the day passed to TakeHint.
    const int64_t late = now.utcMillis + 8 * DAY_MS;
    EXPECT_TRUE(cal.TakeHint(cal.GetRemindTime(true, late), 362));
    // The day is remembered by the first call, so a second hint on the same day is refused.
    EXPECT_FALSE(cal.TakeHint(cal.GetRemindTime(true, late), 362));
    cal.SetHolidayComplete(true);

    Reopen();
    EXPECT_EQ(prefs->GetInt(H::KEY_BUTTON_CLICK, 0), 1);
    EXPECT_EQ(prefs->GetInt(H::KEY_LAST_HINT_DAY, 0), 362);
    // A fresh catalogue, because the new run has to move the completed island itself.
    IslandCatalogue nextRun;
    HolidayCalendar next;
    next.Init(nextRun, now, "6.0.0");
    EXPECT_TRUE(next.isXmasComplete);
    EXPECT_FALSE(next.isHalloweenComplete);
    EXPECT_EQ(nextRun.ReIdx(0), IslandCatalogue::XMAS_IDX);
    // The stored day still counts after the restart, so day 362 gives no second hint.
    EXPECT_FALSE(next.TakeHint(next.GetRemindTime(true, late), 362));
    // Complete: no event any more.
    EXPECT_FALSE(next.CheckHoliday(true, true, 30, now, now.utcMillis).active);
}

}  // namespace glintwork::testing
