/*
 * Draws all placed diamonds as instances of one mesh, with the board's state in two textures of
 * one texel per cell: an opacity byte and a colour. ShowDiamond writes the texels, and Render
 * advances the replay and the fades, uploads what changed, collects the occupied cells in view and
 * queues the draw. Replay and fades are computed from the clock, so a slow frame catches up
 * instead of stretching them. Texels are mirrored against cells on both axes. PreparePicture
 * creates the textures, so it has to run before any placement.
 */
#include "modes/diamond/DiamondPrimitive.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Ray.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondNeighbours.h"
#include "modes/diamond/IDiamondBoard.h"
#include "modes/diamond/ReplayRules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glintwork {

using glint::Color;
using glint::Color32;
using glint::GameObject;
using glint::Matrix4x4;
using glint::Rect;
using glint::Transform;
using glint::Vector2Int;
using glint::Vector3;

namespace PrimitiveRules {

// Follows an ease that rises above 1 before it settles. Dividing by OVERSHOT_SCALE makes room for
// that peak in a byte, which cannot hold more than 1; QueueDraw hands the shader the same
// constant. The test for zero seconds comes before the division by it.
float FadeAlpha(float elapsed, float seconds) {
    if (elapsed <= 0.f)
        return 0.f;
    if (seconds <= 0.f || elapsed >= seconds)
        return PLACED_ALPHA;
    return glint::EaseValue(glint::Ease::OutBack, elapsed / seconds) / OVERSHOT_SCALE;
}

// A finished picture replays in 8 seconds up to 50 columns and in 12 beyond that. An unfinished
// one takes 1 second.
float ReplaySeconds(int w, bool finished) {
    if (!finished)
        return 1.f;
    return w <= 50 ? 8.f : 12.f;
}

// Spreads the starts evenly: 4 diamonds over 8 seconds begin at 0, 2, 4 and 6, so the last begins
// before the time is up.
float ReplayStart(int m, int total, float seconds) {
    return total > 0 ? seconds * static_cast<float>(m) / static_cast<float>(total) : 0.f;
}

// Returns the inclusive range of cells around the given board-local points, with a margin of one
// cell. For 50 columns, points from x -0.9 to 0.9 give 20.5 to 29.5, floored to 20 and 29, then
// widened to 19 and 30. No points or an empty board give the full range.
CellRange CellsUnder(std::span<const Vector3> boardPoints, int w, int h) {
    CellRange all{0, 0, w - 1, h - 1};
    if (boardPoints.empty() || w <= 0 || h <= 0)
        return all;
    const float cell = 10.f / static_cast<float>(w);
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const Vector3& p : boardPoints) {
        // The inverse of the cell centre (10/w)·(d − size/2 + 0.5).
        const float fx = p.x / cell + static_cast<float>(w) / 2;
        // Cells are square, so z is divided by the width-based cell size as well.
        const float fy = p.z / cell + static_cast<float>(h) / 2;
        minX = std::min(minX, fx), maxX = std::max(maxX, fx);
        minY = std::min(minY, fy), maxY = std::max(maxY, fy);
    }
    auto clampTo = [](float v, int size) {
        // Clamping comes before the cast because a point near the horizon can lie too far out for
        // an int. The limits still leave room for an empty result: a view wholly beyond 50 columns
        // gives x0 = 50 and x1 = 49, and the drawing loop does nothing.
        return static_cast<int>(std::clamp(std::floor(v), -2.f, static_cast<float>(size) + 1.f));
    };
    CellRange r;
    r.x0 = std::max(clampTo(minX, w) - 1, 0);
    r.x1 = std::min(clampTo(maxX, w) + 1, w - 1);
    r.y0 = std::max(clampTo(minY, h) - 1, 0);
    r.y1 = std::min(clampTo(maxY, h) + 1, h - 1);
    return r;
}

