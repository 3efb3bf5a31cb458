#pragma once
// The plain rules of the draw-puzzle controller: the grid of areas, the saved mask of finished
// areas, the next area to play, the connector pieces of a path and the board's scale and cells.
// No engine objects: tests run them without a window.
//
//   int n = DrawPuzzleRules::AreasPerSide(pic.Width, pic.Random);      // 0: cannot be played
//   auto areas = DrawPuzzleRules::FinishedAreas(alpha, w, h, w / n, h / n, n);
//   auto pieces = DrawPuzzleRules::GetConnects({{0, 0}, {1, 0}, {1, 1}});   // R, TL, B
#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glintwork {

class DrawPuzzleRules {
public:
    using Point = glint::Vector2Int;
    using Points = std::vector<Point>;
    using Connect = DrawPuzzleBoard::Connect;

    static constexpr int LEVEL_COUNT = 5;
    static constexpr uint8_t MASK_FINISHED = 255;

    // ---- areas -------------------------------------------------------------------------------
    // Areas per side for a picture of that width at that level; 0 when the level is outside
    // 0..4 or the picture is narrower than its divisor.
    static int AreasPerSide(int pictureWidth, int level);
    // Cells x in [area.x * areaW, (area.x + 1) * areaW) and likewise for y.
    static glint::RectInt AreaRect(Point area, int areaW, int areaH);
    static bool InArea(Point cell, Point area, int areaW, int areaH);
    // The area a cell lies in; none (nullopt) for the columns and rows past n areas.
    static std::optional<Point> AreaOf(Point cell, int areaW, int areaH, int n);

    // ---- the saved mask ----------------------------------------------------------------------
    // What Pic.IndexBytes holds.
    enum class MaskForm { NONE, FINISHED, PNG };
    static MaskForm FormOf(const std::vector<uint8_t>* bytes);
    // The alpha bytes (w x h, bottom row first) of a saved PNG mask; nullopt (with the reason in
    // error) when it does not decode or is not w x h.
    static std::optional<std::vector<uint8_t>> DecodeMask(std::span<const uint8_t> png, int w, int h,
                                                          std::string* error);
    // The areas whose origin cell holds 255, area columns outer; only the n x n areas are read.
    static Points FinishedAreas(std::span<const uint8_t> alpha, int w, int h, int areaW, int areaH, int n);
    // Every cell of rect set to 255 in a w-wide alpha mask (cells outside it are skipped).
    static void MarkFinished(std::span<uint8_t> alpha, int w, int h, const glint::RectInt& rect);

    // ---- playing on ---------------------------------------------------------------------------
    // After `from` was finished: the first unfinished area at distance 1 in the scan order
    // (i outer, j inner), else the first one found at the least distance; (0, 0) when none is left.
    static Point NextArea(Point from, int n, const Points& completeAreas);

    // ---- pieces -------------------------------------------------------------------------------
    // The side of cell that faces its 4-neighbour; BG when they are not neighbours.
    static Connect SideToward(Point cell, Point neighbour);
    // The joining piece of two sides of a cell; BG for a pair that makes none.
    static Connect Join(Connect a, Connect b);
    // One piece per cell: ends point to their only neighbour, inner cells join both, one cell ZERO.
    static std::vector<Connect> GetConnects(const Points& path);

    // ---- the board in space ---------------------------------------------------------------------
    // The finished view's board scale for a screen in pixels.
    static float BoardInitScale(int screenWidth, int screenHeight);
    // The cell under a point of the board's local x-z plane (-5..5); false off the board.
    static bool CellAtLocal(float lx, float lz, int w, int h, Point& cell);
    // The local centre of a cell on the board plane (both axes scale by 10 / w).
    static glint::Vector3 CellCentreLocal(Point cell, int w, int h);
    // The zoomed-in pose of the board root for an area: its local position (scale is n).
    static glint::Vector3 ZoomPosition(Point area, int areaW, int areaH, int w, int h, int n);

    // The board colour (floats) and the path colour (bytes) are the same colour.
    static bool SameColor(const glint::Color& board, const glint::Color32& path);
};

}  // namespace glintwork
