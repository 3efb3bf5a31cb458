/*
 * Builds the diamond game on real data and image files, opens pictures in it and tears it down
 * again. SetUp prepares the screen, image sources, shell and UI system before BuildWorld makes the
 * object trees, and TearDown takes the world down before the things it was built on. Pictures are
 * encoded to PNG, written under the test's folder and stored as rows; Open then steps engine
 * frames until the game has finished loading one. The screen, input, image sources and neighbours
 * are global, so TearDown resets them for the next test.
 */
#include "GameFixture.h"

#include "../../engine/render/GlTestContext.h"
#include "core/AssetLoadManager.h"
#include "core/Coroutines.h"
#include "engine/core/FileUtil.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/ui/ItemColor.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace glintwork::testing {

int RecordingShell::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

glint::Color32 GameFixture::Quarters(int x, int y, int w, int h) {
    // The halves split at w / 2 and h / 2: on a 16 x 24 picture x = 8 is the first right column
    // and y = 12 the first top row, which gives four blocks of 96 cells.
    const bool right = x >= w / 2, top = y >= h / 2;
    if (!top)
        return right ? glint::Color32(40, 90, 220, 255) : glint::Color32(220, 40, 50, 255);
    return right ? glint::Color32(0, 0, 0, 0) : glint::Color32(50, 170, 70, 255);
}

std::vector<uint8_t> GameFixture::EncodePng(int w, int h, const PixelFn& pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const glint::Color32 c = pixel(x, y);
            // Four bytes per pixel, row after row: at width 16, pixel (3, 2) starts at byte (2 *
            // 16 + 3) * 4 = 140.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return glint::PngCodec::Encode(rgba.data(), w, h, glint::TextureFormat::RGBA32);
}

