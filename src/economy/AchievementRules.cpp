/*
 * Counts events per goal and turns a counter that meets a level's target into an unclaimed reward.
 * LoadConfig builds the levels and Load restores counters and pending keys; both belong before the
 * first event. An event goes through IncreaseCount, then ReachedLevel, then AddPending, which
 * stores the key. Task objects are shared between data and the returned lists, so currentCount and
 * pending written in one place show in the others. GetTasks resolves the stored keys back to tasks
 * for the page.
 */
#include "economy/AchievementRules.h"

#include "core/DateTime.h"
#include "core/Text.h"
#include "core/Utils.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace glintwork {

using glint::Log;
using glint::Preferences;

namespace {

std::string ReplaceCount(std::string text, int count) {
    const std::string n = std::to_string(count);
    // Resumes after the inserted digits, so each marker is replaced: with 12, "{0} of {0}" becomes
    // "12 of 12".
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + n.size()))
        text.replace(at, 3, n);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- a level

std::string AchievementTask::BadgeUri() const {
    // An unreached level shows the badge below it, but not lower than 1: level 3 at 40 of 50 gives
    // 2, level 1 at 0 of 10 gives 1.
    const int shown = std::max(1, currentCount < count ? level - 1 : level);
    return fmt::format("Assets/UI/v3/achievement/badge/ic_{}_{}.png", badageName, shown);
}

std::string AchievementTask::TitleKey() const {
    if (picCategory.empty())
        return "achieve_" + type;
    return "achieve_pic_" + (picCategory == "daily" ? std::string("recommend") : picCategory);
}

std::string AchievementTask::Title() const {
    return ReplaceCount(style::PhraseOr(TitleKey(), TitleKey().c_str()), count);
}

std::string AchievementTask::DetailContent() const {
    return ReplaceCount(style::PhraseOr(DetailKey(), DetailKey().c_str()), count);
}

std::string AchievementTask::PendingKey() const {
    return fmt::format("{}-{}", type, level);
}

// ---------------------------------------------------------------- loading

void AchievementRules::LoadConfig(const std::string& text) {
    data.clear();
    // Goals are collected here and moved into data only at the end, so a throw halfway leaves data
    // empty rather than partly filled.
    std::vector<std::pair<std::string, std::vector<TaskPtr>>> goals;
    auto add = [&](const std::string& type, const std::string& badge, const std::string& category,
                   const nlohmann::json& levels) {
        std::vector<TaskPtr> tasks;
        int level = 0;
        for (const auto& l : levels) {
            if (!l.is_object() || !l.contains("count") || !l.contains("coins") || !l["count"].is_number_integer() ||
                !l["coins"].is_number_integer())
                throw std::runtime_error("goal \"" + type + "\": a level without integer \"count\" and \"coins\"");
            auto t = std::make_shared<AchievementTask>();
            t->type = type;
            t->badageName = badge;
            t->picCategory = category;
            t->level = ++level;
            t->count = l["count"].get<int>();
            t->coins = l["coins"].get<int>();
            tasks.push_back(std::move(t));
        }
        goals.emplace_back(type, std::move(tasks));
    };
    // With parse exceptions turned off, malformed text yields a discarded value, which is not an
    // array and so meets the throw below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array())
        throw std::runtime_error("the achievements are not a JSON list");
    for (const auto& g : doc) {
        if (!g.is_object() || !g.contains("type") || !g["type"].is_string())
            throw std::runtime_error("a goal without a \"type\"");
        const std::string type = g["type"].get<std::string>();
        if (!g.contains("tasks") || !g["tasks"].is_array())
            throw std::runtime_error("goal \"" + type + "\" without \"tasks\"");
        if (type == "pic") {
            // One "pic" entry becomes eight goals with equal targets but separate task objects,
            // each counted by its own category. The two arrays are paired by index, so their order
            // must match.
            for (size_t i = 0; i < PIC_CATEGORIES.size(); ++i)
                add(PIC_CATEGORIES[i], PIC_BADGE_NAMES[i], PIC_CATEGORIES[i], g["tasks"]);
            continue;
        }
        const std::string badge =
            g.contains("badgeName") && g["badgeName"].is_string() ? g["badgeName"].get<std::string>() : type;
        add(type, badge, "", g["tasks"]);
    }
    data = std::move(goals);
}

