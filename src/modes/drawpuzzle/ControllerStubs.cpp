// Placeholders of the controller's play until it is written; each logs and does nothing.
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"
#include "modes/drawpuzzle/DrawPuzzleInput.h"
#include "modes/drawpuzzle/DrawPuzzlePage.h"

#include "engine/core/Log.h"

namespace glintwork {

// Gives the drawing puzzle's controller and its touch input fixed answers: opening a picture
// reports failure, a screen point finds no cell, and the play steps change nothing. A little state
// still passes through: the mode and the touch listener are stored as given, and a cell's colour
// comes from the board when there is one. The pair hash puts its two values in order first, so {a,
// b} and {b, a} share one hash.
size_t DrawPuzzle::Connect2Hash::operator()(const Connect2& k) const {
    const auto a = static_cast<int>(k.item1), b = static_cast<int>(k.item2);
    return std::hash<int>()(std::min(a, b)) * 31u + std::hash<int>()(std::max(a, b));
}

DrawPuzzle::DrawPuzzle() = default;
DrawPuzzle::~DrawPuzzle() = default;
void DrawPuzzle::OnFrame() {}
IDrawPuzzlePage* DrawPuzzle::drawPuzzleScene() const { return DrawPuzzleNeighbours::page.Get(); }
glint::Task<bool> DrawPuzzle::InitGame(std::shared_ptr<Pic>) { co_return false; }
DrawPuzzle::Point DrawPuzzle::GetGridSize(const Pic&) { return {1, 1}; }
float DrawPuzzle::CalculateBoardInitScale() const { return 1.f; }
bool DrawPuzzle::FindBoardCellPos(glint::Vector2, Point&) const { return false; }
glint::Vector2 DrawPuzzle::ClampCenter(Point) const { return {0.f, 0.f}; }
void DrawPuzzle::ZoomIn() {}
// The action passed in is dropped, so work queued behind the zoom does not run here.
void DrawPuzzle::ZoomBack(std::function<void()>, bool) {}
bool DrawPuzzle::Back() { return false; }
bool DrawPuzzle::IsDirty() const { return false; }
void DrawPuzzle::Restart(bool) {}
void DrawPuzzle::QuitGame() {}
void DrawPuzzle::CompleteArea() {}
void DrawPuzzle::UpdateNextArea() {}
void DrawPuzzle::SaveState(const glint::RectInt&) {}
void DrawPuzzle::Share(const std::string&) {}
bool DrawPuzzle::OnTap(glint::Vector2) { return false; }
bool DrawPuzzle::OnPan(glint::Vector2, glint::Vector2) { return false; }
bool DrawPuzzle::OnPanEnd() { return true; }
bool DrawPuzzle::OnPinch(glint::Vector2, glint::Vector2, float) { return false; }
void DrawPuzzle::OnPinchEnd() {}
void DrawPuzzle::SetMode(Mode m) { mode = m; }
// One ZERO per path cell keeps the result as long as the path, so both can be walked by the same
// index; an empty path gives an empty list.
std::vector<DrawPuzzle::Connect> DrawPuzzle::GetConnects(const Points& path) const {
    return std::vector<Connect>(path.size(), Connect::ZERO);
}
// Without a board the answer is opaque white.
glint::Color DrawPuzzle::GetColor(Point cell) const { return board ? board->GetColor(cell) : glint::Color{1, 1, 1, 1}; }
void DrawPuzzle::SetAutoPath(const Points&) {}
void DrawPuzzle::UpdateState(Point, bool) {}
void DrawPuzzle::ClearDrawingPath(bool) {}
void DrawPuzzle::ClearPath(Point) {}
void DrawPuzzle::AnimateConnect(Points) {}
void DrawPuzzle::CheckAutoHint() {}
void DrawPuzzle::Vibrate() {}
glint::Task<bool> DrawPuzzle::InitTutorial(int) { co_return false; }
void DrawPuzzle::MarkTutorialToolDone() {}

GestureDetector* DrawPuzzleInput::_gestureDetector() { return nullptr; }
// Only the pointer is kept, so a listener has to be cleared here before it is destroyed.
void DrawPuzzleInput::SetTouchListener(IDrawPuzzleTouchListener* l) { touchListener = l; }
void DrawPuzzleInput::Update() {}

}  // namespace glintwork
