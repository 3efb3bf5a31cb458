#pragma once
// What the start-up sequence asks of the home and settings pages and of the page manager. The
// pages are wired in when the main scene is assembled; tests put recorders in. An empty hook is
// skipped with a log line, so the start never waits on a page that is not there.
//
//   SplashHooks::skipTutorial = [] { HomeScene::instance->SkipTutorial(); };
//   SplashHooks::setupSettings = [](bool noErrFill) { SettingScene::instance->SetupState(noErrFill); };

#include <functional>
#include <memory>

namespace glintwork {

class Pic;

struct SplashHooks {
    // The home page.
    static inline std::function<void()> skipTutorial;
    static inline std::function<void()> updateStitchUI;
    static inline std::function<void()> removeStitch;
    // The settings page's switches, with the no-error-fill defaults for this install.
    static inline std::function<void(bool isNoErrFillUser)> setupSettings;

    // The page manager. Empty: SceneManager::instance, when there is one.
    static inline std::function<void(const std::shared_ptr<Pic>& tutorial)> showGame;
    static inline std::function<void()> showHome;
    static inline std::function<void(bool shown)> showTouchBlocker;

    static void ResetAll() {
        skipTutorial = nullptr;
        updateStitchUI = nullptr;
        removeStitch = nullptr;
        setupSettings = nullptr;
        showGame = nullptr;
        showHome = nullptr;
        showTouchBlocker = nullptr;
    }
};

}  // namespace glintwork
