#include "modes/diamond/DiamondPrimitive.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "core/UtilsUi.h"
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
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/CaptureRules.h"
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

float FadeAlpha(float elapsed, float seconds) {
    if (elapsed <= 0.f)
        return 0.f;
    if (seconds <= 0.f || elapsed >= seconds)
        return PLACED_ALPHA;
    return glint::EaseValue(glint::Ease::OutBack, elapsed / seconds) / OVERSHOT_SCALE;
}

float ReplaySeconds(int w, bool finished) {
    if (!finished)
        return 1.f;
    return w <= 50 ? 8.f : 12.f;
}

float ReplayStart(int m, int total, float seconds) {
    return total > 0 ? seconds * static_cast<float>(m) / static_cast<float>(total) : 0.f;
}

CellRange CellsUnder(std::span<const Vector3> boardPoints, int w, int h) {
    CellRange all{0, 0, w - 1, h - 1};
    if (boardPoints.empty() || w <= 0 || h <= 0)
        return all;
    const float cell = 10.f / static_cast<float>(w);
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const Vector3& p : boardPoints) {
        // The inverse of the cell centre (10/w)·(d − size/2 + 0.5).
        const float fx = p.x / cell + static_cast<float>(w) / 2;
        const float fy = p.z / cell + static_cast<float>(h) / 2;
        minX = std::min(minX, fx), maxX = std::max(maxX, fx);
        minY = std::min(minY, fy), maxY = std::max(maxY, fy);
    }
    auto clampTo = [](float v, int size) {
        return static_cast<int>(std::clamp(std::floor(v), -2.f, static_cast<float>(size) + 1.f));
    };
    CellRange r;
    r.x0 = std::max(clampTo(minX, w) - 1, 0);
    r.x1 = std::min(clampTo(maxX, w) + 1, w - 1);
    r.y0 = std::max(clampTo(minY, h) - 1, 0);
    r.y1 = std::min(clampTo(maxY, h) + 1, h - 1);
    return r;
}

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
    std::vector<uint16_t> order;
    double start = 0;
    float seconds = 1.f;
    size_t next = 0;
    std::function<void()> done;
};

struct DiamondPrimitive::AreaFillRun {
    bool cancelled = false;
    bool finished = false;
};

namespace {

bool IsZero(const Color& c) {
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
}

// A sparkle flares up turning and then rests hidden in the container, where the layer's cap
// on the container's objects finally takes it away.
class SparkleFlare : public glint::Component {
public:
    float scale = 1.f;
    float age = 0.f;
    static constexpr float LIFE = 0.6f;

    void OnCreated() override { Apply(); }
    void OnFrame() override {
        age += glint::Engine::Current()->time().deltaTime;
        if (age >= LIFE) {
            gameObject()->SetActive(false);
            return;
        }
        Apply();
    }

private:
    void Apply() {
        float t = std::clamp(age / LIFE, 0.f, 1.f);
        transform().localScale = Vector3(scale * (0.2f + 0.8f * std::sin(t * 3.14159265f)));
        transform().localRotation = glint::QuaternionFromEuler({0, 90.f * t, 0});
    }
};

}  // namespace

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
    : game(game_),
      diamondBoard(diamondBoard_),
      material(std::move(material_)),
      diamondTemplates(std::move(diamondTemplates_)),
      sparkTemplate(std::move(sparkTemplate_)),
      penHolder(penTransform ? penTransform->gameObject() : nullptr),
      coroutines(Coroutines::instance),
      isLowEndDevice(Utils::IsLowEndDevice()) {}

DiamondPrimitive::~DiamondPrimitive() {
    *alive = false;
    StopAreaFills();
}

double DiamondPrimitive::Now() {
    glint::Engine* e = glint::Engine::Current();
    return e ? e->time().timeAsDouble : 0.0;
}

