/*
 * Brings hidden catalogue pictures out as days pass, in one of two ways. UpdateDbNew walks the
 * configured release lists and, for each, works out from the last released name and its picture's
 * creation time how many names are due. UpdateDbOld needs no lists: it clears the current new
 * marks and picks up to two pictures from the database. Both change the pictures first, then store
 * lastUpdated and save the preferences, where the progress of each way is kept.
 */
#include "shell/NewDayRelease.h"

#include "core/Utils.h"
#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <cmath>
#include <memory>

namespace glintwork {

namespace newday {

bool IsNewDay(const DateTime& now, int64_t lastUpdatedMs) {
    const DateTime last = DateTime::FromUnixMillis(lastUpdatedMs);
    return now.Year() > last.Year() || now.DayOfYear() > last.DayOfYear();
}

// Counts UTC midnights passed, not spans of 24 hours: 23:59 to 00:01 the next day is 1. The result
// is negative when toMs falls on an earlier day.
int64_t WholeUtcDays(int64_t fromMs, int64_t toMs) {
    return DateTime::UtcDayNumber(toMs) - DateTime::UtcDayNumber(fromMs);
}

// Gives four lists, daily then theme for pixels and the same for photos, with periods of 1, 4, 2
// and 7 days. Entries marked internal never get into the daily names.
std::vector<ReleaseList> ReleaseLists(const catalogue::Config2& config) {
    std::vector<ReleaseList> lists;
    for (const char* kind : {"pixels", "photos"}) {
        const bool photos = std::string_view(kind) == "photos";
        const catalogue::Config2Catalogue& c = config.Get(kind);
        ReleaseList daily{photos ? PREF_lAST_DAILY_PHOTO : PREF_lAST_DAILY_PIXEL, photos ? 2 : 1, true, {}};
        for (const auto& section : c.sections)
            if (section.key == "daily")
                for (const auto& e : section.dailies)
                    if (!e.internal)
                        daily.names.push_back(e.name);
        lists.push_back(std::move(daily));
        lists.push_back({photos ? PREF_lAST_THEME_PHOTO : PREF_lAST_THEME_PIXEL, photos ? 7 : 4, false, c.sequence});
    }
    return lists;
}

}  // namespace newday

namespace {

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

}  // namespace

void NewDayRelease::Save() {
    if (!Prefs().Save())
        glint::Log::Error("new day: the preference store could not be saved");
}

// With a period of 4 days and a last picture created 9 UTC days ago, floor(9 / 4) = 2 names are
// due. If the last name is at index 3, the search starts at 4 and takes the first two names that
// have pictures. Returns true when at least one came out.
bool NewDayRelease::Release(const newday::ReleaseList& list, int64_t now, int64_t lastUpdated) {
    const std::string lastName = Prefs().GetString(list.key, "");
    std::shared_ptr<Pic> ref;
    int64_t count = 0;
    size_t next = 0;
    if (lastName.empty()) {
        // A list that has released nothing yet counts from lastUpdated and gives a single picture,
        // however many periods have gone by.
        count = newday::WholeUtcDays(lastUpdated, now) >= list.periodDays ? 1 : 0;
    } else {
        ref = dao_.FindByName(lastName);
        if (!ref) {
            // Nothing to count the days from: the list waits rather than guessing.
            glint::Log::WarningF("new day: {} names {} which has no picture; nothing released from it", list.key,
                                 lastName);
            return false;
        }
        const int64_t days = newday::WholeUtcDays(ref->CreatedAt(), now);
        count = int64_t(std::floor(float(days) / float(list.periodDays)));
        for (size_t i = 0; i < list.names.size(); ++i)
            if (list.names[i] == lastName) {
                // A last name that is no longer in the list leaves next at 0, so the search starts
                // from the top.
                next = i + 1;
                break;
            }
    }

    // A configured name without a picture is passed over: it neither counts nor becomes the
    // last name, so the names behind it still come out.
    std::vector<std::shared_ptr<Pic>> released;
    for (size_t i = next; i < list.names.size() && int64_t(released.size()) < count; ++i) {
        std::shared_ptr<Pic> pic = dao_.FindByName(list.names[i]);
        if (!pic) {
            glint::Log::WarningF("new day: {} has no picture {}; passed over", list.key, list.names[i]);
            continue;
        }
        released.push_back(std::move(pic));
    }
    if (released.empty())
        return false;

    // The newest daily picture the player never started needs a video once the next one is out.
    if (list.daily && ref && released.size() == 1 && !ref->HasSnapshot())
        ref->Update([&] { ref->AccessFlag = Dao::PIC_FLAG_AD; });
    for (size_t j = 0; j < released.size(); ++j) {
        Pic& pic = *released[j];
        pic.Update([&] {
            pic.IsNew = true;
            pic.Visible = true;
            if (list.daily)
                pic.AccessFlag = Dao::PIC_FLAG_FREE;
            // One millisecond apart, so pictures released together have distinct times that follow
            // the list's order. The last one's time is what the next run counts days from.
            pic.CreatedAt = now + int64_t(j);
        });
    }
    // Stored from the pictures that came out, not from the names tried, so the next run can find
    // it in the database.
    Prefs().SetString(list.key, released.back()->NameText());
    return true;
}

bool NewDayRelease::UpdateDbNew(const catalogue::Config2& config, int64_t now, int64_t lastUpdated) {
    bool any = false;
    // Release stands on the left of the || so that it runs for every list; the other way round,
    // the first success would skip the rest.
    for (const auto& list : newday::ReleaseLists(config))
        any = Release(list, now, lastUpdated) || any;
    if (!any) {
        glint::Log::Info("new day: no update");
        return false;
    }
    Utils::SetLong("lastUpdated", now);
    Save();
    return true;
}

void NewDayRelease::UpdateDbOld(int64_t now, const std::function<float()>& random01) {
    // The old marks go before the new pictures are chosen, so just this run's picks are marked new
    // at the end.
    dao_.Write([&] {
        for (auto& pic : dao_.GetNews()) {
            pic->IsNew = false;
            pic->UpdatedAt = now;
        }
    });
    auto& prefs = Prefs();
    int recommends = prefs.GetInt(newday::PREF_RECOMMENDS, 40);
    const int larges = prefs.GetInt(newday::PREF_LARGES, 20);
    const int firstWeekDay = prefs.GetInt(newday::PREF_FIRST_WEEK_DAY, 0);

    std::vector<std::shared_ptr<Pic>> next;
    // At most one recommend picture comes out per run until the counter reaches the total. When
    // none is left hidden, the counter jumps to the total and later runs skip the query.
    if (recommends < newday::TOTAL_RECOMMEND) {
        auto recommend = dao_.FindInvisibleByCategory("recommend", 1);
        if (recommend.empty()) {
            recommends = newday::TOTAL_RECOMMEND;
        } else {
            ++recommends;
            next.push_back(recommend.front());
        }
    }
    std::vector<std::shared_ptr<Pic>> others;
    // Asks for one picture if a recommend one was picked, else for two. Leaving out recommend
    // pictures keeps that pick from being listed twice, so fewer than two may come out.
    for (auto& pic : dao_.GetNextNews(2 - int(next.size())))
        if (pic->CategoryText() != "recommend")
            others.push_back(std::move(pic));
    // Shuffles just these; a recommend pick stays first.
    Utils::Shuffle(others);
    next.insert(next.end(), others.begin(), others.end());

    if (!next.empty()) {
        dao_.Write([&] {
            for (auto& pic : next) {
                pic->IsNew = true;
                pic->Visible = true;
                pic->CreatedAt = now;
                pic->UpdatedAt = now;
                // Pixel pictures draw their flag: 0.5 or less gives PIC_FLAG_AD, anything above
                // gives PIC_FLAG_FREE. Photos keep the flag they have.
                if (!pic->IsPhoto())
                    pic->AccessFlag = random01() <= 0.5f ? Dao::PIC_FLAG_AD : Dao::PIC_FLAG_FREE;
            }
        });
    }
    std::string names;
    for (const auto& pic : next)
        names += (names.empty() ? "" : ",") + pic->NameText();
    glint::Log::InfoF("update count {} {}", next.size(), names);

    // Stored even when no picture was found, so the run still counts as an update.
    Utils::SetLong("lastUpdated", now);
    prefs.SetInt(newday::PREF_RECOMMENDS, recommends);
    prefs.SetInt(newday::PREF_LARGES, larges);
    prefs.SetInt(newday::PREF_FIRST_WEEK_DAY, firstWeekDay);
    Save();
}

}  // namespace glintwork
