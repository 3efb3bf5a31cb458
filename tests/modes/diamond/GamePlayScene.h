#pragma once
// A zoomable board under a camera, with the game controller over a diamond layer that only
// records, so that the play loop and its touch handlers run frame by frame without a window.
// The layer's zooms wait until the test ends them, so overlapping zooms can be staged.

#include "DiamondFakes.h"
#include "core/Coroutines.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Physics.h"
#include "engine/render/Texture.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondRules.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameTouch.h"
#include "modes/diamond/GestureDetector.h"
#include "modes/diamond/ui/ItemColor.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace glintwork::testing {

// Two grids meet here. Areas from parts are in pixel cells, while Plant, UnPlant and occupied use
// diamond cells, which are mirrored on both axes. On a 40x40 picture pixel (0, 0) is diamond (39,
// 39).
class RecordingLayer : public IDiamond {
public:
    int w = 0, h = 0;
    AreaPartition parts;
    std::set<std::pair<int, int>> occupied;  // diamond cells
    std::vector<std::pair<int, int>> plants, unplants;
    std::vector<bool> plantWrong;
    std::vector<glint::Rect> zoomIns;
    // The arguments of one ZoomBack call; force holds the flag that the interface calls
    // toNeighbourhood.
    struct Back {
        bool force, close;
    };
    std::vector<Back> zoomBacks;
    std::vector<std::function<void()>> pending;  // zoom completions, oldest first
    bool disposed = false;

    void Cut(int w_, int h_) {
        w = w_;
        h = h_;
        parts = AreaPartition::Cut(w, h);
    }
    // Ends the oldest running zoom.
    bool FinishZoom() {
        if (pending.empty())
            return false;
        // The callback is taken out of the list before it runs, because it may start another zoom
        // and so append to pending. Running it in place would leave it inside a vector that can
        // reallocate, and the erase afterwards would come too late for nested calls.
        auto f = std::move(pending.front());
        pending.erase(pending.begin());
        f();
        return true;
    }
    void FinishAll() {
        // Also ends zooms that the callbacks themselves start, so it returns only once nothing is
        // queued.
        while (FinishZoom()) {
        }
    }

    void Init(std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>,
              std::shared_ptr<std::vector<uint16_t>>, bool, bool, bool, bool, float& initScale,
              float& zoomScale) override {
        // Fixed values for the two out parameters, so the caller never reads them unset.
        initScale = 1.f;
        zoomScale = 4.f;
    }
    void Dispose() override { disposed = true; }
    void Render() override {}
    std::shared_ptr<std::vector<uint16_t>> GetSteps() override { return nullptr; }
    // The callback is dropped, here and in Snapshot and RecordVideo, so code waiting for one of
    // them never continues in this scene.
    void AnimateFill(bool, std::function<void()>) override {}
    void Snapshot(const std::string&, glint::RectTransform*, std::function<void(bool)>) override {}
    void RecordVideo(const std::string&, glint::RectTransform*, std::function<void(float)>,
                     std::function<void(bool)>) override {}
    void CancelRecord() override {}
    void PrepareShare() override {}
    void Plant(int x, int y, bool isWrong) override {
        // plants and plantWrong grow together, so the same index describes the same call. A second
        // Plant on one cell is listed again but occupies it only once.
        plants.emplace_back(x, y);
        plantWrong.push_back(isWrong);
        occupied.insert({x, y});
    }
    void PlantArea(glint::Rect) override {}
    void UnPlant(int x, int y) override {
        // Listed even if the cell was empty; the erase then does nothing.
        unplants.emplace_back(x, y);
        occupied.erase({x, y});
    }
    bool IsOccupied(int x, int y) const override { return occupied.count({x, y}) > 0; }
    bool IsAreaAllFill(glint::Vector2Int offset) const override {
        // The area comes in pixel cells, so each one is mirrored before the lookup in occupied.
        // Wrong diamonds count as filled too, since only presence is kept.
        CellRect r = parts.Rect(offset.x, offset.y);
        for (int px = r.x; px < r.x + r.width; ++px)
            for (int py = r.y; py < r.y + r.height; ++py)
                if (!IsOccupied(w - 1 - px, h - 1 - py))
                    return false;
        return true;
    }
    glint::Rect CalculateRect(glint::Vector2Int offset) const override {
        // Stays in pixel cells, unmirrored, which is also how ZoomedInto fills currentRect.
        CellRect r = parts.Rect(offset.x, offset.y);
        return {float(r.x), float(r.y), float(r.width), float(r.height)};
    }
    glint::Vector2Int GetCellCounts() const override { return {parts.columnCount(), parts.bandCount()}; }
    glint::Vector2Int FindAreaOffset(glint::Vector2Int cell) const override {
        auto [c, b] = parts.FindOffset(cell.x, cell.y);
        return {c, b};
    }
    void CancelAnimate() override {}
    void ZoomIn(glint::Rect area, std::function<void()> callback) override {
        // The area is noted at once but the callback is only queued, so the controller stays in
        // mid-zoom until the test ends it.
        zoomIns.push_back(area);
        pending.push_back(std::move(callback));
    }
    void ZoomBack(bool toNeighbourhood, bool close, std::function<void()> callback) override {
        zoomBacks.push_back({toNeighbourhood, close});
        pending.push_back(std::move(callback));
    }
    void ClearErrorArea(glint::Rect) override {}
};

