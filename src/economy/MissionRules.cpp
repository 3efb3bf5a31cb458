/*
 * Holds the arithmetic and the text form of the daily missions, free of scene and preferences. A
 * DaySetup comes from Parse or Draw and stores positions in POOL, not the kinds themselves, so
 * reordering POOL would change the meaning of days already stored. Both ways give three different
 * positions, provided the shuffle passed to Draw only reorders.
 */
#include "economy/MissionRules.h"

#include "core/DateTime.h"
#include "core/Utils.h"

#include "engine/core/StringUtil.h"

#include <algorithm>
#include <vector>

namespace glintwork {

int MissionRules::DayIndex(int64_t startMs, int64_t nowMs) {
    // Calendar dates are compared, not elapsed hours: from 23:59 to 00:01 UTC is already one day.
    // The clamp keeps the later narrowing to int in range.
    const int64_t days = DateTime::UtcDayNumber(nowMs) - DateTime::UtcDayNumber(startMs);
    return static_cast<int>(std::clamp<int64_t>(days, INT32_MIN, INT32_MAX));
}

std::optional<MissionRules::DaySetup> MissionRules::DaySetup::Parse(const std::string& text) {
    std::vector<int> fields;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        const std::string_view part =
            std::string_view(text).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        auto v = glint::str::ParseInt<int>(part);
        if (!v)
            return std::nullopt;
        fields.push_back(*v);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // The three positions come first, then the three targets: "0,2,4,1,2,1" means CompletePic
    // once, ImportPic twice and WatchAd once.
    if (fields.size() != 2 * TASKS)
        return std::nullopt;
    DaySetup s;
    for (int i = 0; i < TASKS; ++i) {
        const int p = fields[static_cast<size_t>(i)];
        const int t = fields[static_cast<size_t>(TASKS + i)];
        if (p < 0 || p >= static_cast<int>(POOL.size()) || t < 1)
            return std::nullopt;
        // Compares with the positions accepted so far, as a repeated one would give the day two
        // tasks of the same kind.
        for (int j = 0; j < i; ++j)
            if (s.positions[static_cast<size_t>(j)] == p)
                return std::nullopt;
        s.positions[static_cast<size_t>(i)] = p;
        s.targets[static_cast<size_t>(i)] = t;
    }
    return s;
}

std::string MissionRules::DaySetup::Write() const {
    return fmt::format("{},{},{},{},{},{}", positions[0], positions[1], positions[2], targets[0], targets[1],
                       targets[2]);
}

MissionRules::DaySetup MissionRules::DaySetup::Draw(const std::function<float()>& random,
                                                    const std::function<void(std::array<int, 5>&)>& shuffle) {
    std::array<int, 5> order{0, 1, 2, 3, 4};
    shuffle(order);
    DaySetup s;
    for (int i = 0; i < TASKS; ++i) {
        s.positions[static_cast<size_t>(i)] = order[static_cast<size_t>(i)];
        const int kind = s.Kind(i);
        const bool twice = kind == 1 /*UseProp*/ || kind == 7 /*ImportPic*/;
        // random is called just for the two kinds that can need 2, so a scripted source must
        // supply values for those alone. Exactly 0.5 gives 2.
        s.targets[static_cast<size_t>(i)] = twice && !(random() > 0.5f) ? 2 : 1;
    }
    return s;
}

MissionRules::DaySetup MissionRules::DaySetup::Draw() {
    return Draw([] { return Utils::RandomValue(); },
                [](std::array<int, 5>& order) {
                    // The shuffle runs on a vector copy, whose order is then written back into the
                    // array.
                    std::vector<int> v(order.begin(), order.end());
                    Utils::Shuffle(v);
                    std::copy(v.begin(), v.end(), order.begin());
                });
}

bool MissionRules::Fits(const std::string& category, bool isThemePic, const std::string& themeCategory) {
    if (category.empty())
        return true;
    // Tested before the plain comparison, so "theme" asks for any album picture and not for an
    // album category of that name.
    if (category == "theme")
        return isThemePic;
    return themeCategory == category;
}

float MissionRules::ListFill(int doneCount) {
    static constexpr std::array<float, 4> FILLS{0.f, 0.369f, 0.664f, 1.f};
    // Counts outside 0 to 3 use the nearest end, which keeps the index valid.
    return FILLS[static_cast<size_t>(std::clamp(doneCount, 0, 3))];
}

float MissionRules::PopupFill(int count) {
    static constexpr std::array<float, 3> FILLS{0.367f, 0.663f, 1.f};
    // The table starts at one task: a count of 2 reads entry 1, 0.663, and a count of 0 shows the
    // same as 1.
    return FILLS[static_cast<size_t>(std::clamp(count, 1, 3) - 1)];
}

}  // namespace glintwork