// Chooses which objects go once there are more than SPARK_LIMIT: a random set of distinct indices,
// in ascending order, large enough to leave SPARK_KEEP. Count must not be below SPARK_KEEP when
// the limit is passed.
std::vector<int> SparksToDestroy(int count, std::mt19937& random) {
    if (count <= SPARK_LIMIT)
        return {};
    std::vector<int> all(static_cast<size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(static_cast<size_t>(count - SPARK_KEEP));
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace PrimitiveRules

using namespace PrimitiveRules;

const int DiamondPrimitive::MATRIX = glint::PropertyToID("_Matrix");
const int DiamondPrimitive::INIT_SCALE = glint::PropertyToID("_InitScale");
const int DiamondPrimitive::STATE_TEXTURE = glint::PropertyToID("_StateTexture");
const int DiamondPrimitive::BOUND = glint::PropertyToID("_Bound");
const int DiamondPrimitive::TEXTURE = glint::PropertyToID("_Texture");
const int DiamondPrimitive::SCALE = glint::PropertyToID("_Scale");
const int DiamondPrimitive::OVERSHOT_SCALE = glint::PropertyToID("_OvershotScale");

struct DiamondPrimitive::Replay {
    // Cells as y * w + x in 16 bits, so a board can have at most 65,536 cells, for instance 256 by
    // 256.
    std::vector<uint16_t> order;
    // On the clock of Now(), like the start of a fade.
    double start = 0;
    float seconds = 1.f;
    // The first position in order that has not begun. Everything before it has been placed.
    size_t next = 0;
    std::function<void()> done;
};

// Loads the shader once and gives each caller a new material on it. If a source file cannot be
// read the result is null and the shader stays unset, so the next call tries again. QueueDraw
// draws nothing without a material.
std::shared_ptr<glint::Material> DiamondPrimitive::InstancingMaterial() {
    // Its own vertex stage over the placed diamonds' fragment stage, so both kinds look alike.
    static std::shared_ptr<glint::Shader> shader;
    if (!shader) {
        auto vs = glint::ReadTextFile(glint::Shader::directory() + "/diamond_instanced.vert");
        auto fs = glint::ReadTextFile(glint::Shader::directory() + "/diamond.frag");
        if (!vs || !fs) {
            glint::Log::Error("DiamondPrimitive: no diamond_instanced shader in " + glint::Shader::directory());
            return nullptr;
        }
        shader = glint::Shader::FromSource("diamond_instanced", std::move(*vs), std::move(*fs));
    }
    auto m = std::make_shared<glint::Material>(shader);
    m->name = "diamond instanced";
    return m;
}

DiamondPrimitive::DiamondPrimitive(IDiamondGame* game_, IDiamondBoard* diamondBoard_,
                                   std::shared_ptr<glint::Material> material_,
                                   std::array<DiamondTemplate, 2> diamondTemplates_, SparkTemplate sparkTemplate_,
                                   Transform* penTransform)
    : DiamondLayerCore(game_, diamondBoard_, std::move(diamondTemplates_), std::move(sparkTemplate_), penTransform),
      material(std::move(material_)) {}

// Defined here, where Replay is a complete type, since destroying the owned replay needs its
// destructor.
DiamondPrimitive::~DiamondPrimitive() = default;

void DiamondPrimitive::PreparePicture() {
    replay.reset();
    fades.clear();
    hitSet.clear();
    const int chosen = isLowEndDevice || DiamondNeighbours::IsLowMemory() ? 1 : 0;
    diaMesh = diamondTemplates[static_cast<size_t>(chosen)].mesh;
    const int w = boardSize_.x, h = boardSize_.y;
    const float extent = diaMesh ? diaMesh->bounds().extents.x * 2.f : 0.f;
    // Scales the mesh to 99 percent of a cell, leaving a thin gap between neighbours. With 50
    // columns and a mesh 2 wide this is 0.99 * 0.2 / 2 = 0.099. Without a mesh, or with one of no
    // width, the cell size stands in and nothing is divided by zero.
    meshScale_ = extent > 0 ? 0.99f * (10.f / static_cast<float>(w)) / extent : 10.f / static_cast<float>(w);
    stateTexture_ = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false, true);
    // Both textures are read texel by texel. Blending would let a filled cell spill into an empty
    // neighbour.
    stateTexture_->SetFilterMode(glint::FilterMode::Point);
    stateTexture_->SetWrapMode(glint::TextureWrapMode::Clamp);
    stateTexture_->Fill({0, 0, 0, 0});
    colourTexture_ = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    colourTexture_->SetFilterMode(glint::FilterMode::Point);
    colourTexture_->SetWrapMode(glint::TextureWrapMode::Clamp);
    colourTexture_->Fill({0, 0, 0, 0});
}

// Placements made during initialisation changed only the CPU pixels, so both textures are uploaded
// here once instead of once per diamond.
void DiamondPrimitive::FinishInit() {
    stateTexture_->Apply(false);
    colourTexture_->Apply(false);
}

void DiamondPrimitive::DisposeLayer() {
    fades.clear();
    // The textures exist only after PreparePicture, and disposal may come earlier. Clearing the
    // state is enough, as Render leaves out cells with alpha 0 whatever their colour.
    if (stateTexture_) {
        stateTexture_->Fill({0, 0, 0, 0});
        stateTexture_->Apply(false);
    }
    positionsBuffer_.clear();
}

Vector3 DiamondPrimitive::ShowDiamond(const Placement& p) {
    static_assert(FADE_SECONDS == GROW_SECONDS, "a placement fades in as long as the other layer's grows");
    Color32 texel = Color32::From(p.colour);
    // Here alpha is the wrong flag of a fill-anywhere board. Visibility is held by the state
    // texture alone.
    texel.a = p.isWrong && canFillAnywhere ? 255 : 0;
    colourTexture_->SetPixel32(p.px, p.py, texel);
    if (!inited_) {
        SetCellAlpha(p.px, p.py, PLACED_ALPHA);
    } else {
        // The start time can lie in the past when a replay catches up, so the cell begins at the
        // alpha it should have by now.
        SetCellAlpha(p.px, p.py, FadeAlpha(static_cast<float>(Now() - p.growStart), p.growSeconds));
        fades.push_back({p.px, p.py, p.growStart, p.growSeconds});
    }
    if (p.sparkle)
        AddSparkle(CellCentre(p.x, p.y));
    return CellCentre(p.x, p.y);
}

// Dropping the replay also drops its done action without calling it.
void DiamondPrimitive::CancelAnimate() {
    DiamondLayerCore::CancelAnimate();
    replay.reset();
}

// Writes the byte of one cell, row by row, without a bounds check, so px and py must lie on the
// board. The value is rounded: 0.5 becomes 128. Below about 0.002 it becomes 0 and Render skips
// the cell.
void DiamondPrimitive::SetCellAlpha(int px, int py, float alpha) {
    auto bytes = stateTexture_->rawTextureData();
    bytes[static_cast<size_t>(py * boardSize_.x + px)] =
        static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255.f));
}

