/*
 * Holds the geometry and bookkeeping of the board as functions without shared state. A picture is
 * cut into n by n areas of whole cells, and a one-byte-per-cell mask records finished areas,
 * written over the full rectangle but read back at its origin. Other functions turn neighbouring
 * cells into connector pieces and convert between cells and the board's local plane, where both
 * cell axes run against the local ones.
 */
#include "modes/drawpuzzle/DrawPuzzleRules.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace glintwork {

namespace {

constexpr int AREA_DIVISOR[DrawPuzzleRules::LEVEL_COUNT] = {5, 6, 8, 9, 10};
constexpr float WIDE_RATIO = 16.f / 9.f;
constexpr float TALL_FACTOR = 1.06f;
constexpr float SHORT_FACTOR = 1.12f;
constexpr float PLANE_HALF = 5.f;
constexpr float PLANE_SIZE = 10.f;
constexpr float PLANE_LIFT = 0.01f;
// Compared with a squared distance, so it allows a difference of about 0.00001, far below one
// colour byte step of 1 / 255.
constexpr float SAME_COLOUR_EPSILON = 9.9999994e-11f;

}  // namespace

int DrawPuzzleRules::AreasPerSide(int pictureWidth, int level) {
    if (level < 0 || level >= LEVEL_COUNT || pictureWidth <= 0)
        return 0;
    // Whole areas only. A picture 50 wide at level 2 gives 50 / 8 = 6 areas; at 8 cells each they
    // cover 48 columns and leave 2 outside.
    return pictureWidth / AREA_DIVISOR[level];
}

glint::RectInt DrawPuzzleRules::AreaRect(Point area, int areaW, int areaH) {
    return {area.x * areaW, area.y * areaH, areaW, areaH};
}

bool DrawPuzzleRules::InArea(Point cell, Point area, int areaW, int areaH) {
    return areaW * area.x <= cell.x && cell.x < areaW * (area.x + 1) && areaH * area.y <= cell.y &&
           cell.y < areaH * (area.y + 1);
}

std::optional<DrawPuzzleRules::Point> DrawPuzzleRules::AreaOf(Point cell, int areaW, int areaH, int n) {
    // Negative cells are refused before dividing: integer division rounds toward zero, so -1 / 8
    // would land in area 0.
    if (areaW <= 0 || areaH <= 0 || cell.x < 0 || cell.y < 0)
        return std::nullopt;
    Point area{cell.x / areaW, cell.y / areaH};
    if (area.x >= n || area.y >= n)
        return std::nullopt;
    return area;
}

DrawPuzzleRules::MaskForm DrawPuzzleRules::FormOf(const std::vector<uint8_t>* bytes) {
    if (!bytes || bytes->empty())
        return MaskForm::NONE;
    // One byte is the finished marker whatever it holds; it is never a PNG.
    if (bytes->size() < 2)
        return MaskForm::FINISHED;
    return MaskForm::PNG;
}

std::optional<std::vector<uint8_t>> DrawPuzzleRules::DecodeMask(std::span<const uint8_t> png, int w, int h,
                                                                std::string* error) {
    std::string why;
    auto tex = glint::Texture2D::FromPng(png.data(), png.size(), &why, glint::TextureFormat::Alpha8);
    if (!tex) {
        if (error)
            *error = why.empty() ? "not a PNG" : why;
        return std::nullopt;
    }
    // The mask is indexed with the picture's width, so a mask of another size would mark the wrong
    // cells.
    if (tex->width() != w || tex->height() != h) {
        if (error)
            *error = "the mask is " + std::to_string(tex->width()) + "x" + std::to_string(tex->height()) +
                     ", the picture " + std::to_string(w) + "x" + std::to_string(h);
        return std::nullopt;
    }
    auto bytes = tex->GetRawTextureData();
    // Copied out, because the texture and its raw bytes end with this function.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

DrawPuzzleRules::Points DrawPuzzleRules::FinishedAreas(std::span<const uint8_t> alpha, int w, int h, int areaW,
                                                       int areaH, int n) {
    Points out;
    if (areaW <= 0 || areaH <= 0 || alpha.size() < size_t(w) * size_t(h))
        return out;
    // Only origins are read; the columns and rows past n areas belong to no area.
    for (int i = 0; i < n && i * areaW < w; ++i)
        for (int j = 0; j < n && j * areaH < h; ++j) {
            const int x = i * areaW, y = j * areaH;
            // One cell is enough to read, since MarkFinished fills the whole rectangle of an area.
            if (alpha[size_t(x) + size_t(y) * size_t(w)] >= MASK_FINISHED)
                out.push_back({i, j});
        }
    return out;
}

void DrawPuzzleRules::MarkFinished(std::span<uint8_t> alpha, int w, int h, const glint::RectInt& rect) {
    // The rectangle is clipped to the picture before indexing. The span itself is not measured, so
    // it must hold at least w * h bytes.
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, w), y1 = std::min(rect.y + rect.height, h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            alpha[size_t(x) + size_t(y) * size_t(w)] = MASK_FINISHED;
}

DrawPuzzleRules::Point DrawPuzzleRules::NextArea(Point from, int n, const Points& completeAreas) {
    int best = INT_MAX;
    Point chosen{0, 0};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int d = std::abs(i - from.x) + std::abs(j - from.y);
            // The strict comparison lets the first area in scan order win a tie. from has distance
            // 0, so it must already be in completeAreas or it would be chosen itself.
            if (d >= best || std::find(completeAreas.begin(), completeAreas.end(), Point{i, j}) != completeAreas.end())
                continue;
            // Nothing unfinished can be nearer than 1 once from is done, so the scan stops. From
            // (1, 1) with n = 3 and only it finished, (0, 0) is noted at distance 2, then (0, 1)
            // is returned.
            if (d == 1)
                return {i, j};
            best = d;
            chosen = {i, j};
        }
    return chosen;
}

