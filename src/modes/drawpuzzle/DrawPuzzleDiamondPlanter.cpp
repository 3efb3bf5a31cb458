/*
 * Plants diamond objects under the game's container for picture pixels, at cells mirrored on both
 * axes. An animated fill sorts its pixels by delay, plants those due at once and leaves the rest
 * to a routine run by the game; the mask and whole-picture fills plant directly. These paths meet
 * in AddDiamond, which sets place, colour and, in an animated fill, the growth that ends in the
 * done action. The state is shared, so a running routine can outlive its planter and is stopped by
 * the flag on its run. Either one common drawer or a renderer on each diamond draws them.
 */
#include "modes/drawpuzzle/DrawPuzzleDiamondPlanter.h"
#include "modes/drawpuzzle/DrawPuzzleDiamondDrawing.h"

#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/UtilsUi.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Graphics.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace glintwork {

using glint::Color32;
using glint::GameObject;
using glint::Transform;
using glint::Vector3;

namespace {

// The sparkle on every third cell: flares up turning, then goes.
class PlanterSparkle : public glint::Component {
public:
    // Peak size relative to the parent diamond; AddDiamond sets it after adding the component.
    float scale = 1.f;
    float age = 0.f;
    static constexpr float LIFE = 0.6f;

    void OnCreated() override { Apply(); }
    void OnFrame() override {
        age += glint::Engine::Current()->time().deltaTime;
        // Returning here keeps Apply from running on an object already handed over for
        // destruction.
        if (age >= LIFE) {
            GameObject::Destroy(gameObject());
            return;
        }
        Apply();
    }

private:
    // The size follows half a sine wave over the life: 0.2 of scale at t = 0, the full scale at t
    // = 0.5 and 0.2 again at t = 1. The turn about y runs evenly from 0 to 90 degrees meanwhile.
    void Apply() {
        const float t = std::clamp(age / LIFE, 0.f, 1.f);
        transform().localScale = Vector3(scale * (0.2f + 0.8f * std::sin(t * 3.14159265f)));
        transform().localRotation = glint::QuaternionFromEuler({0, 90.f * t, 0});
    }
};

// Also a filter: the drawer skips children of the container that bear another name, so creation
// and drawing must use the same constant.
constexpr const char* DIAMOND_NAME = "Diamond";
constexpr const char* DRAWER_NAME = "DrawPuzzleDiamonds";

// The colour of a diamond drawn instanced.
class PlantedGem : public glint::Component {
public:
    Color32 colour{0, 0, 0, 0};
};

// All planted diamonds of the container in one instanced draw a frame: the template's mesh (white
// vertices, so the instance colour is the colour), each diamond's matrix and colour.
class PlantedGemsDrawer : public glint::Component {
public:
    // The constructor of each new instanced planter overwrites these four fields, so diamonds
    // already standing are from then on drawn with the newest planter's mesh, material and block.
    glint::Ref<GameObject> container;
    std::shared_ptr<glint::Mesh> mesh;
    std::shared_ptr<glint::Material> material;
    std::shared_ptr<glint::MaterialPropertyBlock> mpb;