void DiamondPrimitive::AddSparkle(Vector3 local) {
    Transform* container = game->Container();
    if (!container)
        return;
    Transform* board = game->BoardTransform();
    // It rests hidden in the container, where the cap on the container's objects finally takes
    // it away.
    GameObject* spark = CreateSparkle(container->gameObject(), 5.f, true);
    const float s = DiamondScales::Diamond(boardSize_.x);
    // The height is multiplied by the diamond scale because this sparkle hangs in the container,
    // not under a scaled diamond.
    const Vector3 at = local + Vector3(0, 0.07f * s, 0);
    if (board)
        spark->transform().SetPosition(board->TransformPoint(at));
    else
        spark->transform().localPosition = at;

    // The list is a snapshot, so the chosen indices stay right while objects are being destroyed.
    // The new sparkle is in it and may be chosen itself.
    std::vector<GameObject*> live;
    for (const auto& child : container->gameObject()->children())
        if (!child->destroyPending() && !child->destroyed())
            live.push_back(child.get());
    for (int i : SparksToDestroy(static_cast<int>(live.size()), random))
        GameObject::Destroy(live[static_cast<size_t>(i)]);
}

void DiamondPrimitive::UnPlant(int x, int y) {
    (void)x;
    (void)y;
}

void DiamondPrimitive::ClearErrorArea(Rect area) {
    (void)area;
}

