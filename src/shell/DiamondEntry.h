#pragma once
// The diamond mode as the page shell starts it: opening a picture, the game screen's back, its
// banner room and its sounds. One component on the
// game page's root, registered in ShellNeighbours::diamond while it lives.
//
//   DiamondEntry::Attach(hud.ui, game);
//   DiamondEntry::LoadSounds(game, GLINT_ASSETS_DIR);

#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"

#include <string>

namespace glintwork {

class Game;
class UIManager;

class DiamondEntry : public glint::Component, public IDiamondEntry {
public:
    // Null: Game::instance / UIManager::instance when asked.
    Game* game = nullptr;
    UIManager* ui = nullptr;

    static DiamondEntry* Attach(UIManager* ui, Game* game);
    // The seven sounds of assets/sounds into the game's audio sources; a missing file is logged
    // and leaves its source silent.
    static void LoadSounds(Game* game, const std::string& assetsDir);

    void OnCreated() override;
    void OnDestroyed() override;

    bool InitGame(const std::shared_ptr<Pic>& pic) override;
    void OnBackClick(bool goHome) override;
    void UpdateBanner(bool shown) override;
    void Leave() override;

    std::optional<glint::Vector3> BoardCellScreenPoint(int x, int y) const override;
    glint::GameObject* FillToolButton() const override;
    glint::GameObject* ForcepsToggle() const override;
    glint::GameObject* BackButton() const override;
    void ToolFill() override;
    void SetForcepsOn() override;
    float BannerHeight() const override;

private:
    Game* TheGame() const;
    // The last banner room asked for by the pages (UpdateBanner).
    bool bannerShown_ = false;
    UIManager* TheUi() const;
};

}  // namespace glintwork
