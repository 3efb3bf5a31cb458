/*
 * Exercises the release of hidden catalogue pictures as days pass: first the day arithmetic alone,
 * then two ways of choosing what to show. The newer way is driven by configured lists of names for
 * pixels and photos. The older one picks by category and Random value. The release tests fill a
 * database through the data fixture, run one release at a fixed offset from T0, then read back
 * pictures and preferences. Those preferences hold the last released name of a list and the last
 * release time, so a test that loops over cases has to clear them along with the database.
 */
#include "../data/DataTestSupport.h"

#include "data/CatalogueTexts.h"
#include "shell/NewDayRelease.h"

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace glintwork::testing {
namespace {

constexpr int64_t DAY = 86400000LL;
constexpr int64_t HOUR = 3600000LL;

// Unix ms of a UTC date and time.
int64_t Utc(int y, int m, int d, int h = 0) {
    // Whole days since 1970 plus hours, in milliseconds. Dates before 1970 give negative values,
    // which the day count below relies on: 23:00 on 31 December 1969 is -3600000.
    return DateTime::DaysFromCivil(y, m, d) * DAY + h * HOUR;
}

// The two sides use different calendars on purpose. In the first row now is 10:00 local on 2 March
// and the last release falls on 2 March in UTC, so no new day is seen, although that release
// happened on the local evening of 1 March.
TEST(NewDayTest, TheLocalDayOfNowIsComparedWithTheUtcDayOfTheLastRelease) {
    struct Case {
        const char* name;
        DateTime now;
        int64_t last;
        bool newDay;
    };
    // The offset is in minutes, so UTC-5 is -300.
    const int est = -5 * 60;
    // 20:00 local on 1 March at UTC-5 is already 2 March in UTC.
    const int64_t marchFirstEvening = Utc(2023, 3, 2, 1);
    // The new year row goes from day 365 to day 1 and still counts as new, so comparing the day of
    // the year alone would not do. The row with the clock set back shows that a different day is
    // not enough either: an earlier one releases nothing.
    const Case cases[] = {
        {"next morning, local day 61 against UTC day 61", DateTime::FromUnixMillis(Utc(2023, 3, 2, 15), est),
         marchFirstEvening, false},
        {"third of March local", DateTime::FromUnixMillis(Utc(2023, 3, 3, 15), est), marchFirstEvening, true},
        {"same UTC day", DateTime::FromUnixMillis(Utc(2023, 3, 2, 23)), Utc(2023, 3, 2, 1), false},
        {"new year", DateTime::FromUnixMillis(Utc(2024, 1, 1, 9)), Utc(2023, 12, 31, 9), true},
        {"clock set back a day", DateTime::FromUnixMillis(Utc(2023, 3, 1, 9)), Utc(2023, 3, 2, 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newday::IsNewDay(c.now, c.last), c.newDay);
    }
}

// Two hours across midnight count as one day, while 22 hours within one date count as none. From
// noon on 28 February 2024 to midnight on 1 March is only 36 hours, but two dates on, because of
// the leap day.
TEST(NewDayTest, WholeDaysCountUtcDatesNotElapsedHours) {
    EXPECT_EQ(newday::WholeUtcDays(Utc(2024, 3, 1, 23), Utc(2024, 3, 2, 1)), 1);
    EXPECT_EQ(newday::WholeUtcDays(Utc(2024, 3, 1, 1), Utc(2024, 3, 1, 23)), 0);
    EXPECT_EQ(newday::WholeUtcDays(Utc(2024, 2, 28, 12), Utc(2024, 3, 1, 0)), 2);
    // Each time must be rounded down to its day, not towards zero: -1 hour belongs to day -1 and
    // +1 hour to day 0. Truncating would put both on day 0 and give 0.
    EXPECT_EQ(newday::WholeUtcDays(Utc(1969, 12, 31, 23), Utc(1970, 1, 1, 1)), 1);
}

// The catalogue with one picture per configured name, all hidden, and a configuration text.
class NewDayReleaseTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        OpenScene();
        dao->EnsureOpen();
    }

    // Stores a picture, hidden unless asked otherwise, with AccessFlag 2. Later checks for 2
    // therefore mean that a release left the flag alone.
    std::shared_ptr<Pic> Add(const std::string& name, bool visible = false, int64_t createdAt = 0) {
        auto p = std::make_shared<Pic>();
        p->Name = name;
        p->Category = std::string("daily");
        p->ImageUri = "test/" + name + ".png";
        p->Width = 20;
        p->Height = 20;
        p->Visible = visible;
        p->AccessFlag = 2;
        p->CreatedAt = createdAt;
        p->UpdatedAt = createdAt;
        dao->Insert(p);
        // Hands back the picture as looked up in the database, not the object that was filled in
        // above.
        return dao->FindByName(name);
    }

    // dailies: names, "*" in front for an internal one.
    static std::string Kind(const std::vector<std::string>& dailies, const std::vector<std::string>& sequence) {
        // Builds the JSON text of one kind. A daily "*pxin" becomes the name pxin with internal
        // set to true, and a sequence is a plain array of names. Names are pasted in unescaped, so
        // they must hold no quotes or backslashes.
        std::string d, s;
        for (const auto& n : dailies) {
            const bool internal = n[0] == '*';
            d += (d.empty() ? "" : ",") + std::string("{\"name\":\"") + n.substr(internal ? 1 : 0) +
                 "\",\"width\":20,\"height\":20,\"internal\":" + (internal ? "true" : "false") + "}";
        }
        for (const auto& n : sequence)
            s += (s.empty() ? "\"" : ",\"") + n + "\"";
        return "{\"daily\":[" + d + "],\"sequence\":[" + s + "]}";
    }
    static catalogue::Config2 Config(const std::string& pixels, const std::string& photos) {
        return catalogue::ReadConfig2("{\"pixels\":" + pixels + ",\"photos\":" + photos + "}");
    }

    // The last release time is passed in as an argument; several tests leave the stored
    // "lastUpdated" unset and still get releases counted from it. The result tells whether
    // anything was released.
    bool Run(const catalogue::Config2& config, int64_t at, int64_t last) {
        return NewDayRelease(*dao).UpdateDbNew(config, at, last);
    }

    std::shared_ptr<Pic> Get(const std::string& name) { return dao->FindByName(name); }
    // Keeps the order of the names asked for, not the order of release, and leaves out names
    // without a picture.
    std::vector<std::string> Visible(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& n : names)
            if (auto p = Get(n); p && p->Visible())
                out.push_back(n);
        return out;
    }
    const std::string empty = Kind({}, {});
};

