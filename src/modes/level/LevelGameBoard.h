#pragma once
// The level game's board: the level's colour steps, the painted image (mainTex) and the mask of
// the step in play (maskTex), the diamonds planted one per cell while the board is held, the
// undo history, the camera framing of each step, and what the Level record keeps of it. A
// component on the level-game object beside LevelGame and LevelGameInput; it draws on the
// diamond mode's shared board (Game::instance: board root, board renderer, container, pen).
//
//   board->screen = page;                                // UpdateColor at a step, ShowShare at the end
//   board->Init(image, level, false);
//   board->SetColor(colour);                             // the player chose the step's colour
//   board->StartFillDiamond([] { /* step done */ }, true);  // the finger went down
//   board->isStartFill = false;                          // ... and up: stops after the diamond in flight
//   board->Step();                                       // next step, or the completion
//   board->Dispose();                                    // leaving the level
//
// Cell (x, y) is pixel (w - 1 - x, h - 1 - y) of the level image.

#include "modes/level/LevelBoardRules.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace glint {
class AudioSource;
class Camera;
class GameObject;
class Material;
class MaterialPropertyBlock;
class Mesh;
class MeshRenderer;
class Texture2D;
class Transform;
}  // namespace glint

namespace glintwork {

class Game;
class Level;

// What the board calls of the level-game page.
class ILevelBoardScreen {
public:
    virtual ~ILevelBoardScreen() = default;
    // The colour choices of step progress.
    virtual void UpdateColor(int progress) = 0;
    // The level is complete: the share page.
    virtual void ShowShare() = 0;
};

class LevelGameBoard : public glint::Component {
public:
    static constexpr int extraEdge = 4;
    static constexpr glint::Color invalidColor{1, 1, 1, 0};
    static constexpr int COMPLETE_COINS = 50;
    static constexpr float CAMERA_SECONDS = 0.24f;
    static constexpr float DIAMOND_SCALE = 4.64f * 1.12f;
    static constexpr float PEN_SCALE = 1.4f * 4.6f * 1.1f;

    // ---- set in the scene ---------------------------------------------------------------------
    std::shared_ptr<glint::Material> material;  // the board material ("MainTex", "MaskTex", "Color_", "ShowCheckboard")
    glint::MeshRenderer* bgRenderer = nullptr;  // the background plane ("Size", "Show")
    glint::GameObject* levelClickAudios = nullptr;
    // The page; null: nothing is shown (tests).
    ILevelBoardScreen* screen = nullptr;

    // ---- the rules' state (colours, steps, painted image, mask, pending cells, history) -------
    LevelBoardModel model;
    int progress() const { return model.progress; }
    bool isAllComplete() const { return model.isAllComplete(); }
    std::vector<glint::Color> distinctColors() const;
    glint::Color lastColor() const;
    int colorCount() const { return model.colorCount(); }

    // ---- textures (Init .. Dispose) -----------------------------------------------------------
    std::shared_ptr<glint::Texture2D> mainTex;
    std::shared_ptr<glint::Texture2D> maskTex;

    // ---- placement ----------------------------------------------------------------------------
    // The player is holding the board (cleared by LevelGame on release).
    bool isStartFill = false;
    // A diamond's growth is in flight.
    bool isFilling = false;
    float penAnimDuration = 0.04f;
    float diamondAnimDuration = 0.04f;

    // ---- the rest -----------------------------------------------------------------------------
    // The diamonds of each history record (model.diamondHistory holds their ids).
    std::map<int, glint::Ref<glint::GameObject>> diamondObjects;
    std::set<int> completeLevels;
    glint::Vector3 camInitPosition{0, 0, 0};
    std::vector<glint::AudioSource*> clickAudios;
    int audioIdx = 0;
    std::shared_ptr<Level> data;
    bool isManualFill = false;
    // Set by Init when the record had reached its last step without being saved complete: it is
    // saved complete there; CompleteOpened shows the share page and pays as a completion does.
    bool completedOnOpen = false;

