#pragma once
// The day-by-day release of the catalogue: which pictures become visible and new on a start
// that falls on a new day. No engine types: the caller hands in the server's time, the last
// release instant and the configuration, so the rules run without a window.
//
//   if (newday::IsNewDay(serverTime, lastUpdated))
//       NewDayRelease(*Dao::instance).UpdateDbNew(catalogue::ReadConfig2(dao.config2), now, last);

#include "core/DateTime.h"
#include "data/CatalogueTexts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glintwork {

class Dao;

namespace newday {

inline constexpr const char* PREF_lAST_DAILY_PIXEL = "lastDailyPixel";
inline constexpr const char* PREF_lAST_DAILY_PHOTO = "lastDailyPhoto";
inline constexpr const char* PREF_lAST_THEME_PIXEL = "lastThemePixel";
inline constexpr const char* PREF_lAST_THEME_PHOTO = "lastThemePhoto";
inline constexpr const char* PREF_RECOMMENDS = "recommends";
inline constexpr const char* PREF_LARGES = "larges";
inline constexpr const char* PREF_FIRST_WEEK_DAY = "firstWeekDay";
inline constexpr int TOTAL_RECOMMEND = 208;

// now's calendar day in its own offset against last's UTC day.
bool IsNewDay(const DateTime& now, int64_t lastUpdatedMs);
// Whole days from the UTC date of `from` to the UTC date of `to`.
int64_t WholeUtcDays(int64_t fromMs, int64_t toMs);

// One release list of the new catalogue.
struct ReleaseList {
    const char* key;
    int periodDays;
    bool daily;
    std::vector<std::string> names;
};
// The four lists in release order: pixel dailies, pixel sequence, photo dailies, photo sequence.
// A kind the configuration leaves out has empty lists; internal dailies are not released.
std::vector<ReleaseList> ReleaseLists(const catalogue::Config2& config);

}  // namespace newday

class NewDayRelease {
public:
    // Reads and writes the current preference store; saves it when it changes anything.
    explicit NewDayRelease(Dao& dao) : dao_(dao) {}

    // The new catalogue's release; true when anything was released ("lastUpdated" = now then).
    bool UpdateDbNew(const catalogue::Config2& config, int64_t now, int64_t lastUpdated);
    // The old catalogue's release of one new day. random01 draws the video flag of each picture.
    void UpdateDbOld(int64_t now, const std::function<float()>& random01);

private:
    bool Release(const newday::ReleaseList& list, int64_t now, int64_t lastUpdated);
    void Save();

    Dao& dao_;
};

}  // namespace glintwork
