#pragma once
// The block-puzzle engine: one component in the main scene, reached through Tetris::instance. It
// owns the rules (board, shapes, bag, dealing, scoring: TetrisRules) and plays them on the screen
// (ITetrisScene::current): opening a picture, the tray, the drop preview, placing, the clearing
// with its flights, count-up, combos and cheers, game over, revive, restart and dispose.
//
//   Tetris::instance->InitGame(pic);                          // SceneManager.ShowTetris
//   if (Tetris::instance->CheckPlace(x, y, *shape, color))   // a dragged piece (TetrisCell)
//
// Cell (x, y): x the row from the top, y the column from the left, both 0..7.

#include "modes/blockpuzzle/TetrisRules.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {
class AudioSource;
class Camera;
class GameObject;
class Image;
class Transform;
}  // namespace glint

namespace glintwork {

class ITetrisScene;
class Pic;
class TetrisAudios;
class TetrisBlock;
class TetrisCell;

class Tetris : public glint::Component {
public:
    using Board = TetrisRules::Board;
    using Shape = TetrisRules::ShapeGrid;
    // Shapes are shared by reference: a tray piece is found again by its pointer.
    using ShapeRef = TetrisRules::Shape;
    using Level = TetrisRules::Level;
    using FillAnimationData = TetrisRules::FillAnimationData;
    using Point = glint::Vector2Int;

    static constexpr int boardSize = TetrisRules::BOARD_SIZE;
    static constexpr float DEAL_DELAY_SECONDS = 0.3f;
    static constexpr float GAME_OVER_DELAY_SECONDS = 0.4f;
    static constexpr float PIECE_GROW_SECONDS = 0.2f;
    static constexpr const char* KEY_CLEAR_LEVELS = "clearLevels";
    static constexpr const char* KEY_LAST_TUTORIAL_STEP = "lastTutorialStep";
    static constexpr const char* AD_PLACEMENT = "game_tetris";

    static inline Tetris* instance = nullptr;

    // ---- fields --------------------------------------------------------------------------------
    TetrisRules rules;
    bool IsChanged = false;
    int clearLevels = 0;
    std::shared_ptr<Pic> pic;
    bool skipTrackOnce = false;
    std::vector<glint::Ref<TetrisBlock>> temporalChangedCubes;
    float boardScale = 1.f;
    float lastBannerHeight = -1.f;
    glint::Camera* cam = nullptr;
    glint::Transform* camOrigin = nullptr;
    glint::Transform* camTetris = nullptr;
    // The board object behind the screen, shown while a picture plays.
    glint::GameObject* board = nullptr;
    TetrisAudios* audios = nullptr;
    // Where the shape and board images are read from (GLINT_ASSETS_DIR unless set before creation).
    std::string assetsDir;
    // The --dev switch: Test only works then.
    bool devMode = false;

    Tetris();
    ~Tetris() override;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnAppQuit() override;

    // The registered screen; null when none.
    ITetrisScene* scene() const;

    // ---- the rules' state, as the screen and tests read it -------------------------------------
    int lastTutorialStep() const { return rules.lastTutorialStep; }
    bool isTutorial() const { return rules.IsTutorial(); }
    const Board& states() const { return rules.states; }
    const std::vector<ShapeRef>& currentShapes() const { return rules.currentShapes; }
    bool tobeComplete() const { return rules.tobeComplete; }
    // A run is open: a picture is being played and not yet disposed.
    bool isRunning() const { return running_; }

    // The screen's preview layer and blocks layer.
    glint::GameObject* table() const;
    glint::GameObject* cubeContainer() const;

    // ---- a run ---------------------------------------------------------------------------------
    // Starts the run on pic over frames; false when there is no picture.
    bool InitGame(const std::shared_ptr<Pic>& pic);
    void Restart();
    void Revive();
    void Dispose(bool quit);
    void ResetTutorialIfNeed();
    // Builds the board; the opening animation to run, or none when the game has ended.
    std::optional<glint::Routine> InitState();
    TetrisBlock* AddBlock(int x, int y, int colorIndex, bool temporal, bool shiny);