// Empties the board and starts placing the picture again in replay order. An earlier replay is
// replaced and its done action is not called. The colour texture needs no clearing, since each
// placement writes its colour again and empty cells are not drawn.
void DiamondPrimitive::AnimateFill(bool preferManualSteps, std::function<void()> doneAction) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    isAnimating_ = true;
    EmptyContainers();
    if (diamondBoard)
        diamondBoard->ClearState();
    hitSet.clear();
    fades.clear();
    stateTexture_->Fill({0, 0, 0, 0});

    currentAnimateDiamondCount = 0;
    auto run = std::make_unique<Replay>();
    run->order = ReplayRules::Order(
        w, h, game->AllColorsImmutable(), [this](int px, int py) { return game->GetPixel(px, py); }, steps.get(),
        preferManualSteps, Utils::CurrentTimeMillis());
    run->start = Now();
    run->seconds = ReplaySeconds(w, isComplete || game->IsDone());
    run->done = std::move(doneAction);
    replay = std::move(run);
    // Position 0 starts at once.
    AdvanceReplay(replay->start);
}

void DiamondPrimitive::AdvanceReplay(double now) {
    if (!replay)
        return;
    const int w = boardSize_.x;
    const int total = static_cast<int>(replay->order.size());
    bool placed = false;
    placingReplay = true;
    // The replay is tested on every pass, so a CancelAnimate reached from inside AddDiamond ends
    // the loop instead of leaving a null pointer in use.
    while (replay && replay->next < replay->order.size()) {
        const int m = static_cast<int>(replay->next);
        // All positions already due are placed in this frame. With 100 diamonds over 8 seconds and
        // a first later frame at 0.5 seconds, positions up to 6 are due, as number 7 begins at
        // 0.56.
        const float at = ReplayStart(m, total, replay->seconds);
        if (replay->start + at > now)
            break;
        // Moved on before placing, because the replay may be gone once AddDiamond returns.
        ++replay->next;
        const int index = replay->order[static_cast<size_t>(m)];
        // The planned start is passed, not the current time, so diamonds placed together after a
        // slow frame still fade in one after another.
        AddDiamond(index % w, index / w, false, false, false, Color::Clear(), replay->start + at, REPLAY_FADE_SECONDS);
        ++currentAnimateDiamondCount;
        placed = true;
    }
    placingReplay = false;
    if (placed && diamondBoard)
        diamondBoard->ApplyChange();
    if (!replay || replay->next < replay->order.size())
        return;
    // Every diamond has begun; a replay without an action starts again 3 s later.
    auto done = std::move(replay->done);
    replay.reset();
    if (done) {
        done();
        return;
    }
    if (Coroutines* c = coroutines.Get()) {
        IDiamondGame* g = game;
        // The lambda holds the game and not this layer, which may have been replaced by the time
        // it runs.
        c->Post([g] { g->AnimateFill(nullptr); }, 3.f, true);
    }
}

void DiamondPrimitive::AdvanceFades(double now) {
    if (fades.empty())
        return;
    // Alpha is written before finished fades are removed. The last write is then PLACED_ALPHA
    // exactly, while removing first would leave the cell at its value from the frame before.
    for (const Fade& f : fades)
        SetCellAlpha(f.px, f.py, FadeAlpha(static_cast<float>(now - f.start), f.seconds));
    std::erase_if(fades, [now](const Fade& f) { return now - f.start >= f.seconds; });
}

// Sends rays through the four screen corners onto a plane just above the board and bounds the
// points they hit. The order of the corners is irrelevant, since CellsUnder uses only minimum and
// maximum. Without a camera or board every cell counts as visible.
PrimitiveRules::CellRange DiamondPrimitive::ComputeVisible() const {
    const int w = boardSize_.x, h = boardSize_.y;
    const CellRange all{0, 0, w - 1, h - 1};
    glint::Camera* cam = glint::Camera::main();
    Transform* board = game->BoardTransform();
    if (!cam || !board)
        return all;
    const glint::Plane plane(board->up(), board->TransformPoint({0, 0.01f, 0}));
    const float sw = static_cast<float>(glint::Screen::width()), sh = static_cast<float>(glint::Screen::height());
    std::array<Vector3, 4> points;
    const std::array<glint::Vector2, 4> corners{glint::Vector2(0, 0), glint::Vector2(sw, 0), glint::Vector2(0, sh),
                                                glint::Vector2(sw, sh)};
    for (size_t i = 0; i < corners.size(); ++i) {
        glint::Ray ray = cam->ScreenPointToRay(corners[i]);
        float enter = 0;
        // A corner above the horizon sees the board without end: draw every cell.
        if (!plane.Raycast(ray, enter))
            return all;
        points[i] = board->InverseTransformPoint(ray.GetPoint(enter));
    }
    return CellsUnder(points, w, h);
}

