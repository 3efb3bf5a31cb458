#pragma once
// The draw-puzzle controller: one component in the game world, reached through
// DrawPuzzle::instance. It opens a catalogue picture as a grid of number-link areas, zooms between
// the whole board and one area, takes the drags and taps of the board (paths, eraser, hint),
// saves the finished areas as a mask in the picture record, finishes the picture with a camera
// move, restarts, quits and shares; it also runs the three tutorial puzzles.
//
//   DrawPuzzle::instance->InitGame(pic).Forget();     // the page switcher, overlay showing
//   DrawPuzzle::instance->OnPan(screenPoint, {});     // a drag step (DrawPuzzleInput)
//
// Cell (x, y) is pixel (x, y) of the picture texture, y from the bottom row; area (i, j) covers
// i * areaW <= x < (i + 1) * areaW and j * areaH <= y < (j + 1) * areaH.

#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glint {
class Camera;
class Material;
class Routine;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Pic;
class DrawPuzzleAudio;
class DrawPuzzleDiamondPlanter;
class DrawPuzzleInput;
class IDrawPuzzlePage;

// What the input adapter hands on: the controller.
class IDrawPuzzleTouchListener {
public:
    virtual ~IDrawPuzzleTouchListener() = default;
    virtual bool OnTap(glint::Vector2 pos) = 0;
    virtual bool OnPan(glint::Vector2 pivot, glint::Vector2 offset) = 0;
    virtual bool OnPanEnd() = 0;
    virtual bool OnPinch(glint::Vector2 pivot, glint::Vector2 offset, float scale) = 0;
    virtual void OnPinchEnd() = 0;
};

class DrawPuzzle : public glint::Component, public IDrawPuzzleTouchListener {
public:
    using Point = glint::Vector2Int;
    using Points = std::vector<Point>;
    using Connect = DrawPuzzleBoard::Connect;

    // The tool in use.
    enum class Mode { NORMAL = 0, ERASER = 1, AUTO = 2 };

    // An unordered pair of sides; equal in either order.
    struct Connect2 {
        Connect item1 = Connect::BG;
        Connect item2 = Connect::BG;
        bool operator==(const Connect2& o) const {
            return (item1 == o.item1 && item2 == o.item2) || (item1 == o.item2 && item2 == o.item1);
        }
    };
    struct Connect2Hash {
        size_t operator()(const Connect2& k) const;
    };
    struct PointHash {
        size_t operator()(const Point& p) const { return std::hash<int>()(p.x) * 31u + std::hash<int>()(p.y); }
    };

    // Per level (Pic.Random 0..4).
    static constexpr int LEVEL_COUNT = 5;
    static constexpr int AREA_DIVISOR[LEVEL_COUNT] = {5, 6, 8, 9, 10};
    static constexpr int MAX_LEN[LEVEL_COUNT] = {5, 8, 10, 12, 12};
    static constexpr int INIT_ACTIVE_NUMS[LEVEL_COUNT] = {DrawPuzzleBoard::NUM_ALL, DrawPuzzleBoard::NUM_HALF, 2, 1, 1};
    static constexpr int NEW_NUM_STEP[LEVEL_COUNT] = {0, 2, 2, 2, 1};

    static constexpr float ZOOM_IN_SECONDS = 0.32f;
    static constexpr float ZOOM_IN_COVER_SECONDS = 0.288f;
    static constexpr float ZOOM_OUT_SECONDS = 0.24f;
    static constexpr float FINISH_SECONDS = 0.4f;
    static constexpr float FINISH_FIELD_OF_VIEW = 60.f;
    static constexpr float FINISH_DELAY_SECONDS = 0.1f;
    static constexpr float HINT_STEP_SECONDS = 1.f / 60.f;
    static constexpr int TAP_REGION_SHOWS = 5;
    static constexpr const char* KEY_SHOW_TAP_REGION_COUNT = "showTapRegionCount";
    static constexpr const char* TOOLS_TUTORIAL_PICTURE = "test_puzzle_6";

