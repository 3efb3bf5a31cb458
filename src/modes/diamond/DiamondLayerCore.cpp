/*
 * Turns a picture into a board of diamond cells, places diamonds on it and moves the view between
 * the whole board and one area. Init cuts the areas and shows saved progress again before it sets
 * inited_. From then on Plant and PlantArea lead to AddDiamond, which updates the hit set, the
 * step record, the board's state and masks, and the controller. Two coordinate systems meet here:
 * areas, masks and board state use picture pixels (px, py), while the hit set and steps use
 * diamond cells, mirrored on both axes. Dispose has to run before the next picture, because it
 * empties the hit set and clears inited_.
 */
#include "modes/diamond/DiamondLayerCore.h"

#include "core/Coroutines.h"
#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"
#include "modes/diamond/CaptureRules.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/IDiamondBoard.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Rect;
using glint::Transform;
using glint::Vector2Int;
using glint::Vector3;

// Flags shared by the areaFills list and the routine that steps the wave. StopAreaFills sets
// cancelled from outside, the routine sets finished when its last entry is done, and PlantArea
// drops runs with either flag.
struct DiamondLayerCore::AreaFillRun {
    bool cancelled = false;
    bool finished = false;
};

namespace {

// Lets Color::Clear() mean "no colour given" in AddDiamond. The squared length is compared with a
// tiny bound instead of testing each channel for exact zero.
bool IsZero(const Color& c) {
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
}

// Drives a flare from its age alone. The size follows half a sine wave: 0.2 of scale at the start,
// full scale at 0.3 s, where sin is 1, and back to 0.2 at 0.6 s, while it turns by 90 degrees.
class SparkleLife : public glint::Component {
public:
    float scale = 1.f;
    float age = 0.f;
    bool keep = false;
    static constexpr float LIFE = 0.6f;