namespace {
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // An output stream does not create missing folders, so they are made first; folders that
    // already exist are left alone.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

void GameFixture::SetUp() {
    DataTest::SetUp();
    glint::Screen::SetSize(SCREEN_W, SCREEN_H);
    glint::Input::Reset();
    // Without a context hasGl stays false, no renderer is created and Frame returns an empty
    // image, while the game logic still runs.
    if (auto* ctx = glint::test::GlContext()) {
        ctx->Resize(SCREEN_W, SCREEN_H);
        hasGl = true;
    }
    glint::Screen::SetSize(SCREEN_W, SCREEN_H);
    // Catalogue images come from the test's own folder; photos by file URI as in the app.
    const fs::path images = dir / "images";
    AssetLoadManager::Sources sources;
    sources.fromUri = [](const std::string& uri) { return glint::AssetLoader::LoadTextureFromFile(uri); };
    // The folder is captured by value because the source is called long after SetUp has returned.
    sources.fromAddress = [images](const std::string& address) {
        return glint::AssetLoader::LoadTextureFromFile((images / address).string());
    };
    sources.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
    AssetLoadManager::SetSources(std::move(sources));
    shell = std::make_shared<RecordingShell>();
    GameNeighbours::shell.Set(shell);
    ui = std::make_unique<glint::UISystem>(*engine);
    OpenScene();
    BuildWorld();
}

void GameFixture::TearDown() {
    DestroyWorld();
    ui.reset();
    renderer.reset();
    AssetLoadManager::ClearCache();
    AssetLoadManager::UseDefaultSources();
    GameNeighbours::ResetAll();
    // Static state outlives the fixture, so a colour selected in one test would otherwise carry
    // into the next.
    ItemColor::lastSelectIndex = 0;
    ItemColor::onColorItemClickListener.Reset();
    glint::Input::Reset();
    if (hasGl)
        glint::test::GlContext();  // back to the shared size
    DataTest::TearDown();
}

void GameFixture::BuildWorld() {
    // Set before the game is built, and again on every build, so the variant chosen with
    // SetFillAnywhere survives RestartApp.
    if (user) {
        user->canFillAnywhere = fillAnywhere;
        user->hasFillAnywhere = fillAnywhere;
    }
    helpers = glint::GameObject::Create("Helpers");
    helpers->AddComponent<Coroutines>();
    canvasRoot = glint::CreateUIObject("Canvas");
    auto* canvas = canvasRoot->AddComponent<glint::Canvas>();
    canvas->referenceResolution = {1080.f, 1920.f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->UpdateScale();
    worldRoot = glint::GameObject::Create("World");
    game = BuildGameWorld(worldRoot);
    hud = BuildGameHud(canvasRoot, game);
    // DestroyWorld keeps the renderer, so a restarted world goes on using the same one.
    if (hasGl && !renderer)
        renderer = std::make_unique<glint::Renderer>(*engine);
    StepFrames(1);
}

void GameFixture::DestroyWorld() {
    // QuitGame runs while the world still exists, and only for a game that was set up; a failed
    // opening has nothing to quit.
    if (game && game->inited)
        game->QuitGame();
    // Walks the addresses of the members so that each is nulled once destroyed. That lets TearDown
    // follow a RestartApp, or a second call, without destroying a root twice.
    for (auto** root : {&worldRoot, &canvasRoot, &helpers})
        if (*root) {
            glint::GameObject::DestroyImmediate(*root);
            *root = nullptr;
        }
    game = nullptr;
    hud = {};
}

void GameFixture::SetFillAnywhere(bool on) {
    fillAnywhere = on;
    if (user) {
        user->canFillAnywhere = on;
        user->hasFillAnywhere = on;
    }
}

std::shared_ptr<Pic> GameFixture::AddPicture(const std::string& name, int w, int h, const PixelFn& pixel,
                                             const std::function<void(Pic&)>& set) {
    WriteFile(dir / "images" / "test" / (name + ".png"), EncodePng(w, h, pixel));
    auto p = std::make_shared<Pic>();
    p->Name = name;
    p->Category = std::string("ex");
    p->ImageUri = "test/" + name + ".png";
    p->Width = w;
    p->Height = h;
    p->Visible = true;
    p->CreatedAt = now - 1000;
    p->UpdatedAt = now;
    // Runs after the defaults and before the insert, so its changes reach the stored row. It must
    // leave Name alone, as the lookup below uses the name passed in.
    if (set)
        set(*p);
    dao->Insert(p);
    return dao->FindByName(name);
}

std::shared_ptr<Pic> GameFixture::AddPhoto(const std::string& name, int w, int h, const PixelFn& pixel) {
    auto p = std::make_shared<Pic>();
    p->Name = name;
    p->Category = std::string("custom");
    p->IsPhoto = true;
    p->Width = w;
    p->Height = h;
    p->Visible = true;
    p->CreatedAt = now - 1000;
    p->UpdatedAt = now;
    // The picture itself supplies the path, so its fields are filled in before this call.
    WriteFile(p->ImageUri2(), EncodePng(w, h, pixel));
    dao->Insert(p);
    return dao->FindByName(name);
}

void GameFixture::WriteImageBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Same path as AddPicture uses: called after it, this replaces the good image and leaves the
    // row as it was.
    WriteFile(dir / "images" / "test" / (name + ".png"), bytes);
}

bool GameFixture::Open(const std::shared_ptr<Pic>& pic) {
    game->InitGame(pic);
    // The image is decoded on a worker: allow it real time as well as frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames alone could run out before the worker is done, so each unfinished pass also sleeps 1
    // ms. The deadline keeps a stuck opening from hanging the test run: after 10 s it is reported
    // as a failure and the test continues.
    while (game->opening && std::chrono::steady_clock::now() < deadline) {
        engine->Step();
        if (game->opening)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(game->opening) << "the opening did not end";
    StepFrames(1);
    return game->inited;
}

void GameFixture::StepFrames(int n) {
    for (int i = 0; i < n; ++i)
        engine->Step();
}

void GameFixture::RestartApp() {
    // The world quits before the data is read again, and the image cache is emptied so that
    // pictures load from their files. The shell stays, with the calls it has recorded so far.
    DestroyWorld();
    AssetLoadManager::ClearCache();
    Restart();
    BuildWorld();
}

std::shared_ptr<Pic> GameFixture::Stored(const std::string& name) {
    return dao->FindByName(name);
}

void GameFixture::PlacePixel(int x, int y, bool wrong) {
    const int w = game->boardSize.x, h = game->boardSize.y;
    // Diamond coordinates run opposite to pixel coordinates on both axes: on a 16 x 24 board pixel
    // (0, 0) is diamond (15, 23).
    game->diamond->Plant(w - 1 - x, h - 1 - y, wrong);
}

void GameFixture::FillPixelRect(int x0, int y0, int x1, int y1) {
    const int w = game->boardSize.x, h = game->boardSize.y;
    // x1 and y1 are exclusive, so (0, 0, 8, 12) covers 96 cells. Occupied cells are skipped, so
    // overlapping rectangles plant nothing twice.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (!game->diamond->IsOccupied(w - 1 - x, h - 1 - y))
                PlacePixel(x, y);
}

glint::PngImage GameFixture::Frame() {
    // The frame is stepped even without OpenGL, so game time advances equally either way.
    engine->Step();
    glint::PngImage img;
    if (!hasGl)
        return img;
    std::string err;
    EXPECT_TRUE(glint::Renderer::ReadScreen(img, &err)) << err;
    return img;
}

}  // namespace glintwork::testing