    // ---- fit tests -------------------------------------------------------------------------------
    // The dragged piece's test on the board: draws the preview and tints what would clear.
    bool CheckPlace(int x, int y, const Shape& shape, glint::Color color);
    static bool CheckPlace(int x, int y, const Shape& shape, const Board& board);
    bool CheckPlace(int x, int y, const Shape& shape, glint::Color color, const Board& board, bool temporalPlace);

    // ---- the tray --------------------------------------------------------------------------------
    // A drop on an accepted anchor.
    void AddPiece(int x, int y, const ShapeRef& shape, glint::Color color);
    // Deals into the tray; every deal that puts pieces there ends with CheckGameOver.
    void AddPieces();
    // True when the tray holds pieces and none fits: the fail page follows after 0.4 s.
    bool CheckGameOver();
    void ClearTable();
    void PlayAudio(glint::AudioSource* source);
    glint::AudioSource* dragStartSound() const;
    glint::AudioSource* dragEndSound() const;
    // The development hook (only with devMode): the fail page over the board.
    void Test();
    std::vector<uint8_t> EncodeStepBytes() const;
    std::vector<uint8_t> EncodePieces() const;
    // The tray pieces now in the tray (destroyed ones left out).
    std::vector<TetrisCell*> TrayPieces() const;

    // ---- clearing ----------------------------------------------------------------------------
    // Full lines of a scratch board that holds the dragged piece; tints the blocks they remove.
    int TemporalStrip(const Board& states, int colorIndex);
    void ClearTemporal(bool clearColor);
    // The clear after a placement; doneAction runs when it ends without completing the picture.
    void CheckStrip(int colorIndex, std::function<void()> doneAction);
    // The fill animation, stepped once per frame; without breakAction the opening of a run.
    glint::Routine Animate(std::vector<FillAnimationData> data, std::function<void()> breakAction);
    // A clear is running: from its first full line until its busy state ends.
    bool IsClearing() const { return clearing_; }

    // The app-wide touch blocker a flying-back piece holds; counted, so overlapping fly-backs and
    // a destroyed piece release it exactly once each.
    static void SetFlyBackBlock(bool on);
    static int flyBackBlocks() { return flyBackBlocks_; }
    // Tests start from a known count.
    static void SetFlyBackBlockCount(int n) { flyBackBlocks_ = n; }

private:
    struct ClearPass;
    glint::Routine InitGameRoutine(std::shared_ptr<Pic> pic, int run);
    void FitBoard();
    void OnPlaced();
    void DestroyTray();
    std::vector<TetrisBlock*> BlocksOfRow(int x) const;
    std::vector<TetrisBlock*> BlocksOfColumn(int y) const;
    void StartFlight(glint::GameObject* block, bool fromRight, const std::shared_ptr<ClearPass>& pass, bool almost,
                     bool end);
    void AlmostEndAction(const std::shared_ptr<ClearPass>& pass);
    void EndAction(const std::shared_ptr<ClearPass>& pass);
    void AnimateAllClear(const std::shared_ptr<ClearPass>& pass);
    void ShowCombo(const std::shared_ptr<ClearPass>& pass);
    void ShowLabel(glint::GameObject* obj, bool isCombo, const std::shared_ptr<ClearPass>& pass);
    // The combo digits group and the cheer label, made beside the preview layer when first needed.
    void EnsureLabels();
    void Shake();
    void EndClear();
    // Runs action after seconds unless the run was disposed meanwhile.
    void RunAfter(float seconds, std::function<void()> action);

    std::optional<glint::Routine> openingRoutine_;
    glint::Ref<glint::GameObject> comboGroup_, cheerLabel_;
    glint::Image* comboImage_ = nullptr;
    glint::Image* comboImage2_ = nullptr;
    glint::Image* cheerImage_ = nullptr;
    int runId_ = 0;
    bool clearing_ = false;
    bool running_ = false;
    static inline int flyBackBlocks_ = 0;
};

// The engine object of the main scene with its sounds (under the scene root when parent is null);
// the screen (ITetrisScene::current) is built apart.
Tetris* BuildTetris(glint::GameObject* parent);

}  // namespace glintwork
