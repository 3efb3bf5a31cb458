/*
 * Connects the achievement rules to the game: events such as a finished picture or a used prop go
 * to rules, and the levels it returns reach ShowRewards, which tracks them, refreshes the badge
 * and schedules the dialog. OnCreated must run first, because it loads the counters and goals the
 * events depend on. Claim takes a reward out of the pending set and credits it, and the badge
 * follows whether that set is empty.
 */
#include "economy/AchievementManager.h"

#include "economy/CellAchievement.h"
#include "economy/ModalAchievement.h"

#include "shell/HomeScene.h"
#include "shell/SceneManager.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "data/Pic.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Routine.h"

#include <stdexcept>

namespace glintwork {

using glint::GameObject;
using glint::Log;

std::string AchievementManager::ReadConfig() {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/config/achievements.json";
    std::optional<std::string> text = glint::ReadTextFile(path);
    if (!text)
        Log::ErrorF("achievements: {} cannot be read; no goals", path);
    // An empty list is valid configuration, so LoadConfig accepts it and the manager runs without
    // goals.
    return text.value_or("[]");
}

void AchievementManager::OnCreated() {
    instance = glint::Ref<AchievementManager>(this);
    rules.Load();
    try {
        rules.LoadConfig(config);
    } catch (const std::exception& e) {
        Log::ErrorF("achievements: the configuration is unusable ({}); no goals", e.what());
    }
    ShellNeighbours::achievements.Set(this);
}

void AchievementManager::OnStarted() {
    UpdateNewBadgeState();
}

void AchievementManager::OnDestroyed() {
    // Only the registered manager clears the references, so destroying an older one leaves its
    // replacement in place.
    if (instance.Get() == this) {
        instance.Reset();
        if (ShellNeighbours::achievements.Get() == this)
            ShellNeighbours::achievements.Reset();
    }
}

bool AchievementManager::ShowRewards(const std::vector<TaskPtr>& tasks) {
    if (tasks.empty())
        return false;
    for (const TaskPtr& t : tasks)
        if (EventTracker* e = EventTracker::instance.Get())
            e->TrackAchievement({t->badageName, t->count});
    UpdateNewBadgeState();
    // The lambda holds its own copy of the list, since the caller's temporary vector is gone by
    // the time it fires. The dialog is looked up only then.
    auto show = [tasks] {
        if (ModalAchievement* d = ModalAchievement::instance.Get())
            d->Show(tasks);
    };
    // Not cancelled with the page's routines: the reward must show.
    if (Coroutines* co = Coroutines::instance.Get())
        co->Post(show, 0.2f, false);
    else
        StartRoutine(Utils::ExecuteAfterTime(0.2f, show));
    return true;
}

bool AchievementManager::CompletePic(const std::shared_ptr<Pic>& pic, bool justUseTool) {
    if (!pic)
        return false;
    const std::string category = AchievementRules::CategoryOf(pic->IsStitch(), pic->GetThemeCategory(), pic->IsPhoto());
    return ShowRewards(rules.CompletePic(category, justUseTool));
}

void AchievementManager::UseProp() {
    ShowRewards(rules.UseProp());
}

void AchievementManager::BuyTheme() {
    ShowRewards(rules.BuyTheme());
}

void AchievementManager::CheckNewDay(int64_t serverTimeMs) {
    ShowRewards(rules.CheckNewDay(serverTimeMs));
}

std::vector<std::shared_ptr<IAchievementTask>> AchievementManager::GetTasks() {
    std::vector<std::shared_ptr<IAchievementTask>> out;
    for (const TaskPtr& t : rules.GetTasks())
        out.push_back(t);
    return out;
}

GameObject* AchievementManager::MakeCell(GameObject* content) {
    return BuildCellAchievement(content);
}

void AchievementManager::BindCell(GameObject* cell, const std::shared_ptr<IAchievementTask>& task) {
    if (!cell)
        return;
    // A task of another class casts to null, and Bind receives that null.
    if (auto* c = cell->GetComponent<CellAchievement>())
        c->Bind(std::dynamic_pointer_cast<AchievementTask>(task));
}

float AchievementManager::CellHeight() const {
    return ACHIEVEMENT_CELL_HEIGHT;
}

void AchievementManager::RemovePending(Task& task) {
    if (rules.RemovePending(task))
        UpdateNewBadgeState();
}

bool AchievementManager::Claim(Task& task, const std::function<void()>& credit) {
    if (!rules.IsPending(task)) {
        // The key is not in the set, so this only clears the task's pending flag; nothing is
        // stored or credited.
        rules.RemovePending(task);
        return false;
    }
    // Removed without saving, so that the removal and the credit reach the disk together; a save
    // here would leave a gap where the reward is gone but unpaid.
    rules.RemovePending(task, false);
    if (credit)
        credit();
    if (!glint::Preferences::Current().Save())
        Log::Error("achievements: the claim could not be saved");
    UpdateNewBadgeState();
    return true;
}

int AchievementManager::GetActiveDays() const {
    // The default of 1 matches Load, so a player with no stored count is on day one.
    return glint::Preferences::Current().GetInt(AchievementRules::CountKey("runner"), 1);
}

void AchievementManager::UpdateNewBadgeState() {
    const bool on = !rules.pendingRewards.empty();
    // An installed newBadge replaces the home page's badge entirely.
    if (newBadge) {
        newBadge(on);
        return;
    }
    if (SceneManager* m = SceneManager::instance)
        if (HomeScene* home = m->innerHomeScene)
            Utils::SetActive(home->achievementNewBadge, on);
}

AchievementManager* BuildAchievements(GameObject* canvas) {
    BuildModalAchievement(canvas);
    return BuildAchievementManager(canvas);
}

AchievementManager* BuildAchievementManager(GameObject* parent) {
    return BuildAchievementManager(parent, AchievementManager::ReadConfig());
}

AchievementManager* BuildAchievementManager(GameObject* parent, std::string config) {
    GameObject* g = GameObject::Create("AchievementManager", parent, false);
    auto* m = g->AddComponent<AchievementManager>();
    // The text must be in place before activation, because OnCreated parses it.
    m->config = std::move(config);
    g->SetActive(true);
    return m;
}

}  // namespace glintwork
