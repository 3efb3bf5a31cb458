#pragma once
// The block-puzzle engine: one component in the main scene, reached through Tetris::instance. It
// owns the rules (board, shapes, bag, dealing, scoring: TetrisRules) and drives the screen
// (ITetrisScene): opening a picture, the tray, the drop preview, placing, the clearing with its
// flights, count-up, combos and cheers, game over, revive, restart and dispose.
//
//   Tetris::instance->InitGame(pic);                 // SceneManager.ShowTetris, overlay showing
//   if (Tetris::instance->CheckPlace(x, y, shape, color)) ...   // a dragged piece (TetrisCell)
//
// Cell (x, y): x the row from the top, y the column from the left, both 0..7.

#include "core/Utils.h"
#include "data/Pic.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class AudioSource;
class Camera;
class GameObject;
class Routine;
class Transform;
}  // namespace glint

namespace glintwork {

class ITetrisScene;
class TetrisAudios;
class TetrisBlock;
class TetrisCell;
class TetrisRules;

class Tetris : public glint::Component {
public:
    using Board = Array2D<bool>;
    using Shape = Pic::TetrisShape;
    // Shapes are shared by reference: a tray piece is found again by its pointer.
    using ShapeRef = std::shared_ptr<const Shape>;
    using Point = glint::Vector2Int;

    enum class Level { Normal = 0, Hard = 1, Dead = 2 };

    // One block of a fill animation.
    struct FillAnimationData {
        int frames = 0;
        int x = 0;
        int y = 0;
        glint::Color color;
    };

    static constexpr int boardSize = 8;
    static constexpr int TUTORIAL_STEPS = 3;
    static constexpr float DEAL_DELAY_SECONDS = 0.3f;
    static constexpr float GAME_OVER_DELAY_SECONDS = 0.4f;
    static constexpr float FLIGHT_SECONDS = 1.f / 2.2f;
    static constexpr const char* KEY_CLEAR_LEVELS = "clearLevels";
    static constexpr const char* KEY_LAST_TUTORIAL_STEP = "lastTutorialStep";
    static constexpr const char* AD_PLACEMENT = "game_tetris";

    static inline Tetris* instance = nullptr;

    // ---- fields --------------------------------------------------------------------------------
    std::shared_ptr<TetrisRules> rules;
    bool IsChanged = false;
    int clearLevels = 0;
    std::shared_ptr<Pic> pic;
    bool skipTrackOnce = false;
    int lastInitStateIdx = 0;
    std::vector<glint::Ref<TetrisBlock>> temporalChangedCubes;
    float boardScale = 1.f;
    float lastBannerHeight = -1.f;
    glint::Camera* cam = nullptr;
    glint::Transform* camOrigin = nullptr;
    glint::Transform* camTetris = nullptr;
    // The 3D board behind the screen (its surface spans −5..5 on local x and z).
    glint::GameObject* board = nullptr;
    TetrisAudios* audios = nullptr;
    // The tray pieces of the current deal, in dealing order.
    std::vector<glint::Ref<TetrisCell>> trayPieces;

    Tetris();
    ~Tetris() override;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnAppQuit() override;

    // The registered screen; null when none.
    ITetrisScene* scene() const;

    // ---- the rules' state, as the screen and tests read it -------------------------------------
    int lastTutorialStep() const;
    bool isTutorial() const;
    const Board& states() const;
    const std::vector<ShapeRef>& currentShapes() const;
    int combos() const;
    bool tobeComplete() const;
    const std::vector<glint::Color>& allColors() const;
    const std::vector<glint::Color>& allColors2() const;
    // Index of colour in allColors; −1 when it is none of them.
    int ColorIndex(glint::Color color) const;

    // The screen's preview layer and blocks layer.
    glint::GameObject* table() const;
    glint::GameObject* cubeContainer() const;

    // ---- a run ---------------------------------------------------------------------------------
    // Starts the run on pic (runs over frames); false when the engine cannot start.
    bool InitGame(const std::shared_ptr<Pic>& pic);
    void Restart();
    void Revive();
    void Dispose(bool quit);
    void ResetTutorialIfNeed();
    // Builds the board; the opening animation to run, or null when the game has ended.
    std::unique_ptr<glint::Routine> InitState();
    TetrisBlock* AddBlock(int x, int y, glint::Color color, bool temporal, bool shiny);

    // ---- fit tests -------------------------------------------------------------------------------
    // The dragged piece's test on the board: draws the preview and tints what would clear.
    bool CheckPlace(int x, int y, const Shape& shape, glint::Color color);
    bool CheckPlace(int x, int y, const Shape& shape, const Board& board) const;
    bool CheckPlace(int x, int y, const Shape& shape, glint::Color color, const Board& board, bool temporalPlace);

    // ---- the tray --------------------------------------------------------------------------------
    // A drop on an accepted anchor.
    void AddPiece(int x, int y, const Shape& shape, glint::Color color);
    // Deals into the tray; every deal that puts pieces there ends with CheckGameOver.
    void AddPieces();
    // True when a tray piece fits somewhere; otherwise the fail page follows.
    bool CheckGameOver();
    void ClearTable();
    void PlayAudio(glint::AudioSource* source);
    // The tray's two sounds of audios (null without them).
    glint::AudioSource* dragStartSound() const;
    glint::AudioSource* dragEndSound() const;
    // A clear is running: from the first full line found until its busy state ends.
    bool IsClearing() const { return clearing_; }
    // The development hook (--dev only): the fail page over the board.
    void Test();
    glint::Bytes EncodeStepBytes() const;
    glint::Bytes EncodePieces() const;

    // ---- clearing ----------------------------------------------------------------------------
    // Full rows and columns of the scratch board; tints the blocks they would remove.
    int TemporalStrip(const Board& states, glint::Color color);
    void ClearTemporal(bool clearColor);
    // The clear after a placement; doneAction runs when it ends without completing the picture.
    void CheckStrip(glint::Color color, std::function<void()> doneAction);
    // The fill animation; breakAction null: the opening of a run.
    glint::Routine Animate(std::vector<FillAnimationData> data, std::function<void()> breakAction);

    // The fly-back blocker (SceneManager.blockTouch) as the tray pieces hold it.
    static void SetFlyBackBlock(bool on);
    static bool IsFlyBackBlocked();

private:
    struct ClearPass;
    void OnPiecesDealt();
    void ReleaseTray();
    void StartFlight(TetrisBlock* block, bool fromRight, std::shared_ptr<ClearPass> pass, bool almost, bool end);
    void AlmostEndAction(const std::shared_ptr<ClearPass>& pass);
    void EndAction(const std::shared_ptr<ClearPass>& pass);
    void AnimateAllClear(const std::shared_ptr<ClearPass>& pass);
    void ShowComboAndCheer(const std::shared_ptr<ClearPass>& pass);
    void Shake();
    void RunAfter(float seconds, std::function<void()> action);

    std::unique_ptr<glint::Routine> openingRoutine_;
    int runId_ = 0;
    bool clearing_ = false;
};

}  // namespace glintwork