void AchievementRules::Load() {
    const Preferences& p = Preferences::Current();
    countDict.clear();
    for (const char* c : PIC_CATEGORIES)
        countDict[c] = p.GetInt(CountKey(c), 0);
    // Starts at 1 since the first day counts as played; CheckNewDay only adds later days.
    countDict["runner"] = p.GetInt(CountKey("runner"), 1);
    countDict["magician"] = p.GetInt(CountKey("magician"), 0);
    countDict["rich"] = p.GetInt(CountKey("rich"), 0);
    pendingRewards.clear();
    // Empty parts and repeats are dropped, first places kept: "animal-1,,food-2,animal-1" loads as
    // animal-1, food-2.
    for (const std::string& m : text::Split(p.GetString(PENDING_KEY), ','))
        if (!m.empty() && std::find(pendingRewards.begin(), pendingRewards.end(), m) == pendingRewards.end())
            pendingRewards.push_back(m);
}

std::string AchievementRules::CategoryOf(bool isStitch, const std::string& themeCategory, bool isPhoto) {
    if (isStitch)
        return "daily";
    // A photo themed "nature" keeps that name, which has no counter, so CompletePic ignores it.
    if (!isPhoto && themeCategory == "nature")
        return "flower";
    return themeCategory;
}

// ---------------------------------------------------------------- counting

const std::vector<AchievementRules::TaskPtr>* AchievementRules::Goal(const std::string& type) const {
    for (const auto& [key, tasks] : data)
        if (key == type)
            return &tasks;
    return nullptr;
}

AchievementRules::TaskPtr AchievementRules::ReachedLevel(const std::string& type) const {
    auto c = countDict.find(type);
    const auto* goal = Goal(type);
    if (c == countDict.end() || !goal)
        return nullptr;
    // Equality makes a level fire once: counters rise by one, so a target of 10 matches at 10 and
    // no longer at 11.
    for (const TaskPtr& t : *goal)
        if (t->count == c->second) {
            // Its dialog shows the badge of the level just reached.
            t->currentCount = c->second;
            return t;
        }
    return nullptr;
}

void AchievementRules::IncreaseCount(const std::string& type, bool save) {
    const int n = ++countDict[type];
    Preferences& p = Preferences::Current();
    p.SetInt(CountKey(type), n);
    if (save && !p.Save())
        Log::ErrorF("achievements: the count of {} could not be saved", type);
}

bool AchievementRules::IsPending(const AchievementTask& task) const {
    return std::find(pendingRewards.begin(), pendingRewards.end(), task.PendingKey()) != pendingRewards.end();
}

void AchievementRules::StorePending(bool save) {
    std::string joined;
    for (const std::string& m : pendingRewards)
        joined += (joined.empty() ? "" : ",") + m;
    Preferences& p = Preferences::Current();
    p.SetString(PENDING_KEY, joined);
    if (save && !p.Save())
        Log::Error("achievements: the unclaimed rewards could not be saved");
}

bool AchievementRules::AddPending(const TaskPtr& task) {
    if (!task || IsPending(*task))
        return false;
    pendingRewards.push_back(task->PendingKey());
    StorePending();
    return true;
}

bool AchievementRules::RemovePending(AchievementTask& task, bool save) {
    // Claimed: the level pays no more, whichever list still holds it.
    task.pending = false;
    auto it = std::find(pendingRewards.begin(), pendingRewards.end(), task.PendingKey());
    if (it == pendingRewards.end())
        return false;
    pendingRewards.erase(it);
    StorePending(save);
    return true;
}

std::vector<AchievementRules::TaskPtr> AchievementRules::CheckReward(const std::string& type) {
    TaskPtr t = ReachedLevel(type);
    if (!t)
        return {};
    AddPending(t);
    return {t};
}

