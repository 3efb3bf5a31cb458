/*
 * Checks which tokens the tracker passes to its send callback for each call, and which counters
 * and revenue progress it leaves in the preferences. Each tracker gets a callback that appends to
 * one shared vector, and a helper empties that vector, runs one call and returns what arrived, so
 * an expectation covers that call alone. Expected tokens are read from the tracker's own tables,
 * so the tests pin order, thresholds and counts rather than token text. Saved state is loaded when
 * a tracker is built, which is why a second one can stand in for a restart.
 */
#include "SdkTestSupport.h"

#include "core/sdk/AdjustEventTracker.h"

#include <set>

namespace glintwork::sdktest {
namespace {

class AdjustEventTrackerTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        Utils::EnsureSetupInstallTime();
    }
    // The callback captures the fixture, so a tracker must not outlive it. Two trackers made in
    // one test append to the same vector.
    std::unique_ptr<AdjustEventTracker> Make() {
        return std::make_unique<AdjustEventTracker>([this](const std::string& t) { sent.push_back(t); });
    }
    // The tokens sent by one call.
    template <class F>
    std::vector<std::string> Tokens(F&& call) {
        sent.clear();
        call();
        return sent;
    }
    std::vector<std::string> sent;
};

TEST_F(AdjustEventTrackerTest, TokensAreSixCharactersAndAllDifferent) {
    auto t = Make();
    std::set<std::string> all = {AdjustTokens::GAME_SHOW,         AdjustTokens::GAME_CLEAR,
                                 AdjustTokens::VIDEO_START,       AdjustTokens::AD_SHOW,
                                 AdjustTokens::INTERSTITIAL_SHOW, AdjustTokens::VIDEO_COMPLETE};
    // Starting from the set's size means two equal constants among these six would already pull
    // the count below 65.
    size_t count = all.size();
    for (auto* table : {&t->showGameMap, &t->completeMap, &t->adMap, &t->partMap, &t->progressRewardMap})
        for (auto& [n, token] : *table) {
            all.insert(token);
            ++count;
        }
    for (auto& token : t->interstitialArr) {
        all.insert(token);
        ++count;
    }
    for (auto* rows : t->revenueEvents)
        for (auto& [threshold, token] : *rows) {
            all.insert(token);
            ++count;
        }
    // The count rises once per table entry while the set drops repeats, so a token used twice in
    // the tables would give 65 here and 64 below.
    EXPECT_EQ(count, 65u);
    EXPECT_EQ(all.size(), 65u);
    for (auto& token : all)
        EXPECT_EQ(token.size(), 6u) << token;
}

TEST_F(AdjustEventTrackerTest, EachCountSendsItsTokenThenItsMilestoneOnlyWhenReached) {
    auto t = Make();
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* everyCall;  // nullptr: none
        // Points into the tracker's own map, so the cases are valid only while that tracker lives.
        const std::map<int, std::string>* milestones;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"pictures shown", [&] { t->TrackGameShow(); }, AdjustTokens::GAME_SHOW, &t->showGameMap, "showGameCount"},
        {"pictures completed", [&] { t->TrackGameClear(); }, AdjustTokens::GAME_CLEAR, &t->completeMap,
         "completeCount"},
        {"videos completed", [&] { t->TrackVideoComplete(); }, AdjustTokens::VIDEO_COMPLETE, &t->adMap, "videoCount"},
        {"progress rewards", [&] { t->TrackProgressReward(); }, nullptr, &t->progressRewardMap, "progressRewardCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters start from zero, so call n brings the count to n. On a milestone the
        // general token must come first; progress rewards have no general token, so their calls
        // between milestones must send nothing.
        for (int n = 1; n <= 25; ++n) {
            std::vector<std::string> expected;
            if (c.everyCall)
                expected.push_back(c.everyCall);
            if (auto it = c.milestones->find(n); it != c.milestones->end())
                expected.push_back(it->second);
            EXPECT_EQ(Tokens(c.call), expected) << "call " << n;
        }
        EXPECT_EQ(prefs.GetInt(c.key), 25);
    }
    EXPECT_EQ(Tokens([&] { t->TrackVideoStart(); }), std::vector<std::string>{AdjustTokens::VIDEO_START});
    EXPECT_EQ(Tokens([&] { t->TrackVideoShow(); }), std::vector<std::string>{AdjustTokens::AD_SHOW});
    // Parts carry their own count: the same count sends its milestone again.
    EXPECT_EQ(Tokens([&] { t->TrackCompletePart(7); }), std::vector<std::string>{t->partMap.at(7)});
    EXPECT_EQ(Tokens([&] { t->TrackCompletePart(7); }), std::vector<std::string>{t->partMap.at(7)});
    EXPECT_TRUE(Tokens([&] { t->TrackCompletePart(11); }).empty());
}

