/*
 * Turns one picture file into a playable board and runs a frame-driven script on it. Registering
 * stores the path; building the scene later makes the camera and a component that serves as the
 * layer's game interface. Its creation step derives the palette and the index and state textures
 * from the picture, then hands them to board and layer. From then on the per-frame method advances
 * the script through a few frame counters and flags, some of them set from zoom callbacks. Without
 * a layer the script does nothing.
 */
#include "modes/diamond/DiamondDemoScene.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondObject.h"

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Texture2D;

namespace {

// Holds one byte per cell in alpha. Point filtering matters because the values are data: blending
// neighbours 3 and 7 would read as 5, and clamping keeps opposite edges from bleeding into each
// other.
std::shared_ptr<Texture2D> Mask(int w, int h, uint8_t value) {
    auto t = Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
    t->SetFilterMode(glint::FilterMode::Point);
    t->SetWrapMode(glint::TextureWrapMode::Clamp);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

// Returns null after logging when the file is missing, empty or cannot be decoded; the caller has
// to check.
std::shared_ptr<Texture2D> LoadPicture(const std::string& path) {
    auto bytes = glint::ReadBinaryFile(path);
    std::string error;
    auto tex = !bytes || bytes->empty()
                   ? nullptr
                   : Texture2D::FromPng(bytes->data(), bytes->size(), &error, glint::TextureFormat::RGBA32);
    if (!tex)
        glint::Log::ErrorF("diamond demo: cannot read the picture {}: {}", path,
                           !bytes || bytes->empty() ? "no such file" : error);
    return tex;
}

// Stands in for the game controller: owns the board and the containers and plays a fixed script.
class DiamondDemo : public glint::Component, public IDiamondGame {
public:
    std::string picturePath;

    void OnCreated() override {
        boardObject = GameObject::Create("BoardTransform", gameObject());
        container = GameObject::Create("Container", boardObject);
        combined = GameObject::Create("CombineMeshes", boardObject);
        penHolder = GameObject::Create("PenHolder", boardObject);
        board = std::make_unique<DiamondBoard>(DiamondBoard::CreateBoardMesh(boardObject));

        picture = LoadPicture(picturePath);
        // The layer stays null from here, which is what OnFrame and OnDestroyed test before
        // touching anything.
        if (!picture)
            return;
        picture->SetFilterMode(glint::FilterMode::Point);
        picture->SetWrapMode(glint::TextureWrapMode::Clamp);
        const int w = picture->width(), h = picture->height();
        auto index = Mask(w, h, 0);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                Color c = GetPixel(x, y);
                // The match is exact, so the palette is built through the same GetPixel the layer
                // gets: both see rectified colours. Colours are numbered in the order the
                // column-by-column scan first meets them.
                auto it = std::find(palette.begin(), palette.end(), c);
                if (it == palette.end())
                    it = palette.insert(palette.end(), c);
                // One byte holds the index, so positions past 255 share the last value: palette
                // entry 300 is written as 255.
                index->SetPixel32(x, y, {0, 0, 0, uint8_t(std::min<size_t>(it - palette.begin(), 255))});
            }
        index->Apply(false);
        // Board and layer are given this same texture, so both work on one state.
        state = Mask(w, h, 0);
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, Mask(w, h, 0), Mask(w, h, 255), 1, false);
        // The board is taken as 10 units wide, before its scale. With w = 50 a cell is 0.2 units,
        // and the pen, five cells long, measures 1 unit.
        Gems::CreatePen(penHolder, 10.f / float(w));
        layer = std::make_unique<DiamondObject>(this, board.get(), std::make_shared<glint::MaterialPropertyBlock>(),
                                                std::array<DiamondTemplate, 2>{Gems::Normal(), Gems::Light()},
                                                Gems::Spark(), &penHolder->transform());
        float initScale = 1, zoomScale = 1;
        try {
            layer->Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);
        } catch (const std::exception& e) {
            glint::Log::ErrorF("diamond demo: {}", e.what());
            // Dropping the layer turns a failed Init into an idle scene with a logged reason.
            layer.reset();
            return;
        }
        boardObject->transform().localScale = glint::Vector3(initScale);
        const auto counts = layer->GetCellCounts();
        // The middle area, by integer division: 3 x 5 areas give (1, 2), and a single area gives
        // (0, 0).
        area = {counts.x / 2, counts.y / 2};
        glint::Log::InfoF("diamond demo: {} x {}, {} colours, {} x {} areas", w, h, palette.size(), counts.x, counts.y);
    }

    void OnDestroyed() override {
        // Disposed while the board and the pen holder, to which the layer was given raw pointers,
        // still exist.
        if (layer)
            layer->Dispose();
        layer.reset();
    }

    void OnFrame() override {
        if (!layer)
            return;
        ++frame;
        if (frame == 10)
            layer->ZoomIn(layer->CalculateRect(area), [this] {
                // Two taps of the player first: the pen follows them.
                glint::Rect r = layer->CalculateRect(area);
                const int w = picture->width(), h = picture->height();
                for (int i = 0; i < 2; ++i) {
                    const int px = int(r.x) + int(r.width) - 1, py = int(r.y) + i;
                    // Plant is passed the cell counted from the opposite edges: with w = 60, px =
                    // 19 becomes 60 - 1 - 19 = 40.
                    layer->Plant(w - 1 - px, h - 1 - py, false);
                }
                layer->PlantArea(r);
                // The earliest frame for the zoom back. A callback at frame 40 sets 85.
                waitUntil = frame + 45;
            });
        if (waitUntil > 0 && frame == waitUntil && layer->runningAreaFills() == 0) {
            // Disarms this step, so the zoom back starts once.
            waitUntil = -1;
            layer->ZoomBack(false, false, [this] {
                const auto counts = layer->GetCellCounts();
                for (int c = 0; c < counts.x; ++c)
                    for (int b = 0; b < counts.y; ++b)
                        layer->PlantArea(layer->CalculateRect({c, b}));
                filling = true;
            });
        } else if (waitUntil > 0 && frame == waitUntil) {
            // The fill is still running, so the test moves on by a frame; the equality would
            // otherwise be missed for good.
            ++waitUntil;
        }
        // Merging waits until no area fill is left, and clearing the flag first keeps it to one
        // pass.
        if (filling && layer->runningAreaFills() == 0) {
            filling = false;
            layer->CheckCombine();
            glint::Log::InfoF("diamond demo: picture filled, {} merged meshes", combined->childCount());
            closeUpAt = frame + 60;
        }
        // Last, the merged diamonds up close.
        if (frame == closeUpAt)
            layer->ZoomIn(layer->CalculateRect({0, 0}), nullptr);
    }

    // The controller's side.
    glint::Transform* BoardTransform() override { return &boardObject->transform(); }
    glint::Transform* Container() override { return &container->transform(); }
    glint::Transform* CombineMeshesContainer() override { return &combined->transform(); }
    const std::vector<Color>& AllColorsImmutable() const override { return palette; }
    // The colour of pixel (0, 0), the first one scanned; white while the palette is empty.
    Color CurrentColor() const override { return palette.empty() ? Color::White() : palette[0]; }
    bool IsTutorialMode() const override { return false; }
    bool ShowInterstialWhenZoom() const override { return false; }
    bool IsDone() const override { return false; }
    Color GetPixel(int x, int y) const override { return Utils::RectifyColor(picture->GetPixel(x, y)); }
    int GetErrorCount(glint::Vector2Int) const override { return 0; }
    void UpdateErrorDict() override {}
    glint::Component* RoutineHost() override { return this; }
    void OnDiamondCountChanged(Color, glint::Vector2Int, int, bool, bool) override { ++placed; }