void DiamondPrimitive::Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<glint::Texture2D> stateTexture,
                            std::shared_ptr<glint::Texture2D> errorStateTexture,
                            std::shared_ptr<std::vector<uint16_t>> steps_, bool isFillAnimationEnable, bool isComplete_,
                            bool showBanner, bool canFillAnywhere_, float& initScale, float& zoomScale) {
    (void)isFillAnimationEnable;
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        throw DiamondPictureError("the picture has no cells");
    const long long cells = static_cast<long long>(texture->width()) * texture->height();
    if (cells > MAX_DIAMOND_CELLS)
        throw DiamondPictureError("the picture has " + std::to_string(cells) + " cells, more than " +
                                  std::to_string(MAX_DIAMOND_CELLS));

    StopAreaFills();
    replay.reset();
    fades.clear();
    hitSet.clear();
    isComplete = isComplete_;
    currentTexture = std::move(texture);
    canFillAnywhere = canFillAnywhere_;
    steps = std::move(steps_);

    const int chosen = isLowEndDevice || DiamondNeighbours::IsLowMemory() ? 1 : 0;
    diaMesh = diamondTemplates[static_cast<size_t>(chosen)].mesh;
    const int w = currentTexture->width(), h = currentTexture->height();
    const float extent = diaMesh ? diaMesh->bounds().extents.x * 2.f : 0.f;
    meshScale_ = extent > 0 ? 0.99f * (10.f / static_cast<float>(w)) / extent : 10.f / static_cast<float>(w);

    boardSize_ = {w, h};
    imageRatio = static_cast<float>(h) / static_cast<float>(w);
    stateTexture_ = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false, true);
    stateTexture_->SetFilterMode(glint::FilterMode::Point);
    stateTexture_->SetWrapMode(glint::TextureWrapMode::Clamp);
    stateTexture_->Fill({0, 0, 0, 0});
    colourTexture_ = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    colourTexture_->SetFilterMode(glint::FilterMode::Point);
    colourTexture_->SetWrapMode(glint::TextureWrapMode::Clamp);
    colourTexture_->Fill({0, 0, 0, 0});
    BuildAreas();
    boardInitScale_ = DiamondScales::Initial(static_cast<float>(glint::Screen::width()),
                                             static_cast<float>(glint::Screen::height()), w, showBanner);
    if (canFillAnywhere && diamondBoard && !areas_.columns.empty())
        diamondBoard->SetCellSize({static_cast<float>(areas_.columns[0]) / static_cast<float>(w),
                                   static_cast<float>(areas_.bands[0]) / static_cast<float>(h)});
    if (!isComplete)
        ReplaySavedProgress(stateTexture, errorStateTexture);
    zoomLargeScale_ = DiamondScales::Zoom(w, h, areas_, boardInitScale_);
    initScale = boardInitScale_;
    zoomScale = zoomLargeScale_;
    stateTexture_->Apply(false);
    colourTexture_->Apply(false);
    inited_ = true;
}

void DiamondPrimitive::BuildAreas() {
    const int w = boardSize_.x, h = boardSize_.y;
    areas_ = AreaPartition::Cut(w, h);
    auto make = [](int width, int height, const std::vector<uint8_t>& texels) {
        auto tex = glint::Texture2D::Create(width, height, glint::TextureFormat::Alpha8, false, true);
        tex->SetFilterMode(glint::FilterMode::Point);
        tex->SetWrapMode(glint::TextureWrapMode::Clamp);
        tex->LoadRawTextureData(texels);
        tex->Apply(false);
        return tex;
    };
    gridTextures = {make(7 * w, 1, GridTexels(areas_.ColumnBorders(), w)),
                    make(1, 7 * h, GridTexels(areas_.BandBorders(), h))};
    if (diamondBoard)
        diamondBoard->UpdateGridTextures(gridTextures);
    dirtyAreas.clear();
    errorAreas.clear();
    allRects_ = areas_.AllRects();
}

