#pragma once
// The achievements: levelled goals counting finished pictures per category, props used, albums
// bought and days played. A level reached becomes an unclaimed reward (kept across restarts, the
// home page's badge on) and its dialog opens 0.2 s later; the achievement page lists the
// rewards first and can open them again.
//
//   BuildAchievements(canvas);              // with the other dialogs
//   AchievementManager::instance->UseProp();

#include "economy/AchievementRules.h"

#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork {

class Pic;

class AchievementManager : public glint::Component, public IAchievementEntry {
public:
    using Task = AchievementTask;
    using TaskPtr = std::shared_ptr<Task>;

    static inline glint::Ref<AchievementManager> instance;
    // Where the badge state goes; null: the home page's achievement badge.
    static inline std::function<void(bool on)> newBadge;

    // The configuration text (assets/config/achievements.json by default).
    std::string config;
    AchievementRules rules;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // True when a reward dialog will open for it.
    bool CompletePic(const std::shared_ptr<Pic>& pic, bool justUseTool);
    void UseProp();
    void BuyTheme() override;
    void CheckNewDay(int64_t serverTimeMs) override;
    std::vector<std::shared_ptr<IAchievementTask>> GetTasks() override;
    glint::GameObject* MakeCell(glint::GameObject* content) override;
    void BindCell(glint::GameObject* cell, const std::shared_ptr<IAchievementTask>& task) override;
    float CellHeight() const override;

    bool IsPending(const Task& task) const { return rules.IsPending(task); }
    void RemovePending(Task& task);
    // Claims an unclaimed reward: credit runs with the reward already out of the pending set, so
    // its save (the wallet's) carries both. False, and no credit, when it was not pending.
    bool Claim(Task& task, const std::function<void()>& credit);
    int GetActiveDays() const;
    void UpdateNewBadgeState();

    static std::string ReadConfig();

private:
    // Reports the levels the rules made pending and opens their dialog 0.2 s later.
    bool ShowRewards(const std::vector<TaskPtr>& tasks);
};

// The reward dialog on canvas and the service beside it, with the shipped configuration.
AchievementManager* BuildAchievements(glint::GameObject* canvas);
AchievementManager* BuildAchievementManager(glint::GameObject* parent);
AchievementManager* BuildAchievementManager(glint::GameObject* parent, std::string config);

}  // namespace glintwork
