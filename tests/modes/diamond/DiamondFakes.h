#pragma once
// A small game controller and shader board that drive and watch the diamond layer.

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/render/Components.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/IDiamondBoard.h"

#include <gtest/gtest.h>

#include <map>

namespace glintwork::testing {

// Filled by position from the arguments of OnDiamondCountChanged, so field order matters: swapping
// the two bools would still compile but record them the wrong way round.
struct CountChange {
    glint::Color color;
    glint::Vector2Int pos;
    int delta;
    bool wrong;
    bool batch;
};

class FakeGame : public glint::Component, public IDiamondGame {
public:
    glint::GameObject* board = nullptr;
    glint::GameObject* container = nullptr;
    glint::GameObject* combined = nullptr;
    std::shared_ptr<glint::Texture2D> picture;
    std::vector<glint::Color> palette;
    glint::Color current{0.2f, 0.4f, 0.6f, 1};
    bool tutorial = false, interstitialZoom = false, done = false;
    // Keyed by the x and y of the area; an area with no entry reports zero errors.
    std::map<std::pair<int, int>, int> errors;
    int errorDictUpdates = 0;
    std::vector<CountChange> changes;

    // The board comes first because the other two objects are parented to it. The fixture reads
    // the board right after adding this component.
    void OnCreated() override {
        board = glint::GameObject::Create("Board");
        container = glint::GameObject::Create("Container", board);
        combined = glint::GameObject::Create("Combined", board);
    }
    glint::Transform* BoardTransform() override { return &board->transform(); }
    glint::Transform* Container() override { return &container->transform(); }
    glint::Transform* CombineMeshesContainer() override { return &combined->transform(); }
    const std::vector<glint::Color>& AllColorsImmutable() const override { return palette; }
    glint::Color CurrentColor() const override { return current; }
    bool IsTutorialMode() const override { return tutorial; }
    bool ShowInterstialWhenZoom() const override { return interstitialZoom; }
    bool IsDone() const override { return done; }
    // Needs a picture to be set. The result has gone through RectifyColor, so it need not equal
    // the raw texel.
    glint::Color GetPixel(int x, int y) const override { return Utils::RectifyColor(picture->GetPixel(x, y)); }
    int GetErrorCount(glint::Vector2Int area) const override {
        auto it = errors.find({area.x, area.y});
        return it == errors.end() ? 0 : it->second;
    }
    void UpdateErrorDict() override { ++errorDictUpdates; }
    glint::Component* RoutineHost() override { return this; }
    void OnDiamondCountChanged(glint::Color color, glint::Vector2Int pos, int delta, bool wrong, bool batch) override {
        changes.push_back({color, pos, delta, wrong, batch});
    }
    // Diamond objects not yet destroyed.
    int Diamonds() const {
        // Objects marked for destruction can still be listed as children, so they are skipped:
        // five children with two pending give 3.
        int n = 0;
        for (auto& c : container->children())
            n += c->destroyPending() ? 0 : 1;
        return n;
    }
    // Returns the first live match, or null. Skipping pending objects lets a replacement with the
    // same name be found while the old one is still listed.
    glint::GameObject* Diamond(const std::string& name) const {
        for (auto& c : container->children())
            if (c->name() == name && !c->destroyPending())
                return c.get();
        return nullptr;
    }
};

class FakeBoard : public IDiamondBoard {
public:
    int w = 0, h = 0;
    // Row by row, index x + y * w: with w = 4, cell (1, 2) is element 9.
    std::vector<float> state;
    int tintCalls = 0, clearErrorCalls = 0, setStateCalls = 0;
    std::vector<std::shared_ptr<glint::Texture2D>> grids;
    std::vector<bool> errorPlane;
    std::vector<float> fades;
    glint::Vector2 cellSize{0, 0};

