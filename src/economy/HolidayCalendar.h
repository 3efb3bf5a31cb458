#pragma once
// The holiday islands' stored state: the preferences the entrance reads once a run, and what its
// decisions (HolidayRules) write back. The entrance keeps only its widgets.
//
//   calendar.Init(catalogue, Utils::Now(), preVersion);
//   auto d = calendar.CheckHoliday(catalogue.checkXMas, played, Utils::ElapseDaySinceInstall(), now, nowMs);

#include "economy/HolidayRules.h"

#include <cstdint>
#include <string_view>

namespace glintwork {

class IslandCatalogue;

class HolidayCalendar {
public:
    bool isInited = false;
    bool islandHolidayButtonClick = false;
    bool isHalloweenComplete = false;
    bool isXmasComplete = false;
    int64_t islandHalloweenLastStartTime = 0;
    int64_t islandXmasLastStartTime = 0;
    int lastHolidayExpireHintDay = 0;

    // Reads the preferences the first time only; moves completed holiday islands to the front of
    // the order (autumn, then winter, which so ends up first).
    void Init(IslandCatalogue& catalogue, const DateTime& now, std::string_view preVersion);

    bool IsCurrentComplete(bool checkXMas) const { return checkXMas ? isXmasComplete : isHalloweenComplete; }
    int64_t StartTime(bool checkXMas) const {
        return checkXMas ? islandXmasLastStartTime : islandHalloweenLastStartTime;
    }
    int64_t GetRemindTime(bool checkXMas, int64_t nowMillis) const {
        return HolidayRules::RemindTime(StartTime(checkXMas), nowMillis);
    }

    // Decides whether the current holiday's event runs and stores a start that it makes.
    HolidayRules::Decision CheckHoliday(bool checkXMas, bool played, int daysSinceInstall, const DateTime& now,
                                        int64_t nowMillis);
    // The first tap of an event is recorded; true when this was it (the badges then hide).
    bool RecordTap();
    // Whether the expiry hint opens at this tap; the day is recorded when it does.
    bool TakeHint(int64_t remind, int todayDayOfYear);
    // Stores the current holiday's completion (and the tap, when there was none).
    void SetHolidayComplete(bool checkXMas);
};

}  // namespace glintwork
