#pragma once
// The page shell's stand-in until the shell's pages exist: the splash is the home page, the game
// page sits over the board world, a plain overlay shows while a picture opens, messages are
// toasts and the settings switches come from the preferences.
//
//   auto* shell = DesktopGameShell::Install(splash, gamePage, loading, refreshSplash);
//   shell->Open(pic);          // a splash cell, an imported photo, --dev --picture NAME

#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace glintwork {

class Game;
class Pic;

class DesktopGameShell : public IGameShell {
public:
    glint::Ref<glint::GameObject> splash, gamePage, loading, blocker;
    // Shows the splash's cells again (progress may have changed).
    std::function<void()> refreshSplash;

    // Registered as the game's shell; lives as long as the process.
    static DesktopGameShell* Install(glint::GameObject* splash, glint::GameObject* gamePage, glint::GameObject* loading,
                                     std::function<void()> refreshSplash);
    static DesktopGameShell* Current();

    // Shows the loading overlay and the game page, then starts opening pic.
    void Open(const std::shared_ptr<Pic>& pic);

    void ShowHome() override;
    void ShowGame(const std::shared_ptr<Pic>& pic) override { Open(pic); }
    void HideLoading() override;
    void SetBlockTouch(bool shown) override;
    void ApplyCanvasMatch() override {}
    void RestoreCanvasMatch() override {}
    void ShowMessage(const std::string& text) override;
    void ShowShop(const std::string& scrollTo) override;
    bool SoundOn() const override;
    bool MusicOn() const override;
    bool VibrateOn() const override;
    bool PenOn() const override;
    bool ThumbOn() const override { return false; }
    bool WatermarkOn() const override;
    void RemoveBonusPic(const std::shared_ptr<Pic>&) override {}
};

// Loads the seven sounds of assets/sounds into the world's audio sources; a missing file is
// logged and leaves its source silent.
void LoadGameSounds(Game* game, const std::string& assetsDir);

}  // namespace glintwork