    // Must run before any SetState or GetState, which index without a range check. It also zeroes
    // old cells, but leaves the call counters and logs as they are.
    void Resize(int w_, int h_) {
        w = w_;
        h = h_;
        state.assign(static_cast<size_t>(w * h), 0.f);
    }
    void Init(std::shared_ptr<glint::Material>, std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>,
              std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>, std::shared_ptr<glint::Texture2D>,
              int, bool) override {}
    void UpdateGridTextures(const std::vector<std::shared_ptr<glint::Texture2D>>& t) override { grids = t; }
    void SetPeelArea(glint::Vector4) override {}
    void SetCoverTintFactor(float) override {}
    void SetGray(bool) override {}
    void SetShowBg(bool) override {}
    void SetHighlightIndex(int) override {}
    void SetHighlightAllPeels(bool) override {}
    void SetHighlightFade(float f) override { fades.push_back(f); }
    void SetShowNumber(bool) override {}
    glint::Vector3 TransformPoint(glint::Vector3 p) const override { return p; }
    void PrepareShare() override {}
    void UpdateCoverTintMask(const std::vector<glint::Rect>&) override { ++tintCalls; }
    void UpdateCoverErrorMask(const std::vector<glint::Rect>&) override {}
    void ClearCoverErrorMask(glint::Rect) override { ++clearErrorCalls; }
    // Only the alpha of the first colour is kept, and that is what GetState returns.
    void SetState(int x, int y, glint::Color color, glint::Color) override {
        ++setStateCalls;
        state[static_cast<size_t>(x + y * w)] = color.a;
    }
    void ApplyChange() override {}
    void ClearState() override { std::fill(state.begin(), state.end(), 0.f); }
    float GetState(int x, int y) const override { return state[static_cast<size_t>(x + y * w)]; }
    glint::MeshRenderer* GetRenderer() const override { return nullptr; }
    void Dispose() override {}
    void ActiveErrorPlane(bool active) override { errorPlane.push_back(active); }
    void SetCellSize(glint::Vector2 s) override { cellSize = s; }
};

// A template of exactly so many vertices, to pin the merge batch size.
inline DiamondTemplate TemplateOfVertices(int vertices) {
    auto mesh = std::make_shared<glint::Mesh>();
    std::vector<glint::Vector3> v(static_cast<size_t>(vertices), glint::Vector3(0.f));
    // The x offsets cycle through three values and z through two, so each triple forms a triangle
    // with real area, giving RecalculateNormals something to work with.
    for (int i = 0; i < vertices; ++i)
        v[static_cast<size_t>(i)] = {0.01f * float(i % 3), 0.f, 0.01f * float(i % 2)};
    mesh->SetVertices(v);
    std::vector<uint32_t> t;
    // Leftover vertices get no triangle but still count: 7 vertices give triangles 0-2 and 3-5,
    // and vertex 6 stays in the mesh unused.
    for (int i = 0; i + 2 < vertices; i += 3)
        t.insert(t.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
    mesh->SetTriangles(t);
    mesh->RecalculateNormals();
    return {mesh, nullptr, nullptr};
}

class DiamondLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The .0 matters, since 1 / 60 in integers would be zero.
        engine.UseFakeClock(1 / 60.0);
        // A static hook shared by all tests in the process, so TearDown clears it again.
        Utils::systemMemorySize = [] { return 8192; };
        glint::Screen::SetSize(540, 960);
        glint::GameObject::Create("Coroutines")->AddComponent<Coroutines>();
        game = glint::GameObject::Create("Game")->AddComponent<FakeGame>();
        // Parented to the game's board, so the game must exist first.
        pen = glint::GameObject::Create("PenHolder", game->board);
        pen->transform().localPosition = {0, 0.5f, 0};
    }
    void TearDown() override {
        // The layer was given raw pointers to the game and the pen's transform, so it goes before
        // the engine destroys those objects.
        layer.reset();
        engine.DestroyAll();
        Utils::systemMemorySize = nullptr;
    }
    // A picture of w x h in stripes of `colours` palette colours, columns of one colour each.
    void Picture(int w, int h, int colours = 4) {
        game->picture = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        game->palette.clear();
        // Up to six colours fit in a byte: index 5 gives red 220 and green 50, while index 6 would
        // give red 260, which wraps to 4. At least one colour is needed for the modulo below.
        for (int i = 0; i < colours; ++i)
            game->palette.push_back(glint::Color32(uint8_t(40 * i + 20), uint8_t(200 - 30 * i), 90, 255).ToColor());
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                game->picture->SetPixel32(x, y, glint::Color32::From(game->palette[static_cast<size_t>(x % colours)]));
        state = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        state->Fill({0, 0, 0, 0});
        board.Resize(w, h);
    }
    void MakeLayer(std::array<DiamondTemplate, 2> templates) {
        layer = std::make_unique<DiamondObject>(game, &board, std::make_shared<glint::MaterialPropertyBlock>(),
                                                std::move(templates), Gems::Spark(), &pen->transform());
    }
    // Keeps a layer already built by MakeLayer, so custom templates survive. A repeated call
    // reuses the layer and state texture but starts a new, empty steps list.
    void Init(bool complete = false, bool anywhere = false, std::shared_ptr<glint::Texture2D> errors = nullptr) {
        if (!layer)
            MakeLayer({Gems::Normal(), Gems::Light()});
        steps = std::make_shared<std::vector<uint16_t>>();
        layer->Init(game->picture, state, errors, steps, true, complete, false, anywhere, initScale, zoomScale);
    }
    int W() const { return game->picture->width(); }
    int H() const { return game->picture->height(); }

    glint::Engine engine;
    // Not owned here; it dangles once DestroyAll has run.
    FakeGame* game = nullptr;
    glint::GameObject* pen = nullptr;
    FakeBoard board;
    std::shared_ptr<glint::Texture2D> state;
    std::shared_ptr<std::vector<uint16_t>> steps;
    std::unique_ptr<DiamondObject> layer;
    float initScale = 0, zoomScale = 0;
};

}  // namespace glintwork::testing
