/*
 * Keeps the playing state of one draw-puzzle picture: byte textures with a texel per cell or per
 * area for the board shader, the list of drawn paths, and per-area counts, errors and used
 * endpoints. The per-area maps are read and written under currentArea, so that must be set before
 * paths are added or removed. AddPath is the main route: it raises the count, lets ActiveNums
 * reveal further numbers, dims the path's ends, then schedules the two-cell hint and checks for
 * errors. RemovePath takes the count, error and endpoint entries back. Delayed hints run on
 * another component's routines, so the board disarms them before it goes away.
 */
#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include "core/sdk/EventTracker.h"
#include "modes/diamond/Game.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Tween.h"
#include "engine/render/Components.h"
#include "engine/render/MaterialProperties.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace glintwork {

namespace {

using Point = DrawPuzzleBoard::Point;
using Points = DrawPuzzleBoard::Points;

// Alpha8 textures keep one byte per texel, rows from the bottom. Writes only mark a texture
// changed: it uploads once when the board is next drawn, not once per cell written.
void Put(glint::Texture2D& tex, int x, int y, uint8_t v) {
    // Cells outside the texture are dropped silently, so callers may pass positions without
    // checking them first.
    if (x < 0 || y < 0 || x >= tex.width() || y >= tex.height())
        return;
    tex.rawTextureData()[size_t(x) + size_t(y) * size_t(tex.width())] = v;
}

// A path can be drawn from either end, so the same cells in opposite order count as equal.
bool SameOrReversed(const Points& a, const Points& b) {
    if (a.size() != b.size())
        return false;
    return std::equal(a.begin(), a.end(), b.begin()) || std::equal(a.begin(), a.end(), b.rbegin());
}

bool Contains(const Points& path, Point cell) {
    return std::find(path.begin(), path.end(), cell) != path.end();
}

// The grid is indexed by column, then row: grid[x][y]. Outside cells read as 0, the same value as
// a cell without an endpoint.
int GridAt(const DrawPuzzleGenerator::Grid& grid, Point cell) {
    if (cell.x < 0 || cell.x >= int(grid.size()))
        return 0;
    const auto& column = grid[size_t(cell.x)];
    if (cell.y < 0 || cell.y >= int(column.size()))
        return 0;
    return column[size_t(cell.y)];
}

// Prefers the stored cell list and falls back to the pair's own end coordinates when the list is
// absent or empty; LastOf does the same for the other end.
Point FirstOf(const DrawPuzzleGenerator::Pair& p) {
    return p.positions && !p.positions->empty() ? p.positions->front() : Point{p.x1, p.y1};
}

Point LastOf(const DrawPuzzleGenerator::Pair& p) {
    return p.positions && !p.positions->empty() ? p.positions->back() : Point{p.x2, p.y2};
}

}  // namespace

// ---------------------------------------------------------------- shader properties

int DrawPuzzleBoard::StateTexId() {
    // The function-local static looks the name up on the first call and reuses the id afterwards;
    // the other property getters work the same way.
    static const int id = glint::PropertyToID("_StateTex");
    return id;
}
int DrawPuzzleBoard::ColorTexId() {
    static const int id = glint::PropertyToID("_ColorTex");
    return id;
}
int DrawPuzzleBoard::NumIdxTexId() {
    static const int id = glint::PropertyToID("_NumIdxTex");
    return id;
}
int DrawPuzzleBoard::NumColorTexId() {
    static const int id = glint::PropertyToID("_NumColorTex");
    return id;
}
int DrawPuzzleBoard::CoverMaskId() {
    static const int id = glint::PropertyToID("_CoverMask");
    return id;
}
int DrawPuzzleBoard::NumAnimateTexId() {
    static const int id = glint::PropertyToID("_NumAnimateTex");
    return id;
}
int DrawPuzzleBoard::CompleteMaskId() {
    static const int id = glint::PropertyToID("_CompleteMask");
    return id;
}
int DrawPuzzleBoard::HighlightMaskId() {
    static const int id = glint::PropertyToID("_HighlightMask");
    return id;
}
int DrawPuzzleBoard::GridSizeId() {
    static const int id = glint::PropertyToID("_GridSize");
    return id;
}
int DrawPuzzleBoard::ShowDetailId() {
    static const int id = glint::PropertyToID("_ShowDetail");
    return id;
}

