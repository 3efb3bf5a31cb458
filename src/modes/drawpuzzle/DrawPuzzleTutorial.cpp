// The three tutorial puzzles: two small fixed boards that teach drawing, and the tools board
// (3 x 3 areas, only the centre open, a wrong path laid for the eraser).
#include "modes/drawpuzzle/DrawPuzzle.h"

#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"
#include "modes/drawpuzzle/DrawPuzzleInput.h"
#include "modes/drawpuzzle/DrawPuzzlePage.h"
#include "modes/drawpuzzle/DrawPuzzlePlay.h"
#include "modes/drawpuzzle/DrawPuzzleTutorials.h"

#include "core/sdk/EventTracker.h"
#include "shell/ModalMask.h"
#include "shell/ModalTutorial.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Texture.h"

#include <exception>

namespace glintwork {

namespace {

using Point = DrawPuzzle::Point;

// Pictures narrower than this get the one-area layout with a ready-made solution. A width of 3 is
// small; a width of 6 or more takes the 3 x 3 layout.
constexpr int SMALL_WIDTH = 6;
constexpr int TUTORIAL_MAX_LEN = 5;
constexpr float NEXT_TUTORIAL_DELAY = 0.2f;
constexpr float NEXT_TUTORIAL_GROW = 0.2f;
constexpr float HELD_PATH_SLIDE_DELAY = 0.3f;
constexpr float SPOTLIGHT_MOVE_DELAY = 0.32f;
// Board cells in drawing order, each sharing an edge with the one before: one step down in y, then
// two to the right. The first cell also supplies the path's colour.
const DrawPuzzle::Points WRONG_PATH = {{5, 9}, {5, 8}, {6, 8}, {7, 8}};

void Track(const std::string& target) {
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->TrackCounting(target);
}

}  // namespace

// Yields true only once the board is in place. A missing picture, a set-up that throws, or another
// opening begun during the wait all yield false, and the half-built board is disposed of.
glint::Task<bool> DrawPuzzle::InitTutorial(int index) {
    glint::Ref<DrawPuzzle> self(this);
    QuitGame();
    // Remembered before the wait and compared after it, so that when two openings overlap only the
    // latest one installs its board.
    const int opening = DrawPuzzlePlay::NextOpening(*this);
    tutorialIndex = index;
    IDrawPuzzlePage* page = drawPuzzleScene();
    std::shared_ptr<glint::Texture2D> texture = page ? page->TutorialTexture(index) : nullptr;
    if (!texture) {
        glint::Log::ErrorF("draw puzzle: no texture for tutorial {}", index);
        co_return false;
    }
    const bool small = texture->width() < SMALL_WIDTH;
    boardSize = {texture->width(), texture->height()};
    gridSize = small ? Point{1, 1} : Point{3, 3};

    // The eight outer areas count as finished for the board only.
    std::vector<Point> outer;
    if (!small)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 1 || j != 1)
                    outer.push_back({i, j});
    std::optional<DrawPuzzleGenerator::Result> solution;
    // The new board is built in a local holder, not in the member, so a failed or overtaken set-up
    // never replaces what the member holds.
    auto building = std::make_shared<std::unique_ptr<DrawPuzzleBoard>>(std::make_unique<DrawPuzzleBoard>());
    DrawPuzzleBoard* b = building->get();
    std::string failure;
    // GetResolutions throws for an index outside 0 to 2 and Init may throw as well; both end up as
    // text in failure and are dealt with below.
    try {
        if (small) {
            DrawPuzzleTutorials tutorials;
            solution = tutorials.GetResolutions(index);
        }
        co_await b->Init(texture, boardMaterial, gridSize, small ? nullptr : &outer, TUTORIAL_MAX_LEN,
                         small ? 1 : DrawPuzzleBoard::NUM_ALL, small ? 1 : 0, solution, true, false);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // self is tested first: if the puzzle was destroyed during the wait, reading its opening
    // number would touch freed memory.
    if (!self || DrawPuzzlePlay::CurrentOpening(*this) != opening) {
        b->Dispose();
        co_return false;
    }
    if (!failure.empty()) {
        b->Dispose();
        glint::Log::ErrorF("draw puzzle: tutorial {} could not be set up: {}", index, failure);
        co_return false;
    }
    board = std::move(*building);

    diamondPlanter = std::make_unique<DrawPuzzleDiamondPlanter>(texture);
    mode = Mode::NORMAL;
    if (!input)
        input = std::make_unique<DrawPuzzleInput>();
    input->enabled = true;
    completeAreas.clear();
    input->SetTouchListener(this);
    // Looked up again because the page found before the wait may be gone by now.
    page = drawPuzzleScene();
    if (page)
        page->HideTutorialHand();
    currentArea = small ? Point{0, 0} : Point{1, 1};

    // The five points are the winding pair of tutorial 1, from (0, 2) to (2, 0), in the order a
    // finger would follow them. The callback fetches the page when it runs instead of keeping a
    // pointer.
    if (index == 1 && page) {
        page->UpdateContent(3, [] {
            if (IDrawPuzzlePage* pg = DrawPuzzlePlay::Page())
                pg->AnimateSlide(std::vector<Point>{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, 2);
        });
    } else if (index == 2) {
        // Bytes are 0 inside the centre area and 255 elsewhere. For a 15 x 15 picture aw and ah
        // are 5, so columns and rows 5 to 9 are zero.
        const int w = boardSize.x, h = boardSize.y, aw = w / 3, ah = h / 3;
        auto mask = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        mask->SetFilterMode(glint::FilterMode::Point);
        mask->SetWrapMode(glint::TextureWrapMode::Clamp);
        auto bytes = mask->rawTextureData();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bytes[size_t(x) + size_t(y) * size_t(w)] = (aw <= x && x < 2 * aw && ah <= y && y < 2 * ah) ? 0 : 255;
        mask->Apply(false);
        diamondPlanter->FillAreas(*mask);
        // The wrong path, painted as if drawn, for the player to erase.
        drawingPath = {WRONG_PATH.front()};
        activeColor = glint::Color32::From(board->GetColor(WRONG_PATH.front()));
        // The path grows by one cell before each UpdateState, so every call sees the stroke ending
        // at the cell it is given.
        for (size_t i = 1; i < WRONG_PATH.size(); ++i) {
            drawingPath.push_back(WRONG_PATH[i]);
            UpdateState(WRONG_PATH[i], true);
        }
        ClearDrawingPath(false);
        board->AddPath(WRONG_PATH, true);
        ZoomIn();
    }
    glint::Log::InfoF("InitTutorial {}", index);
    co_return true;
}

// Does its work once: isHintUsed turns later calls away, so the end event is not tracked twice.
void DrawPuzzle::MarkTutorialToolDone() {
    if (isHintUsed)
        return;
    isHintUsed = true;
    if (ModalMask::instance)
        ModalMask::instance->Hide();
    IDrawPuzzlePage* page = drawPuzzleScene();
    if (page)
        page->SetToolsInteractable(true);
    Track("guide_puzzle6_end");
    if (page)
        page->ShowHintText("hint_complete_remind");
}

// Adds the path only when the page has changed its text; with no page to wait for, it is added at
// once.
void DrawPuzzlePlay::HoldTutorialPath(DrawPuzzle& p, DrawPuzzle::Points path) {
    IDrawPuzzlePage* page = p.drawPuzzleScene();
    if (!page) {
        p.board->AddPath(std::move(path), false);
        return;
    }
    glint::Ref<DrawPuzzle> self(&p);
    DrawPuzzleBoard* b = p.board.get();
    const int opening = CurrentOpening(p);
    page->UpdateContent(2, [self, b, opening, path = std::move(path)] {
        DrawPuzzle* q = self.Get();
        // The wait may outlast the puzzle or its board, so both are checked before b is used.
        if (!q || !SameBoard(*q, b, opening))
            return;
        // A true result from AddPath is what leads on to CompleteArea.
        if (b->AddPath(path, false))
            q->CompleteArea();
        Post(
            *q,
            [] {
                // Points along the row y = 2, which is the second pair of tutorial 0.
                if (IDrawPuzzlePage* pg = Page())
                    pg->AnimateSlide(Point{0, 2}, Point{2, 2}, 1);
            },
            HELD_PATH_SLIDE_DELAY);
    });
}

// Only two moments matter: the second path of tutorial 0 removes its hints, and the first path of
// tutorial 1 moves the text on. Other counts pass through.
void DrawPuzzlePlay::TutorialCommitted(DrawPuzzle& p, int count) {
    IDrawPuzzlePage* page = p.drawPuzzleScene();
    if (!page)
        return;
    if (p.tutorialIndex == 0 && count == 2) {
        page->HideSlideHint(1);
        page->HideTutorialHand();
    } else if (p.tutorialIndex == 1 && count == 1) {
        page->UpdateContent(4, nullptr);
    }
}

// Finishing tutorial 0 leads to tutorial 1, and finishing tutorial 1 brings up the closing dialog.
// Tutorial 2 does nothing here.
void DrawPuzzlePlay::TutorialAreaDone(DrawPuzzle& p) {
    if (p.tutorialIndex == 0) {
        glint::Ref<DrawPuzzle> self(&p);
        Post(
            p,
            [self] {
                DrawPuzzle* q = self.Get();
                // Another tutorial may have been opened during the delay; this step must not
                // replace it.
                if (!q || q->tutorialIndex != 0)
                    return;
                glint::Transform* bt = BoardTransform();
                // Shrunk to nothing before the next board is set up, so that the scale tween below
                // makes it grow in. The tween does not wait for InitTutorial to finish.
                if (bt)
                    bt->localScale = {0.f, 0.f, 0.f};
                q->InitTutorial(1).Forget();
                if (bt)
                    glint::Tweens::Scale(bt, 1.f, NEXT_TUTORIAL_GROW)->SetEase(glint::Ease::Smooth);
            },
            NEXT_TUTORIAL_DELAY);
        return;
    }
    if (p.tutorialIndex == 1) {
        IDrawPuzzlePage* page = p.drawPuzzleScene();
        // Opened as help, the tutorial is left with its close button instead.
        if (page && page->IsTutorialCloseButtonShown())
            return;
        if (ModalTutorial::instance)
            ModalTutorial::instance->Show();
    }
}

// Acts on the first erase only: the spotlight is hidden, then shown again at the second tool after
// a short delay.
void DrawPuzzlePlay::TutorialErased(DrawPuzzle& p) {
    if (p.isEraseUsed)
        return;
    p.isEraseUsed = true;
    if (ModalMask::instance)
        ModalMask::instance->Hide();
    Post(
        p,
        [] {
            if (ModalMask::instance)
                ModalMask::instance->Show(ModalMask::Type::DrawPuzzle, ModalMask::Step::TOOL2);
        },
        SPOTLIGHT_MOVE_DELAY);
    Track("guide_puzzle5_end");
}

}  // namespace glintwork