void DiamondPrimitive::ReplaySavedProgress(const std::shared_ptr<glint::Texture2D>& stateTexture,
                                           const std::shared_ptr<glint::Texture2D>& errorStateTexture) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (!stateTexture) {
        glint::Log::Warning("DiamondPrimitive: no state texture, nothing to show again");
        return;
    }
    const auto& palette = game->AllColorsImmutable();
    std::function<int(int, int)> errorAlpha;
    if (canFillAnywhere && errorStateTexture)
        errorAlpha = [&](int dx, int dy) { return static_cast<int>(errorStateTexture->GetPixel32(dx, dy).a); };
    auto saved = DecodeSavedProgress(
        w, h, [&](int px, int py) { return stateTexture->GetPixel(px, py).a; }, errorAlpha);
    for (auto& d : saved) {
        auto colour = d.wrong ? DecodeErrorTexel(static_cast<uint8_t>(d.paletteIndex + 1), palette) : std::nullopt;
        AddDiamond(w - 1 - d.px, h - 1 - d.py, true, false, colour.has_value(), colour.value_or(Color::Clear()), 0, 0);
        dirtyAreas.insert(AreaIndexOf(d.px, d.py));
    }
    if (diamondBoard) {
        std::vector<Rect> rects;
        for (int i : dirtyAreas)
            rects.push_back(ToRect(allRects_[static_cast<size_t>(i)]));
        if (!rects.empty())
            diamondBoard->UpdateCoverTintMask(rects);
    }
    if (!errorStateTexture)
        return;
    std::vector<Rect> errorRects;
    for (int px = 0; px < w; ++px)
        for (int py = 0; py < h; ++py) {
            auto colour = DecodeErrorTexel(errorStateTexture->GetPixel32(w - 1 - px, h - 1 - py).a, palette);
            if (!colour)
                continue;
            if (diamondBoard)
                diamondBoard->SetState(px, py, Color::White(), *colour);
            int area = AreaIndexOf(px, py);
            if (errorAreas.insert(area).second)
                errorRects.push_back(ToRect(allRects_[static_cast<size_t>(area)]));
        }
    if (!errorAreas.empty() && diamondBoard) {
        diamondBoard->UpdateCoverErrorMask(errorRects);
        diamondBoard->ApplyChange();
        diamondBoard->ActiveErrorPlane(!game->IsTutorialMode());
    }
    game->UpdateErrorDict();
}

void DiamondPrimitive::Dispose() {
    CancelAnimate();
    StopAreaFills();
    hitSet.clear();
    fades.clear();
    steps.reset();
    inited_ = false;
    if (stateTexture_) {
        stateTexture_->Fill({0, 0, 0, 0});
        stateTexture_->Apply(false);
    }
    positionsBuffer_.clear();
    if (Transform* c = game->Container())
        Utils::DestroyChildren(*c);
    if (Transform* c = game->CombineMeshesContainer())
        Utils::DestroyChildren(*c);
}

int DiamondPrimitive::AreaIndexOf(int px, int py) const {
    auto [c, b] = areas_.FindOffset(px, py);
    return areas_.IndexOf(c, b);
}

Rect DiamondPrimitive::ToRect(const CellRect& r) const {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

std::vector<CellRect> DiamondPrimitive::dirtyRects() const {
    std::vector<CellRect> out;
    for (int i : dirtyAreas)
        out.push_back(allRects_[static_cast<size_t>(i)]);
    return out;
}

Vector3 DiamondPrimitive::CellCentre(int dx, int dy) const {
    const int w = boardSize_.x, h = boardSize_.y;
    const float cell = 10.f / static_cast<float>(w);
    return {cell * (static_cast<float>(dx) - static_cast<float>(w) / 2 + 0.5f), 0.01f,
            cell * (static_cast<float>(dy) - static_cast<float>(h) / 2 + 0.5f)};
}

void DiamondPrimitive::SetCellAlpha(int px, int py, float alpha) {
    auto bytes = stateTexture_->rawTextureData();
    bytes[static_cast<size_t>(py * boardSize_.x + px)] =
        static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255.f));
}