    void OnCreated() override { Apply(); }
    void OnFrame() override {
        age += glint::Engine::Current()->time().deltaTime;
        if (age >= LIFE) {
            if (keep)
                gameObject()->SetActive(false);
            else
                GameObject::Destroy(gameObject());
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

DiamondLayerCore::DiamondLayerCore(IDiamondGame* game_, IDiamondBoard* diamondBoard_,
                                   std::array<DiamondTemplate, 2> diamondTemplates_, SparkTemplate sparkTemplate_,
                                   Transform* penTransform)
    : game(game_),
      diamondBoard(diamondBoard_),
      diamondTemplates(std::move(diamondTemplates_)),
      sparkTemplate(std::move(sparkTemplate_)),
      penHolder(penTransform ? penTransform->gameObject() : nullptr),
      coroutines(Coroutines::instance),
      isLowEndDevice(Utils::IsLowEndDevice()) {}

// Area fill routines and zoom ends may still be pending and hold a pointer to this layer. Both
// check their flag before they touch it, so both flags have to be turned here.
DiamondLayerCore::~DiamondLayerCore() {
    *alive = false;
    StopAreaFills();
}

// Judges by frame count alone; seconds is there for layers that override this.
bool DiamondLayerCore::RecordOutlasted(int frames, double seconds) const {
    (void)seconds;
    return frames >= CaptureRules::MAX_RECORD_FRAMES;
}

double DiamondLayerCore::Now() {
    glint::Engine* e = glint::Engine::Current();
    return e ? e->time().timeAsDouble : 0.0;
}

// Throws DiamondPictureError for an empty or oversized picture. The order matters: the areas must
// exist before saved progress is replayed and before the zoom scale is worked out, and inited_
// comes last so that replayed diamonds are neither recorded as new steps nor given a sparkle.
void DiamondLayerCore::Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<glint::Texture2D> stateTexture,
                            std::shared_ptr<glint::Texture2D> errorStateTexture,
                            std::shared_ptr<std::vector<uint16_t>> steps_, bool isFillAnimationEnable, bool isComplete_,
                            bool showBanner, bool canFillAnywhere_, float& initScale, float& zoomScale) {
    (void)isFillAnimationEnable;
    // Refused before anything changes, so a failed opening leaves the layer as it was.
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        throw DiamondPictureError("the picture has no cells");
    // Widened before multiplying, so a huge width and height cannot overflow int and slip under
    // the limit.
    const long long cells = static_cast<long long>(texture->width()) * texture->height();
    // Whoever raises the limit must mind that steps keep a cell as x + y * w in 16 bits, where
    // 65535 is the last index that fits.
    if (cells > MAX_DIAMOND_CELLS)
        throw DiamondPictureError("the picture has " + std::to_string(cells) + " cells, more than " +
                                  std::to_string(MAX_DIAMOND_CELLS));

    // Waves of a previous picture must not land on this one.
    StopAreaFills();
    isComplete = isComplete_;
    currentTexture = std::move(texture);
    canFillAnywhere = canFillAnywhere_;
    steps = std::move(steps_);
    const int w = currentTexture->width(), h = currentTexture->height();
    boardSize_ = {w, h};
    imageRatio = static_cast<float>(h) / static_cast<float>(w);
    PreparePicture();
    BuildAreas();
    boardInitScale_ = DiamondScales::Initial(static_cast<float>(glint::Screen::width()),
                                             static_cast<float>(glint::Screen::height()), w, showBanner);
    // The size of the first area as a fraction of the picture: a first column of 20 cells in a
    // picture 100 wide gives 0.2.
    if (canFillAnywhere && diamondBoard && !areas_.columns.empty())
        diamondBoard->SetCellSize({static_cast<float>(areas_.columns[0]) / static_cast<float>(w),
                                   static_cast<float>(areas_.bands[0]) / static_cast<float>(h)});
    if (!isComplete)
        ReplaySavedProgress(stateTexture, errorStateTexture);
    zoomLargeScale_ = DiamondScales::Zoom(w, h, areas_, boardInitScale_);
    initScale = boardInitScale_;
    zoomScale = zoomLargeScale_;
    FinishInit();
    inited_ = true;
}

// Cuts the picture and makes one border texture per axis, seven texels to a cell: a picture of 100
// by 80 cells gets textures of 700 x 1 and 1 x 560.
void DiamondLayerCore::BuildAreas() {
    const int w = boardSize_.x, h = boardSize_.y;
    areas_ = AreaPartition::Cut(w, h);
    auto make = [](int width, int height, const std::vector<uint8_t>& texels) {
        auto tex = glint::Texture2D::Create(width, height, glint::TextureFormat::Alpha8, false, true);
        // Point sampling keeps border texels from blending into their neighbours, and clamping
        // keeps the far edge from wrapping round to the near one.
        tex->SetFilterMode(glint::FilterMode::Point);
        tex->SetWrapMode(glint::TextureWrapMode::Clamp);
        tex->LoadRawTextureData(texels);
        tex->Apply(false);
        return tex;
    };
    gridTextures_ = {make(7 * w, 1, GridTexels(areas_.ColumnBorders(), w)),
                     make(1, 7 * h, GridTexels(areas_.BandBorders(), h))};
    if (diamondBoard)
        diamondBoard->UpdateGridTextures(gridTextures_);
    // These sets hold indexes into allRects_, which mean nothing once the picture is cut anew.
    dirtyAreas.clear();
    errorAreas.clear();
    allRects_ = areas_.AllRects();
}

// Works in two passes: the state texture gives the diamonds, then the error texture gives the
// board its wrong colours. Without a state texture neither pass runs.
void DiamondLayerCore::ReplaySavedProgress(const std::shared_ptr<glint::Texture2D>& stateTexture,
                                           const std::shared_ptr<glint::Texture2D>& errorStateTexture) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (!stateTexture) {
        glint::Log::Warning("diamond layer: no state texture, nothing to show again");
        return;
    }
    const auto& palette = game->AllColorsImmutable();
    // Stays empty unless diamonds may go anywhere and an error texture exists, so
    // DecodeSavedProgress otherwise gets no source for wrong ones.
    std::function<int(int, int)> errorAlpha;
    if (canFillAnywhere && errorStateTexture)
        errorAlpha = [&](int dx, int dy) { return static_cast<int>(errorStateTexture->GetPixel32(dx, dy).a); };
    auto saved = DecodeSavedProgress(
        w, h, [&](int px, int py) { return stateTexture->GetPixel(px, py).a; }, errorAlpha);
    for (auto& d : saved) {
        // An entry past the palette (a damaged file) counts as no error, as the board reads it.
        auto colour = d.wrong ? DecodeErrorTexel(static_cast<uint8_t>(d.paletteIndex + 1), palette) : std::nullopt;
        // With inited_ still false, AddDiamond leaves the board's state and masks alone. The areas
        // are therefore gathered here and sent in one mask update after the loop.
        AddDiamond(w - 1 - d.px, h - 1 - d.py, true, false, colour.has_value(), colour.value_or(Color::Clear()));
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
            // The error texture is laid out in diamond cells, the board in picture pixels: in a
            // picture of 100 by 80, pixel (0, 0) reads texel (99, 79).
            auto colour = DecodeErrorTexel(errorStateTexture->GetPixel32(w - 1 - px, h - 1 - py).a, palette);
            if (!colour)
                continue;
            if (diamondBoard)
                diamondBoard->SetState(px, py, Color::White(), *colour);
            int area = AreaIndexOf(px, py);
            // insert reports true for the first wrong diamond of an area, so an area's rectangle
            // goes into the list once.
            if (errorAreas.insert(area).second)
                errorRects.push_back(ToRect(allRects_[static_cast<size_t>(area)]));
        }
    if (!errorAreas.empty() && diamondBoard) {
        // One pass over the mask for every area with wrong diamonds.
        diamondBoard->UpdateCoverErrorMask(errorRects);
        diamondBoard->ApplyChange();
        diamondBoard->ActiveErrorPlane(!game->IsTutorialMode());
    }
    game->UpdateErrorDict();
}

// Routines are stopped before the hit set and containers are emptied, so none places into a
// half-cleared layer. Resetting steps gives up this layer's share; a caller that took GetSteps
// keeps its record.
void DiamondLayerCore::Dispose() {
    CancelAnimate();
    // An area fill still running would otherwise keep placing into the next picture.
    StopAreaFills();
    hitSet.clear();
    currentAnimateDiamondCount = 0;
    steps.reset();
    inited_ = false;
    DisposeLayer();
    EmptyContainers();
}

// Also reaches the highlight fade that ZoomIn starts on the same Coroutines. Area fills are
// started on the game's routine host and need StopAreaFills.
void DiamondLayerCore::CancelAnimate() {
    if (Coroutines* c = coroutines.Get())
        c->StopAll();
    isAnimating_ = false;
}

GameObject* DiamondLayerCore::CreateSparkle(GameObject* parent, float scale, bool keep) const {
    GameObject* spark = GameObject::Create("Sparkle", parent);
    spark->AddComponent<glint::MeshFilter>()->sharedMesh = sparkTemplate.mesh;
    auto* renderer = spark->AddComponent<glint::MeshRenderer>();
    renderer->SetSharedMaterial(sparkTemplate.material);
    renderer->sortingOrder = 1;
    auto* life = spark->AddComponent<SparkleLife>();
    life->scale = scale;
    life->keep = keep;
    // Equals what Apply gives at age 0. It is set by hand because scale is assigned after the
    // component was added, and the flare would otherwise have the wrong size until its first
    // frame.
    spark->transform().localScale = Vector3(scale * 0.2f);
    return spark;
}

void DiamondLayerCore::EmptyContainers() {
    if (Transform* c = game->Container())
        Utils::DestroyChildren(*c);
    if (Transform* c = game->CombineMeshesContainer())
        Utils::DestroyChildren(*c);
}

// Raises flags and does not stop the routines themselves: a waiting one leaves when it next
// resumes. It holds its own share of the run, so clearing the list here is fine.
void DiamondLayerCore::StopAreaFills() {
    for (auto& run : areaFills)
        run->cancelled = true;
    areaFills.clear();
}

// Finished runs stay in the list until the next PlantArea, so they have to be filtered out of the
// count.
int DiamondLayerCore::runningAreaFills() const {
    return static_cast<int>(
        std::count_if(areaFills.begin(), areaFills.end(), [](const auto& r) { return !r->cancelled && !r->finished; }));
}

// Takes picture pixels; a diamond cell has to be mirrored first.
int DiamondLayerCore::AreaIndexOf(int px, int py) const {
    auto [c, b] = areas_.FindOffset(px, py);
    return areas_.IndexOf(c, b);
}

Rect DiamondLayerCore::ToRect(const CellRect& r) const {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

// The board is 10 units wide and centred on its origin. With w = 100 a cell is 0.1, so dx = 0 lies
// at 0.1 * (0 - 50 + 0.5) = -4.95 and dx = 99 at 4.95. Cells are square, so z uses the same size,
// and h = 80 runs from -3.95 to 3.95.
Vector3 DiamondLayerCore::CellCentre(int dx, int dy) const {
    const int w = boardSize_.x, h = boardSize_.y;
    const float cell = 10.f / static_cast<float>(w);
    return {cell * (static_cast<float>(dx) - static_cast<float>(w) / 2 + 0.5f), 0.01f,
            cell * (static_cast<float>(dy) - static_cast<float>(h) / 2 + 0.5f)};
}

std::vector<CellRect> DiamondLayerCore::dirtyRects() const {
    std::vector<CellRect> out;
    for (int i : dirtyAreas)
        out.push_back(allRects_[static_cast<size_t>(i)]);
    return out;
}

std::vector<CellRect> DiamondLayerCore::errorRects() const {
    std::vector<CellRect> out;
    for (int i : errorAreas)
        out.push_back(allRects_[static_cast<size_t>(i)]);
    return out;
}

// Does not look whether the cell is taken: a second call would show another diamond there and, if
// right, record another step, so check IsOccupied first. A wrong diamond takes the game's current
// colour, as Clear is passed.
void DiamondLayerCore::Plant(int x, int y, bool isWrong) {
    AddDiamond(x, y, true, true, isWrong, Color::Clear(), Now(), GROW_SECONDS);
}

// The one path by which diamonds enter the layer: new, filled or saved. Cells outside the picture
// are ignored. Wrong diamonds enter the hit set but not steps, which hold right placements as x +
// y * w: cell (3, 2) at w = 100 becomes 203.
void DiamondLayerCore::AddDiamond(int x, int y, bool batch, bool updatePen, bool isWrong, Color c, double growStart,
                                  float growSeconds) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0 || x < 0 || y < 0 || x >= w || y >= h)
        return;
    // Mirrors both axes, and the same formula leads back: with w = 100, x = 0 gives px = 99 and px
    // = 99 gives x = 0.
    const int px = w - 1 - x, py = h - 1 - y;
    // A replay places the record's own cells again; a picture finished in this opening is not yet
    // marked complete here, so the record must not take them twice.
    if (inited_ && !isComplete && !placingReplay && !isWrong && steps)
        steps->push_back(static_cast<uint16_t>(x + y * w));
    hitSet.insert(HitKey(x, y));