    void OnLateFrame() override {
        GameObject* c = container.Get();
        // Without a device nothing renders, and nothing would empty the draw queue either.
        if (!c || !mesh || !material || !glint::GraphicsDevice::Current())
            return;
        // Rebuilt on each call, so growing, moved or removed diamonds show correctly without
        // telling the drawer.
        std::vector<glint::Matrix4x4> matrices;
        std::vector<Color32> colours;
        matrices.reserve(c->children().size());
        colours.reserve(c->children().size());
        for (const auto& child : c->children()) {
            if (child->destroyPending() || !child->activeSelf() || child->name() != DIAMOND_NAME)
                continue;
            auto* gem = child->GetComponent<PlantedGem>();
            if (!gem)
                continue;
            // Matrix and colour are pushed together after all the checks, so entry n of both lists
            // belongs to the same diamond.
            matrices.push_back(child->transform().LocalToWorldMatrix());
            colours.push_back(gem->colour);
        }
        if (!matrices.empty())
            glint::Graphics::DrawMeshInstanced(mesh, -1, material, std::move(matrices), std::move(colours), c->layer,
                                               mpb.get());
    }
};

// Builds the map key with red in the lowest byte: colour (1, 2, 3, 0) gives 1 + 2 * 256 + 3 *
// 65536 = 197121. The casts come before the shifts so that the top byte never lands in a signed
// int.
uint32_t Pack(Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

}  // namespace

// One area fill: its own count, so a fill still running cannot end the next one early; Dispose
// cancels it, so nothing it scheduled lands later.
struct FillRun {
    // Read by RunFill after each wait and by the growth callback before it runs the done action.
    bool cancelled = false;
    // Diamonds this fill will plant. The AddDiamond call that brings currentCount up to this
    // number is the one that carries the done action, so it must count only cells that really get
    // planted.
    int triggerCount = 0;
    int currentCount = 0;
    std::function<void()> doneAction;
};

// Held by shared pointer: the fill routine keeps its own reference and can still reach the state
// after the planter has gone.
struct DrawPuzzleDiamondPlanter::State {
    std::shared_ptr<glint::Texture2D> texture;
    std::shared_ptr<glint::MaterialPropertyBlock> mpb = std::make_shared<glint::MaterialPropertyBlock>();
    DiamondTemplate diamondTemplate;
    SparkTemplate sparkTemplate;
    // Stays 0 x 0 when the planter got no texture; AddDiamond and ShareSquare then do nothing.
    glint::Vector2Int boardSize{0, 0};
    // Diamond meshes by colour: every diamond of one colour shares its mesh.
    std::unordered_map<uint32_t, std::shared_ptr<glint::Mesh>> colouredMeshes;
    // Fills that may still plant; the last one is the one whose done action may run.
    std::vector<std::shared_ptr<FillRun>> fills;
    int planted = 0;
    // Set when the diamonds are drawn instanced: the drawer's object, beside the container.
    glint::Ref<GameObject> drawer;

    // The game is looked up on each call and not cached, since it may be missing; callers check
    // the pointers these helpers return.
    static Game* TheGame() { return Game::instance; }
    static Transform* Board() { return TheGame() ? TheGame()->boardTransform() : nullptr; }
    static Transform* Container() { return TheGame() ? TheGame()->container : nullptr; }
    static Transform* BoardRender() {
        return TheGame() && TheGame()->boardRenderer ? &TheGame()->boardRenderer->transform() : nullptr;
    }

    // Returns the mesh for a colour, made on first request as a copy of the template with the same
    // colour on all vertices. The template itself is not touched. Without a template mesh the slot
    // stays null, and a later call tries again.
    std::shared_ptr<glint::Mesh> ColouredMesh(Color32 colour) {
        auto& m = colouredMeshes[Pack(colour)];
        if (!m && diamondTemplate.mesh) {
            m = std::make_shared<glint::Mesh>(*diamondTemplate.mesh);
            m->SetColors32(std::vector<Color32>(static_cast<size_t>(m->vertexCount()), colour));
        }
        return m;
    }

    void AddDiamond(int x, int y, const std::shared_ptr<FillRun>& run);

