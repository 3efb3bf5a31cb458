#pragma once
// The rules of the achievements without any screen: the levelled goals read from their
// configuration, the counters and the unclaimed rewards in the preference store, and what each
// event counts. AchievementManager puts the dialogs and the home badge around it.
//
//   AchievementRules rules;
//   rules.LoadConfig(text);                 // throws std::runtime_error on a malformed list
//   rules.Load();                           // counters and pending rewards of the store
//   for (auto& task : rules.CompletePic("animal", false)) { /* show its reward */ }

#include "shell/ShellNeighbours.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glintwork {

// One level of one goal.
class AchievementTask : public IAchievementTask {
public:
    std::string type;
    std::string badageName;
    std::string picCategory;
    int level = 1;
    int count = 0;
    int coins = 0;
    int currentCount = 0;
    bool pending = false;

    double percent() const { return count != 0 ? static_cast<double>(currentCount) / count : 0.0; }
    // "Assets/UI/v3/achievement/badge/ic_{stem}_{level}.png" of the highest level reached (the
    // first before any).
    std::string BadgeUri() const;
    // The phrase keys of the title and the detail; the texts put count where "{0}" stands.
    std::string TitleKey() const;
    std::string DetailKey() const { return TitleKey() + "_detail"; }
    std::string Title() const;
    std::string DetailContent() const;
    // "{type}-{level}", the member of the pending set.
    std::string PendingKey() const;
};

class AchievementRules {
public:
    using TaskPtr = std::shared_ptr<AchievementTask>;

    static constexpr std::array<const char*, 8> PIC_CATEGORIES{"daily",  "animal",   "flower", "food",
                                                               "people", "festival", "fun",    "fashion"};
    static constexpr std::array<const char*, 8> PIC_BADGE_NAMES{"freelance",    "zoologist",  "florist",  "chef",
                                                                "photographer", "party king", "optimist", "fashion"};
    static constexpr const char* PENDING_KEY = "achieve_pending_rewards";
    static constexpr const char* LAST_DAY_KEY = "achieve_last_day";
    static constexpr int64_t DAY_MS = 86400000;

    // The goals in configuration order, "pic" expanded in the categories' order.
    std::vector<std::pair<std::string, std::vector<TaskPtr>>> data;
    // Goal key -> counter.
    std::map<std::string, int> countDict;
    // Unclaimed rewards, in the order they were reached.
    std::vector<std::string> pendingRewards;

    // Replaces the goals. Throws std::runtime_error on anything but a list of goals with integer
    // levels; the goals are left empty then.
    void LoadConfig(const std::string& json);
    // The counters and the pending set from the preference store.
    void Load();

    static std::string CountKey(const std::string& type) { return "achieve_" + type + "_count"; }
    // The category a finished picture counts for ("" for none of the goals').
    static std::string CategoryOf(bool isStitch, const std::string& themeCategory, bool isPhoto);

    const std::vector<TaskPtr>* Goal(const std::string& type) const;
    // The level whose target the counter equals (its currentCount filled in), or null.
    TaskPtr ReachedLevel(const std::string& type) const;
    void IncreaseCount(const std::string& type, bool save);
    bool IsPending(const AchievementTask& task) const;
    // Both store the set and save only when it changed; they answer whether it did.
    bool AddPending(const TaskPtr& task);
    // save false leaves the store to the caller's next save (a claim's credit).
    bool RemovePending(AchievementTask& task, bool save = true);

    // Each answers the levels it made pending (their rewards to show), in showing order.
    std::vector<TaskPtr> CompletePic(const std::string& category, bool justUseTool);
    std::vector<TaskPtr> UseProp();
    std::vector<TaskPtr> BuyTheme();
    // A start-up at serverMs: counts "runner" when its UTC date is after the last counted one.
    std::vector<TaskPtr> CheckNewDay(int64_t serverMs);

    // What the achievement page lists: the pending rewards first (the latest first), then each
    // goal's next level (its last one once passed), the nearest to done first.
    std::vector<TaskPtr> GetTasks();

private:
    std::vector<TaskPtr> CheckReward(const std::string& type);
    void StorePending(bool save = true);
};

}  // namespace glintwork