    const Color colour = isWrong ? (IsZero(c) ? game->CurrentColor() : c) : game->GetPixel(px, py);
    const bool sparkle = inited_ && !isAnimating_ && sparkTemplate.mesh && HasSparkle(px, py, w, h);
    const Vector3 penAt = ShowDiamond({x, y, px, py, isWrong, colour, sparkle, growStart, growSeconds});
    if (inited_) {
        if (diamondBoard)
            diamondBoard->SetState(px, py, Color::White(), isWrong ? colour : Color::Clear());
        // The masks change with the first diamond of an area, and with its first wrong one, so
        // later placements there skip the update. The sets are filled even without a board.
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
    }
    if (updatePen)
        if (GameObject* pen = penHolder.Get()) {
            // The pen follows in x and z and keeps its own height.
            Vector3 p = pen->transform().localPosition;
            pen->transform().localPosition = {penAt.x, p.y, penAt.z};
        }
    // Comes last, so the controller finds the hit set, the board and the pen already up to date
    // when it reacts.
    game->OnDiamondCountChanged(colour, {x, y}, 1, isWrong, batch);
}

bool DiamondLayerCore::IsOccupied(int x, int y) const {
    return hitSet.count(HitKey(x, y)) != 0;
}

// Wrong diamonds count as filled too, since the hit set does not tell them apart. The loops stop
// at the picture's edge in case the area reaches past it.
bool DiamondLayerCore::IsAreaAllFill(Vector2Int offset) const {
    const int w = boardSize_.x, h = boardSize_.y;
    CellRect r = areas_.Rect(offset.x, offset.y);
    for (int px = r.x; px < std::min(r.x + r.width, w); ++px)
        for (int py = r.y; py < std::min(r.y + r.height, h); ++py)
            if (!IsOccupied(w - 1 - px, h - 1 - py))
                return false;
    return true;
}

Rect DiamondLayerCore::CalculateRect(Vector2Int offset) const {
    return ToRect(areas_.Rect(offset.x, offset.y));
}

Vector2Int DiamondLayerCore::GetCellCounts() const {
    return {areas_.columnCount(), areas_.bandCount()};
}

Vector2Int DiamondLayerCore::FindAreaOffset(Vector2Int cellPosition) const {
    auto [c, b] = areas_.FindOffset(cellPosition.x, cellPosition.y);
    return {c, b};
}

// Takes the area in picture pixels and fills its empty cells as a wave spread over frames. Several
// fills may run at once, each with its own run.
void DiamondLayerCore::PlantArea(Rect bound) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    CellRect r{static_cast<int>(bound.x), static_cast<int>(bound.y), static_cast<int>(bound.width),
               static_cast<int>(bound.height)};
    // With a board, a cell is empty when its state is below 0.5; without one, the hit set decides,
    // after mirroring the pixel.
    auto entries = AreaFillWave(r, w, h, [this](int px, int py) {
        return diamondBoard ? diamondBoard->GetState(px, py) < 0.5f
                            : !IsOccupied(boardSize_.x - 1 - px, boardSize_.y - 1 - py);
    });
    // The board is the truth: a wrong diamond the game took off itself (the wand clears an area's
    // mistakes before it fills) still stands in the hit set and would keep its cell empty.
    if (diamondBoard)
        for (const auto& e : entries)
            hitSet.erase(HitKey(e.x, e.y));
    glint::Component* host = game->RoutineHost();
    if (entries.empty() || !host)
        return;
    std::erase_if(areaFills, [](const auto& run) { return run->cancelled || run->finished; });
    auto run = std::make_shared<AreaFillRun>();
    areaFills.push_back(run);
    host->StartRoutine(RunAreaFill(run, std::move(entries)));
}