void DiamondPrimitive::Plant(int x, int y, bool isWrong) {
    AddDiamond(x, y, true, true, isWrong, Color::Clear(), Now(), FADE_SECONDS);
}

void DiamondPrimitive::AddDiamond(int x, int y, bool batch, bool updatePen, bool isWrong, Color c, double fadeStart,
                                  float fadeSeconds) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0 || x < 0 || y < 0 || x >= w || y >= h)
        return;
    const int px = w - 1 - x, py = h - 1 - y;
    // A replay places the record's own cells again (a picture finished in this opening is not
    // marked complete yet): the record must not take them twice.
    if (inited_ && !isComplete && !placingReplay && !isWrong && steps)
        steps->push_back(static_cast<uint16_t>(x + y * w));
    hitSet.insert(HitKey(x, y));

    Color colour = isWrong ? (IsZero(c) ? game->CurrentColor() : c) : game->GetPixel(px, py);
    Color32 texel = Color32::From(colour);
    texel.a = isWrong && canFillAnywhere ? 255 : 0;
    colourTexture_->SetPixel32(px, py, texel);

    if (!inited_) {
        SetCellAlpha(px, py, PLACED_ALPHA);
    } else {
        SetCellAlpha(px, py, FadeAlpha(static_cast<float>(Now() - fadeStart), fadeSeconds));
        fades.push_back({px, py, fadeStart, fadeSeconds});
        if (diamondBoard)
            diamondBoard->SetState(px, py, Color::White(), isWrong ? colour : Color::Clear());
        if (!game->IsDone() && !isAnimating_) {
            int area = AreaIndexOf(px, py);
            Rect rect = ToRect(allRects_[static_cast<size_t>(area)]);
            if (dirtyAreas.insert(area).second && diamondBoard)
                diamondBoard->UpdateCoverTintMask({rect});
            if (canFillAnywhere && isWrong && errorAreas.insert(area).second && diamondBoard)
                diamondBoard->UpdateCoverErrorMask({rect});
        }
        // A replay uploads once for all the placements of its frame.
        if (diamondBoard && !placingReplay)
            diamondBoard->ApplyChange();
        if (!isAnimating_ && sparkTemplate.mesh && HasSparkle(px, py, w, h))
            AddSparkle(CellCentre(x, y));
    }
    if (updatePen)
        if (GameObject* pen = penHolder.Get()) {
            Vector3 p = pen->transform().localPosition;
            Vector3 at = CellCentre(x, y);
            pen->transform().localPosition = {at.x, p.y, at.z};
        }
    game->OnDiamondCountChanged(colour, {x, y}, 1, isWrong, batch);
}

