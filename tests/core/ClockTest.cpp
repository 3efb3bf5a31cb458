/*
 * Checks the Utils functions for time, install age, stored 64-bit values, versions and test
 * groups, then the development day offset and the command line. Tests set wallMillis to any moment
 * they need, while the engine's clock advances separately, so the two kinds of time can be told
 * apart. Install times and long values go through prefs. Much of the state is static, so tests
 * that change it reset or restore it themselves.
 */
#include "Fakes.h"

#include "core/Facade.h"

#include "engine/core/FileUtil.h"

#include <filesystem>

namespace glintwork::testing {
namespace {

constexpr int64_t DAY = 86400000LL;
constexpr int64_t HOUR = 3600000LL;

class ClockTest : public CoreTest {};

// The first reading takes its start from the wall clock; after that only the engine's clock moves
// it. Setting the wall clock ten days ahead therefore changes nothing, while advancing the other
// by 2.5 s adds 2500.
TEST_F(ClockTest, MonotonicClockStartsAtTheWallClockAndIgnoresLaterChanges) {
    engine.Step();
    int64_t first = Utils::ElapsedRealtime();
    EXPECT_EQ(first, wallMillis);
    wallMillis += 10 * DAY;  // the device clock is set forward
    EXPECT_EQ(Utils::ElapsedRealtime(), first);
    clock->Advance(2.5);
    EXPECT_EQ(Utils::ElapsedRealtime(), first + 2500);
    EXPECT_EQ(Utils::CurrentTimeMillis(), wallMillis);
}

TEST_F(ClockTest, NowIsTheWallClockInTheLocalZone) {
    DateTime now = Utils::Now();
    EXPECT_EQ(now.utcMillis, wallMillis);
    EXPECT_EQ(now.offsetMinutes, DateTime::LocalOffsetMinutes(wallMillis));
}

TEST_F(ClockTest, InstallTimeIsSetOnceAndStoredAsTwoHalves) {
    Utils::EnsureSetupInstallTime();
    EXPECT_EQ(Utils::GetInstallTime(), wallMillis);
    EXPECT_TRUE(prefs.HasKey("installTime_lowBits"));
    EXPECT_TRUE(prefs.HasKey("installTime_highBits"));
    EXPECT_FALSE(prefs.HasKey("installTime"));
    int64_t installed = wallMillis;
    wallMillis += 3 * DAY;
    // Dropping the state held in memory makes the second setup rely on prefs, where it has to find
    // the first install time and not overwrite it with the later one.
    Utils::ResetClockState();
    Utils::EnsureSetupInstallTime();
    EXPECT_EQ(Utils::GetInstallTime(), installed);
}

// Within one year the result is the difference of calendar days, so two hours across midnight
// count as 1. Across a year's end only full 24 hour spans count: two hours give 0, and the 73
// hours from 30 December noon to 2 January 13:00 give 3. A clock that stands before the install
// gives 0, not a negative number.
TEST_F(ClockTest, WholeDaysSinceInstallCountCalendarDaysWithinAYear) {
    struct Case {
        int64_t install, now;
        int expected;
    } cases[] = {
        {Utc(2024, 3, 10, 23), Utc(2024, 3, 11, 1), 1},   // a day boundary within the year
        {Utc(2023, 12, 31, 23), Utc(2024, 1, 1, 1), 0},   // across the year: whole 24 h only
        {Utc(2023, 12, 30, 12), Utc(2024, 1, 2, 13), 3},  //
        {Utc(2024, 5, 1), Utc(2024, 5, 1) + 400 * DAY, 400},
        {Utc(2024, 5, 2), Utc(2024, 5, 1), 0},    // clock set back, same year
        {Utc(2025, 1, 2), Utc(2024, 12, 30), 0},  // install in a later year
    };
    for (const auto& c : cases) {
        // Both resets are needed, since an install time that already exists is kept and would
        // carry over from the previous case.
        Utils::ResetClockState();
        prefs.DeleteAll();
        wallMillis = c.install;
        Utils::EnsureSetupInstallTime();
        wallMillis = c.now;
        EXPECT_EQ(Utils::ElapseDaySinceInstall(), c.expected) << DateTime::FromUnixMillis(c.now).ToIsoString();
    }
}

// One millisecond short of five hours gives 4. Ninety minutes before the install is -1.5 hours and
// gives -1, where rounding down would give -2.
TEST_F(ClockTest, HoursSinceInstallTruncateTowardZero) {
    Utils::EnsureSetupInstallTime();
    int64_t install = wallMillis;
    wallMillis = install + 5 * HOUR - 1;
    EXPECT_EQ(Utils::GetElapseHourSinceInstall(), 4);
    wallMillis = install - 90 * 60000;
    EXPECT_EQ(Utils::GetElapseHourSinceInstall(), -1);
}

// The result is the milliseconds left in the current window, or 0 outside it. The time since
// install is taken modulo the period: day 16 of a 14 day period is day 2, which leaves 3 of 5
// days. The end is exclusive, so one millisecond before it gives 1 and the end itself 0. A period
// of 0 must give 0 and not divide.
TEST_F(ClockTest, DateWindowsRepeatFromTheInstallTime) {
    Utils::EnsureSetupInstallTime();
    int64_t install = wallMillis;
    struct Case {
        int period, start, length;
        int64_t sinceInstall, expected;
    } cases[] = {
        {14, 0, 5, 0, 5 * DAY},
        {14, 0, 5, 5 * DAY, 0},
        {14, 0, 5, 5 * DAY - 1, 1},
        {14, 0, 5, 14 * DAY, 5 * DAY},
        {14, 0, 5, 16 * DAY, 3 * DAY},
        {14, 7, 5, 0, 0},  // before the first window
        {14, 7, 5, 7 * DAY, 5 * DAY},
        {14, 7, 5, 11 * DAY + HOUR, DAY - HOUR},
        {14, 7, 5, 12 * DAY, 0},
        {14, 7, 5, 21 * DAY, 5 * DAY},
        {30, 0, 25, 26 * DAY, 0},  // long windows need 64 bits
        {30, 0, 25, 24 * DAY, DAY},
        {30, 0, 25, 60 * DAY + 2 * HOUR, 25 * DAY - 2 * HOUR},
        {14, 0, 5, -DAY, 0},  // clock set back before the install
        {0, 0, 5, DAY, 0},    // no period
    };
    for (const auto& c : cases) {
        wallMillis = install + c.sinceInstall;
        EXPECT_EQ(Utils::GetRemindTimeInDateRange(c.period, c.start, c.length), c.expected)
            << c.period << "/" << c.start << "/" << c.length << " at " << c.sinceInstall;
    }
}

TEST_F(ClockTest, LongValuesJoinTheirTwoHalves) {
    EXPECT_EQ(Utils::GetLong("k", -1), -1);
    // Bit 32 is the lowest bit of the high half, so the low half is stored as 0 and the high half
    // as 1.
    Utils::SetLong("k", 1LL << 32);
    EXPECT_EQ(prefs.GetInt("k_lowBits", 99), 0);
    EXPECT_EQ(prefs.GetInt("k_highBits", 99), 1);
    EXPECT_EQ(Utils::GetLong("k", -1), 1LL << 32);
    // The last value has a low half that reads as -1 in a signed int; joining must not spread its
    // sign into the high half.
    for (int64_t v : {int64_t(0), int64_t(-1), int64_t(1700000000123LL), INT64_MIN, INT64_MAX, int64_t(0xFFFFFFFFLL)}) {
        Utils::SetLong("v", v);
        EXPECT_EQ(Utils::GetLong("v", 7), v);
    }
    // One stored half mixes with the other half of the default.
    prefs.DeleteAll();
    prefs.SetInt("m_highBits", 2);
    // The default 5 has 0 as its high half and 5 as its low one, so the stored 2 replaces only the
    // high part.
    EXPECT_EQ(Utils::GetLong("m", 5), (2LL << 32) | 5);
    prefs.DeleteAll();
    prefs.SetInt("m_lowBits", 7);
    // The default -1 has all bits set, so its high half stays FFFFFFFF above the stored 7.
    EXPECT_EQ(Utils::GetLong("m", -1), int64_t(0xFFFFFFFF00000007ULL));
    int low = 0, high = 0;
    Utils::SplitLong(-2, low, high);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, -1);
}

// Pieces are compared as numbers, so 10 beats 9, and spaces inside a piece are ignored. Comparison
// ends with the shorter version: 5.2 and 5.2.1 give 0, so a 0 doesn't prove that two versions are
// the same.
TEST_F(ClockTest, CompareVersionWalksTheCommonPieces) {
    struct Case {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"5.10.0", "5.9.9", 1}, {"4.7.0", "4.7.0", 0}, {"5.2", "5.2.1", 0}, {"5.2.1", "5.2", 0},
        {"1.0", "2.0", -1},     {" 3 .1", "3.1", 0},   {"10", "9", 1},      {"-1.0", "0.0", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::CompareVersion(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // A piece that isn't a number throws only when the comparison reaches it; an empty piece
    // between two dots counts as one.
    EXPECT_THROW(Utils::CompareVersion("5.x", "5.1"), FormatException);
    EXPECT_THROW(Utils::CompareVersion("5..1", "5.0.1"), FormatException);
    EXPECT_EQ(Utils::CompareVersion("5.x", "4.1"), 1);  // decided before the bad piece
}

// The letter comes back in lower case. An empty name, or one that ends in an underscore, has no
// last piece to read and falls back to 'a'.
TEST_F(ClockTest, GroupLetterIsTheLastCharacterOfTheLastPiece) {
    struct Case {
        const char* name;
        char expected;
    } cases[] = {{"Ad_20240904_B", 'b'}, {"c", 'c'}, {"", 'a'}, {"Ad_", 'a'}, {"x_ABC", 'c'}, {"Ad_20240904_A", 'a'}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::ExtractGroup(c.name), c.expected) << c.name;
}

TEST_F(ClockTest, AbGroupComesFromTheDebugPropertyThenTheOnlineParameterThenChance) {
    EXPECT_EQ(Utils::GetAbTestGroup(), "");
    // Both sources are set to different groups so that the first check shows which one wins. They
    // are then cleared one by one, and each EnterAbTest call has to choose again.
    host->properties["debug.velmora.abtest"] = "Ad_20240904_C";
    sdk->params["ab_Ad_20240904"] = "Ad_20240904_B";
    Utils::EnterAbTest();
    EXPECT_EQ(Utils::GetAbTestGroup(), "Ad_20240904_C");
    host->properties.clear();
    Utils::EnterAbTest();
    EXPECT_EQ(Utils::GetAbTestGroup(), "Ad_20240904_B");
    sdk->params.clear();
    Utils::EnterAbTest();
    std::string drawn = Utils::GetAbTestGroup();
    EXPECT_TRUE(drawn == "Ad_20240904_A" || drawn == "Ad_20240904_B" || drawn == "Ad_20240904_C") << drawn;

    struct Case {
        // The values sit close to either side of the two borders, near one third and two thirds.
        // The upper end 1 is included and must still give 2, the last group.
        float v;
        int index;
    } cases[] = {{0.f, 0}, {0.3f, 0}, {0.3343f, 0}, {0.3344f, 1}, {0.667f, 1}, {0.668f, 2}, {1.f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::AbGroupIndex(c.v), c.index) << c.v;
}

TEST_F(ClockTest, DefaultGroupFollowsTheProfile) {
    std::string group;
    // The callback holds a reference to the local group, so it has to be cleared before the test
    // returns.
    Utils::profileAbGroup = [&] { return group; };
    EXPECT_TRUE(Utils::IsDefaultGroup());
    group = "Ad_20240904_A";
    EXPECT_TRUE(Utils::IsDefaultGroup());
    group = "Ad_20240904_B";
    EXPECT_FALSE(Utils::IsDefaultGroup());
    Utils::profileAbGroup = nullptr;
}

// Points the static data folder at a temporary directory for the length of a test. The directory
// is emptied first in case an earlier run left files there, and Config must exist before a test
// can write into it.
class DevClockTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = TempDir("devclock").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/Config");
        saved = Utils::editorDataFolder;
        Utils::editorDataFolder = dir;
    }
    void TearDown() override {
        Utils::editorDataFolder = saved;
        std::filesystem::remove_all(dir);
        CoreTest::TearDown();
    }
    std::string dir, saved;
};

TEST_F(DevClockTest, DevelopmentDayOffsetShiftsTheWallClock) {
    struct Case {
        const char* content;  // nullptr: no file
        int64_t offset;
    } cases[] = {{nullptr, 0}, {" 3\n", 3 * DAY}, {"-2", -2 * DAY}, {"soon", 0}, {"", 0}, {"400", 400 * DAY}};
    for (const auto& c : cases) {
        // Removed every time so that the case without a file doesn't see the previous content.
        // Text that isn't a number, or an empty file, means no offset, while spaces and line ends
        // around a number are accepted.
        std::filesystem::remove(dir + "/Config/extra.txt");
        if (c.content)
            glint::WriteFileAtomic(dir + "/Config/extra.txt", std::string(c.content));
        // With development mode off the file must have no effect, even when it holds a valid
        // offset.
        DevSwitch::enabled = false;
        EXPECT_EQ(Utils::CurrentTimeMillis(), wallMillis);
        DevSwitch::enabled = true;
        EXPECT_EQ(Utils::CurrentTimeMillis(), wallMillis + c.offset) << (c.content ? c.content : "(none)");
    }
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

// Covers both call forms, argc with argv and a plain list, and both ways to pass a value: as the
// next argument or after an equals sign. The --frames option, which isn't checked here, must not
// disturb the others.
TEST(CommandLineTest, SwitchesAndTheTimeServer) {
    std::string saved = Utils::timeServerUrl;
    const char* argv[] = {"glintwork", "--frames", "3", "--dev", "--time-server", "http://127.0.0.1:9/"};
    ApplyCoreCommandLine(6, argv);
    EXPECT_TRUE(DevSwitch::enabled);
    EXPECT_TRUE(DeviceSwitch::onDevice);
    EXPECT_EQ(Utils::timeServerUrl, "http://127.0.0.1:9/");
    ApplyCoreCommandLine({"--off-device", "--time-server=https://time.example/"});
    EXPECT_FALSE(DeviceSwitch::onDevice);
    EXPECT_EQ(Utils::timeServerUrl, "https://time.example/");
    // This test has no fixture, so the static switches and the server address are put back by hand
    // for the tests that follow.
    DevSwitch::enabled = false;
    DeviceSwitch::onDevice = true;
    Utils::timeServerUrl = saved;
}

}  // namespace
}  // namespace glintwork::testing