// Needs entries sorted by frames, because the inner loop stops at the first one not yet due. With
// frames 0, 0, 1, 3 it places two at once, one a frame later, none in the next and the last in the
// one after. Entries and run are taken by value, so the routine keeps them alive across its waits.
glint::Routine DiamondLayerCore::RunAreaFill(std::shared_ptr<AreaFillRun> run, std::vector<FillAnimationData> entries) {
    size_t next = 0;
    for (int frame = 0; next < entries.size(); ++frame) {
        while (next < entries.size() && entries[next].frames <= frame) {
            // Placing a diamond calls out to the game, which may cancel this fill, so the flag is
            // read again before each entry.
            if (run->cancelled)
                co_return;
            const auto& e = entries[next++];
            // The player may have placed here since the wave began: one diamond per cell.
            if (!IsOccupied(e.x, e.y))
                AddDiamond(e.x, e.y, false, false, false, Color::Clear(), Now(), GROW_SECONDS);
        }
        // Ends at once after the last entry, so the run is not counted as running for one more
        // frame.
        if (next >= entries.size())
            break;
        co_await glint::Wait::NextFrame();
        // The layer may have been destroyed during the wait, so the run's flag is read before any
        // member.
        if (run->cancelled)
            co_return;
    }
    run->finished = true;
}