    static inline DrawPuzzle* instance = nullptr;
    // "No area" / "no cell".
    static constexpr Point invalidValue{-100, -100};

    // ---- fields, in declaration order ------------------------------------------------------
    std::shared_ptr<glint::Material> boardMaterial;  // set when the world is built
    DrawPuzzleAudio* audio = nullptr;                // set when the world is built
    std::unique_ptr<DrawPuzzleBoard> board;
    std::unique_ptr<DrawPuzzleInput> input;
    glint::Camera* cam = nullptr;  // the main camera, taken at start
    Point boardSize{0, 0};
    Point gridSize{0, 0};
    Points drawingPath;
    Point lastActivePoint = invalidValue;
    glint::Color32 activeColor{255, 255, 255, 255};
    // The solution pair the path being drawn started from; null when none.
    std::optional<DrawPuzzleGenerator::Pair> activePath;
    std::unique_ptr<DrawPuzzleDiamondPlanter> diamondPlanter;
    std::unordered_map<Point, Connect, PointHash> directionMap;
    std::unordered_map<Connect2, Connect, Connect2Hash> directionMap2;
    bool handlePan = true;
    bool newStart = true;
    Mode mode = Mode::NORMAL;
    bool busy = false;
    Point currentArea = invalidValue;
    Points completeAreas;
    std::shared_ptr<Pic> pic;
    int tutorialIndex = -1;
    bool isEraseUsed = false;
    bool isHintUsed = false;
    bool touchEnable = true;
    bool hideTapHint = false;
    int showTapRegionCount = 0;
    std::shared_ptr<glint::Texture2D> stateTexture;
    Point zoomBackArea = invalidValue;

    DrawPuzzle();
    ~DrawPuzzle() override;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // The draw-puzzle page (SceneManager.drawPuzzleScene); null before it registered.
    IDrawPuzzlePage* drawPuzzleScene() const;

    // ---- opening, zoom, saving ---------------------------------------------------------------
    // False (logged, overlay down, home) when the picture cannot be opened.
    glint::Task<bool> InitGame(std::shared_ptr<Pic> pic);
    static Point GetGridSize(const Pic& pic);
    float CalculateBoardInitScale() const;
    bool FindBoardCellPos(glint::Vector2 screenPoint, Point& cell) const;
    glint::Vector2 ClampCenter(Point cell) const;
    void ZoomIn();
    void ZoomBack(std::function<void()> doneAction, bool immediately);
    bool Back();
    bool IsDirty() const;
    void Restart(bool reset);
    void QuitGame();
    void CompleteArea();
    void UpdateNextArea();
    void SaveState(const glint::RectInt& area);
    void Share(const std::string& platform);

    // ---- play (touch, paths, tools) ------------------------------------------------------------
    bool OnTap(glint::Vector2 pos) override;
    bool OnPan(glint::Vector2 pivot, glint::Vector2 offset) override;
    bool OnPanEnd() override;
    bool OnPinch(glint::Vector2 pivot, glint::Vector2 offset, float scale) override;
    void OnPinchEnd() override;
    void SetMode(Mode mode);
    std::vector<Connect> GetConnects(const Points& path) const;
    glint::Color GetColor(Point cell) const;
    void SetAutoPath(const Points& path);
    void UpdateState(Point cell, bool add);
    void ClearDrawingPath(bool clearDraw);
    void ClearPath(Point cell);
    void AnimateConnect(Points path);
    void CheckAutoHint();
    static void Vibrate();

    // ---- tutorials -------------------------------------------------------------------------------
    glint::Task<bool> InitTutorial(int index);
    void MarkTutorialToolDone();

    // Cells per area.
    int areaW() const { return gridSize.x > 0 ? boardSize.x / gridSize.x : 0; }
    int areaH() const { return gridSize.y > 0 ? boardSize.y / gridSize.y : 0; }
    bool zoomedIn() const { return currentArea != invalidValue; }
};

}  // namespace glintwork