// The periods seen here are 1 day for pixel dailies, 2 for photo dailies, 4 for the pixel sequence
// and 7 for the photo sequence. A list with no stored last name gives just one picture once its
// period has passed: after seven days px1 is out but px2 is still hidden. The internal pxin is
// skipped in every row.
TEST_F(NewDayReleaseTest, AFirstReleaseWaitsForItsPeriodFromTheLastReleaseDay) {
    struct Case {
        const char* name;
        int64_t daysAway;
        std::vector<std::string> released;
    };
    const Case cases[] = {
        {"same day", 0, {}},
        {"one day: the first pixel daily", 1, {"px1"}},
        {"two days: the first photo daily too", 2, {"px1", "ph1"}},
        {"four days: the pixel sequence starts", 4, {"px1", "seq1", "ph1"}},
        {"seven days: every list gives its first", 7, {"px1", "seq1", "ph1", "pseq1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a first release, so the scene is closed, its database file removed and
        // the stored names cleared before opening again. Otherwise the names remembered from the
        // row before would make the lists continue instead of start.
        CloseScene();
        fs::remove(dir / Dao::DATABASE_FILE);
        prefs->DeleteAll();
        OpenScene();
        for (const char* n : {"pxin", "px1", "px2", "seq1", "seq2", "ph1", "ph2", "pseq1", "pseq2"})
            Add(n);
        const auto config =
            Config(Kind({"*pxin", "px1", "px2"}, {"seq1", "seq2"}), Kind({"ph1", "ph2"}, {"pseq1", "pseq2"}));
        const int64_t last = T0;
        const int64_t at = T0 + c.daysAway * DAY;
        Utils::SetLong("lastUpdated", last);
        EXPECT_EQ(Run(config, at, last), !c.released.empty());
        EXPECT_EQ(Visible({"pxin", "px1", "px2", "seq1", "seq2", "ph1", "ph2", "pseq1", "pseq2"}), c.released);
        // Nothing released: nothing stored, so a later start on this day checks again.
        EXPECT_EQ(Utils::GetLong("lastUpdated", -1), c.released.empty() ? last : at);
        for (const auto& n : c.released) {
            EXPECT_TRUE(Get(n)->IsNew());
            // The lists do not shift each other's times: the first picture of each one gets
            // exactly the release time.
            EXPECT_EQ(Get(n)->CreatedAt(), at);
        }
    }
}

// Three days at one photo per two days give one release, so ph2 appears and ph3 stays hidden. The
// picture named in "lastDailyPhoto" goes from flag 0 to 1 unless it has a SnapshotPath, which is
// what counts as started here.
TEST_F(NewDayReleaseTest, DailyPhotosThreeDaysOnReleaseOneAndLockTheUnstartedPreviousOne) {
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        CloseScene();
        fs::remove(dir / Dao::DATABASE_FILE);
        prefs->DeleteAll();
        OpenScene();
        auto previous = Add("ph1", true, T0);
        previous->Update([&] {
            previous->AccessFlag = 0;
            if (started)
                previous->SnapshotPath = std::string("snap/ph1.png");
        });
        Add("ph2");
        Add("ph3");
        prefs->SetString("lastDailyPhoto", "ph1");
        const int64_t at = T0 + 3 * DAY;
        ASSERT_TRUE(Run(Config(empty, Kind({"ph1", "ph2", "ph3"}, {})), at, T0));
        EXPECT_EQ(Visible({"ph2", "ph3"}), std::vector<std::string>{"ph2"});
        EXPECT_EQ(Get("ph2")->AccessFlag(), 0);
        EXPECT_EQ(Get("ph1")->AccessFlag(), started ? 0 : 1);
        EXPECT_EQ(prefs->GetString("lastDailyPhoto"), "ph2");
        // Stamped with the device's clock, not the server's.
        EXPECT_EQ(Get("ph2")->UpdatedAt(), now);
    }
}

// With a stored last name, pixel dailies catch up at one per day: five days and seven hours
// release d1 to d5, and the spare hours do not bring d6.
TEST_F(NewDayReleaseTest, FiveDaysAwayReleaseFivePixelDailiesInOrderAndLockNoOlderOne) {
    std::vector<std::string> names;
    Add("d0", true, T0);
    for (int i = 1; i <= 6; ++i) {
        names.push_back("d" + std::to_string(i));
        Add(names.back());
    }
    prefs->SetString("lastDailyPixel", "d0");
    // d0 already has its picture, so it joins the configured names only after the loop has added
    // the others. It must be listed for the release to continue after it.
    names.insert(names.begin(), "d0");
    const int64_t at = T0 + 5 * DAY + 7 * HOUR;
    ASSERT_TRUE(Run(Config(Kind(names, {}), empty), at, T0));
    for (int i = 1; i <= 5; ++i) {
        auto p = Get("d" + std::to_string(i));
        EXPECT_TRUE(p->Visible() && p->IsNew());
        // Pictures of one batch are a millisecond apart, d1 at the release time and d5 four later,
        // so sorting by CreatedAt keeps the list order.
        EXPECT_EQ(p->CreatedAt(), at + i - 1);
        EXPECT_EQ(p->AccessFlag(), 0);
    }
    EXPECT_FALSE(Get("d6")->Visible());
    // Unlike the single photo release above, a batch of several leaves the previous daily's flag
    // as it was.
    EXPECT_EQ(Get("d0")->AccessFlag(), 2);
    EXPECT_EQ(prefs->GetString("lastDailyPixel"), "d5");
}

// Sequence releases leave AccessFlag at 2, both on the new picture and on the one before it, where
// dailies set the new one to 0.
TEST_F(NewDayReleaseTest, TheSequenceKeepsItsPicturesFlagAndStopsAtItsEnd) {
    Add("s1", true, T0);
    Add("s2");
    prefs->SetString("lastThemePixel", "s1");
    const auto config = Config(Kind({}, {"s1", "s2"}), empty);
    // Twelve days give three releases; only one name is left.
    ASSERT_TRUE(Run(config, T0 + 12 * DAY, T0));
    EXPECT_TRUE(Get("s2")->Visible());
    EXPECT_EQ(Get("s2")->AccessFlag(), 2);
    EXPECT_EQ(Get("s1")->AccessFlag(), 2);
    EXPECT_EQ(prefs->GetString("lastThemePixel"), "s2");

    // Exhausted: later days release nothing and keep the last name.
    const int64_t stored = Utils::GetLong("lastUpdated", -1);
    // 28 more days would be due seven pictures, but s2 was the last name, so the call reports
    // false and stores nothing.
    EXPECT_FALSE(Run(config, T0 + 40 * DAY, T0 + 12 * DAY));
    EXPECT_EQ(prefs->GetString("lastThemePixel"), "s2");
    EXPECT_EQ(Utils::GetLong("lastUpdated", -1), stored);
}

// A missing name uses up no release: with a0 stored and two days gone, "gone" is passed over and
// both b and c come out, leaving d hidden. The stored name is the last one really released, so in
// the third row the daily stays at a0 while the sequence moves on to s1.
TEST_F(NewDayReleaseTest, AConfiguredNameWithoutAPictureIsPassedOverAndNeverStored) {
    struct Case {
        const char* name;
        std::vector<std::string> dailies, sequence;
        const char* lastDaily;  // "" for a first release
        int64_t days;
        std::vector<std::string> released;
        const char* storedDaily;
        const char* storedSequence;
    };
    const Case cases[] = {
        {"a first release takes the next name", {"gone", "b", "c"}, {}, "", 1, {"b"}, "b", ""},
        {"a gap does not count", {"a0", "gone", "b", "c", "d"}, {}, "a0", 2, {"b", "c"}, "c", ""},
        {"later lists still release", {"a0", "gone"}, {"gone", "s1"}, "a0", 4, {"s1"}, "a0", "s1"},
        {"nothing but missing names", {"a0", "gone"}, {}, "a0", 3, {}, "a0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseScene();
        fs::remove(dir / Dao::DATABASE_FILE);
        prefs->DeleteAll();
        OpenScene();
        Add("a0", true, T0);
        for (const char* n : {"b", "c", "d", "s1"})
            Add(n);
        // For a first release the preference is left unset altogether.
        if (*c.lastDaily)
            prefs->SetString("lastDailyPixel", c.lastDaily);
        // Must exist before the run, since the check at the end expects the missing name to have
        // been logged in every row, even those that release something.
        glint::LogCapture log;
        const int64_t at = T0 + c.days * DAY;
        EXPECT_EQ(Run(Config(Kind(c.dailies, c.sequence), empty), at, T0), !c.released.empty());
        EXPECT_EQ(Visible({"b", "c", "d", "s1"}), c.released);
        EXPECT_EQ(prefs->GetString("lastDailyPixel"), c.storedDaily);
        EXPECT_EQ(prefs->GetString("lastThemePixel"), c.storedSequence);
        EXPECT_EQ(Utils::GetLong("lastUpdated", -1), c.released.empty() ? -1 : at);
        EXPECT_TRUE(log.Contains("gone"));
    }
}

TEST_F(NewDayReleaseTest, EmptyListsReleaseNothingAndAreNoError) {
    Add("px1");
    // The shipped photo lists are empty; the pixel lists still release.
    EXPECT_TRUE(Run(Config(Kind({"px1"}, {}), empty), T0 + 30 * DAY, T0));
    EXPECT_TRUE(Get("px1")->Visible());
    EXPECT_EQ(prefs->GetString("lastDailyPhoto"), "");
    // Every list empty, or a kind left out: nothing released and nothing stored.
    for (const char* text :
         {"{\"pixels\":{\"daily\":[],\"sequence\":[]},\"photos\":{\"daily\":[],\"sequence\":[]}}", "{\"pixels\":{}}"}) {
        SCOPED_TRACE(text);
        // The run above stored its own release time, so the value is put back to T0 before
        // checking that it stays unchanged.
        Utils::SetLong("lastUpdated", T0);
        EXPECT_FALSE(NewDayRelease(*dao).UpdateDbNew(catalogue::ReadConfig2(text), T0 + 30 * DAY, T0));
        EXPECT_EQ(Utils::GetLong("lastUpdated", -1), T0);
    }
}

// The old catalogue: one "recommend" picture and others up to two per day.
class OldReleaseTest : public NewDayReleaseTest {
protected:
    std::shared_ptr<Pic> AddOld(const std::string& name, const std::string& category, int random, bool photo = false) {
        auto p = Add(name);
        p->Update([&] {
            p->Category = category;
            p->Random = random;
            p->IsPhoto = photo;
        });
        return p;
    }
    // Hides the inherited three-argument Run within this fixture. Every draw returns the same
    // number, which makes the flag of a released picture predictable.
    void Run(float random = 0.f) {
        NewDayRelease(*dao).UpdateDbOld(T0 + DAY, [random] { return random; });
    }
};

// Within each group the highest Random wins: r_high with 9 over 1, o_high with 20 over 1. The old
// mark is cleared by the same run, which also stamps that picture's UpdatedAt.
TEST_F(OldReleaseTest, ADayReleasesTheTopRecommendAndOneOtherAndClearsYesterdaysMark) {
    auto yesterday = Add("yesterday", true, T0);
    yesterday->Update([&] { yesterday->IsNew = true; });
    AddOld("r_low", "recommend", 1);
    AddOld("r_high", "recommend", 9);
    AddOld("o_low", "animal", 1);
    AddOld("o_high", "animal", 20);
    Run(0.5f);
    EXPECT_FALSE(Get("yesterday")->IsNew());
    EXPECT_EQ(Get("yesterday")->UpdatedAt(), T0 + DAY);
    EXPECT_EQ(Visible({"r_low", "r_high", "o_low", "o_high"}), (std::vector<std::string>{"r_high", "o_high"}));
    for (const char* n : {"r_high", "o_high"}) {
        EXPECT_TRUE(Get(n)->IsNew());
        EXPECT_EQ(Get(n)->CreatedAt(), T0 + DAY);
        EXPECT_EQ(Get(n)->UpdatedAt(), T0 + DAY);
        // A draw of 0.5 or less asks for a video.
        EXPECT_EQ(Get(n)->AccessFlag(), 1);
    }
    // No count was stored by this test, yet one recommend release leaves 41, so a missing count
    // does not start from zero.
    EXPECT_EQ(prefs->GetInt("recommends"), 41);
    EXPECT_EQ(prefs->GetInt("larges"), 20);
    EXPECT_EQ(prefs->GetInt("firstWeekDay"), 0);
    EXPECT_EQ(Utils::GetLong("lastUpdated", -1), T0 + DAY);
}

// No recommend picture exists here, so both places go to the others by falling Random: o1 with 3
// and o2 with 2, while o3 with 1 waits. The draw of 0.9 is above 0.5, which gives o1 flag 0.
TEST_F(OldReleaseTest, AfterTheLastRecommendTwoOthersComeAndTheCountStops) {
    prefs->SetInt("recommends", 120);
    AddOld("o1", "animal", 3);
    AddOld("o2", "animal", 2, true);
    AddOld("o3", "animal", 1);
    Run(0.9f);
    EXPECT_EQ(prefs->GetInt("recommends"), newday::TOTAL_RECOMMEND);
    EXPECT_EQ(Visible({"o1", "o2", "o3"}), (std::vector<std::string>{"o1", "o2"}));
    EXPECT_EQ(Get("o1")->AccessFlag(), 0);
    // A photo keeps its flag.
    EXPECT_EQ(Get("o2")->AccessFlag(), 2);
}

// The stored count decides, not what is left in the catalogue: r stays hidden despite its higher
// Random, and the count does not go past the total.
TEST_F(OldReleaseTest, AtTheRecommendTotalNoRecommendIsReleasedEvenWhenOneIsLeft) {
    prefs->SetInt("recommends", newday::TOTAL_RECOMMEND);
    AddOld("r", "recommend", 9);
    AddOld("o", "animal", 1);
    Run();
    // The next pictures are taken before the recommend ones are left out.
    EXPECT_EQ(Visible({"r", "o"}), std::vector<std::string>{"o"});
    EXPECT_EQ(prefs->GetInt("recommends"), newday::TOTAL_RECOMMEND);
}

}  // namespace
}  // namespace glintwork::testing