// Takes over target, a throwaway object that holds the pose to reach, and destroys it at the end.
// Without a board transform there is nothing to move, but done is still called, before this
// returns.
void DiamondLayerCore::Transition(GameObject* target, float duration, std::function<void()> done) {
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

void DiamondLayerCore::ZoomIn(Rect area, std::function<void()> callback) {
    const int w = boardSize_.x, h = boardSize_.y;
    if (w <= 0)
        return;
    GameObject* target = GameObject::Create("ZoomTarget");
    target->transform().localScale = Vector3(boardInitScale_);
    // The middle of the part inside the picture: with w = 100, an area from 90 with width 20 is
    // cut at 100 and centres on 95.
    const float cx = (area.x + std::min(area.x + area.width, static_cast<float>(w))) / 2;
    const float cy = (area.y + std::min(area.y + area.height, static_cast<float>(h))) / 2;
    // Turns the centre into board units, mirrored like the cells. With w = 100, cx = 30 gives 5 -
    // 3 = 2, and shifting the board by -2 times its scale brings that point to the middle. Height
    // uses the same span of 10, corrected by imageRatio below.
    const float rx = Utils::Remap(cx, 0.f, static_cast<float>(w), 5.f, -5.f);
    const float ry = Utils::Remap(cy, 0.f, static_cast<float>(h), 5.f, -5.f);
    target->transform().localPosition += Vector3(-rx * boardInitScale_, 0, -ry * imageRatio * boardInitScale_);
    Utils::ScaleAround(target->transform(), Vector3(0.f), Vector3(zoomLargeScale_));
    const float d = DiamondScales::ZoomInSeconds(w, game->ShowInterstialWhenZoom());
    // The fade captures the board and not the layer, so it can outlive the layer but not the
    // board.
    IDiamondBoard* board = diamondBoard;
    auto fade = [board](float v) {
        if (board)
            board->SetHighlightFade(v);
    };
    if (Coroutines* c = coroutines.Get())
        c->Tween(0.2f, 1.f, d, fade);
    else
        Utils::Transition(0.2f, 1.f, d, fade, glint::Ease::Smooth);
    // The zoom may end after the layer is gone. ZoomedIn is then skipped, while the caller's
    // callback still runs.
    std::weak_ptr<bool> life = alive;
    Transition(target, d, [this, life, callback = std::move(callback)] {
        if (auto a = life.lock(); a && *a)
            ZoomedIn();
        if (callback)
            callback();
    });
}

// Either returns to the whole picture or, for a neighbourhood, keeps the position and backs off
// part of the way.
void DiamondLayerCore::ZoomBack(bool isBackToNeighbourhood, bool isCloseEnough, std::function<void()> callback) {
    Transform* board = game->BoardTransform();
    GameObject* target = GameObject::Create("ZoomTarget");
    if (isBackToNeighbourhood && board) {
        // k is the share of the zoom that is kept: from s = 5 with s0 = 1, 0.8 gives 1 + 0.8 * 4 =
        // 4.2, while 1 leaves the scale at 5.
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
