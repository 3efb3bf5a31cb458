/*
 * Turns play and ad occurrences into attribution tokens. The constructor builds the milestone
 * tables and loads earlier counts, so counting continues across launches. A typical Track method
 * raises its stored count, sends a fixed token, then looks the new count up in its table. Revenue
 * works differently: a running total is compared with ascending thresholds in three windows since
 * install, and a remembered row index per window keeps a row from being sent twice.
 */
#include "core/sdk/AdjustEventTracker.h"

#include "core/Utils.h"

#include "engine/core/Preferences.h"

#include <fmt/format.h>

#include <algorithm>

namespace glintwork {

using glint::Preferences;

namespace {

// A milestone table whose token for count n is prefix followed by n in four digits.
std::map<int, std::string> Milestones(const char* prefix, std::initializer_list<int> counts) {
    std::map<int, std::string> m;
    for (int n : counts)
        m[n] = fmt::format("{}{:04d}", prefix, n);
    return m;
}

// Tokens are numbered by row from zero, so the second 24-hour row is "r24_01". Thresholds must be
// given in ascending order, because TrackRevenue takes the last row reached as the highest one.
std::vector<AdjustEventTracker::RevenueRow> RevenueRows(const char* prefix, std::initializer_list<double> thresholds) {
    std::vector<AdjustEventTracker::RevenueRow> rows;
    int i = 0;
    for (double t : thresholds)
        rows.emplace_back(t, fmt::format("{}{:02d}", prefix, i++));
    return rows;
}

std::string RevenueIndexKey(int window) {
    return fmt::format("lastRevenueIdxes{}", window);
}

}  // namespace

AdjustEventTracker::AdjustEventTracker(Sender sender) : eventSender(std::move(sender)) {
    showGameMap = Milestones("sg", {4, 5, 10, 20});
    completeMap = Milestones("cp", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    adMap = Milestones("rv", {1, 2, 3, 4, 5, 6, 7, 8, 9, 12});
    partMap = Milestones("pt", {7, 8, 9, 10, 12, 15, 20, 25});
    progressRewardMap = Milestones("pr", {3, 4, 5, 10});
    for (int i = 0; i < 6; ++i)
        interstitialArr[i] = fmt::format("is{:04d}", i + 1);
    revenue24 = RevenueRows("r24_", {0.003, 0.02, 0.03});
    revenue48 = RevenueRows("r48_", {0.006, 0.007, 0.008, 0.01, 0.02, 0.03});
    revenue168 = RevenueRows("r7d_", {0.007, 0.009, 0.01, 0.02, 0.07, 0.08, 0.09, 0.1});
    // These pointers refer to this object's own members, so they hold only while it stays in
    // place; the deleted copy operations protect that.
    revenueEvents = {&revenue24, &revenue48, &revenue168};

    auto& p = Preferences::Current();
    showGameCount = p.GetInt("showGameCount", 0);
    completeCount = p.GetInt("completeCount", 0);
    videoCount = p.GetInt("videoCount", 0);
    interstitialCount = p.GetInt("interstitialCount", 0);
    progressRewardCount = p.GetInt("progressRewardCount", 0);
    totalRevenue = p.GetFloat("totalRevenue", 0.f);
    for (int i = 0; i < 3; ++i)
        lastRevenueIdxes[i] = p.GetInt(RevenueIndexKey(i), -1);
}

void AdjustEventTracker::Send(const std::string& token) const {
    // Calling an empty std::function throws, so a tracker built without a sender just counts.
    if (eventSender)
        eventSender(token);
}

// Only an exact match sends: with showGameMap, count 5 sends "sg0005" and count 6 sends nothing.
void AdjustEventTracker::SendMilestone(const std::map<int, std::string>& table, int count) const {
    if (auto it = table.find(count); it != table.end())
        Send(it->second);
}

int AdjustEventTracker::Raise(int& counter, const char* key) {
    ++counter;
    Preferences::Current().SetInt(key, counter);
    return counter;
}

void AdjustEventTracker::TrackGameShow() {
    int n = Raise(showGameCount, "showGameCount");
    Send(AdjustTokens::GAME_SHOW);
    SendMilestone(showGameMap, n);
}

void AdjustEventTracker::TrackGameClear() {
    int n = Raise(completeCount, "completeCount");
    Send(AdjustTokens::GAME_CLEAR);
    SendMilestone(completeMap, n);
}

void AdjustEventTracker::TrackVideoStart() {
    Send(AdjustTokens::VIDEO_START);
}

void AdjustEventTracker::TrackVideoShow() {
    Send(AdjustTokens::AD_SHOW);
}

void AdjustEventTracker::TrackInterstitialShow() {
    Send(AdjustTokens::INTERSTITIAL_SHOW);
    // The count is read before it is raised, so it serves as a zero-based index: the first show
    // finds 0 and sends "is0001". From the seventh show on, only the fixed token goes out.
    if (interstitialCount >= 0 && interstitialCount < 6)
        Send(interstitialArr[interstitialCount]);
    Raise(interstitialCount, "interstitialCount");
}

void AdjustEventTracker::TrackVideoComplete() {
    int n = Raise(videoCount, "videoCount");
    Send(AdjustTokens::VIDEO_COMPLETE);
    SendMilestone(adMap, n);
}

void AdjustEventTracker::TrackCompletePart(int count) {
    SendMilestone(partMap, count);
}

void AdjustEventTracker::TrackProgressReward() {
    int n = Raise(progressRewardCount, "progressRewardCount");
    SendMilestone(progressRewardMap, n);
}

void AdjustEventTracker::TrackRevenue(double revenue) {
    auto& p = Preferences::Current();
    totalRevenue += revenue;
    p.SetFloat("totalRevenue", static_cast<float>(totalRevenue));
    int64_t h = Utils::GetElapseHourSinceInstall();
    for (int i = 0; i < 3; ++i) {
        // The last hour is included: at hour 24 the first window still counts, at hour 25 it is
        // skipped. The total itself keeps growing in either case.
        if (h > REVENUE_WINDOW_HOURS[i])
            continue;
        const auto& rows = *revenueEvents[i];
        int b = -1;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            if (rows[r].first <= totalRevenue)
                b = r;
        // One payment can cross several rows, and each crossed row is sent. With nothing sent
        // before and a total of 0.025, the 24-hour window gets b = 1 and sends "r24_00" and
        // "r24_01"; a later total of 0.03 sends only "r24_02".
        if (lastRevenueIdxes[i] >= b)
            continue;
        // A stored index below -1 (a damaged store) counts as none sent.
        for (int r = std::max(lastRevenueIdxes[i] + 1, 0); r <= b; ++r)
            Send(rows[r].second);
        lastRevenueIdxes[i] = b;
        p.SetInt(RevenueIndexKey(i), b);
    }
    p.Save();
}

}  // namespace glintwork
