#pragma once
// One picture played as number-link areas: the solution, the committed paths, per-area counters,
// the number reveal, and the eight small textures the board material draws the picture from.
// Main thread only; Init (DrawPuzzleBoardInit.cpp) is the only part that uses workers.
//
//   DrawPuzzleBoard board;
//   co_await board.Init(src, material, {3, 3}, nullptr, 5, DrawPuzzleBoard::NUM_HALF, 1, {}, false, false);
//   board.UpdateState(x, y, DrawPuzzleBoard::Connect::LR, colour);
//   bool complete = board.AddPath(path, false);
//
// Cell (x, y) is pixel (x, y) of the picture, y from the bottom row. Every texel written is
// uploaded with its whole texture at once (the textures are a texel per picture pixel).
#include "modes/drawpuzzle/DrawPuzzleGenerator.h"

#include "core/Utils.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace glint {
class Camera;
}

namespace glintwork {

// Orders cells and areas for the board's maps and sets.
struct PointLess {
    bool operator()(const glint::Vector2Int& a, const glint::Vector2Int& b) const {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

class DrawPuzzleBoard {
public:
    using Point = glint::Vector2Int;
    using Points = std::vector<Point>;
    using Path = std::shared_ptr<const Points>;
    using Pair = DrawPuzzleGenerator::Pair;

    // The piece a cell shows; the 8-bit texel value of the cell in stateTex.
    enum class Connect : uint8_t {
        BG = 0,          // empty: no number, no path, white
        ZERO_CLOSE = 1,  // closed in its colour, no number: a single or an unrevealed endpoint
        ZERO = 2,        // a revealed endpoint, no path attached
        T = 3,           // joined to (x, y + 1)
        R = 4,           // joined to (x + 1, y)
        B = 5,           // joined to (x, y - 1)
        L = 6,           // joined to (x - 1, y)
        TR = 7,
        BR = 8,
        BL = 9,
        TL = 10,
        TB = 11,
        LR = 12,
    };

    // The controller's tools (DrawPuzzle::Mode values), as Highlight takes them.
    static constexpr int MODE_NORMAL = 0;
    static constexpr int MODE_ERASER = 1;
    static constexpr int MODE_AUTO = 2;

    static constexpr int NUM_ALL = -1;
    static constexpr int NUM_HALF = -2;
    static constexpr uint8_t NO_NUM = 15;

    // numAnimateTex values: shown normally, dimmed by a path ending on it.
    static constexpr uint8_t NUM_SHOWN = 252;
    static constexpr uint8_t NUM_DIMMED = 255;
    static constexpr float NUM_FADE_SECONDS = 0.24f;
    static constexpr float TWO_CELL_HINT_SECONDS = 2.f;
    static constexpr int AUTO_PATH_COUNT_MAX = 20;
    static constexpr float NUMBER_BLACK_LUMINANCE = 0.6f;

    // Shader property identifiers, looked up once.
    static int StateTexId();
    static int ColorTexId();
    static int NumIdxTexId();
    static int NumColorTexId();
    static int CoverMaskId();
    static int NumAnimateTexId();
    static int CompleteMaskId();
    static int HighlightMaskId();
    static int GridSizeId();
    static int ShowDetailId();

    DrawPuzzleBoard() = default;
    // Stops the timers and the tween that would reach a board that is gone.
    ~DrawPuzzleBoard();
    DrawPuzzleBoard(const DrawPuzzleBoard&) = delete;
    DrawPuzzleBoard& operator=(const DrawPuzzleBoard&) = delete;

    // ---- fields, in declaration order ------------------------------------------------------
    std::shared_ptr<glint::Texture2D> colorTex;          // RGBA, picture size
    std::shared_ptr<glint::Texture2D> stateTex;          // Alpha8, Connect values
    std::shared_ptr<glint::Texture2D> coverMaskTex;      // Alpha8, a texel per area: 255 covered, 0 open
    std::shared_ptr<glint::Texture2D> numIdxTex;         // Alpha8, number - 1, NO_NUM none
    std::shared_ptr<glint::Texture2D> numColorTex;       // Alpha8, 0 black numbers, 255 white
    std::shared_ptr<glint::Texture2D> numAnimateTex;     // Alpha8, 252 shown, 0..252 fading in, 255 dimmed
    std::shared_ptr<glint::Texture2D> completeMaskTex;   // Alpha8, 255 in completed areas
    std::shared_ptr<glint::Texture2D> highlightMaskTex;  // Alpha8, 255 highlighted
    // state, colour, number index, number colour, cover, number animation, complete, highlight.
    std::vector<std::shared_ptr<glint::Texture2D>> textures;
    std::vector<glint::Color32> srcColors;  // x + y * width; never changed after Init
    glint::Camera* cam = nullptr;
    DrawPuzzleGenerator::Result resolution;                   // picture coordinates
    std::vector<Path> drawPaths;                              // committed, in commit order
    std::map<Point, std::vector<Pair>, PointLess> pathsDict;  // areas with pairs, in reveal order
    std::map<Point, int, PointLess> workingPathCountDict;
    std::map<Point, std::set<Point, PointLess>, PointLess> workingPathEndpointDict;
    std::map<Point, int, PointLess> workingPathErrorCountDict;
    Points pendingPoints;  // both ends of every unrevealed pair
    Point currentArea{0, 0};
    std::shared_ptr<Utils::LState> lastTweenState;
    int newNumStep = 0;
    int initActiveNums = 0;
    Points tempHighlightPositions;
    glint::Routine* pendingTimer = nullptr;  // the newest two-cell hint timer still waiting
    bool isTutorial = false;
    Points autoPath;  // empty = none

    // Set up by Init.
    Point gridSize{0, 0};
    Point cellSize{0, 0};
    std::shared_ptr<glint::Material> material;

    // ---- set-up (DrawPuzzleBoardInit.cpp) ---------------------------------------------------
    // completeAreas may be null; solution none = generate.
    glint::Task<bool> Init(std::shared_ptr<glint::Texture2D> src, std::shared_ptr<glint::Material> material,
                           Point gridSize, const std::vector<Point>* completeAreas, int maxLen, int initActiveNums,
                           int newNumStep, std::optional<DrawPuzzleGenerator::Result> solution, bool isTutorial,
                           bool skipFindResolution);

    // ---- state (DrawPuzzleBoard.cpp) --------------------------------------------------------
    glint::Color GetColor(Point cell) const;
    void UpdateState(int x, int y, Connect state, const glint::Color& colour);
    // a == -1 also makes the area current; other negatives write 0.
    void UpdateCurrentArea(Point area, float a);
    void ClearArea(const glint::Color32& colour, bool apply);
    void CompleteArea(const glint::RectInt& cells);
    void SetComplete();
    void SetShowDetail(bool show);
    void Highlight(int mode);
    void HighlightTemp(std::span<const Point> cells);
    void CancelTempHighlight(bool cancelPending);
    void CancelAnimate();
    // Stops every two-cell hint timer still waiting, not only the newest.
    void Dispose();
    void ActiveNums();
    void SetNumDim(const Points& path, bool dim);
    // Every cell of every area in colours (x + y * completeMaskTex width) set to colour, or to
    // the cell's srcColors entry.
    void FillColors(std::vector<glint::Color32>& colours, const std::vector<Point>& areas, Point cellSize,
                    const glint::Color32& colour) const;
    void FillSrcColors(std::vector<glint::Color32>& colours, const std::vector<Point>& areas, Point cellSize) const;
    void DebugPrint() const;
    // The base count of revealed pairs of an area of n pairs.
    int BaseActiveCount(int n) const;

    // ---- paths, checks and hints -----------------------------------------------------------
    bool IsOccupied(Point cell) const;
    // The first committed path holding the cell, or null.
    Path GetPath(Point cell) const;
    bool IsValidPathEndPoint(Point cell) const;
    bool IsEmpty(Point cell) const;
    // The solution pair ending on the cell, or null.
    const Pair* GetDefaultPath(Point endpoint) const;
    int CurrentPathCount() const;
    int GetCurrentErrorCount() const;
    bool IsDirty() const;
    // The longest revealed pair of the current area not started yet, or none.
    std::optional<Points> GetLongestRemindPath() const;

    // True when the current area is complete.
    bool AddPath(Points path, bool skipActiveNewNums);
    // The path as GetPath returned it.
    void RemovePath(const Path& path);
    void ClearCount(Point area);
    void SetAutoPath(Points path);

    // Two-cell hint timers still waiting.
    size_t WaitingTimerCount() const { return waitingTimers_.size(); }

private:
    void CheckRemind2Only(const Points& path);
    void CheckError(const Points& path);
    // A committed path that equals no pair of the current area.
    bool IsWrongPath(const Points& path) const;
    const std::vector<Pair>* CurrentPairs() const;
    bool IsPending(Point cell) const;
    void StopTimer(glint::Routine* timer);
    void StopAllTimers();

    struct WaitingTimer {
        glint::Routine* routine;     // identity only, never stopped through it
        std::shared_ptr<bool> live;  // false: the timer does nothing when it fires
    };
    std::vector<WaitingTimer> waitingTimers_;
};

// The dashed connector sprite of each two-sided piece, for the number hint cell.
class DashlineSprites {
public:
    DashlineSprites();
    // Entry i is the sprite of the piece at sequence[i]; set with the asset.
    std::vector<std::shared_ptr<glint::Sprite>> sprites;
    std::vector<DrawPuzzleBoard::Connect> sequence;
    // Null for pieces not in sequence or without a sprite.
    std::shared_ptr<glint::Sprite> GetSprite(DrawPuzzleBoard::Connect c) const;
};

}  // namespace glintwork
