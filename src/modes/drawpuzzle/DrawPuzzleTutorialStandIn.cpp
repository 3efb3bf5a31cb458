// Stands in for the draw-puzzle page's first-run tutorial until that page exists: instead of the
// rule texts and the two drawing tutorials it opens the tools-tutorial board straight away, with
// the eight outer areas finished, the centre area open and the wrong path laid for the eraser.
// Nothing else of the page is here; its other calls log and do nothing.
#include "modes/drawpuzzle/DrawPuzzleTutorialStandIn.h"

#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace glintwork {

namespace {

using Point = DrawPuzzleBoard::Point;
using Connect = DrawPuzzleBoard::Connect;

constexpr const char* TOOLS_TUTORIAL_PICTURE = "ImageAssets/drawpuzzle/tutorial/tutorial_2.png";
constexpr int TOOLS_TUTORIAL_MAX_LEN = 5;
constexpr Point TOOLS_TUTORIAL_GRID{3, 3};
constexpr Point TOOLS_TUTORIAL_AREA{1, 1};

std::shared_ptr<glint::Texture2D> LoadPicture() {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/" + TOOLS_TUTORIAL_PICTURE;
    const auto bytes = glint::ReadBinaryFile(path);
    if (!bytes)
        return nullptr;
    std::string error;
    auto tex = glint::Texture2D::FromPng(bytes->data(), bytes->size(), &error, glint::TextureFormat::RGBA32);
    if (!tex) {
        glint::Log::ErrorF("draw puzzle: {}: {}", path, error);
        return nullptr;
    }
    tex->name = "tutorial_2";
    tex->SetFilterMode(glint::FilterMode::Point);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    return tex;
}

// The path the player is to erase, laid as if drawn: its cells and their pieces.
void LayWrongPath(DrawPuzzleBoard& b) {
    const std::vector<Point> cells = {{5, 9}, {5, 8}, {6, 8}, {7, 8}};
    const Connect pieces[] = {Connect::B, Connect::TR, Connect::LR, Connect::L};
    const glint::Color colour = b.GetColor(cells.front());
    for (size_t i = 0; i < cells.size(); ++i)
        b.UpdateState(cells[i].x, cells[i].y, pieces[i], colour);
    b.AddPath(cells, true);
}

void HideLoading() {
    if (SceneManager::instance)
        SceneManager::instance->HideLoading();
}

// Without a board the first run goes on from the home page rather than stay on the overlay.
void OpenHomeInstead() {
    if (SceneManager::instance)
        SceneManager::instance->ShowHome();
    HideLoading();
}

}  // namespace

void DrawPuzzleTutorialStandIn::OnCreated() {
    ShellNeighbours::drawPuzzle.Set(this);
}

void DrawPuzzleTutorialStandIn::OnDestroyed() {
    if (board_)
        board_->Dispose();
    board_.reset();
}

void DrawPuzzleTutorialStandIn::ShowTutorial() {
    OpenToolsTutorial().Forget();
}

bool DrawPuzzleTutorialStandIn::InitGame(const std::shared_ptr<Pic>&) {
    glint::Log::Info("draw puzzle: no puzzle opens yet");
    return false;
}

void DrawPuzzleTutorialStandIn::SetSoundOn(bool on) {
    glint::Log::InfoF("draw puzzle: sound {} asked, nothing to play yet", on ? "on" : "off");
}

void DrawPuzzleTutorialStandIn::DisableTouch() {
    glint::Log::Info("draw puzzle: touch off asked, no input yet");
}

void DrawPuzzleTutorialStandIn::EnableTouchDelay() {
    glint::Log::Info("draw puzzle: touch on asked, no input yet");
}

glint::Task<void> DrawPuzzleTutorialStandIn::OpenToolsTutorial() {
    glint::Ref<glint::Component> self(this);
    auto picture = LoadPicture();
    DrawPuzzle* puzzle = DrawPuzzle::instance;
    if (!picture || !puzzle) {
        glint::Log::Error(picture ? "draw puzzle: no controller for the tutorial board"
                                  : "draw puzzle: the tools tutorial picture could not be read");
        OpenHomeInstead();
        co_return;
    }
    if (board_)
        board_->Dispose();
    board_ = std::make_unique<DrawPuzzleBoard>();
    DrawPuzzleBoard* b = board_.get();
    // Only the centre area is played; the board alone counts the others as finished.
    std::vector<Point> finished;
    for (int i = 0; i < TOOLS_TUTORIAL_GRID.x; ++i)
        for (int j = 0; j < TOOLS_TUTORIAL_GRID.y; ++j)
            if (i != TOOLS_TUTORIAL_AREA.x || j != TOOLS_TUTORIAL_AREA.y)
                finished.push_back({i, j});
    bool ready = false;
    try {
        ready = co_await b->Init(picture, puzzle->boardMaterial, TOOLS_TUTORIAL_GRID, &finished, TOOLS_TUTORIAL_MAX_LEN,
                                 DrawPuzzleBoard::NUM_ALL, 0, std::nullopt, true, false);
    } catch (const std::exception& e) {
        glint::Log::ErrorF("draw puzzle: the tools tutorial board failed to set up: {}", e.what());
    }
    // Gone with the world, or replaced by a later call, while the areas were generating.
    if (!self || board_.get() != b)
        co_return;
    if (!ready) {
        board_.reset();
        OpenHomeInstead();
        co_return;
    }
    LayWrongPath(*b);
    b->UpdateCurrentArea(TOOLS_TUTORIAL_AREA, -1.f);
    b->SetShowDetail(true);
    HideLoading();
    glint::Log::Info("InitTutorial 2");
}

}  // namespace glintwork
