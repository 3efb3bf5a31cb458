#pragma once
// The splash page: it covers the screen while the start-up sequence settles the style and the
// A/B groups, sets up the language, opens (or seeds) the catalogue and applies the new day, then
// hands the SDK the action that hides it and opens the first page once the SDK's own launch has
// completed.
//
// The sequence never hangs on a step: a step that fails is logged and the start goes on. Only a
// catalogue that cannot be opened stops it; the splash then says so.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glint {
class AssetLoader;
class Text;
class Image;
}  // namespace glint

namespace glintwork {

class Pic;

class SplashScene : public glint::Component {
public:
    static inline glint::Ref<SplashScene> instance;
    static constexpr const char* PREF_lAST_UPDATED = "lastUpdated";
    // The phrase the splash shows when the catalogue cannot be opened.
    static constexpr const char* CATALOGUE_ERROR_KEY = "splash_catalogue_error";

    // The island order of the installs that started before the islands were reordered, by their
    // first version: "4.7.0" 0, "5.0.0" 1, "5.1.0" 2, "5.2.0"/"5.2.1" 3; none keeps the default.
    static std::optional<int> OldIslandOrder(std::string_view preVersion);

    // The device's ISO 639 language; empty: the desktop platform's.
    static inline std::function<std::string()> systemLanguage;
    // Where phrase tables and fonts come from; null: the build's assets.
    static inline glint::AssetLoader* languageAssets = nullptr;

    // The sequence's own values.
    bool isNewStyle = false;
    bool dbInited = false;
    std::string migratePath;
    bool isNoErrFillUser = false;

    // The page's parts (BuildSplashPage sets them).
    glint::Text* message = nullptr;
    std::vector<glint::Image*> progressDots;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // The start-up sequence; OnStarted runs it.
    glint::Task<void> RunStartup();
    const glint::Task<void>& startup() const { return startup_; }
    glint::Task<bool> SetupLang();
    // The new-day release; done when it has finished. Its failures are logged, never thrown.
    glint::Task<void> CheckNewDay();
    void UpdateDbNew(int64_t currentTimeStamp, int64_t lastUpdated);
    void UpdateDbOld(int64_t currentTimeStamp);
    // What the SDK runs once its launch has completed.
    void OnLaunchComplete();
    // A task completed (true) when the SDK's launch has completed.
    glint::Task<bool> SdkLaunchTask();
    static void Log(const std::string& msg);
    // The safe area the SDK reports ("x-y-width-height") as the safe-area fitters take it.
    static glint::Rect FitterArea(glint::Rect sdkArea);

    // The sequence or its first-run server-time request is still running.
    static bool Busy();
    // Shows the catalogue's failure on the page.
    void ShowCatalogueError();

private:
    void SetProgress(int step);
    glint::Task<void> startup_;
};

// The splash page over the whole canvas: the page gradient, the game's name, the brand gem and
// a row of progress dots. Built active, as the first thing the player sees.
SplashScene* BuildSplashPage(glint::GameObject* canvas);

}  // namespace glintwork