// The hint callbacks capture this board by raw pointer, so they must be disarmed before its
// members are destroyed.
DrawPuzzleBoard::~DrawPuzzleBoard() {
    if (lastTweenState)
        lastTweenState->Kill();
    StopAllTimers();
}

// ---------------------------------------------------------------- state

glint::Color DrawPuzzleBoard::GetColor(Point cell) const {
    int width = colorTex ? colorTex->width() : 0;
    size_t i = size_t(cell.x) + size_t(cell.y) * size_t(width);
    if (cell.x < 0 || cell.y < 0 || i >= srcColors.size())
        return {0, 0, 0, 0};
    return srcColors[i].ToColor();
}

void DrawPuzzleBoard::UpdateState(int x, int y, Connect state, const glint::Color& colour) {
    // Only the displayed textures change here; srcColors keeps the picture's true colours for
    // GetColor, SetComplete and FillSrcColors.
    Put(*stateTex, x, y, uint8_t(state));
    colorTex->SetPixel(x, y, colour);
}

void DrawPuzzleBoard::UpdateCurrentArea(Point area, float a) {
    // The cover mask has one texel per area, not per cell. An alpha of 0.5 is stored as 128.
    // Exactly -1 is a marker: it clamps to 0 like any negative value, and also makes the area
    // current.
    float v = std::clamp(a, 0.f, 1.f);
    Put(*coverMaskTex, area.x, area.y, uint8_t(std::lround(v * 255.f)));
    if (a == -1.f)
        currentArea = area;
}

void DrawPuzzleBoard::ClearArea(const glint::Color32& colour, bool /*apply*/) {
    // Written pixels reach the GPU when the board is next drawn, so there is nothing to apply.
    coverMaskTex->Fill(colour);
}