void DiamondPrimitive::Render() {
    if (!inited_ || !stateTexture_)
        return;
    const double now = Now();
    // The replay goes first because it adds fades. Both run before the upload, so the changes of
    // this frame are in the textures it draws with.
    AdvanceReplay(now);
    AdvanceFades(now);
    if (stateTexture_->uploadPending())
        stateTexture_->Apply(false);
    if (colourTexture_->uploadPending())
        colourTexture_->Apply(false);

    const int w = boardSize_.x, h = boardSize_.y;
    visible_ = ComputeVisible();
    positionsBuffer_.clear();
    const auto alpha = stateTexture_->GetRawTextureData();
    for (int dy = visible_.y0; dy <= visible_.y1; ++dy) {
        // Cell rows run against texture rows: with 50 rows, dy 0 reads row 49.
        const size_t row = static_cast<size_t>(h - 1 - dy) * static_cast<size_t>(w);
        for (int dx = visible_.x0; dx <= visible_.x1; ++dx)
            if (alpha[row + static_cast<size_t>(w - 1 - dx)] != 0)
                positionsBuffer_.push_back(
                    glm::translate(Matrix4x4(1.f), Vector3(static_cast<float>(dx), static_cast<float>(dy), 0)));
    }
    QueueDraw();
}

// Queues the cells that the last Render collected and does not collect them anew, so a capture
// draws what was in view then.
void DiamondPrimitive::QueueDraw() {
    const int w = boardSize_.x, h = boardSize_.y;
    Transform* board = game->BoardTransform();
    if (positionsBuffer_.empty() || !diaMesh || !material || !board)
        return;
    glint::MaterialPropertyBlock block;
    block.SetMatrix(MATRIX, board->LocalToWorldMatrix());
    block.SetFloat(INIT_SCALE, boardInitScale_);
    block.SetTexture(STATE_TEXTURE, stateTexture_);
    block.SetVector(BOUND, {static_cast<float>(w), static_cast<float>(h), 0, 0});
    block.SetTexture(TEXTURE, colourTexture_);
    block.SetFloat(SCALE, meshScale_);
    // The namespace is needed: inside the class, plain OVERSHOT_SCALE is the property id, an int,
    // and would silently be converted to a float.
    block.SetFloat(OVERSHOT_SCALE, PrimitiveRules::OVERSHOT_SCALE);
    glint::Graphics::DrawMeshInstanced(diaMesh, 0, material, positionsBuffer_, {}, board->gameObject()->layer, &block);
}

void DiamondPrimitive::BeforeCaptureRender() {
    // Checked before queueing, to know afterwards whether the queue holds this draw alone.
    // ClearQueuedDraws drops everything, so with other draws waiting it must not be called.
    captureDrawAlone = glint::Graphics::queuedDraws().empty();
    QueueDraw();
}

void DiamondPrimitive::AfterCaptureRender() {
    if (captureDrawAlone)
        glint::Graphics::ClearQueuedDraws();
    captureDrawAlone = false;
}

bool DiamondPrimitive::RecordOutlasted(int frames, double seconds) const {
    (void)frames;
    // Only the elapsed time counts, as the replay follows the clock and its length does not depend
    // on the number of frames.
    return seconds >= MAX_RECORD_SECONDS;
}

void DiamondPrimitive::PrepareShare() {
    // Comes first, as a running replay would go on placing diamonds over the finished picture.
    CancelAnimate();
    if (diamondBoard)
        diamondBoard->PrepareShare();
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    // The whole picture at rest, occupied or not.
    fades.clear();
    for (int px = 0; px < w; ++px)
        for (int py = 0; py < h; ++py) {
            Color32 c = Color32::From(game->GetPixel(px, py));
            c.a = 0;
            colourTexture_->SetPixel32(px, py, c);
            SetCellAlpha(px, py, PLACED_ALPHA);
        }
    stateTexture_->Apply(false);
    colourTexture_->Apply(false);
}

}  // namespace glintwork