DrawPuzzleRules::Connect DrawPuzzleRules::SideToward(Point cell, Point neighbour) {
    // The difference points from the neighbour to the cell, so a neighbour at smaller x is on L
    // and one at larger y is on T: y grows upward.
    const Point d = cell - neighbour;
    if (d == Point{1, 0})
        return Connect::L;
    if (d == Point{0, -1})
        return Connect::T;
    if (d == Point{-1, 0})
        return Connect::R;
    if (d == Point{0, 1})
        return Connect::B;
    return Connect::BG;
}

DrawPuzzleRules::Connect DrawPuzzleRules::Join(Connect a, Connect b) {
    auto is = [a, b](Connect x, Connect y) { return (a == x && b == y) || (a == y && b == x); };
    if (is(Connect::T, Connect::B))
        return Connect::TB;
    if (is(Connect::L, Connect::R))
        return Connect::LR;
    if (is(Connect::T, Connect::R))
        return Connect::TR;
    if (is(Connect::T, Connect::L))
        return Connect::TL;
    if (is(Connect::B, Connect::R))
        return Connect::BR;
    if (is(Connect::B, Connect::L))
        return Connect::BL;
    return Connect::BG;
}

std::vector<DrawPuzzleRules::Connect> DrawPuzzleRules::GetConnects(const Points& path) {
    std::vector<Connect> out(path.size(), Connect::ZERO);
    for (size_t k = 1; k < path.size(); ++k) {
        out[k] = SideToward(path[k], path[k - 1]);
        // Each step draws path[k] as an end and then corrects the cell before it, which now has a
        // neighbour on both sides. The last cell keeps its end piece.
        out[k - 1] = k == 1 ? SideToward(path[0], path[1])
                            : Join(SideToward(path[k - 1], path[k]), SideToward(path[k - 1], path[k - 2]));
    }
    return out;
}

float DrawPuzzleRules::BoardInitScale(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0)
        return 1.f;
    const float r = float(screenHeight) / float(screenWidth);
    // A 1080 x 2340 screen has r of about 2.17, giving 0.82 * 1.06, about 0.87. A 768 x 1024 one
    // gives 0.75 * 1.12 = 0.84.
    if (r > WIDE_RATIO)
        return WIDE_RATIO / r * TALL_FACTOR;
    if (r < WIDE_RATIO)
        return r / WIDE_RATIO * SHORT_FACTOR;
    return 1.f;
}

bool DrawPuzzleRules::CellAtLocal(float lx, float lz, int w, int h, Point& cell) {
    // floor keeps points just outside the low edge negative, where a plain cast would pull them
    // into cell 0. With w = 10, lx = 4.5 gives c = 9, which the mirroring below turns into cell x
    // 0.
    const int c = int(std::floor((lx + PLANE_HALF) / PLANE_SIZE * float(w)));
    const int r = int(std::floor((lz + PLANE_HALF) / PLANE_SIZE * float(h)));
    if (c < 0 || c >= w || r < 0 || r >= h)
        return false;
    cell = {w - 1 - c, h - 1 - r};
    return true;
}

glint::Vector3 DrawPuzzleRules::CellCentreLocal(Point cell, int w, int h) {
    const float k = PLANE_SIZE / float(w);
    // The inverse mirroring of CellAtLocal: with w = 10, cell x 0 lies at (5 - 0 - 0.5) * 1 = 4.5.
    // The small lift keeps the point just above the plane.
    return {(float(w) / 2.f - float(cell.x) - 0.5f) * k, PLANE_LIFT, (float(h) / 2.f - float(cell.y) - 0.5f) * k};
}

glint::Vector3 DrawPuzzleRules::ZoomPosition(Point area, int areaW, int areaH, int w, int h, int n) {
    // The centre of the part of the area inside the board.
    auto centre = [](int min, int size, int total) {
        // t is the share of the area that lies on the board. An area starting at 40 with size 20
        // on a board of 50 has t = 0.5, so its centre is 45 rather than 50.
        const float t = std::clamp(float(total - min) / float(size), 0.f, 1.f);
        return float(min) + float(size) * t / 2.f;
    };
    const float cx = centre(area.x * areaW, areaW, w), cy = centre(area.y * areaH, areaH, h);
    const float x = PLANE_HALF - PLANE_SIZE * cx / float(w), z = PLANE_HALF - PLANE_SIZE * cy / float(h);
    // Moves the area's centre to the parent's origin; the offset grows with n because the root is
    // scaled by n. With w = 48, n = 6 and 8-cell areas, area x 0 has its centre at 4.17 and gives
    // -25.
    return {-x * float(n), 0.f, -z * float(n)};
}

bool DrawPuzzleRules::SameColor(const glint::Color& board, const glint::Color32& path) {
    const float dr = board.r - float(path.r) / 255.f, dg = board.g - float(path.g) / 255.f,
                db = board.b - float(path.b) / 255.f, da = board.a - float(path.a) / 255.f;
    return dr * dr + dg * dg + db * db + da * da < SAME_COLOUR_EPSILON;
}

}  // namespace glintwork
