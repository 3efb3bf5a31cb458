#pragma once
// What the settings page reads of the home page, which is built apart from it. The home page
// registers when it is created:
//
//   SettingNeighbours::settingBadgeActive = [] { return HomeScene::instance->isSettingBadgeActive; };
//
// Unset, the sign-in badge stays hidden.

#include <functional>

namespace glintwork {

struct SettingNeighbours {
    // HomeScene.isSettingBadgeActive: a sign-in reward waits behind the settings entry.
    static inline std::function<bool()> settingBadgeActive;

    static bool SettingBadgeActive() { return settingBadgeActive && settingBadgeActive(); }
    static void ResetAll() { settingBadgeActive = nullptr; }
};

}  // namespace glintwork