TEST_F(AdjustEventTrackerTest, TheFirstSixInterstitialsSendTheirOwnTokens) {
    auto t = Make();
    for (int n = 1; n <= 7; ++n) {
        auto tokens = Tokens([&] { t->TrackInterstitialShow(); });
        // The array is indexed from zero: show 1 takes element 0 and show 6 takes element 5. Show
        // 7 has no token of its own, yet the counter still rises to 7.
        if (n <= 6)
            EXPECT_EQ(tokens, (std::vector<std::string>{AdjustTokens::INTERSTITIAL_SHOW, t->interstitialArr[n - 1]}));
        else
            EXPECT_EQ(tokens, std::vector<std::string>{AdjustTokens::INTERSTITIAL_SHOW});
    }
    EXPECT_EQ(t->GetInterstitialCount(), 7);
    EXPECT_EQ(prefs.GetInt("interstitialCount"), 7);
}

TEST_F(AdjustEventTrackerTest, CountsSurviveARestart) {
    // Stored before the tracker is built, because that is when the count is loaded. The three
    // calls then make 10, 11 and 12, and only 12 is a milestone.
    prefs.SetInt("videoCount", 9);
    auto t = Make();
    EXPECT_EQ(Tokens([&] { t->TrackVideoComplete(); }), std::vector<std::string>{AdjustTokens::VIDEO_COMPLETE});
    EXPECT_EQ(Tokens([&] { t->TrackVideoComplete(); }), std::vector<std::string>{AdjustTokens::VIDEO_COMPLETE});
    EXPECT_EQ(Tokens([&] { t->TrackVideoComplete(); }),
              (std::vector<std::string>{AdjustTokens::VIDEO_COMPLETE, t->adMap.at(12)}));
    auto again = Make();
    EXPECT_EQ(again->videoCount, 12);
}

TEST_F(AdjustEventTrackerTest, RevenueSendsEachRowOfAnOpenWindowOnceLowestFirst) {
    auto t = Make();
    // Both ends are included: rows(0, 0, 1) gives the tokens of rows 0 and 1 in window 0.
    auto rows = [&](int window, int from, int to) {
        std::vector<std::string> out;
        for (int r = from; r <= to; ++r)
            out.push_back((*t->revenueEvents[window])[r].second);
        return out;
    };
    auto concat = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    wallMillis += 30 * 60 * 1000;  // half an hour after install
    EXPECT_EQ(Tokens([&] { t->TrackRevenue(0.025); }), concat({rows(0, 0, 1), rows(1, 0, 4), rows(2, 0, 3)}));
    EXPECT_FALSE(prefs.dirty());  // saved
    // The total is now 0.035, which newly reaches row 2 of window 0 and row 5 of window 1. Window
    // 2 gains nothing and earlier rows are not sent again.
    EXPECT_EQ(Tokens([&] { t->TrackRevenue(0.01); }), concat({rows(0, 2, 2), rows(1, 5, 5)}));
    EXPECT_TRUE(Tokens([&] { t->TrackRevenue(0.001); }).empty());
    EXPECT_FLOAT_EQ(prefs.GetFloat("totalRevenue"), 0.036f);
    // What is stored is the index of the last row sent, not a number of rows: 2 means rows 0 to 2
    // are done.
    EXPECT_EQ(prefs.GetInt("lastRevenueIdxes0"), 2);
    EXPECT_EQ(prefs.GetInt("lastRevenueIdxes1"), 5);
    EXPECT_EQ(prefs.GetInt("lastRevenueIdxes2"), 3);

    // A restart remembers what was sent.
    auto again = Make();
    EXPECT_NEAR(again->totalRevenue, 0.036, 1e-6);
    EXPECT_EQ(again->lastRevenueIdxes, (std::array<int, 3>{2, 5, 3}));
}

TEST_F(AdjustEventTrackerTest, RevenueWindowsCloseAfterTheirHours) {
    struct Case {
        int64_t hours;
        std::vector<int> openWindows;
    };
    // 0.0075 reaches row 0 of the 24-hour window, rows 0 and 1 of the 48-hour, row 0 of the week.
    const std::array<int, 3> lastRow = {0, 1, 0};
    const int64_t install = wallMillis;
    // The limits are inclusive in whole hours: 24 h 59 min counts as 24 and the first window is
    // still open, while 25 closes it.
    for (const auto& c : std::vector<Case>{{24, {0, 1, 2}}, {25, {1, 2}}, {48, {1, 2}}, {49, {2}}, {169, {}}}) {
        SCOPED_TRACE(c.hours);
        wallMillis = install + c.hours * 3600000 + 59 * 60 * 1000;  // part hours are dropped
        // Saved rows and total are removed before the tracker is built, otherwise it would load
        // the previous case's progress and hold back the tokens expected here.
        for (int i = 0; i < 3; ++i)
            prefs.DeleteKey("lastRevenueIdxes" + std::to_string(i));
        prefs.DeleteKey("totalRevenue");
        auto t = Make();
        std::vector<std::string> expected;
        for (int w : c.openWindows)
            for (int r = 0; r <= lastRow[w]; ++r)
                expected.push_back((*t->revenueEvents[w])[r].second);
        EXPECT_EQ(Tokens([&] { t->TrackRevenue(0.0075); }), expected);
        // The total grows even when no window is open, as in the 169-hour case.
        EXPECT_NEAR(t->totalRevenue, 0.0075, 1e-9);
    }
}

}  // namespace
}  // namespace glintwork::sdktest