// The shader board's switches as the play loop leaves them.
class RecordingBoard : public FakeBoard {
public:
    std::vector<glint::Vector4> peelAreas;
    // Starts outside the 0 and 1 that the tests expect, so a tint that was never set can't pass
    // for either.
    float tint = -1.f;
    int highlight = -2;
    bool allPeels = false;
    bool numbers = false;

    void SetPeelArea(glint::Vector4 a) override { peelAreas.push_back(a); }
    void SetCoverTintFactor(float f) override { tint = f; }
    void SetHighlightIndex(int i) override { highlight = i; }
    void SetHighlightAllPeels(bool on) override { allPeels = on; }
    void SetShowNumber(bool show) override { numbers = show; }
};

// Keeps the order of shows and hides as one list. Tests may also write showing directly to stage a
// visible spotlight without adding a step.
class RecordingMask : public ITutorialMask {
public:
    std::vector<std::string> steps;  // "hide" for a hide
    bool showing = false;
    void Show(const std::string& step) override {
        steps.push_back(step);
        showing = true;
    }
    void Hide() override {
        steps.push_back("hide");
        showing = false;
    }
    bool IsShowing() const override { return showing; }
};

class PlayScene : public ::testing::Test {
protected:
    static constexpr int SCREEN_W = 540, SCREEN_H = 960;

    void SetUp() override {
        // Each frame advances the clock by a fixed 1/60 s, which StepSeconds relies on when it
        // turns seconds into frames.
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        glint::Screen::SetSize(SCREEN_W, SCREEN_H);
        glint::GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        user = glint::GameObject::Create("Profile")->AddComponent<UserAgent>();

        // Straight down at the board root, the board's width filling the screen's width.
        cam = glint::GameObject::Create("Main Camera")->AddComponent<glint::Camera>();
        cam->gameObject()->tag = "MainCamera";
        cam->orthographic = true;
        // Orthographic size is half the visible height: 5 * 960 / 540 = 8.89. Half the width is
        // then 8.89 * 540 / 960 = 5, which matches a board 10 units wide.
        cam->orthographicSize = 5.f * float(SCREEN_H) / float(SCREEN_W);
        cam->transform().localPosition = {0, 20, 0};
        // World y is parallel to the view here and can't serve as the up direction, so -z does.
        // Pixel row 0, which lies at the highest z, therefore appears at the bottom of the screen.
        cam->transform().LookAt({0, 0, 0}, {0, 0, -1});

        boardRoot = glint::GameObject::Create("BoardRoot");
        collider = boardRoot->AddComponent<glint::PlaneCollider>();
        renderer = glint::GameObject::Create("Board", boardRoot)->AddComponent<glint::MeshRenderer>();
        penHolder = glint::GameObject::Create("PenHolder", boardRoot, false);
        penObject = glint::GameObject::Create("Pen", penHolder);
        detector = glint::GameObject::Create("Gestures")->AddComponent<GestureDetector>();

        game = glint::GameObject::Create("Game")->AddComponent<Game>();
        game->cam = cam;
        game->boardRenderer = renderer;
        game->pen = &penObject->transform();
        game->gestureDetector = detector;
        // A handler the controller already has is kept. The detector must share that same object,
        // because ZoomedInto switches pinching on through the controller's pointer.
        if (!game->_touchHandler2)
            game->_touchHandler2 = std::make_shared<Game::TouchHandler2>(game);
        detector->listener = game->_touchHandler2;
        GameNeighbours::mask.Set(maskPtr);
    }

    void TearDown() override {
        // The neighbours and the swatch listener are static and would outlive the test, so they
        // are cleared before the objects go. The cast gives the null pointer the type the call
        // needs. DestroyAll runs here, while the fixture's preferences still exist.
        GameNeighbours::ResetAll();
        ItemColor::SetListener(static_cast<Game*>(nullptr));
        engine.DestroyAll();
    }

