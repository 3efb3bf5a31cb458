#pragma once
// Attribution milestones: every tracked occurrence sends its fixed token, and a running count
// reaching one of its milestones sends that milestone's token too. Counts and the revenue
// state live in the preference store for the life of the install. Nothing is sent here: every
// token goes to the sender given at construction (the analytics front passes the device
// bridge's attribution end point). Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glintwork {

// The attribution tokens: six characters each, ours to choose.
namespace AdjustTokens {
inline constexpr const char* GAME_SHOW = "pcshow";
inline constexpr const char* GAME_CLEAR = "pcdone";
inline constexpr const char* VIDEO_START = "rvcall";
inline constexpr const char* AD_SHOW = "adshow";
inline constexpr const char* INTERSTITIAL_SHOW = "iscall";
inline constexpr const char* VIDEO_COMPLETE = "rvdone";
}  // namespace AdjustTokens

class AdjustEventTracker {
public:
    using Sender = std::function<void(const std::string& token)>;
    using RevenueRow = std::pair<double, std::string>;

    static constexpr std::array<int64_t, 3> REVENUE_WINDOW_HOURS = {24, 48, 168};

    // Builds the tables and reads the stored counts.
    explicit AdjustEventTracker(Sender eventSender);

    void TrackGameShow();
    // A picture completed for the first time.
    void TrackGameClear();
    void TrackVideoStart();
    // The SDK showed an advertisement of any type.
    void TrackVideoShow();
    void TrackInterstitialShow();
    void TrackVideoComplete();
    // count: distinct picture parts finished so far.
    void TrackCompletePart(int count);
    void TrackProgressReward();
    // One impression's revenue (the ad's eCPM); saves the preference store.
    void TrackRevenue(double revenue);
    int GetInterstitialCount() const { return interstitialCount; }

    Sender eventSender;
    int showGameCount = 0;
    int completeCount = 0;
    int videoCount = 0;
    int interstitialCount = 0;
    int progressRewardCount = 0;
    std::map<int, std::string> showGameMap, completeMap, adMap, partMap, progressRewardMap;
    std::array<std::string, 6> interstitialArr;
    std::vector<RevenueRow> revenue24, revenue48, revenue168;
    std::array<const std::vector<RevenueRow>*, 3> revenueEvents{};
    double totalRevenue = 0;
    std::array<int, 3> lastRevenueIdxes{-1, -1, -1};

    AdjustEventTracker(const AdjustEventTracker&) = delete;
    AdjustEventTracker& operator=(const AdjustEventTracker&) = delete;

private:
    void Send(const std::string& token) const;
    void SendMilestone(const std::map<int, std::string>& table, int count) const;
    static int Raise(int& counter, const char* key);
};

}  // namespace glintwork
