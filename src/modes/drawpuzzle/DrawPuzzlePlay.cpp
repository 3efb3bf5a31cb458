// What a drag or a tap on the board does: drawing paths cell by cell, committing them, the eraser
// and the hint tool, the number hint offered after a drag, and the pieces a path shows.
#include "modes/drawpuzzle/DrawPuzzle.h"

#include "modes/drawpuzzle/DrawPuzzleAudio.h"
#include "modes/drawpuzzle/DrawPuzzlePage.h"
#include "modes/drawpuzzle/DrawPuzzlePlay.h"
#include "modes/drawpuzzle/DrawPuzzleRules.h"

#include "data/Pic.h"
#include "modes/diamond/Game.h"

#include "engine/core/Routine.h"

#include <algorithm>
#include <cstdlib>

namespace glintwork {

using Rules = DrawPuzzleRules;

namespace {

const glint::Color WHITE{1.f, 1.f, 1.f, 1.f};
// HINT_STEP_SECONDS in double: the float rounds up past one 60 Hz frame, which would draw a cell
// every second frame.
constexpr double HINT_STEP = 1.0 / 60.0;

bool Contains(const DrawPuzzle::Points& path, DrawPuzzle::Point p) {
    return std::find(path.begin(), path.end(), p) != path.end();
}

// Plays a solved path onto the board one cell per wait, then commits it. The first cell is already
// in drawingPath when this starts, hence the loop from 1. The path is taken by value because the
// coroutine outlives its caller's local.
glint::Routine AnimateConnectRoutine(glint::Ref<DrawPuzzle> self, DrawPuzzleBoard* b, int opening,
                                     DrawPuzzle::Points path) {
    for (size_t i = 1; i < path.size(); ++i) {
        co_await glint::Wait::Seconds(HINT_STEP);
        // The controller may be gone or its board replaced during a wait, so both are checked
        // again after each one before b or p is touched.
        DrawPuzzle* p = self.Get();
        if (!p || !DrawPuzzlePlay::SameBoard(*p, b, opening))
            co_return;
        p->drawingPath.push_back(path[i]);
        p->UpdateState(path[i], true);
    }
    DrawPuzzle* p = self.Get();
    if (!p || !DrawPuzzlePlay::SameBoard(*p, b, opening))
        co_return;
    // The pieces stay drawn (false) because the same cells are committed just below from the
    // routine's own path. busy ends here, after the last wait, so gestures are refused for the
    // whole animation.
    p->ClearDrawingPath(false);
    p->busy = false;
    if (IDrawPuzzlePage* page = p->drawPuzzleScene())
        page->SetHintOn(false);
    if (b->AddPath(path, false))
        p->CompleteArea();
    if (p->tutorialIndex == 2 && !p->isHintUsed)
        p->MarkTutorialToolDone();
}

}  // namespace

// ---- gestures ------------------------------------------------------------------------------------------

bool DrawPuzzle::OnTap(glint::Vector2 pos) {
    if (!touchEnable)
        return false;
    // Zoomed in, a tap matters only to a tool on an unfinished area. Zoomed out, the tap goes on
    // even in NORMAL mode, because TapAt then uses it to choose an area.
    if (zoomedIn() && (busy || mode == Mode::NORMAL || DrawPuzzlePlay::IsAreaFinished(*this, currentArea)))
        return true;
    Point cell;
    if (!FindBoardCellPos(pos, cell))
        return true;
    return DrawPuzzlePlay::TapAt(*this, cell);
}

bool DrawPuzzle::OnPan(glint::Vector2 pivot, glint::Vector2) {
    if (!touchEnable)
        return false;
    if (busy || !handlePan || mode != Mode::NORMAL || !zoomedIn())
        return true;
    Point cell;
    if (!FindBoardCellPos(pivot, cell))
        return true;
    return DrawPuzzlePlay::PanAt(*this, cell);
}

bool DrawPuzzle::OnPanEnd() {
    // Rearms what PanAt switched off: handlePan after a commit, newStart once a path was begun or
    // extended. drawingPath is kept, so the next drag can continue it.
    handlePan = true;
    newStart = true;
    Connect arrow = Connect::ZERO;
    if (drawingPath.size() > 1) {
        // The arrow takes the side of the last cell that faces the one before it. A path (2, 2),
        // (3, 2) ends with L.
        arrow = Rules::SideToward(drawingPath.back(), drawingPath[drawingPath.size() - 2]);
    } else if (tutorialIndex < 0 && pic && !pic->IsComplete() && zoomedIn()) {
        // A commit empties drawingPath, so this is reached after a finished path as well as after
        // a drag that drew nothing.
        CheckAutoHint();
    }
    if (IDrawPuzzlePage* page = drawPuzzleScene())
        page->HideIndicator(arrow);
    if (board)
        board->CancelTempHighlight(false);
    return true;
}

bool DrawPuzzle::OnPinch(glint::Vector2, glint::Vector2, float) {
    return false;
}

void DrawPuzzle::OnPinchEnd() {}

// ---- drag rules at a cell ------------------------------------------------------------------------------

bool DrawPuzzlePlay::PanAt(DrawPuzzle& p, Point cell) {
    // These checks repeat those of OnPan because PanAt can be called directly with a cell. A
    // refused cell still returns true; only switched-off touch returns false.
    if (!p.touchEnable)
        return false;
    if (p.busy || !p.handlePan || p.mode != DrawPuzzle::Mode::NORMAL || !p.zoomedIn() || !p.board)
        return true;
    // With a single area there is no neighbouring area to keep out, so the test is skipped.
    if (p.gridSize.x >= 2 && !Rules::InArea(cell, p.currentArea, p.areaW(), p.areaH()))
        return true;
    DrawPuzzleBoard& b = *p.board;
    IDrawPuzzlePage* page = p.drawPuzzleScene();
    const bool valid = b.IsValidPathEndPoint(cell);

    // A new path from a free revealed number.
    if (p.newStart && valid && !b.IsOccupied(cell)) {
        const DrawPuzzleGenerator::Pair* pair = b.GetDefaultPath(cell);
        if (!pair)
            return true;
        // The old path must be wiped before the new values are set: the call draws with the old
        // activeColor and resets lastActivePoint and activePath.
        p.ClearDrawingPath(true);
        p.drawingPath = {cell};
        const Point start[] = {cell};
        b.HighlightTemp(start);
        p.lastActivePoint = cell;
        p.activeColor = glint::Color32::From(b.GetColor(cell));
        p.activePath = *pair;
        // From here on this drag extends the path. Left true, reaching the matching number would
        // start a new path there instead of ending this one.
        p.newStart = false;
        DrawPuzzle::Vibrate();
        Play(p, &DrawPuzzleAudio::colorStart);
        if (page && p.tutorialIndex >= 0 && p.tutorialIndex <= 2)
            page->CancelTutorialAnimate();
        if (page)
            page->StopAnimateTool();
        return true;
    }
    // A path let go earlier goes on from its last cell.
    if (p.newStart && p.lastActivePoint == DrawPuzzle::invalidValue)
        return true;
    if (b.IsOccupied(cell))
        return true;
    if (!b.IsEmpty(cell)) {
        // Any revealed number of the same colour and value ends the path.
        const DrawPuzzleGenerator::Pair* pair = valid ? b.GetDefaultPath(cell) : nullptr;
        // The starting number passes this test too, which lets the finger step back onto it from
        // the second cell.
        if (!pair || !p.activePath || !Rules::SameColor(b.GetColor(cell), p.activeColor) ||
            pair->len != p.activePath->len)
            return true;
    }
    if (!p.activePath || p.drawingPath.empty())
        return true;
    const Point last = p.lastActivePoint;
    // Only a step to one of the four neighbours counts. Repeated events on the same cell give 0,
    // and a diagonal or skipped cell gives 2 or more; both leave the path as it is.
    if (std::abs(cell.x - last.x) + std::abs(cell.y - last.y) != 1)
        return true;

    const int len = p.activePath->len;
    const size_t size = p.drawingPath.size();
    // Moving onto the last cell but one takes the last cell back. The pop comes before
    // UpdateState, which expects drawingPath to be already shortened.
    if (size >= 2 && cell == p.drawingPath[size - 2]) {
        const Point removed = p.drawingPath.back();
        p.drawingPath.pop_back();
        p.UpdateState(removed, false);
    } else {
        // The path never exceeds len cells nor crosses itself, and a number is taken only as the
        // final cell. With len 5, a number is refused at size 3 and accepted at size 4, making
        // five cells.
        if (int(size) >= len || Contains(p.drawingPath, cell) || (valid && int(size) != len - 1))
            return true;
        p.drawingPath.push_back(cell);
        b.CancelTempHighlight(true);
        p.UpdateState(cell, true);
        if (valid) {
            DrawPuzzle::Vibrate();
            Play(p, &DrawPuzzleAudio::colorEnd);
            if (page && p.drawingPath.size() > 2)
                page->MoveIndicator(p.ClampCenter(cell), int(p.drawingPath.size()), len);
            if (p.tutorialIndex == 0 && b.CurrentPathCount() == 0) {
                // The first tutorial path is not committed here. It is copied out before
                // ClearDrawingPath empties the member, then handed over, with its pieces left on
                // the board.
                DrawPuzzle::Points held = p.drawingPath;
                p.ClearDrawingPath(false);
                p.handlePan = false;
                HoldTutorialPath(p, std::move(held));
                return true;
            }
            // AddPath reads drawingPath, so the clearing has to follow it. Clearing with false
            // keeps the pieces drawn, and handlePan = false ignores the rest of this drag until
            // OnPanEnd.
            const bool complete = b.AddPath(p.drawingPath, false);
            p.ClearDrawingPath(false);
            p.handlePan = false;
            if (complete) {
                p.CompleteArea();
                if (IDrawPuzzlePage* pg = p.drawPuzzleScene())
                    pg->HideIndicator(DrawPuzzleBoard::Connect::ZERO);
            }
            // CompleteArea may have replaced the board, leaving b stale. The address comparison
            // comes first in the condition, so b is asked for its count only while it is still the
            // current board.
            if ((p.tutorialIndex == 0 || p.tutorialIndex == 1) && p.board.get() == &b)
                TutorialCommitted(p, b.CurrentPathCount());
            return true;
        }
    }
    // Reached by both an added and a taken-back cell, so the indicator gets the new length either
    // way. Setting lastActivePoint below makes the next neighbour test start from this cell.
    if (page)
        page->MoveIndicator(p.ClampCenter(cell), int(p.drawingPath.size()), len);
    DrawPuzzle::Vibrate();
    Play(p, &DrawPuzzleAudio::colorStart);
    p.newStart = false;
    p.lastActivePoint = cell;
    return true;
}

// ---- tap rules at a cell -----------------------------------------------------------------------------------

bool DrawPuzzlePlay::TapAt(DrawPuzzle& p, Point cell) {
    if (!p.touchEnable)
        return false;
    if (!p.board)
        return true;
    DrawPuzzleBoard& b = *p.board;
    if (!p.zoomedIn()) {
        const int n = p.gridSize.x;
        const auto area = Rules::AreaOf(cell, p.areaW(), p.areaH(), n);
        // The columns and rows past the last area are no area to play.
        if (!area)
            return true;
        p.currentArea = *area;
        // A single-area board has nothing to zoom into, so its area is made current directly.
        if (n > 1)
            p.ZoomIn();
        else
            b.UpdateCurrentArea(*area, -1.f);
        return true;
    }
    // Zoomed in, paths are drawn by dragging; a tap acts only with the hint or the eraser chosen.
    if (p.busy || p.mode == DrawPuzzle::Mode::NORMAL || IsAreaFinished(p, p.currentArea))
        return true;
    if (p.gridSize.x >= 2 && !Rules::InArea(cell, p.currentArea, p.areaW(), p.areaH()))
        return true;
    IDrawPuzzlePage* page = p.drawPuzzleScene();

    if (p.mode == DrawPuzzle::Mode::AUTO) {
        if (b.IsValidPathEndPoint(cell) && !b.IsOccupied(cell)) {
            const DrawPuzzleGenerator::Pair* pair = b.GetDefaultPath(cell);
            if (pair && pair->positions && !pair->positions->empty()) {
                p.ClearDrawingPath(true);
                // A copy: the board's solution keeps its own order.
                DrawPuzzle::Points positions = *pair->positions;
                // Committed paths lying on solution cells are removed first, so the animated path
                // does not run over occupied cells.
                for (Point c : positions)
                    if (b.IsOccupied(c))
                        p.ClearPath(c);
                // The animation should run from the number that was tapped. For a solution (0, 0),
                // (1, 0), (1, 1), tapping (1, 1) turns it into (1, 1), (1, 0), (0, 0).
                if (positions.back() == cell)
                    std::reverse(positions.begin(), positions.end());
                // The path is seeded with its first cell because AnimateConnectRoutine adds from
                // the second on, and activeColor must be set before its UpdateState calls draw
                // with it.
                p.drawingPath = {positions.front()};
                p.activeColor = glint::Color32::From(b.GetColor(positions.front()));
                p.AnimateConnect(positions);
                if (page && p.tutorialIndex < 0)
                    page->DidUseTool();
                Play(p, &DrawPuzzleAudio::colorEnd);
            }
        }
    } else if (p.mode == DrawPuzzle::Mode::ERASER) {
        // A committed path under the finger is erased first; otherwise the unfinished one is, if
        // it covers the cell. A tap that hits neither leaves the eraser on.
        if (b.IsOccupied(cell)) {
            p.ClearPath(cell);
            if (page)
                page->SetEraserOn(false);
            if (p.tutorialIndex == 2)
                TutorialErased(p);
            Play(p, &DrawPuzzleAudio::eraser);
        } else if (Contains(p.drawingPath, cell)) {
            p.ClearDrawingPath(true);
            if (page)
                page->SetEraserOn(false);
            Play(p, &DrawPuzzleAudio::eraser);
        }
    }
    // The tool stays chosen while the page still shows it on, so a missed tap can be repeated.
    // Without a page the mode falls back to NORMAL.
    page = p.drawPuzzleScene();
    if (!page || (!page->IsEraserOn() && !page->IsHintOn()))
        p.mode = DrawPuzzle::Mode::NORMAL;
    return true;
}

// ---- tools and pieces ---------------------------------------------------------------------------------------

void DrawPuzzle::SetMode(Mode m) {
    if (!board)
        return;
    mode = m;
    // The enum's numeric value is handed to the board, so reordering Mode would change what
    // Highlight receives.
    board->Highlight(int(m));
    if (m == Mode::ERASER || m == Mode::AUTO)
        DrawPuzzlePlay::Play(*this, &DrawPuzzleAudio::tool);
}

std::vector<DrawPuzzle::Connect> DrawPuzzle::GetConnects(const Points& path) const {
    return Rules::GetConnects(path);
}

glint::Color DrawPuzzle::GetColor(Point cell) const {
    return board ? board->GetColor(cell) : WHITE;
}

void DrawPuzzle::SetAutoPath(const Points& path) {
    if (board)
        board->SetAutoPath(path);
}

// Redraws only the cells whose pieces a change affects. It must run after drawingPath has changed:
// on adding, cell is already the last element; on removing, it is already gone.
void DrawPuzzle::UpdateState(Point cell, bool add) {
    if (!board || drawingPath.empty())
        return;
    const glint::Color colour = activeColor.ToColor();
    const size_t size = drawingPath.size();
    if (add) {
        if (size < 2)
            return;
        const Point prev = drawingPath[size - 2];
        board->UpdateState(cell.x, cell.y, Rules::SideToward(cell, prev), colour);
        // The former end becomes an inner piece joining both neighbours. Adding (1, 1) to (0, 0),
        // (1, 0) gives the new cell B and turns (1, 0) into TL. With only two cells, prev is the
        // start and points one way.
        const Connect prevPiece =
            size > 2 ? Rules::Join(Rules::SideToward(prev, cell), Rules::SideToward(prev, drawingPath[size - 3]))
                     : Rules::SideToward(prev, cell);
        board->UpdateState(prev.x, prev.y, prevPiece, colour);
    } else {
        const Point last = drawingPath.back();
        // The new last cell becomes an end again, or a bare number (ZERO) when only the start
        // remains. The removed cell goes back to BG; it is no number, since PanAt commits or hands
        // over a path that reaches one.
        const Connect piece = size == 1 ? Connect::ZERO : Rules::SideToward(last, drawingPath[size - 2]);
        board->UpdateState(last.x, last.y, piece, colour);
        board->UpdateState(cell.x, cell.y, Connect::BG, WHITE);
    }
}

void DrawPuzzle::ClearDrawingPath(bool clearDraw) {
    // A lone start cell has had no piece drawn, so there is nothing to wipe. Otherwise the start
    // returns to a bare number in its colour and the other cells to white background.
    if (clearDraw && board && drawingPath.size() > 1) {
        board->UpdateState(drawingPath[0].x, drawingPath[0].y, Connect::ZERO, activeColor.ToColor());
        for (size_t i = 1; i < drawingPath.size(); ++i)
            board->UpdateState(drawingPath[i].x, drawingPath[i].y, Connect::BG, WHITE);
    }
    drawingPath.clear();
    if (IDrawPuzzlePage* page = drawPuzzleScene())
        page->SetArrowShown(false);
    lastActivePoint = invalidValue;
    activePath.reset();
    zoomBackArea = invalidValue;
}

void DrawPuzzle::ClearPath(Point cell) {
    if (!board)
        return;
    DrawPuzzleBoard::Path path = board->GetPath(cell);
    if (!path || path->empty())
        return;
    const glint::Color colour = board->GetColor(path->front());
    for (size_t i = 0; i < path->size(); ++i) {
        const Point c = (*path)[i];
        // Both ends are numbers and keep their colour. In a path of four cells, 0 and 3 become
        // ZERO and 1 and 2 become BG.
        const bool end = i == 0 || i + 1 == path->size();
        board->UpdateState(c.x, c.y, end ? Connect::ZERO : Connect::BG, end ? colour : WHITE);
    }
    board->RemovePath(path);
}

void DrawPuzzle::AnimateConnect(Points path) {
    if (!board)
        return;
    // Set before the routine starts, so no gesture can alter drawingPath in between. The board and
    // opening number are captured now, for the routine to compare against later.
    busy = true;
    StartRoutine(AnimateConnectRoutine(glint::Ref<DrawPuzzle>(this), board.get(), DrawPuzzlePlay::CurrentOpening(*this),
                                       std::move(path)));
}

void DrawPuzzle::CheckAutoHint() {
    // No hint is offered while the area has errors or is already finished.
    if (!board || DrawPuzzlePlay::IsAreaFinished(*this, currentArea) || board->GetCurrentErrorCount() != 0)
        return;
    std::optional<Points> path = board->GetLongestRemindPath();
    // A path of one or two cells has no inner cell to demonstrate, so it is not offered.
    if (!path || path->size() <= 2)
        return;
    if (IDrawPuzzlePage* page = drawPuzzleScene()) {
        page->StopAnimateTool();
        page->AnimateTool(false, &*path);
    }
}

void DrawPuzzle::Vibrate() {
    Game::Vibrate();
}

}  // namespace glintwork