void DrawPuzzleBoard::CompleteArea(const glint::RectInt& cells) {
    // Accepts rectangles with negative sizes by sorting the edges: x = 10 with width -5 covers
    // columns 5 to 9. The upper edge is exclusive.
    int x0 = std::min(cells.x, cells.x + cells.width), x1 = std::max(cells.x, cells.x + cells.width);
    int y0 = std::min(cells.y, cells.y + cells.height), y1 = std::max(cells.y, cells.y + cells.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Put(*completeMaskTex, x, y, 255);
}

void DrawPuzzleBoard::SetComplete() {
    // Replaces whatever the player drew with the full source picture, then marks the whole mask
    // complete.
    colorTex->SetPixels32(srcColors);
    completeMaskTex->Fill({255, 255, 255, 255});
}

void DrawPuzzleBoard::SetShowDetail(bool show) {
    std::shared_ptr<glint::Material> target;
    // The material on the live board renderer comes first, since that is the one being drawn; the
    // board's own material serves when there is no renderer or it has no material.
    if (Game::instance && Game::instance->boardRenderer)
        target = Game::instance->boardRenderer->sharedMaterial();
    if (!target)
        target = material;
    if (target)
        target->SetInt(ShowDetailId(), show ? 1 : 0);
}

void DrawPuzzleBoard::Highlight(int mode) {
    // The eraser lights what can be removed, every cell of the drawn paths. Neither tool branch
    // clears the mask first, so lit cells add up until a call with another mode wipes it.
    if (mode == MODE_ERASER) {
        for (const auto& path : drawPaths)
            for (Point c : *path)
                Put(*highlightMaskTex, c.x, c.y, 255);
    } else if (mode == MODE_AUTO) {
        // The auto tool lights the endpoints it can start from: those whose number is already
        // revealed and that no drawn path covers.
        for (int y = 0; y < highlightMaskTex->height(); ++y)
            for (int x = 0; x < highlightMaskTex->width(); ++x)
                if (IsValidPathEndPoint({x, y}) && !IsOccupied({x, y}))
                    Put(*highlightMaskTex, x, y, 255);
    } else {
        highlightMaskTex->Fill({0, 0, 0, 0});
    }
}

void DrawPuzzleBoard::HighlightTemp(std::span<const Point> cells) {
    // The cells are remembered so that CancelTempHighlight can switch off just these, without
    // wiping the rest of the mask.
    for (Point c : cells)
        Put(*highlightMaskTex, c.x, c.y, 255);
    tempHighlightPositions.insert(tempHighlightPositions.end(), cells.begin(), cells.end());
}

void DrawPuzzleBoard::CancelTempHighlight(bool cancelPending) {
    if (!tempHighlightPositions.empty()) {
        for (Point c : tempHighlightPositions)
            Put(*highlightMaskTex, c.x, c.y, 0);
        tempHighlightPositions.clear();
    }
    if (cancelPending && pendingTimer) {
        StopTimer(pendingTimer);
        pendingTimer = nullptr;
    }
}

void DrawPuzzleBoard::CancelAnimate() {
    // Stops the number fade and the newest hint timer only; older timers stay armed until
    // StopAllTimers.
    if (lastTweenState) {
        lastTweenState->Kill();
        lastTweenState.reset();
    }
    if (pendingTimer) {
        StopTimer(pendingTimer);
        pendingTimer = nullptr;
    }
}

void DrawPuzzleBoard::Dispose() {
    CancelAnimate();
    // Timers started before the newest would light cells of a board that is gone.
    StopAllTimers();
    if (Game::instance) {
        // The transform belongs to the Game instance, not to this board, so it is hidden and put
        // back to its default pose rather than left with this puzzle's zoom and offset.
        if (glint::Transform* t = Game::instance->boardTransform()) {
            t->gameObject()->SetActive(false);
            t->localRotation = glint::Quaternion(1.f, 0.f, 0.f, 0.f);
            t->localScale = glint::Vector3(1.f);
            t->localPosition = glint::Vector3(0.f);
        }
    }
    for (auto& tex : textures)
        if (tex)
            tex->Destroy();
}

// Turns the level setting into a number of pairs shown from the start. NUM_HALF rounds down, so 9
// pairs give 4. A plain number is returned uncapped and may exceed n; ActiveNums does the capping.
int DrawPuzzleBoard::BaseActiveCount(int n) const {
    if (initActiveNums == NUM_ALL)
        return n;
    if (initActiveNums == NUM_HALF)
        return n / 2;
    return initActiveNums;
}

// Reveals numbers as paths are finished. With 10 pairs, a base of 2 and a step of 2, the first
// path gives a target of 4, so pairs 2 and 3 appear; the second gives 6. Pairs below the base are
// not touched here. An area without pairs does nothing.
void DrawPuzzleBoard::ActiveNums() {
    const std::vector<Pair>* pairs = CurrentPairs();
    if (!pairs)
        return;
    int n = int(pairs->size());
    int a = BaseActiveCount(n);
    auto it = workingPathCountDict.find(currentArea);
    int c = it == workingPathCountDict.end() ? 0 : it->second;
    int target = std::min(a + newNumStep * c, n);
    Points revealed;
    for (int i = std::max(a, 0); i < target; ++i) {
        const Pair& p = (*pairs)[size_t(i)];
        Point first = FirstOf(p), last = LastOf(p);
        // The byte is an index starting at 0, so a pair 5 cells long stores 4. The clamp keeps odd
        // lengths within a byte.
        auto number = uint8_t(std::clamp(p.len - 1, 0, 255));
        Put(*numIdxTex, first.x, first.y, number);
        Put(*numIdxTex, last.x, last.y, number);
        // Must be read before the erases below. The loop starts at the base each time and passes
        // over pairs revealed earlier, and this flag keeps those from resetting their state or
        // fading in again.
        bool wasPending = IsPending(first);
        std::erase(pendingPoints, first);
        std::erase(pendingPoints, last);
        if (wasPending) {
            Put(*stateTex, first.x, first.y, uint8_t(Connect::ZERO));
            Put(*stateTex, last.x, last.y, uint8_t(Connect::ZERO));
            revealed.push_back(first);
            revealed.push_back(last);
        }
    }
    if (revealed.empty())
        return;
    if (lastTweenState)
        lastTweenState->Kill();
    // The callback holds the texture itself and not the board, so the texture object lives as long
    // as the fade needs it.
    std::shared_ptr<glint::Texture2D> tex = numAnimateTex;
    lastTweenState = Utils::Transition(
        0.f, NUM_SHOWN / 255.f, NUM_FADE_SECONDS,
        [tex, revealed](float v) {
            auto byte = uint8_t(std::clamp<long>(std::lround(v * 255.f), 0, 255));
            for (Point c : revealed)
                Put(*tex, c.x, c.y, byte);
        },
        glint::Ease::Smooth);
}

// Numbers sit on the two ends of a path only, so the cells between are left alone. A path of one
// cell just writes the same texel twice.
void DrawPuzzleBoard::SetNumDim(const Points& path, bool dim) {
    if (path.empty())
        return;
    uint8_t v = dim ? NUM_DIMMED : NUM_SHOWN;
    Put(*numAnimateTex, path.front().x, path.front().y, v);
    Put(*numAnimateTex, path.back().x, path.back().y, v);
}

void DrawPuzzleBoard::FillColors(std::vector<glint::Color32>& colours, const std::vector<Point>& areas, Point cells,
                                 const glint::Color32& colour) const {
    // Areas are in grid units and cells is the size of one area: area (1, 2) with 10 by 10 cells
    // covers x 10 to 19 and y 20 to 29. The width test below stops an area that reaches past the
    // right edge from spilling into the next row.
    int width = completeMaskTex->width();
    for (Point area : areas)
        for (int y = area.y * cells.y; y < (area.y + 1) * cells.y; ++y)
            for (int x = area.x * cells.x; x < (area.x + 1) * cells.x; ++x) {
                size_t i = size_t(x) + size_t(y) * size_t(width);
                if (x < width && i < colours.size())
                    colours[i] = colour;
            }
}

void DrawPuzzleBoard::FillSrcColors(std::vector<glint::Color32>& colours, const std::vector<Point>& areas,
                                    Point cells) const {
    // Walks the cells as FillColors does, but gives each its own picture colour; the extra size
    // test covers a source array shorter than the target.
    int width = completeMaskTex->width();
    for (Point area : areas)
        for (int y = area.y * cells.y; y < (area.y + 1) * cells.y; ++y)
            for (int x = area.x * cells.x; x < (area.x + 1) * cells.x; ++x) {
                size_t i = size_t(x) + size_t(y) * size_t(width);
                if (x < width && i < colours.size() && i < srcColors.size())
                    colours[i] = srcColors[i];
            }
}

void DrawPuzzleBoard::DebugPrint() const {
    auto columns = [](const DrawPuzzleGenerator::Grid& grid) {
        std::string out;
        for (const auto& column : grid) {
            for (int v : column)
                out += fmt::format("{} ", v);
            out += "\n";
        }
        return out;
    };
    glint::Log::Info(columns(resolution.solved));
    glint::Log::Info(columns(resolution.unsolved));
    std::string rows;
    int height = resolution.unsolved.empty() ? 0 : int(resolution.unsolved.front().size());
    // The grids above print one column per line. This pass goes from the top row down, so the log
    // shows the puzzle the way it looks on screen.
    for (int y = height - 1; y >= 0; --y) {
        for (const auto& column : resolution.unsolved)
            rows += fmt::format("{} ", column[size_t(y)]);
        rows += "\n";
    }
    glint::Log::Info(rows);
    if (!resolution.paths.empty())
        glint::Log::Info(resolution.paths.front().ToString());
}

// ---------------------------------------------------------------- queries

const std::vector<DrawPuzzleBoard::Pair>* DrawPuzzleBoard::CurrentPairs() const {
    // Null means the current area has no pairs, which callers must handle. The pointer refers into
    // pathsDict and lasts only while that entry does.
    auto it = pathsDict.find(currentArea);
    return it == pathsDict.end() ? nullptr : &it->second;
}

bool DrawPuzzleBoard::IsPending(Point cell) const {
    return Contains(pendingPoints, cell);
}

bool DrawPuzzleBoard::IsOccupied(Point cell) const {
    return GetPath(cell) != nullptr;
}

// Hands out a shared pointer, so a caller can go on using the path after RemovePath has taken it
// off the list.
DrawPuzzleBoard::Path DrawPuzzleBoard::GetPath(Point cell) const {
    for (const auto& path : drawPaths)
        if (Contains(*path, cell))
            return path;
    return nullptr;
}

bool DrawPuzzleBoard::IsValidPathEndPoint(Point cell) const {
    // The grid first: pendingPoints is a list, and most cells are no endpoint.
    return GridAt(resolution.unsolved, cell) != 0 && !IsPending(cell);
}

bool DrawPuzzleBoard::IsEmpty(Point cell) const {
    // Singles are tested first, so such a cell is not reported empty whatever the grid holds
    // there.
    if (Contains(resolution.singles, cell))
        return false;
    return GridAt(resolution.unsolved, cell) == 0;
}

const DrawPuzzleBoard::Pair* DrawPuzzleBoard::GetDefaultPath(Point endpoint) const {
    // The grid value at an endpoint is the id of its pair. The result points into
    // resolution.paths, so it must not be kept once the resolution is replaced.
    int id = GridAt(resolution.unsolved, endpoint);
    for (const auto& p : resolution.paths)
        if (p.id == id)
            return &p;
    return nullptr;
}

int DrawPuzzleBoard::CurrentPathCount() const {
    auto it = workingPathCountDict.find(currentArea);
    return it == workingPathCountDict.end() ? 0 : it->second;
}

int DrawPuzzleBoard::GetCurrentErrorCount() const {
    auto it = workingPathErrorCountDict.find(currentArea);
    return it == workingPathErrorCountDict.end() ? 0 : it->second;
}

bool DrawPuzzleBoard::IsDirty() const {
    return std::any_of(workingPathCountDict.begin(), workingPathCountDict.end(),
                       [](const auto& e) { return e.second > 0; });
}

std::optional<Points> DrawPuzzleBoard::GetLongestRemindPath() const {
    const std::vector<Pair>* pairs = CurrentPairs();
    if (!pairs)
        return std::nullopt;
    // A static empty set gives the reference below something lasting to bind to when the area has
    // no used endpoints yet.
    static const std::set<Point, PointLess> none;
    auto ends = workingPathEndpointDict.find(currentArea);
    const auto& used = ends == workingPathEndpointDict.end() ? none : ends->second;
    const Pair* best = nullptr;
    for (const Pair& p : *pairs) {
        Point first = FirstOf(p), last = LastOf(p);
        // A pair is skipped once either end is taken, even by a wrong path. Testing one end for
        // pending is enough because ActiveNums releases both together.
        if (used.count(first) || used.count(last) || IsPending(first))
            continue;
        // The strict comparison keeps the first of several equally long pairs.
        if (!best || p.len > best->len)
            best = &p;
    }
    if (!best || !best->positions)
        return std::nullopt;
    return *best->positions;
}

bool DrawPuzzleBoard::IsWrongPath(const Points& path) const {
    const std::vector<Pair>* pairs = CurrentPairs();
    // With no pairs to compare against, every path counts as wrong.
    if (!pairs)
        return true;
    return std::none_of(pairs->begin(), pairs->end(), [&](const Pair& p) { return p.IsSame(path); });
}

// ---------------------------------------------------------------- changes

bool DrawPuzzleBoard::AddPath(Points path, bool skipActiveNewNums) {
    // Drawn paths are shared and immutable, so pointers given out by GetPath keep showing the same
    // cells.
    auto committed = std::make_shared<const Points>(std::move(path));
    drawPaths.push_back(committed);
    // The count has to rise before ActiveNums runs, since that reads it to work out how many
    // numbers to show. A first path creates the entry at 0 and makes it 1.
    int c = ++workingPathCountDict[currentArea];
    if (!skipActiveNewNums)
        ActiveNums();
    SetNumDim(*committed, true);
    // Tutorials record neither used endpoints nor errors, so no hint timer or tool animation
    // starts during them.
    if (!isTutorial) {
        CheckRemind2Only(*committed);
        CheckError(*committed);
    }
    // A suggested path is good for one commit: it is cleared below whether or not the player
    // followed it.
    if (!autoPath.empty()) {
        if (SameOrReversed(*committed, autoPath)) {
            auto& prefs = glint::Preferences::Current();
            int count = prefs.GetInt("autoPathCount", 0);
            // Once the stored count reaches the limit, neither the preference nor the user
            // property is written again.
            if (count < AUTO_PATH_COUNT_MAX) {
                if (EventTracker* tracker = EventTracker::instance.Get())
                    tracker->SetUserProperty("sum_pathtips", count + 1);
                prefs.SetInt("autoPathCount", count + 1);
            }
        }
        autoPath.clear();
    }
    const std::vector<Pair>* pairs = CurrentPairs();
    // True when the area holds as many paths as it has pairs. Wrong paths count too, so this says
    // the number is reached, not that each path matches the solution.
    return c >= (pairs ? int(pairs->size()) : 0);
}

// Undoes AddPath for a path of the current area; the counters are looked up under currentArea, so
// it must not have moved on. Pass a pointer of your own, as GetPath returns, and not a reference
// to an element of drawPaths, because the erase shifts those elements while path is still read
// below.
void DrawPuzzleBoard::RemovePath(const Path& path) {
    if (!path)
        return;
    // Looks for the same object first, then for one with equal cells, so a copy of a path can be
    // used to remove it.
    auto it = std::find(drawPaths.begin(), drawPaths.end(), path);
    if (it == drawPaths.end())
        it = std::find_if(drawPaths.begin(), drawPaths.end(), [&](const Path& p) { return *p == *path; });
    if (it != drawPaths.end())
        drawPaths.erase(it);
    if (auto count = workingPathCountDict.find(currentArea); count != workingPathCountDict.end())
        count->second = std::max(0, count->second - 1);
    if (IsWrongPath(*path))
        if (auto errors = workingPathErrorCountDict.find(currentArea); errors != workingPathErrorCountDict.end())
            errors->second = std::max(0, errors->second - 1);
    // Frees both ends, so the pair is again open to GetLongestRemindPath and the two-cell hint.
    if (auto ends = workingPathEndpointDict.find(currentArea);
        ends != workingPathEndpointDict.end() && !path->empty()) {
        ends->second.erase(path->front());
        ends->second.erase(path->back());
    }
    // Brings the numbers at both ends back to full strength, the reverse of the dimming in
    // AddPath.
    SetNumDim(*path, false);
}

void DrawPuzzleBoard::ClearCount(Point area) {
    workingPathCountDict[area] = 0;
}

void DrawPuzzleBoard::SetAutoPath(Points path) {
    autoPath = std::move(path);
}

// Records the path's ends as used, then plans a delayed highlight if only two-cell pairs remain.
// With two such pairs left, four cells light up after the delay; if one of them were three cells
// long, no timer would start.
void DrawPuzzleBoard::CheckRemind2Only(const Points& path) {
    auto& used = workingPathEndpointDict[currentArea];
    if (!path.empty()) {
        used.insert(path.front());
        used.insert(path.back());
    }
    const std::vector<Pair>* pairs = CurrentPairs();
    Points cells;
    if (pairs)
        for (const Pair& p : *pairs) {
            Point first = FirstOf(p), last = LastOf(p);
            if (used.count(first) || used.count(last))
                continue;
            if (p.len != 2)
                return;
            cells.push_back(first);
            cells.push_back(last);
        }
    glint::Component* host = DrawPuzzleNeighbours::timerHost.Get();
    if (!host)
        return;
    // A stopped timer is disarmed rather than taken off its host: the host may have ended the
    // routine itself (StopAllRoutines), and its address may belong to another routine by then.
    auto live = std::make_shared<bool>(true);
    // The callback needs its own routine pointer to compare with pendingTimer, but that is known
    // only after StartRoutine returns, so it is passed through this shared slot.
    auto self = std::make_shared<glint::Routine*>(nullptr);
    glint::Routine* timer =
        host->StartRoutine(Utils::ExecuteAfterTime(TWO_CELL_HINT_SECONDS, [this, live, self, cells] {
            // This test must come before any use of the board: the flag is shared and outlives it,
            // while this may be gone by the time the routine fires.
            if (!*live)
                return;
            *live = false;
            std::erase_if(waitingTimers_, [&](const WaitingTimer& t) { return t.live == live; });
            // An older timer firing leaves the newer one in pendingTimer.
            if (pendingTimer == *self)
                pendingTimer = nullptr;
            HighlightTemp(cells);
        }));
    if (!timer)
        return;
    *self = timer;
    waitingTimers_.push_back({timer, live});
    pendingTimer = timer;
}

// Stops the running tool animation before judging the new path. It restarts while the area has
// errors left, so a correct path drawn after one wrong path still leaves the hint animating.
void DrawPuzzleBoard::CheckError(const Points& path) {
    auto* hints = DrawPuzzleNeighbours::toolHints.Get();
    if (hints)
        hints->StopAnimateTool();
    int e = GetCurrentErrorCount();
    if (IsWrongPath(path)) {
        e += 1;
        workingPathErrorCountDict[currentArea] = e;
    }
    if (e > 0 && hints)
        hints->AnimateTool(true, nullptr);
}

// Clears the flag the callback checks and forgets the entry; the routine still runs to its end and
// then does nothing. An unknown or already fired timer is ignored. Resetting pendingTimer is left
// to the caller.
void DrawPuzzleBoard::StopTimer(glint::Routine* timer) {
    auto it = std::find_if(waitingTimers_.begin(), waitingTimers_.end(),
                           [&](const WaitingTimer& t) { return t.routine == timer; });
    if (it == waitingTimers_.end())
        return;
    *it->live = false;
    waitingTimers_.erase(it);
}

void DrawPuzzleBoard::StopAllTimers() {
    for (auto& t : waitingTimers_)
        *t.live = false;
    waitingTimers_.clear();
    pendingTimer = nullptr;
}

// ---------------------------------------------------------------- dashed connector sprites

DashlineSprites::DashlineSprites() {
    using C = DrawPuzzleBoard::Connect;
    // The position in this list is the index into sprites, so the sprites must be supplied in this
    // order: BL, for example, takes sprite 2.
    sequence = {C::TR, C::BR, C::BL, C::TL, C::TB, C::LR};
}

std::shared_ptr<glint::Sprite> DashlineSprites::GetSprite(DrawPuzzleBoard::Connect c) const {
    auto it = std::find(sequence.begin(), sequence.end(), c);
    if (it == sequence.end())
        return nullptr;
    size_t i = size_t(it - sequence.begin());
    // Null for a connection not in the list and also when fewer sprites were supplied, so callers
    // must allow for no sprite.
    return i < sprites.size() ? sprites[i] : nullptr;
}

}  // namespace glintwork