    // One pending diamond: its delay in frames and its cell in planter coordinates, already
    // mirrored from the pixel.
    struct Scheduled {
        int frames;
        int x, y;
    };
    // Plants the entries from next on, each at the end of its frame.
    static glint::Routine RunFill(std::shared_ptr<State> state, std::shared_ptr<FillRun> run,
                                  std::vector<Scheduled> entries, size_t next);
};

// Creates one diamond at planter cell (x, y). With a run it is counted and grows from small; with
// null it stands at full size at once and no done action is involved.
void DrawPuzzleDiamondPlanter::State::AddDiamond(int x, int y, const std::shared_ptr<FillRun>& run) {
    const int w = boardSize.x, h = boardSize.y;
    Transform* board = Board();
    Transform* container = Container();
    // A missing texture leaves w at 0, so this return also guards the division by w and the pixel
    // read further down.
    if (w <= 0 || !container)
        return;
    // The picture's width spans 10 local units whatever its pixel count, centred on the board's
    // origin. With w = 20 a cell is 0.5 wide, and the centres run from 0.5 * (0 - 10 + 0.5) =
    // -4.75 at x = 0 to 4.75 at x = 19. Rows use the same cell size, so cells stay square in a
    // picture that is not.
    const float c = 10.f / static_cast<float>(w);
    const float full = c * DIAMOND_SCALE;
    const Vector3 local(c * (static_cast<float>(x) - static_cast<float>(w) / 2.f + 0.5f), 0.01f,
                        c * (static_cast<float>(y) - static_cast<float>(h) / 2.f + 0.5f));
    GameObject* go = GameObject::Create(DIAMOND_NAME, container->gameObject());
    if (board) {
        // Place and rotation are taken from the board as it stands now. With the board unrotated
        // the angles come out as (0, 180, 0), the same as in the branch without a board.
        go->transform().SetPosition(board->TransformPoint(local));
        const Vector3 e = board->eulerAngles();
        go->transform().SetRotation(glint::QuaternionFromEuler({-e.x, 180.f - e.y, -e.z}));
    } else {
        go->transform().localPosition = local;
        go->transform().localRotation = glint::QuaternionFromEuler({0, 180, 0});
    }
    go->transform().localScale = Vector3(full);

    // Mirrors back from planter cell to texture pixel: with w = 20, cell x = 0 shows pixel column
    // 19.
    const int i = w - 1 - x, j = h - 1 - y;
    Color32 colour = texture->GetPixel32(i, j);
    colour.a = 0;
    // The choice is made for each diamond by whether the drawer object still exists. The instanced
    // way adds no renderer, as the drawer would otherwise show the diamond a second time.
    if (drawer.Get()) {
        go->AddComponent<glint::MeshFilter>()->sharedMesh = diamondTemplate.mesh;
        go->AddComponent<PlantedGem>()->colour = colour;
    } else {
        go->AddComponent<glint::MeshFilter>()->sharedMesh = ColouredMesh(colour);
        auto* renderer = go->AddComponent<glint::MeshRenderer>();
        renderer->SetSharedMaterial(diamondTemplate.material);
        renderer->SetPropertyBlock(*mpb);
    }
    ++planted;

    // Counting comes before the comparison, so the diamond that completes the fill recognises
    // itself as the last. It is also the last one to start growing, and all growths take the same
    // time.
    if (run) {
        ++run->currentCount;
        go->transform().localScale = Vector3(full * 0.1f);
        const bool last = run->currentCount == run->triggerCount;
        auto grow = glint::Tweens::Scale(&go->transform(), full, GROW_SECONDS);
        grow->SetEase(glint::Ease::OutBack).SetTarget(go);
        if (last)
            grow->OnComplete([run] {
                // The run is checked when the growth ends, not when it starts: Dispose or a newer
                // FillArea may have cancelled it or taken its action in between.
                if (run->cancelled || !run->doneAction)
                    return;
                // The action is moved out and the field cleared before the call, so it cannot run
                // twice even if it starts a new fill or disposes of the planter.
                auto done = std::move(run->doneAction);
                run->doneAction = nullptr;
                done();
            });
    }

    // Every third column and row, the sparkle at the same cells whatever the picture's size.
    const int sx =
        static_cast<int>(std::lround(static_cast<float>(boardSize.x) / (static_cast<float>(boardSize.x) * 0.32f)));
    // The size cancels out: 1 / 0.32 = 3.125 rounds to 3 for any positive size, so sparkles fall
    // on pixel columns and rows 0, 3, 6 and so on. An empty side never gets here, because no cell
    // is planted then.
    const int sy =
        static_cast<int>(std::lround(static_cast<float>(boardSize.y) / (static_cast<float>(boardSize.y) * 0.32f)));
    if (sx > 0 && sy > 0 && i % sx == 0 && j % sy == 0 && sparkTemplate.mesh) {
        GameObject* spark = GameObject::Create("Sparkle", go);
        spark->AddComponent<glint::MeshFilter>()->sharedMesh = sparkTemplate.mesh;
        auto* r = spark->AddComponent<glint::MeshRenderer>();
        r->SetSharedMaterial(sparkTemplate.material);
        r->sortingOrder = 1;
        spark->transform().localPosition = Vector3(0, 0.07f, 0);
        // The sparkle is a child of the diamond and inherits its scale. Dividing by full cancels
        // that, so a grown diamond gives a peak of 5 in the container's units whatever the
        // picture's size.
        spark->AddComponent<PlanterSparkle>()->scale = 5.f / full;
    }
}

// Without a game the constructor only logs; the planter can still be used, but AddDiamond finds no
// container and returns.
DrawPuzzleDiamondPlanter::DrawPuzzleDiamondPlanter(std::shared_ptr<glint::Texture2D> texture)
    : state_(std::make_shared<State>()) {
    state_->texture = std::move(texture);
    if (state_->texture)
        state_->boardSize = {state_->texture->width(), state_->texture->height()};
    state_->diamondTemplate = Utils::IsLowEndDevice() ? Gems::Light() : Gems::Normal();
    state_->sparkTemplate = Gems::Spark();
    if (!Game::instance)
        glint::Log::Error("diamond planter: there is no game world, nothing will be planted");
    Transform* container = State::Container();
    // The drawer sits next to the container and not in it, because Dispose destroys the
    // container's children and would take the drawer along.
    if (DrawPuzzleDiamondDrawing::instanced && container && container->parent()) {
        // One drawer beside the container for every planter, so diamonds stay drawn as long as
        // they stand, whichever planter planted them.
        GameObject* holder = container->parent()->gameObject();
        GameObject* go = nullptr;
        // A drawer already waiting for destruction is passed over, otherwise the diamonds would
        // lose it soon after.
        for (const auto& child : holder->children())
            if (child->name() == DRAWER_NAME && !child->destroyPending())
                go = child.get();
        if (!go)
            go = GameObject::Create(DRAWER_NAME, holder);
        auto* d = Utils::GetOrAddComponent<PlantedGemsDrawer>(go);
        d->container = glint::Ref<GameObject>(container->gameObject());
        d->mesh = state_->diamondTemplate.mesh;
        d->material = state_->diamondTemplate.material;
        d->mpb = state_->mpb;
        state_->drawer = glint::Ref<GameObject>(go);
    }
}

// Only pending planting stops here. Diamonds already standing stay in the container until Dispose
// is called.
DrawPuzzleDiamondPlanter::~DrawPuzzleDiamondPlanter() {
    // The planter goes with its picture: its running fill must not land on the next one.
    for (auto& run : state_->fills)
        run->cancelled = true;
}

// The wave starts at the area's lowest column and highest row and spreads by steps across plus
// steps down, cut to whole frames. For the area (0, 0, 5, 5) in a picture 20 high, pixel (0, 4)
// waits 0 frames, (1, 4) waits 2 (from 2.2) and (4, 0) waits 17 (from 17.6). Exactly 90 cells
// still use the smaller step.
int DrawPuzzleDiamondPlanter::DelayFrames(const glint::RectInt& bound, int textureHeight, int i, int j) {
    const int cells = std::abs(bound.width * bound.height);
    const float f = cells > LARGE_AREA_CELLS ? STEP_FRAMES_LARGE : STEP_FRAMES;
    const int yMax = std::max(bound.y, bound.y + bound.height);
    const int xMin = std::min(bound.x, bound.x + bound.width);
    // An area reaching above the picture starts its wave at the picture's top row instead of at
    // rows that hold no pixels.
    const int yTop = std::min(yMax, textureHeight) - 1;
    return static_cast<int>(f * static_cast<float>(std::abs(i - xMin) + std::abs(j - yTop)));
}

void DrawPuzzleDiamondPlanter::FillArea(const glint::RectInt& bound, std::function<void()> doneAction) {
    const int w = state_->boardSize.x, h = state_->boardSize.y;
    // A new fill takes over the done action; the earlier fill still plants the rest of its area.
    std::erase_if(state_->fills, [](const auto& r) { return r->cancelled || r->currentCount >= r->triggerCount; });
    for (auto& earlier : state_->fills)
        earlier->doneAction = nullptr;
    auto run = std::make_shared<FillRun>();
    run->doneAction = std::move(doneAction);
    run->triggerCount = bound.width * bound.height;
    state_->fills.push_back(run);

    // Width and height may be negative, so both ends are ordered first. The minimum belongs to the
    // area, the maximum does not.
    const int xMin = std::min(bound.x, bound.x + bound.width), xMax = std::max(bound.x, bound.x + bound.width);
    const int yMin = std::min(bound.y, bound.y + bound.height), yMax = std::max(bound.y, bound.y + bound.height);
    std::vector<State::Scheduled> entries;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (i >= xMin && i < xMax && j >= yMin && j < yMax)
                entries.push_back({DelayFrames(bound, h, i, j), w - 1 - i, h - 1 - j});
    // Equal delays keep the scan order, as the delayed actions of one frame run in order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.frames < b.frames; });
    // Cells outside the picture get no diamond; counting them would keep the done action waiting
    // for ever.
    if (static_cast<int>(entries.size()) != run->triggerCount) {
        glint::Log::WarningF("diamond planter: the area {}x{} at ({}, {}) leaves the {}x{} picture", bound.width,
                             bound.height, bound.x, bound.y, w, h);
        run->triggerCount = static_cast<int>(entries.size());
    }
    // No diamond will grow, so nothing could trigger the action later; it runs now, before
    // FillArea returns.
    if (entries.empty()) {
        state_->fills.pop_back();
        if (run->doneAction)
            run->doneAction();
        return;
    }
    // Cells without delay are planted within this call, so the wave's start shows without waiting
    // for a frame. The sort above makes them the front of the list.
    size_t next = 0;
    while (next < entries.size() && entries[next].frames <= 0) {
        state_->AddDiamond(entries[next].x, entries[next].y, run);
        ++next;
    }
    if (next >= entries.size())
        return;
    Game* game = Game::instance;
    if (!game) {
        glint::Log::Error("diamond planter: nothing runs the area fill");
        return;
    }
    // next goes along so that the routine continues after the cells planted here.
    game->StartRoutine(State::RunFill(state_, run, std::move(entries), next));
}

// All parameters are taken by value because they live on in the coroutine after FillArea has
// returned; references would dangle at the first wait.
glint::Routine DrawPuzzleDiamondPlanter::State::RunFill(std::shared_ptr<State> state, std::shared_ptr<FillRun> run,
                                                        std::vector<Scheduled> entries, size_t next) {
    // Counting starts at 1, as FillArea has dealt with delay 0; a delay of 2 lands at the second
    // end of frame.
    for (int frame = 1; next < entries.size(); ++frame) {
        co_await glint::Wait::EndOfFrame();
        // Checked after each wait and before planting, since Dispose or the destructor may have
        // run during the frame.
        if (run->cancelled)
            co_return;
        while (next < entries.size() && entries[next].frames <= frame) {
            state->AddDiamond(entries[next].x, entries[next].y, run);
            ++next;
        }
    }
}

// The mask must match the picture's size, because its pixels are addressed with the picture's
// width, row after row.
void DrawPuzzleDiamondPlanter::FillAreas(const glint::Texture2D& mask) {
    const int w = state_->boardSize.x, h = state_->boardSize.y;
    if (mask.width() != w || mask.height() != h) {
        glint::Log::ErrorF("diamond planter: a {}x{} mask for a {}x{} picture, no diamonds", mask.width(),
                           mask.height(), w, h);
        return;
    }
    const std::vector<Color32> pixels = mask.GetPixels32();
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (pixels[static_cast<size_t>(i + j * w)].a >= 2)
                state_->AddDiamond(w - 1 - i, h - 1 - j, nullptr);
}

void DrawPuzzleDiamondPlanter::FillAll() {
    const int w = state_->boardSize.x, h = state_->boardSize.y;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            state_->AddDiamond(w - 1 - i, h - 1 - j, nullptr);
}

// Projects two board points to the screen and builds a square from them; an empty square means
// there is nothing to capture.
DrawPuzzleDiamondPlanter::Square DrawPuzzleDiamondPlanter::ShareSquare() const {
    Transform* board = State::Board();
    Transform* render = State::BoardRender();
    glint::Camera* cam = glint::Camera::main();
    const int sw = glint::Screen::width(), sh = glint::Screen::height();
    const float bx = static_cast<float>(state_->boardSize.x), by = static_cast<float>(state_->boardSize.y);
    if (!board || !render || !cam || bx <= 0 || by <= 0)
        return {};
    // The offset is 0.86 of half the board, where AddDiamond uses the whole half, so these points
    // lie beyond the diamond centres. With 20 columns the last one is at 0.5 * (-8.6 + 19.5) =
    // 5.45 here and at 4.75 there.
    const float a = 10.f / bx, cx = -bx * 0.5f * 0.86f, cy = -by * 0.5f * 0.86f;
    // The point goes through the board and then, as a child's local position, through the board
    // renderer.
    auto onScreen = [&](Vector3 local) {
        const Vector3 s = cam->WorldToScreenPoint(render->TransformPoint(board->TransformPoint(local)));
        return glint::Vector2(s.x, s.y);
    };
    const glint::Vector2 s1 = onScreen({a * (cx + (bx - 1.f) + 0.5f), 0.01f, a * (cy + (by - 1.f) + 0.5f)});
    const float hx = static_cast<float>(state_->boardSize.x / 2), hy = static_cast<float>(state_->boardSize.y / 2);
    const glint::Vector2 s2 = onScreen({a * (cx + hx + 0.5f), 0.01f, a * (cy + hy + 0.5f)});
    // On a 1080 x 1920 screen with s1 = (100, 500) and s2 = (540, 960), half is min(880, 1420) / 2
    // = 440. The corner becomes (100, 520) and the side min(1080 - 200, 1920 - 520) = 880.
    const float half = std::min(static_cast<float>(sw) - 2.f * s1.x, static_cast<float>(sh) - s1.y) * 0.5f;
    Square q;
    // Inside the screen: a corner past its right or top edge leaves nothing to read.
    const float x = std::clamp(s2.x - half, 0.f, static_cast<float>(sw));
    const float y = std::clamp(s2.y - half, 0.f, static_cast<float>(sh));
    q.x = static_cast<int>(x);
    q.y = static_cast<int>(y);
    const float size = std::min(static_cast<float>(sw) - 2.f * x, static_cast<float>(sh) - y);
    // A corner right of the screen's middle makes the side negative; it becomes 0, which Snapshot
    // takes as a failure.
    q.size = std::max(0, std::min({static_cast<int>(size), sw - q.x, sh - q.y}));
    return q;
}

namespace {

// Reads the screen at the end of the frame, when the watermark Snapshot has just moved is drawn in
// its new place. The callback follows one frame end later.
glint::Routine TakeShareSnapshot(std::string path, DrawPuzzleDiamondPlanter::Square q,
                                 std::function<void(bool)> callback) {
    co_await glint::Wait::EndOfFrame();
    const bool written = Utils::WriteScreenSquarePng(q.x, q.y, q.size, path, "draw puzzle share");
    co_await glint::Wait::EndOfFrame();
    if (callback)
        callback(written);
}

}  // namespace

void DrawPuzzleDiamondPlanter::Snapshot(const std::string& path, glint::RectTransform* watermark,
                                        std::function<void(bool)> callback) {
    const Square q = ShareSquare();
    Game* game = Game::instance;
    // On failure the callback runs before Snapshot returns, on success some frames later, so
    // callers must cope with both.
    if (q.size <= 0 || !game) {
        glint::Log::ErrorF("draw puzzle share: {}",
                           game ? "the board leaves no square on the screen" : "nothing runs the capture");
        if (callback)
            callback(false);
        return;
    }
    if (watermark)
        Utils::MoveTo(watermark, {static_cast<float>(q.x + q.size),
                                  static_cast<float>(q.y + static_cast<int>(watermark->rect().height))});
    game->StartRoutine(TakeShareSnapshot(path, q, std::move(callback)));
}

// AddDiamond and ShareSquare read the board's transform when they are called, so a reset must come
// before the calls meant to use it.
void DrawPuzzleDiamondPlanter::ResetBoardTransform(float scale) {
    Transform* board = State::Board();
    if (!board)
        return;
    board->SetEulerAngles({0, 0, 0});
    board->localScale = Vector3(scale);
    board->localPosition = Vector3(0.f);
}

void DrawPuzzleDiamondPlanter::Dispose() {
    // A restart during a fill: what it still had to plant, and its done action, must not come.
    for (auto& run : state_->fills) {
        run->cancelled = true;
        run->doneAction = nullptr;
    }
    state_->fills.clear();
    // Clears the container whichever planter filled it. The texture, the coloured meshes and the
    // drawer are kept, so the planter can fill again.
    if (Transform* c = State::Container())
        Utils::DestroyChildren(*c);
    state_->planted = 0;
}

Color32 DrawPuzzleDiamondDrawing::PlantedColour(const GameObject& diamond) {
    // Instanced diamonds carry their colour in the component. For the others the first vertex is
    // enough, since ColouredMesh gives all vertices one colour. A black diamond also yields (0, 0,
    // 0, 0), the same as no diamond.
    if (auto* gem = diamond.GetComponent<PlantedGem>())
        return gem->colour;
    auto* filter = diamond.GetComponent<glint::MeshFilter>();
    if (diamond.name() == DIAMOND_NAME && filter && filter->sharedMesh && !filter->sharedMesh->colors32().empty())
        return filter->sharedMesh->colors32()[0];
    return {0, 0, 0, 0};
}

int DrawPuzzleDiamondPlanter::DiamondCount() const {
    return state_->planted;
}

}  // namespace glintwork