void DiamondPrimitive::AddSparkle(Vector3 local) {
    Transform* container = game->Container();
    if (!container)
        return;
    Transform* board = game->BoardTransform();
    GameObject* spark = GameObject::Create("Sparkle", container->gameObject());
    const float s = DiamondScales::Diamond(boardSize_.x);
    const Vector3 at = local + Vector3(0, 0.07f * s, 0);
    if (board)
        spark->transform().SetPosition(board->TransformPoint(at));
    else
        spark->transform().localPosition = at;
    spark->AddComponent<glint::MeshFilter>()->sharedMesh = sparkTemplate.mesh;
    auto* sr = spark->AddComponent<glint::MeshRenderer>();
    sr->SetSharedMaterial(sparkTemplate.material);
    sr->sortingOrder = 1;
    auto* life = spark->AddComponent<SparkleFlare>();
    life->scale = 5.f;
    spark->transform().localScale = Vector3(life->scale * 0.2f);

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

bool DiamondPrimitive::IsOccupied(int x, int y) const {
    return hitSet.count(HitKey(x, y)) != 0;
}

bool DiamondPrimitive::IsAreaAllFill(Vector2Int offset) const {
    const int w = boardSize_.x, h = boardSize_.y;
    CellRect r = areas_.Rect(offset.x, offset.y);
    for (int px = r.x; px < std::min(r.x + r.width, w); ++px)
        for (int py = r.y; py < std::min(r.y + r.height, h); ++py)
            if (!IsOccupied(w - 1 - px, h - 1 - py))
                return false;
    return true;
}

Rect DiamondPrimitive::CalculateRect(Vector2Int offset) const {
    return ToRect(areas_.Rect(offset.x, offset.y));
}

Vector2Int DiamondPrimitive::GetCellCounts() const {
    return {areas_.columnCount(), areas_.bandCount()};
}

Vector2Int DiamondPrimitive::FindAreaOffset(Vector2Int cellPosition) const {
    auto [c, b] = areas_.FindOffset(cellPosition.x, cellPosition.y);
    return {c, b};
}

void DiamondPrimitive::PlantArea(Rect bound) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    CellRect r{static_cast<int>(bound.x), static_cast<int>(bound.y), static_cast<int>(bound.width),
               static_cast<int>(bound.height)};
    auto entries = AreaFillWave(r, w, h, [this](int px, int py) {
        return diamondBoard ? diamondBoard->GetState(px, py) < 0.5f
                            : !IsOccupied(boardSize_.x - 1 - px, boardSize_.y - 1 - py);
    });
    glint::Component* host = game->RoutineHost();
    if (entries.empty() || !host)
        return;
    std::erase_if(areaFills, [](const auto& run) { return run->cancelled || run->finished; });
    auto run = std::make_shared<AreaFillRun>();
    areaFills.push_back(run);
    host->StartRoutine(RunAreaFill(run, std::move(entries)));
}

glint::Routine DiamondPrimitive::RunAreaFill(std::shared_ptr<AreaFillRun> run, std::vector<FillAnimationData> entries) {
    size_t next = 0;
    for (int frame = 0; next < entries.size(); ++frame) {
        while (next < entries.size() && entries[next].frames <= frame) {
            if (run->cancelled)
                co_return;
            const auto& e = entries[next++];
            if (!IsOccupied(e.x, e.y))
                AddDiamond(e.x, e.y, false, false, false, Color::Clear(), Now(), FADE_SECONDS);
        }
        if (next >= entries.size())
            break;
        co_await glint::Wait::NextFrame();
        if (run->cancelled)
            co_return;
    }
    run->finished = true;
}

void DiamondPrimitive::StopAreaFills() {
    for (auto& run : areaFills)
        run->cancelled = true;
    areaFills.clear();
}

void DiamondPrimitive::AnimateFill(bool preferManualSteps, std::function<void()> doneAction) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    isAnimating_ = true;
    if (Transform* c = game->Container())
        Utils::DestroyChildren(*c);
    if (Transform* c = game->CombineMeshesContainer())
        Utils::DestroyChildren(*c);
    if (diamondBoard)
        diamondBoard->ClearState();
    hitSet.clear();
    fades.clear();
    stateTexture_->Fill({0, 0, 0, 0});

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
    while (replay && replay->next < replay->order.size()) {
        const int m = static_cast<int>(replay->next);
        const float at = ReplayStart(m, total, replay->seconds);
        if (replay->start + at > now)
            break;
        ++replay->next;
        const int index = replay->order[static_cast<size_t>(m)];
        AddDiamond(index % w, index / w, false, false, false, Color::Clear(), replay->start + at, REPLAY_FADE_SECONDS);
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
        c->Post([g] { g->AnimateFill(nullptr); }, 3.f, true);
    }
}

void DiamondPrimitive::CancelAnimate() {
    if (Coroutines* c = coroutines.Get())
        c->StopAll();
    replay.reset();
    isAnimating_ = false;
}

