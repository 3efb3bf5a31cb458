/*
 * Keeps the holiday islands' state in memory and in the preferences in step. Init loads the fields
 * once and has to come first, since the other methods decide from those fields and do not read the
 * keys again. CheckHoliday, RecordTap and TakeHint leave the choice to HolidayRules or to a field,
 * then change field and key together and save. One tap flag and one hint day serve both seasons,
 * while starts and completions are kept per season.
 */
#include "economy/HolidayCalendar.h"

#include "core/Utils.h"
#include "economy/IslandCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace glintwork {

namespace H = HolidayRules;

namespace {

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

void Save(const char* what) {
    // A failed save is only logged: the fields keep the new value for this run, and the next start
    // reads whatever was stored.
    if (!Prefs().Save())
        glint::Log::ErrorF("holiday: {} could not be saved", what);
}

// Installs up to 5.5.0 stored an autumn start that a later fix forgets.
bool EarlyInstall(std::string_view preVersion) {
    try {
        return Utils::CompareVersion(preVersion, "5.5.0") <= 0;
    } catch (const FormatException&) {
        // A version that does not parse counts as a later install, so its stored autumn start is
        // kept.
        return false;
    }
}

}  // namespace

void HolidayCalendar::Init(IslandCatalogue& catalogue, const DateTime& now, std::string_view preVersion) {
    if (isInited)
        return;
    isInited = true;
    islandHolidayButtonClick = Prefs().GetInt(H::KEY_BUTTON_CLICK, 0) == 1;
    isHalloweenComplete = Prefs().GetInt(H::AUTUMN.completeKey, 0) == 1;
    isXmasComplete = Prefs().GetInt(H::WINTER.completeKey, 0) == 1;
    lastHolidayExpireHintDay = Prefs().GetInt(H::KEY_LAST_HINT_DAY, 0);
    islandHalloweenLastStartTime = Utils::GetLong(H::AUTUMN.startTimeKey, 0);
    islandXmasLastStartTime = Utils::GetLong(H::WINTER.startTimeKey, 0);
    // Runs before any CheckHoliday, which would otherwise measure the event from the stale start.
    // With the start cleared to 0, the next autumn counts as a first event.
    if (H::ClearStaleAutumnStart(islandHalloweenLastStartTime, EarlyInstall(preVersion),
                                 Prefs().GetInt(H::AUTUMN.accCountKey, 0), now)) {
        islandHalloweenLastStartTime = 0;
        Utils::SetLong(H::AUTUMN.startTimeKey, 0);
        Save("the cleared autumn start");
    }
    if (isHalloweenComplete)
        catalogue.AddCompleteHolidayIslands(H::AUTUMN.configIdx);
    if (isXmasComplete)
        catalogue.AddCompleteHolidayIslands(H::WINTER.configIdx);
}

H::Decision HolidayCalendar::CheckHoliday(bool checkXMas, bool played, int daysSinceInstall, const DateTime& now,
                                          int64_t nowMillis) {
    const H::Holiday& h = H::Current(checkXMas);
    const H::State state{IsCurrentComplete(checkXMas), played, daysSinceInstall, StartTime(checkXMas),
                         islandHolidayButtonClick};
    const H::Decision d = H::Check(state, h, now, nowMillis);
    if (d.startNew || d.startFirst) {
        // Example: a start on 25 October is over by 5 November, still inside the window, but the
        // year is the same, so nothing restarts. On 25 October a year later startNew is set.
        if (d.startNew) {
            islandHolidayButtonClick = false;
            Prefs().SetInt(H::KEY_BUTTON_CLICK, 0);
            // A day number left from last year could equal today's and suppress the new event's
            // hint.
            lastHolidayExpireHintDay = 0;
            Prefs().DeleteKey(H::KEY_LAST_HINT_DAY);
        }
        (checkXMas ? islandXmasLastStartTime : islandHalloweenLastStartTime) = nowMillis;
        Utils::SetLong(h.startTimeKey, nowMillis);
        Save("the holiday start");
    }
    return d;
}

bool HolidayCalendar::RecordTap() {
    if (islandHolidayButtonClick)
        return false;
    islandHolidayButtonClick = true;
    Prefs().SetInt(H::KEY_BUTTON_CLICK, 1);
    Save("the holiday tap");
    return true;
}

bool HolidayCalendar::TakeHint(int64_t remind, int todayDayOfYear) {
    if (!H::HintDue(remind, lastHolidayExpireHintDay, todayDayOfYear))
        return false;
    lastHolidayExpireHintDay = todayDayOfYear;
    Prefs().SetInt(H::KEY_LAST_HINT_DAY, todayDayOfYear);
    Save("the hint day");
    return true;
}

void HolidayCalendar::SetHolidayComplete(bool checkXMas) {
    (checkXMas ? isXmasComplete : isHalloweenComplete) = true;
    Prefs().SetInt(H::Current(checkXMas).completeKey, 1);
    Save("the holiday completion");
    // Completing an island counts as a tap too; RecordTap saves a second time only when no tap was
    // stored yet.
    RecordTap();
}

}  // namespace glintwork
