#pragma once
// The daily missions' rules without the scene: the day index, a day's stored set-up (which pool
// kinds, which targets), which task a finished picture fits, and the progress bars' fills.
//
//   int day = MissionRules::DayIndex(startMs, nowMs);
//   auto setup = MissionRules::DaySetup::Parse(prefs.GetString("mission_config_3"));
//   if (!setup) setup = MissionRules::DaySetup::Draw();

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace glintwork {

struct MissionRules {
    // The kinds a day draws from, by the positions the set-up stores (MissionManager::Type values).
    static constexpr std::array<int, 5> POOL{0 /*CompletePic*/, 1 /*UseProp*/, 7 /*ImportPic*/, 8 /*Share*/,
                                             2 /*WatchAd*/};
    static constexpr int TASKS = 3;

    // Whole UTC calendar days from the start's date to now's; negative when now is earlier.
    static int DayIndex(int64_t startMs, int64_t nowMs);

    struct DaySetup {
        std::array<int, TASKS> positions{};  // into POOL, all different
        std::array<int, TASKS> targets{};    // at least 1

        // "p0,p1,p2,t0,t1,t2"; nullopt for anything else (a position outside the pool, a kind
        // twice, a target below 1, missing or extra fields).
        static std::optional<DaySetup> Parse(const std::string& text);
        std::string Write() const;
        // Three different pool positions; UseProp and ImportPic need 1 when random() is above 0.5,
        // else 2; the others 1. shuffle puts the five positions in a random order.
        static DaySetup Draw(const std::function<float()>& random,
                             const std::function<void(std::array<int, 5>&)>& shuffle);
        // With the process's random source.
        static DaySetup Draw();
        int Kind(int i) const { return POOL[static_cast<size_t>(positions[static_cast<size_t>(i)])]; }
    };

    // Whether a CompletePic task's category fits a finished picture: empty fits any picture,
    // "theme" an album picture, any other the picture's album category.
    static bool Fits(const std::string& category, bool isThemePic, const std::string& themeCategory);

    // The mission list's bar for 0..3 tasks done, and the game screen's popup for 1..3.
    static float ListFill(int doneCount);
    static float PopupFill(int count);
};

}  // namespace glintwork