void DiamondPrimitive::AdvanceFades(double now) {
    if (fades.empty())
        return;
    for (const Fade& f : fades)
        SetCellAlpha(f.px, f.py, FadeAlpha(static_cast<float>(now - f.start), f.seconds));
    std::erase_if(fades, [now](const Fade& f) { return now - f.start >= f.seconds; });
}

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
        const size_t row = static_cast<size_t>(h - 1 - dy) * static_cast<size_t>(w);
        for (int dx = visible_.x0; dx <= visible_.x1; ++dx)
            if (alpha[row + static_cast<size_t>(w - 1 - dx)] != 0)
                positionsBuffer_.push_back(
                    glm::translate(Matrix4x4(1.f), Vector3(static_cast<float>(dx), static_cast<float>(dy), 0)));
    }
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
    block.SetFloat(OVERSHOT_SCALE, PrimitiveRules::OVERSHOT_SCALE);
    glint::Graphics::DrawMeshInstanced(diaMesh, 0, material, positionsBuffer_, {}, board->gameObject()->layer, &block);
}

void DiamondPrimitive::PrepareShare() {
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

bool DiamondPrimitive::CaptureSquare(glint::Vector2& corner, int& size) const {
    const int w = boardSize_.x, h = boardSize_.y;
    glint::Camera* cam = glint::Camera::main();
    Transform* board = game->BoardTransform();
    if (w <= 0 || h <= 0 || !board || !cam) {
        glint::Log::Error("DiamondPrimitive share image: no picture or no main camera");
        return false;
    }
    // As the object layer frames it: the corner a twentieth of the board past its last cell,
    // the square centred on the centre cell, the points in cells of the initial scale.
    auto [p1, p2] = CaptureRules::CornerPoints(w, h, boardInitScale_);
    const float margin = 0.05f * (10.f / static_cast<float>(w)) / boardInitScale_;
    p2.x -= margin * static_cast<float>(w);
    p2.z -= margin * static_cast<float>(h);
    auto onScreen = [&](Vector3 p) {
        const Vector3 s =
            cam->WorldToScreenPoint(board->TransformPoint({p.x * boardInitScale_, p.y, p.z * boardInitScale_}));
        return glint::Vector2(s.x, s.y);
    };
    const int sw = glint::Screen::width(), sh = glint::Screen::height();
    const glint::Vector2 c2 = onScreen(p2);
    corner = CaptureRules::Corner(onScreen(p1), c2, sw, sh);
    size = CaptureRules::Size(corner, sw, sh, false);
    corner = CaptureRules::Recentre(c2, size, sw, sh);
    if (size < 1) {
        glint::Log::ErrorF("DiamondPrimitive share image: the {}x{} window leaves no square for the board", sw, sh);
        return false;
    }
    return true;
}

void DiamondPrimitive::Snapshot(const std::string& path, glint::RectTransform* watermark,
                                std::function<void(bool cancelled)> callback) {
    glint::Component* host = game->RoutineHost();
    glint::Vector2 corner;
    int size = 0;
    if (!host || !CaptureSquare(corner, size)) {
        if (callback)
            callback(true);
        return;
    }
    if (watermark) {
        const Rect r = watermark->rect();
        Utils::MoveTo(watermark, {corner.x + static_cast<float>(size), corner.y + std::floor(r.height)});
    }
    host->StartRoutine(RunSnapshot(path, corner, size, std::move(callback)));
}

glint::Routine DiamondPrimitive::RunSnapshot(std::string path, glint::Vector2 corner, int size,
                                             std::function<void(bool)> callback) {
    // The screen with the watermark moved is complete at the end of this frame.
    co_await glint::Wait::EndOfFrame();
    auto texture = glint::Texture2D::Create(size, size, glint::TextureFormat::RGB24, false);
    glint::RenderTexture* previous = glint::RenderTexture::active();
    glint::RenderTexture::SetActive(nullptr);
    const bool read = texture->ReadPixels({static_cast<int>(corner.x), static_cast<int>(corner.y), size, size}, 0, 0);
    glint::RenderTexture::SetActive(previous);
    bool written = false;
    if (!read) {
        glint::Log::Error("DiamondPrimitive share image: the screen could not be read");
    } else {
        const std::vector<uint8_t> png = texture->EncodeToPNG();
        if (png.empty())
            glint::Log::Error("DiamondPrimitive share image: the image could not be encoded");
        else if (!glint::WriteFileAtomic(path, png.data(), png.size()))
            glint::Log::ErrorF("DiamondPrimitive share image: {} could not be written", path);
        else
            written = true;
    }
    co_await glint::Wait::EndOfFrame();
    texture->Destroy();
    if (callback)
        callback(!written);
}

void DiamondPrimitive::RecordVideo(const std::string& path, glint::RectTransform* watermark,
                                   std::function<void(float)> onProgressChange,
                                   std::function<void(bool cancelled)> callback) {
    (void)watermark;
    (void)onProgressChange;
    // The replay of this layer is timed in seconds, not frames; no recorder is fed from it.
    glint::Log::Warning("DiamondPrimitive: no share video from this layer (" + path + ")");
    if (callback)
        callback(true);
}

void DiamondPrimitive::CancelRecord() {
    CancelAnimate();
}

void DiamondPrimitive::Transition(GameObject* target, float duration, std::function<void()> done) {
    Transform* board = game->BoardTransform();
    glint::Ref<GameObject> targetRef(target);
    auto finish = [targetRef, done = std::move(done)] {
        if (GameObject* t = targetRef.Get())
            GameObject::Destroy(t);
        if (done)
            done();
    };
    if (!board) {
        finish();
        return;
    }
    Utils::Transition(board, &target->transform(), duration, finish);
}

void DiamondPrimitive::ZoomIn(Rect area, std::function<void()> callback) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    GameObject* target = GameObject::Create("ZoomTarget");
    target->transform().localScale = Vector3(boardInitScale_);
    const float cx = (area.x + std::min(area.x + area.width, static_cast<float>(w))) / 2;
    const float cy = (area.y + std::min(area.y + area.height, static_cast<float>(h))) / 2;
    const float rx = Utils::Remap(cx, 0.f, static_cast<float>(w), 5.f, -5.f);
    const float ry = Utils::Remap(cy, 0.f, static_cast<float>(h), 5.f, -5.f);
    target->transform().localPosition += Vector3(-rx * boardInitScale_, 0, -ry * imageRatio * boardInitScale_);
    Utils::ScaleAround(target->transform(), Vector3(0.f), Vector3(zoomLargeScale_));
    const float d = DiamondScales::ZoomInSeconds(w, game->ShowInterstialWhenZoom());
    IDiamondBoard* board = diamondBoard;
    auto fade = [board](float v) {
        if (board)
            board->SetHighlightFade(v);
    };
    if (Coroutines* c = coroutines.Get())
        c->Tween(0.2f, 1.f, d, fade);
    else
        Utils::Transition(0.2f, 1.f, d, fade, glint::Ease::Smooth);
    Transition(target, d, std::move(callback));
}

void DiamondPrimitive::ZoomBack(bool isBackToNeighbourhood, bool isCloseEnough, std::function<void()> callback) {
    Transform* board = game->BoardTransform();
    GameObject* target = GameObject::Create("ZoomTarget");
    if (isBackToNeighbourhood && board) {
        const float s0 = boardInitScale_, s = board->localScale.x, k = isCloseEnough ? 1.f : 0.8f;
        target->transform().localScale = Vector3(s0 + k * (s - s0));
        target->transform().localPosition = board->localPosition;
    } else {
        target->transform().localScale = Vector3(boardInitScale_);
    }
    Transition(target, DiamondScales::ZoomBackSeconds(boardSize_.x, isBackToNeighbourhood, isCloseEnough),
               std::move(callback));
}

}  // namespace glintwork