    // A picture of w x h in columns of two colours, opened and in play in the overview.
    void Open(int w, int h) {
        // Byte colours, as the board reads them back from the picture.
        palette = {glint::Color32(204, 51, 51, 255).ToColor(), glint::Color32(51, 77, 230, 255).ToColor()};
        // Even columns get colour 0 and odd ones colour 1, so a cell's right colour follows from x
        // % 2 alone.
        auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                tex->SetPixel32(x, y, glint::Color32::From(palette[size_t(x % 2)]));
        tex->Apply();
        auto ownBoard = std::make_unique<RecordingBoard>();
        ownBoard->Resize(w, h);
        board = ownBoard.get();
        // The raw pointer is for the test's use; diamond.reset below takes ownership and deletes
        // the layer of an earlier Open. Pointers into the old layer or board are dead after that,
        // while the recorded lists start empty.
        layer = new RecordingLayer();
        layer->Cut(w, h);
        // Keeps cells square: 60x40 gives 10 by 6.67 units, with cells 1/6 of a unit on both
        // sides.
        collider->size = {10.f, 10.f * float(h) / float(w)};

        game->pic = std::make_shared<Pic>();
        game->currentTexture = tex;
        game->boardSize = {w, h};
        game->allColors = game->allColorsImmutable = palette;
        game->allColorsCount = int(palette.size());
        // One entry per pixel, row by row; the palette index sits in the alpha byte and the colour
        // bytes stay 0.
        game->indexColors.assign(size_t(w) * size_t(h), glint::Color32(0, 0, 0, 0));
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                game->indexColors[size_t(x) + size_t(y) * size_t(w)].a = uint8_t(x % 2);
        game->diamond.reset(layer);
        game->diamondBoard = std::move(ownBoard);
        game->lod = w >= 40 ? 1 : 0;
        game->inited = true;
        game->isPlaying = true;
        game->enableTouch = true;
        game->canTap = false;
        game->busy = false;
    }

    // As after a peel of area (column, band) and its zoom-in: what the board build reports.
    void ZoomedInto(int column, int band) {
        CellRect r = layer->parts.Rect(column, band);
        game->currentArea = {column, band};
        game->currentRect = {float(r.x), float(r.y), float(r.width), float(r.height)};
        // An area's index is band + column * width, so area (2, 1) on a 40 wide picture is 1 + 2 *
        // 40 = 81. Tests that fill or check hasPeeledList use the same formula.
        game->currentPeelIdx = band + column * game->boardSize.x;
        game->hasPeeledList.insert(game->currentPeelIdx);
        game->currentColors = palette;
        game->currentSelectIndex = 0;
        game->currentColor = palette[0];
        game->canTap = true;
        game->busy = false;
        game->_touchHandler2->pinchEnable = true;
    }

    // The screen point over the centre of a pixel cell.
    glint::Vector2 ScreenOfPixel(int px, int py) const {
        const int w = game->boardSize.x, h = game->boardSize.y;
        // The board is laid out in diamond cells around its centre, hence the mirroring and the
        // half-cell shift. With w = 40 a cell is 0.25 units, and px = 0 gives dx = 39 and x = 0.25
        // * (39 - 20 + 0.5) = 4.875, half a cell inside the edge at 5.
        const int dx = w - 1 - px, dy = h - 1 - py;
        const float cell = 10.f / float(w);
        glint::Vector3 local{cell * (float(dx) - float(w) / 2.f + 0.5f), 0.f,
                             cell * (float(dy) - float(h) / 2.f + 0.5f)};
        glint::Vector3 s = cam->WorldToScreenPoint(boardRoot->transform().TransformPoint(local));
        return {s.x, s.y};
    }
    std::pair<int, int> Diamond(int px, int py) const {
        // The mirroring is its own inverse, so the same formula leads from diamond to pixel cells.
        return {game->boardSize.x - 1 - px, game->boardSize.y - 1 - py};
    }
    // Adding 0.5 rounds to the nearest frame instead of cutting a fraction off. The 60 has to
    // match the clock step chosen in SetUp.
    void StepSeconds(float s) { engine.Run(int(s * 60.f + 0.5f)); }

    RecordingBoard& Board() const { return *board; }

    glint::Engine engine;
    glint::Preferences prefs;
    UserAgent* user = nullptr;
    glint::Camera* cam = nullptr;
    glint::GameObject* boardRoot = nullptr;
    glint::PlaneCollider* collider = nullptr;
    glint::MeshRenderer* renderer = nullptr;
    glint::GameObject* penHolder = nullptr;
    glint::GameObject* penObject = nullptr;
    GestureDetector* detector = nullptr;
    Game* game = nullptr;
    RecordingLayer* layer = nullptr;  // owned by the controller
    RecordingBoard* board = nullptr;  // owned by the controller
    // Must be declared before mask, which binds to the object it points to during construction.
    std::shared_ptr<RecordingMask> maskPtr = std::make_shared<RecordingMask>();
    RecordingMask& mask = *maskPtr;
    std::vector<glint::Color> palette;
};

}  // namespace glintwork::testing
