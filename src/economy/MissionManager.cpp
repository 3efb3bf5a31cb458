/*
 * Keeps the day's tasks and moves them on as the game reports events. UpdateDayIdx counts the day
 * from the stored first day, reads or draws its tasks and restores their progress. The hooks go
 * through StepMission to Advance, which moves at most one task, saves its count and, once the
 * whole day is done, marks the prize pending. Until EnsureInit or UpdateDayIdx has set
 * todayMission, Advance drops events. Counts are stored by day and task position, so a day's tasks
 * must keep their stored order.
 */
#include "economy/MissionManager.h"

#include "economy/MissionBar.h"
#include "economy/MissionRules.h"
#include "economy/ModalMissionPrize.h"
#include "economy/PopupMission.h"

#include "core/Coroutines.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <fmt/format.h>

namespace glintwork {

using glint::Log;

namespace {

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

void Save(const char* what) {
    if (!Prefs().Save())
        Log::ErrorF("missions: {} could not be saved", what);
}

// Positions count from 0: the second task of day 3 is kept under mission_count_3_1.
std::string CountKey(int day, int position) {
    return fmt::format("mission_count_{}_{}", day, position);
}

}  // namespace

// ---------------------------------------------------------------- records

bool MissionManager::Mission::done() const {
    // A mission without tasks counts as done, since the loop finds nothing open.
    for (const Task& t : tasks)
        if (!t.done())
            return false;
    return true;
}

int MissionManager::Mission::doneCount() const {
    int n = 0;
    for (const Task& t : tasks)
        n += t.done() ? 1 : 0;
    return n;
}

std::string MissionManager::Mission::FirstPrize() const {
    if (pics > 0)
        return fmt::format("pics: {}", pics);
    if (props > 0)
        return fmt::format("props: {}", props);
    if (coins > 0)
        return fmt::format("coins: {}", coins);
    if (diamonds > 0)
        return fmt::format("diamonds: {}", diamonds);
    return {};
}

// ---------------------------------------------------------------- life

void MissionManager::OnCreated() {
    instance = glint::Ref<MissionManager>(this);
    Facade::slots.missionManager.Set(this);
    // Read once here, so a style changed later does not reach this instance.
    enabled_ = Prefs().GetInt("newStyle", 0) == 0;
    if (!enabled_)
        Log::Info("missions: off in this style");
}

void MissionManager::OnDestroyed() {
    // Another manager may have taken the slot by now; its reference must stay.
    if (instance.Get() == this)
        instance.Reset();
}

int64_t MissionManager::Now() {
    return clock ? clock() : Utils::ElapsedRealtime();
}

void MissionManager::EnsureInit() {
    // Does nothing once tasks are loaded, so passing to a new day takes a call of UpdateDayIdx.
    if (enabled_ && !todayMission)
        Init();
}

void MissionManager::Init() {
    // Must be set before UpdateDayIdx is called: that calls Init while this is false, and the two
    // would call each other without end.
    inited_ = true;
    missionStartTime = Utils::GetLong("missionStartDay", -1);
    // A negative value means no first day is stored yet, so day 0 starts now.
    if (missionStartTime < 0) {
        missionStartTime = Now();
        Utils::SetLong("missionStartDay", missionStartTime);
        Save("the first mission day");
    }
    UpdateDayIdx();
}

void MissionManager::UpdateDayIdx() {
    if (!enabled_)
        return;
    // Before the start-up's set-up there is no first day to count from.
    if (!inited_) {
        Init();
        return;
    }
    const int64_t now = Now();
    // With a clock before the first day everything stays as it was; if no tasks are loaded yet,
    // none are.
    if (now < missionStartTime)
        return;
    const int day = MissionRules::DayIndex(missionStartTime, now);
    const int previous = dayIdx;
    dayIdx = day;
    // dayIdx starts at -1, so the first evaluation gets past this. Later on, the same day or a day
    // before the loaded one keeps the tasks in memory and draws nothing.
    if (day == previous || (todayMission && lastDayIdx >= day))
        return;

    auto& prefs = Prefs();
    lastDayIdx = day;
    prefs.SetInt("lastDayIdx", day);
    Save("the day");

    const std::string configKey = fmt::format("mission_config_{}", day);
    const std::string stored = prefs.GetString(configKey);
    std::optional<MissionRules::DaySetup> setup;
    if (!stored.empty()) {
        setup = MissionRules::DaySetup::Parse(stored);
        if (!setup)
            Log::WarningF("missions: {} holds \"{}\", not a day's tasks; drawn again", configKey, stored);
    }
    // Reached for a day entered the first time and for an unreadable entry, which is overwritten.
    // Storing the draw gives the same tasks after a restart on the same day.
    if (!setup) {
        setup = MissionRules::DaySetup::Draw();
        prefs.SetString(configKey, setup->Write());
        Save("the day's tasks");
    }

    if (ModalMissionPrize* prize = ModalMissionPrize::instance.Get())
        prize->LoadRewards(fmt::format("mission_config_reward_{}", day));

    auto mission = std::make_shared<Mission>();
    mission->randomPrize = true;
    for (int i = 0; i < MissionRules::TASKS; ++i) {
        Task t;
        t.type = static_cast<Type>(setup->Kind(i));
        t.count = setup->targets[static_cast<size_t>(i)];
        mission->tasks.push_back(t);
    }
    todayMission = mission;

    // The completion mark outranks the counts: every task is forced done even if its stored count
    // is missing or too low.
    if (prefs.GetInt("mission_complete_day_idx", -1) >= dayIdx) {
        for (Task& t : todayMission->tasks)
            t.forceDone = true;
        if (MissionBar* bar = MissionBar::instance.Get())
            bar->UpdateUI(true);
    }
    for (int i = 0; i < static_cast<int>(todayMission->tasks.size()); ++i) {
        const int count = prefs.GetInt(CountKey(dayIdx, i), -1);
        // A missing or zero count leaves the task at its initial 0.
        if (count > 0)
            todayMission->tasks[static_cast<size_t>(i)].currentCount = count;
    }
    if (MissionBar* bar = MissionBar::instance.Get())
        bar->UpdateUI(todayMission->done());
}

// ---------------------------------------------------------------- hooks

void MissionManager::CompletePic(const std::shared_ptr<Pic>& pic) {
    StepMission(Type::CompletePic, pic);
}
void MissionManager::UseProp() {
    StepMission(Type::UseProp);
}
void MissionManager::WatchAd() {
    StepMission(Type::WatchAd);
}
void MissionManager::ImportPic() {
    StepMission(Type::ImportPic);
}
void MissionManager::Share() {
    StepMission(Type::Share);
}
void MissionManager::BuyPic() {
    StepMission(Type::BuyPic);
}
void MissionManager::BuyGallerySeat() {
    StepMission(Type::BuyGallerySeat);
}
void MissionManager::AddToGallery() {
    StepMission(Type::AddToGallery);
}
void MissionManager::BuyDiamond() {
    StepMission(Type::BuyDiamond);
}

void MissionManager::StepMission(Type type, const std::shared_ptr<Pic>& pic) {
    // The row is only borrowed for the length of this call.
    Advance(type, pic.get());
}

// Moves the first open task that fits and leaves the others alone. An event that fits no open task
// changes and saves nothing.
void MissionManager::Advance(Type type, const Pic* pic) {
    if (!enabled_ || !todayMission)
        return;
    const bool themePic = pic && pic->IsThemePic();
    const std::string themeCategory = pic ? pic->GetThemeCategory() : std::string();
    auto& tasks = todayMission->tasks;
    int position = -1;
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
        const Task& t = tasks[static_cast<size_t>(i)];
        if (t.done())
            continue;
        // With a picture only CompletePic tasks are considered, whatever type says, and their
        // category must fit. Without one the type decides and the category is not looked at.
        const bool fits = pic ? t.type == Type::CompletePic && MissionRules::Fits(t.category, themePic, themeCategory)
                              : t.type == type;
        if (fits) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return;
    Task& task = tasks[static_cast<size_t>(position)];
    task.IncreaseCount();
    auto& prefs = Prefs();
    prefs.SetInt(CountKey(dayIdx, position), task.currentCount);
    // Saved before the check for done, so a task at 1 of 2 keeps its step after a restart.
    Save("a task's count");
    if (!task.done())
        return;

    EventTracker* tracker = EventTracker::instance.Get();
    if (tracker)
        tracker->TrackMissionComplete(dayIdx, position);
    if (todayMission->done()) {
        // UpdateDayIdx reads this mark when the day is loaded again. It and the pending prize are
        // written by the one Save below.
        prefs.SetInt("mission_complete_day_idx", dayIdx);
        if (tracker)
            tracker->TrackAllMissionComplete(dayIdx);
        showMissionPrize = true;
        prefs.SetInt("pending_mission_prize", dayIdx);
        if (MissionBar* bar = MissionBar::instance.Get())
            bar->UpdateUI(true);
        Save("the day's completion");
    }
    ShowPopupLater();
}

void MissionManager::ShowPopupLater() {
    // The manager can be gone when the delay ends, so the callback holds a Ref and checks it.
    glint::Ref<MissionManager> self(this);
    auto show = [self] {
        MissionManager* m = self.Get();
        if (!m || !m->todayMission)
            return;
        // The count is read when the popup opens, so a second task finished within the 0.2 s is
        // already included.
        if (PopupMission* popup = PopupMission::instance.Get())
            popup->Show(m->todayMission->doneCount());
    };
    // Falls back to a routine on this component when the shared runner does not exist.
    if (Coroutines* co = Coroutines::instance.Get())
        co->Post(show, 0.2f, true);
    else
        StartRoutine(Utils::ExecuteAfterTime(0.2f, show));
}

}  // namespace glintwork