std::vector<AchievementRules::TaskPtr> AchievementRules::CompletePic(const std::string& category, bool justUseTool) {
    // These three counters share the map with the picture categories but have events of their own,
    // so a picture must not raise them by name. An empty or unknown category counts nothing.
    if (!countDict.contains(category) || category == "runner" || category == "magician" || category == "rich")
        return {};
    IncreaseCount(category, true);
    if (!justUseTool)
        return CheckReward(category);
    // Stored without a save of its own; the value reaches the disk with the next Save, for example
    // the one StorePending makes when a level becomes pending.
    IncreaseCount("magician", false);
    std::vector<TaskPtr> shown;
    // Both counters were raised above, so one picture can return two rewards, the magician one
    // first.
    for (const std::string& key : {std::string("magician"), category})
        if (TaskPtr t = ReachedLevel(key)) {
            AddPending(t);
            shown.push_back(t);
        }
    return shown;
}

std::vector<AchievementRules::TaskPtr> AchievementRules::UseProp() {
    IncreaseCount("magician", false);
    return CheckReward("magician");
}

std::vector<AchievementRules::TaskPtr> AchievementRules::BuyTheme() {
    IncreaseCount("rich", true);
    return CheckReward("rich");
}

std::vector<AchievementRules::TaskPtr> AchievementRules::CheckNewDay(int64_t serverMs) {
    const int64_t last = Utils::GetLong(LAST_DAY_KEY, Utils::GetInstallTime());
    // Compares whole UTC dates: a second start on the same day adds nothing, and a start three
    // days later adds one, not three. On a fresh store the install time stands in for the last
    // day.
    if (DateTime::UtcDayNumber(serverMs) <= DateTime::UtcDayNumber(last))
        return {};
    Utils::SetLong(LAST_DAY_KEY, serverMs);
    IncreaseCount("runner", true);
    return CheckReward("runner");
}

// ---------------------------------------------------------------- the page's list

std::vector<AchievementRules::TaskPtr> AchievementRules::GetTasks() {
    std::vector<TaskPtr> pendingTasks;
    for (const std::string& m : pendingRewards) {
        // The last dash is the separator, so a type may contain dashes itself: "a-b-3" is type
        // "a-b", level 3.
        const size_t dash = m.rfind('-');
        const std::string type = dash == std::string::npos ? m : m.substr(0, dash);
        const int level = dash == std::string::npos ? 1 : Utils::ToInt(m.substr(dash + 1), 1);
        const auto* goal = Goal(type);
        auto it = goal ? std::find_if(goal->begin(), goal->end(), [&](const TaskPtr& t) { return t->level == level; })
                       : std::vector<TaskPtr>::const_iterator{};
        // goal is tested first, because without one the iterator is default-constructed and must
        // not be compared.
        if (!goal || it == goal->end()) {
            Log::WarningF("achievements: the unclaimed reward {} is not in the configuration; not listed", m);
            continue;
        }
        // "animal" and "animal-1" are different keys but the same level, as a key without a dash
        // means level 1.
        if (std::find(pendingTasks.begin(), pendingTasks.end(), *it) != pendingTasks.end())
            continue;
        (*it)->pending = true;
        (*it)->currentCount = countDict.contains(type) ? countDict[type] : 0;
        pendingTasks.insert(pendingTasks.begin(), *it);
    }

    std::vector<TaskPtr> list;
    for (const auto& [type, tasks] : data) {
        auto c = countDict.find(type);
        if (c == countDict.end()) {
            Log::WarningF("achievements: goal {} has no counter; not listed", type);
            continue;
        }
        if (tasks.empty())
            continue;
        // Stays the last level once its target is met. With targets 10, 50 and 100, a counter of
        // 10 picks 50, since 10 is no longer below 10. The search takes the first larger target,
        // so levels must be configured in ascending order.
        TaskPtr next = tasks.back();
        if (c->second < next->count)
            for (const TaskPtr& t : tasks)
                if (c->second < t->count) {
                    next = t;
                    break;
                }
        next->currentCount = c->second;
        // A pending last level is listed once, among the rewards.
        if (std::find(pendingTasks.begin(), pendingTasks.end(), next) == pendingTasks.end())
            list.push_back(next);
    }
    // Equal shares keep their configuration order; 40 of 50 (0.8) comes before 3 of 10 (0.3).
    // Rewards are added after sorting, so percent does not move them.
    std::stable_sort(list.begin(), list.end(),
                     [](const TaskPtr& a, const TaskPtr& b) { return a->percent() > b->percent(); });
    list.insert(list.begin(), pendingTasks.begin(), pendingTasks.end());
    return list;
}

}  // namespace glintwork