private:
    GameObject* boardObject = nullptr;
    GameObject* container = nullptr;
    GameObject* combined = nullptr;
    GameObject* penHolder = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::unique_ptr<DiamondObject> layer;
    std::shared_ptr<Texture2D> picture, state;
    std::shared_ptr<std::vector<uint16_t>> steps = std::make_shared<std::vector<uint16_t>>();
    std::vector<Color> palette;
    glint::Vector2Int area{0, 0};
    long long frame = 0;
    // Negative means not armed; frame counts up from 0 and cannot match it. The same goes for
    // closeUpAt.
    long long waitUntil = -1;
    bool filling = false;
    long long closeUpAt = -1;
    int placed = 0;
};

void BuildScene(const std::string& picturePath) {
    GameObject::Create("Coroutines")->AddComponent<Coroutines>();
    CreateTopDownCamera();
    // Created inactive so that picturePath is set before activation lets OnCreated read it.
    auto* demo = GameObject::Create("DiamondDemo", nullptr, false)->AddComponent<DiamondDemo>();
    demo->picturePath = picturePath;
    demo->gameObject()->SetActive(true);
}

}  // namespace

glint::Camera* CreateTopDownCamera() {
    auto* cam = GameObject::Create("Main Camera")->AddComponent<glint::Camera>();
    cam->gameObject()->tag = "MainCamera";
    cam->orthographic = true;
    // Half the visible height, about 9.24. On a 9:16 screen half the width is then 5.2, leaving
    // 0.2 units beside each edge of a 10-unit board.
    cam->orthographicSize = 5.2f * 16.f / 9.f;
    cam->backgroundColor = {0.93f, 0.92f, 0.96f, 1};
    cam->transform().localPosition = {0, 20, 0};
    // Looking along the y axis, the up vector cannot be y as well, so -z is given as the top of
    // the screen.
    cam->transform().LookAt({0, 0, 0}, {0, 0, -1});
    return cam;
}

void RegisterDiamondDemoScene(const std::string& picturePath) {
    std::string path =
        picturePath.empty() ? std::string(GLINT_ASSETS_DIR) + "/ImageAssets/large_/big_peacock.png" : picturePath;
    // The path is captured by value because the scene is built after this function's locals are
    // gone.
    glint::Engine::Current()->RegisterScene(DIAMOND_DEMO_SCENE, [path] { BuildScene(path); });
}

}  // namespace glintwork