    // Injected for tests: the click clock (ms since 1970) and the placement order's draw (0..2).
    ClickThrottle clickThrottle;
    std::function<int()> orderSource;

    LevelGameBoard();
    ~LevelGameBoard() override;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // ---- interfaces ---------------------------------------------------------------------------
    // Set-up for one level; releases what an earlier Init made. False (logged) without a texture.
    bool Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<Level> level, bool isManualFill);
    void SetColor(const glint::Color& color);
    void StartFillDiamond(std::function<void()> doneAction, bool withColor);
    void Step();
    bool CanRollback() const { return !model.diamondHistory.empty(); }
    // Refused (false) while the board is held or a diamond grows.
    bool Rollback();
    void Reset();
    void Dispose();
    void HidePen();
    void UpdateArea(int index) { BuildMaskTexture(index); }
    bool IsNextFillDiamond() const { return false; }
    // For a completedOnOpen level, once the page is up: the share page and the coins.
    void CompleteOpened();

    // ---- the steps of the above ---------------------------------------------------------------
    void BuildMaskTexture(int index);
    void CalculatePositions(const glint::Color& color);
    void BuildHistory();
    void InitDiamond(const std::vector<LevelRgba>& snapshot);
    glint::GameObject* AddDiamond(int x, int y, const glint::Color& color, int style, std::function<void()> callback);
    void AnimatePen(glint::Vector3 position, glint::Vector2Int cell, bool withColor, std::function<void()> action);
    void PlayAndVibrate(bool force);
    void UpdateMainTexColor(const glint::Color& color);
    // cell (x, y) → world point on the board (board root's transform).
    glint::Vector3 CalculateNextDiamondPos(int x, int y) const;
    glint::Vector3 CellLocalPosition(int x, int y) const;

    int width() const { return model.width; }
    int height() const { return model.height; }
    // The pen holder (the parent of the pen) and the level pen ("pen" under it); null without a game.
    glint::Transform* penHolder() const;
    glint::Transform* levelPen() const { return levelPen_; }
    glint::Camera* camera() const { return cam_; }
    // Diamonds standing in the container.
    int DiamondCount() const;

private:
    void EnsureStarted();
    // The shared pen's scale, height and tip gem while a level uses it; given back on leaving.
    void BorrowPen();
    void RestorePen();
    void FillNext(std::function<void()> doneAction, bool withColor);
    void OnDiamondGrown(LevelCell cell, std::function<void()> doneAction, bool withColor);
    void PaintCell(LevelCell cell, bool withColor);
    void Save(const LevelSave& save);
    void PayCoinsOnce();
    void DestroyDiamonds();
    void Release();
    void UploadMain();
    void UploadMask();
    int DrawOrder();
    void TweenCamera(float size, glint::Vector3 position, bool accelerate);
    float OrthoSizeFor(float factor) const;

    glint::Camera* cam_ = nullptr;
    glint::Transform* levelPen_ = nullptr;
    std::shared_ptr<glint::MaterialPropertyBlock> mpb_;
    std::vector<std::shared_ptr<glint::Mesh>> diamondMeshes_;
    std::shared_ptr<glint::Material> diamondMaterial_;
    // Cells whose diamond is placed but whose pen has not painted yet.
    std::vector<LevelCell> unpainted_;
    int nextDiamondId_ = 0;
    bool started_ = false;
    bool penBorrowed_ = false;
    bool penDiamondShown_ = false;
    bool penShown_ = true;
    glint::Vector3 penScale_{1, 1, 1};
    float penHolderY_ = 0.f;
    // Bumped whenever placed state goes (Init, Reset, Dispose): callbacks of an earlier run do nothing.
    int generation_ = 0;
};

// Adds the board to owner (the level-game object) with what the scene gives it: the board
// material (assets/shaders/level_board), the background plane ("level_background") beside the
// game's board root and the click sounds (assets/sounds/level). Call before owner's first frame.
LevelGameBoard* BuildLevelGameBoard(glint::GameObject* owner, Game* game);

}  // namespace glintwork
