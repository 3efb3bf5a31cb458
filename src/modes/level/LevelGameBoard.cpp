/*
 * Plays one level on the shared diamond board: the level's image becomes textures and planted
 * diamonds, and each step is filled one diamond at a time. The model keeps the cells, steps and
 * history, and this code mirrors them into textures, scene objects, tweens and the saved record.
 * After Init, SetColor queues the cells of a colour, StartFillDiamond runs a chain between
 * FillNext and OnDiamondGrown, and Step advances or finishes the level. Tween callbacks carry the
 * generation number they started with and do nothing once Reset, Release or destruction has raised
 * it.
 */
#include "modes/level/LevelGameBoard.h"

#include "core/Utils.h"
#include "data/Dao.h"
#include "data/Level.h"
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondGems.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/storage/Audio.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Transform;
using glint::Vector3;

namespace {

constexpr const char* DIAMOND_NAME = "LevelDiamond";
constexpr int CLICK_SOUNDS = 3;

LevelRgba ToRgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

Color ToColor(const LevelRgba& c) {
    return {c.r, c.g, c.b, c.a};
}

std::vector<LevelRgba> ToRgba(const std::vector<Color>& pixels) {
    std::vector<LevelRgba> out(pixels.size());
    std::transform(pixels.begin(), pixels.end(), out.begin(), [](const Color& c) { return ToRgba(c); });
    return out;
}

std::mt19937 ClockSeeded() {
    return std::mt19937(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// The three diamond cuts: the round gem, the light cut, and the round gem turned by half a facet
// so neighbouring steps read as different stones.
std::shared_ptr<glint::Mesh> StyleMesh(int style) {
    // The light cut is handed out as the shared mesh itself. The other two work on a copy, because
    // turning the vertices in place would also turn the gem the diamond mode draws.
    if (style == 1)
        return Gems::LightMesh();
    auto mesh = std::make_shared<glint::Mesh>(*Gems::NormalMesh());
    if (style == 2) {
        const glint::Quaternion turn = glint::QuaternionFromEuler({0, 22.5f, 0});
        std::vector<Vector3> v = mesh->vertices();
        for (auto& p : v)
            p = turn * p;
        mesh->SetVertices(std::move(v));
        mesh->RecalculateNormals();
    }
    return mesh;
}

// Each texel stands for one cell, so point filtering keeps cell edges hard and clamping keeps one
// border from bleeding into the opposite one.
std::shared_ptr<glint::Texture2D> PointTexture(int w, int h, glint::TextureFormat format) {
    auto tex = glint::Texture2D::Create(w, h, format, false);
    tex->SetFilterMode(glint::FilterMode::Point);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    return tex;
}

}  // namespace

LevelGameBoard::LevelGameBoard() : clickThrottle([] { return Utils::CurrentTimeMillis(); }) {}
LevelGameBoard::~LevelGameBoard() = default;

void LevelGameBoard::OnCreated() {
    cam_ = Game::instance && Game::instance->cam ? Game::instance->cam : glint::Camera::main();
    // Cleared first because BuildLevelGameBoard may run this a second time, and each sound must be
    // listed once.
    clickAudios.clear();
    if (levelClickAudios)
        for (auto* source : levelClickAudios->GetComponentsInChildren<glint::AudioSource>(true))
            clickAudios.push_back(source);
}

void LevelGameBoard::OnStarted() {
    EnsureStarted();
}

// Runs once, whoever comes first: Init and AddDiamond call it too, so they do not depend on
// OnStarted having run. The meshes are pushed in style order, which lets AddDiamond use the style
// as an index.
void LevelGameBoard::EnsureStarted() {
    if (started_)
        return;
    started_ = true;
    mpb_ = std::make_shared<glint::MaterialPropertyBlock>();
    for (int i = 0; i < LevelBoardModel::STYLE_COUNT; ++i)
        diamondMeshes_.push_back(StyleMesh(i));
    diamondMaterial_ = glint::Material::Create("level_diamond");
    if (Transform* holder = penHolder()) {
        levelPen_ = nullptr;
        for (const auto& child : holder->gameObject()->children())
            if (child->name() == "pen")
                levelPen_ = &child->transform();
        // The shared world has one pen under the holder; it is the level pen too.
        if (!levelPen_ && Game::instance)
            levelPen_ = Game::instance->pen;
    }
    if (cam_)
        camInitPosition = cam_->transform().localPosition;
}

// Raises the generation and also kills the tweens, since the pen's and the diamonds' callbacks
// hold a plain pointer to this board.
void LevelGameBoard::OnDestroyed() {
    ++generation_;
    // Their callbacks reach this board.
    if (Transform* holder = penHolder())
        glint::Tweens::Kill(holder->gameObject());
    for (auto& [id, diamond] : diamondObjects)
        if (GameObject* go = diamond.Get())
            glint::Tweens::Kill(go);
    // Comes after the holder's tween is killed, which would otherwise go on writing the height
    // being restored.
    RestorePen();
    mainTex.reset();
    maskTex.reset();
}

void LevelGameBoard::BorrowPen() {
    Game* game = Game::instance;
    // A second call while the pen is borrowed would store the level's own scale and height as the
    // values to give back.
    if (penBorrowed_ || !levelPen_)
        return;
    penBorrowed_ = true;
    penScale_ = levelPen_->localScale;
    penShown_ = levelPen_->gameObject()->activeSelf();
    if (Transform* holder = penHolder())
        penHolderY_ = holder->localPosition.y;
    // The diamond mode's gem on the pen tip has no part in a level.
    penDiamondShown_ = game && game->penDiamond && game->penDiamond->gameObject()->activeSelf();
    // Hidden only if it was showing, and RestorePen shows it again only in that case.
    if (penDiamondShown_)
        game->penDiamond->gameObject()->SetActive(false);
}

void LevelGameBoard::RestorePen() {
    if (!penBorrowed_)
        return;
    penBorrowed_ = false;
    Game* game = Game::instance;
    // The pen belongs to the shared world, so it is touched only while a Game exists.
    if (levelPen_ && game) {
        levelPen_->localScale = penScale_;
        levelPen_->gameObject()->SetActive(penShown_);
    }
    if (Transform* holder = penHolder())
        holder->localPosition.y = penHolderY_;
    if (penDiamondShown_ && game && game->penDiamond)
        game->penDiamond->gameObject()->SetActive(true);
}

std::vector<Color> LevelGameBoard::distinctColors() const {
    std::vector<Color> out;
    for (const auto& c : model.distinctColors)
        out.push_back(ToColor(c));
    return out;
}

Color LevelGameBoard::lastColor() const {
    return ToColor(model.lastColor);
}

Transform* LevelGameBoard::penHolder() const {
    Game* game = Game::instance;
    return game && game->pen ? game->pen->parent() : nullptr;
}

// Centre of a cell on a board 10 units wide with its middle at the origin. With 20 columns a cell
// is 0.5 wide: column 0 lies at 0.5 * (0 - 10 + 0.5) = -4.75 and column 19 at 4.75. Rows use the
// same cell size, so cells are square whatever the height. A width of 0 puts every cell at the
// centre.
glint::Vector3 LevelGameBoard::CellLocalPosition(int x, int y) const {
    const float w = static_cast<float>(model.width), h = static_cast<float>(model.height);
    const float s = model.width > 0 ? 10.f / w : 0.f;
    return {s * (static_cast<float>(x) - w / 2.f + 0.5f), 0.01f, s * (static_cast<float>(y) - h / 2.f + 0.5f)};
}

// Gives world space when there is a board root; without one the local position is returned
// unchanged.
glint::Vector3 LevelGameBoard::CalculateNextDiamondPos(int x, int y) const {
    Game* game = Game::instance;
    Transform* root = game ? game->boardTransform() : nullptr;
    const Vector3 local = CellLocalPosition(x, y);
    return root ? root->TransformPoint(local) : local;
}

// An orthographic size is half the visible height, so this value makes 10 * factor units fit
// across the view. With an aspect of 0.5 and a factor of 1 it is 10: 20 units high and 10 wide,
// exactly the board.
float LevelGameBoard::OrthoSizeFor(float factor) const {
    const float aspect = cam_ && cam_->aspect() > 0 ? cam_->aspect() : 1.f;
    return factor * 10.f / aspect * 0.5f;
}

int LevelGameBoard::DiamondCount() const {
    Game* game = Game::instance;
    if (!game || !game->container)
        return 0;
    int n = 0;
    // Destroyed children can stay in the list for a while, so those waiting to go are left out, as
    // are objects that are not level diamonds.
    for (const auto& child : game->container->gameObject()->children())
        if (!child->destroyPending() && child->name() == DIAMOND_NAME)
            ++n;
    return n;
}

bool LevelGameBoard::Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<Level> level, bool manualFill) {
    EnsureStarted();
    // A replay or the next level runs Init again: nothing of the earlier one stays.
    Release();
    if (!texture || !level || texture->width() <= 0 || texture->height() <= 0) {
        glint::Log::Error("level board: no level image or record");
        return false;
    }
    data = std::move(level);
    isManualFill = manualFill;
    penAnimDuration = 0.04f;
    diamondAnimDuration = 0.04f;
    completedOnOpen = false;
    const int w = texture->width(), h = texture->height();

    Game* game = Game::instance;
    if (game && game->cube)
        game->cube->gameObject()->SetActive(false);
    Transform* root = game ? game->boardTransform() : nullptr;
    if (root) {
        // The view handler may have tilted, moved or zoomed the root on a finished board; the new
        // level starts flat and centred.
        root->SetLocalEulerAngles({0, 0, 0});
        root->localScale = Vector3(1.f);
        root->localPosition = Vector3(0.f);
    }
    if (cam_) {
        if (GameObject* origin = cam_->gameObject()->Find("Origin"))
            Utils::CopyTo(origin->transform(), cam_->transform());
        cam_->orthographic = true;
        cam_->orthographicSize = OrthoSizeFor(1.f);
        // Framing shifts from the pose the level opens with.
        camInitPosition = cam_->transform().localPosition;
    }
    if (game && game->boardRenderer) {
        game->boardRenderer->SetSharedMaterial(material);
        // Stretches the square plane to the picture: 20 by 30 cells give a depth of 1.5, which
        // keeps the cells square.
        game->boardRenderer->transform().localScale = {1.f, 1.f, static_cast<float>(h) / static_cast<float>(w)};
    }

    model.Load(ToRgba(texture->GetPixels()), w, h);
    // The model may judge the level complete although the record does not say so yet; the two
    // answers are compared below.
    const bool complete = model.Open(data->Progress(), data->Complete());
    if (complete && !data->Complete()) {
        // Left in the half second before completion: it is complete.
        completedOnOpen = true;
        // Takes the larger number so that stored progress never goes back: 12 colours with
        // progress 13 keep 13.
        const int n = std::max(model.colorCount(), data->Progress());
        if (auto* dao = Dao::instance.Get())
            dao->Write([&] {
                data->Progress = n;
                data->Complete = true;
            });
    }

    mainTex = PointTexture(w, h, glint::TextureFormat::RGBA32);
    // A finished level needs no board snapshot flag to be shown, only stored bytes that are not
    // empty.
    if ((data->HasBoardSnapshot() || complete) && data->SnapshotData() && !data->SnapshotData()->empty()) {
        auto snapshot = glint::Texture2D::Create(1, 1, glint::TextureFormat::RGBA32, false);
        const auto& bytes = *data->SnapshotData();
        std::string error;
        // Snapshot pixels are matched to cells one by one, so a picture of another size is refused
        // and the board opens unpainted.
        if (snapshot->LoadImage(bytes.data(), bytes.size(), &error) && snapshot->width() == w &&
            snapshot->height() == h) {
            // Must come before InitDiamond, which takes an empty history as the sign of a complete
            // level.
            if (!complete)
                BuildHistory();
            InitDiamond(ToRgba(snapshot->GetPixels()));
        } else {
            glint::Log::WarningF("level {}: its snapshot does not load ({}); it opens unpainted", data->Index(), error);
        }
    }
    // Done on every path, with or without a snapshot, so the new texture always gets the model's
    // pixels before the material shows it.
    UploadMain();
    maskTex = PointTexture(w, h, glint::TextureFormat::Alpha8);
    if (material) {
        material->SetTexture("MainTex", mainTex);
        material->SetTexture("MaskTex", maskTex);
    }
    // Also frames the camera for the current step, which is why the camera's opening position has
    // to be stored earlier.
    BuildMaskTexture(complete ? LevelBoardModel::COMPLETE_INDEX : model.progress);

    if (root)
        root->gameObject()->SetActive(true);
    if (game && game->boardRenderer)
        game->boardRenderer->gameObject()->SetActive(true);
    if (levelPen_) {
        // The pen's own scale and visibility have to be saved before the next two lines overwrite
        // them.
        BorrowPen();
        levelPen_->gameObject()->SetActive(true);
        // Sized by the columns without the extra edge: with 22 columns and an edge of 2, a cell
        // counts as 10 / 20 = 0.5 units.
        levelPen_->localScale = Vector3(10.f / static_cast<float>(w - extraEdge) * PEN_SCALE);
    }
    if (material)
        material->SetFloat("ShowCheckboard", complete ? 0.f : 1.f);
    if (bgRenderer) {
        bgRenderer->gameObject()->SetActive(true);
        // Its cells continue the board's: three board widths across, as many rows as fit.
        bgRenderer->transform().localScale = {3.f, 1.f, 3.f * static_cast<float>(h) / static_cast<float>(w)};
        if (auto& bg = bgRenderer->sharedMaterial()) {
            bg->SetVector("Size", glint::Vector4(static_cast<float>(w) * 3.f, static_cast<float>(h) * 3.f, 0, 0));
            bg->SetFloat("Show", complete ? 0.f : 1.f);
        }
    }
    // A level that was already complete when opened earns nothing here. One completed during the
    // opening is left out of the set, so that CompleteOpened can still pay for it.
    if (complete && !completedOnOpen)
        completeLevels.insert(data->Index());
    return true;
}

// Second half of a completion found by Init, to be called once the page can show the share view.
// The flag is cleared first, so a repeated call does nothing.
void LevelGameBoard::CompleteOpened() {
    if (!completedOnOpen || !data)
        return;
    completedOnOpen = false;
    if (screen)
        screen->ShowShare();
    PayCoinsOnce();
}

// Sends the whole picture. It is used after changes to many cells, while PaintCell sets a single
// pixel.
void LevelGameBoard::UploadMain() {
    if (!mainTex)
        return;
    std::vector<Color> pixels(model.painted.size());
    std::transform(model.painted.begin(), model.painted.end(), pixels.begin(),
                   [](const LevelRgba& c) { return ToColor(c); });
    mainTex->SetPixels(pixels);
    mainTex->Apply(false);
}

void LevelGameBoard::UploadMask() {
    if (!maskTex)
        return;
    auto dst = maskTex->rawTextureData();
    // Copies no more than the shorter of the two buffers, so neither a small mask nor a small
    // texture is overrun.
    std::copy(model.mask.begin(), model.mask.begin() + std::min(model.mask.size(), dst.size()), dst.begin());
    maskTex->Apply(false);
}

void LevelGameBoard::BuildMaskTexture(int index) {
    model.BuildMask(index);
    UploadMask();
    const LevelFraming f = model.Framing();
    if (!f.frame || !cam_)
        return;
    // Measured from the opening position and not from where the camera is now, so the shifts of
    // successive steps do not add up.
    Vector3 target = camInitPosition;
    if (f.shift) {
        target.x -= f.shiftX;
        target.z -= f.shiftZ;
    }
    TweenCamera(OrthoSizeFor(f.factor), target, false);
}

void LevelGameBoard::TweenCamera(float size, Vector3 position, bool accelerate) {
    if (!cam_)
        return;
    glint::Camera* cam = cam_;
    const glint::Ease ease = accelerate ? glint::Ease::InQuad : glint::Ease::OutQuad;
    GameObject* target = cam->gameObject();
    // Both tweens below share the camera object as target, so this one call stops an earlier zoom
    // and move together before they can pull against the new ones.
    glint::Tweens::Kill(target);
    auto zoom = glint::Tweens::To([cam] { return cam->orthographicSize; },
                                  [cam](const float& v) { cam->orthographicSize = v; }, size, CAMERA_SECONDS);
    zoom->SetEase(ease).SetTarget(target);
    Transform* t = &cam->transform();
    auto move = glint::Tweens::To([t] { return t->localPosition; }, [t](const Vector3& v) { t->localPosition = v; },
                                  position, CAMERA_SECONDS);
    move->SetEase(ease).SetTarget(target);
}

// Both ends are included, so the order is 0, 1 or 2. A source put in from outside replaces the
// random choice and makes the order repeatable.
int LevelGameBoard::DrawOrder() {
    if (orderSource)
        return orderSource();
    auto random = ClockSeeded();
    return std::uniform_int_distribution<int>(0, 2)(random);
}

void LevelGameBoard::CalculatePositions(const Color& color) {
    model.CalculatePositions(ToRgba(color), DrawOrder());
}

void LevelGameBoard::SetColor(const Color& color) {
    // Stored before anything is filled, because FillNext and PaintCell read the model's last
    // colour later and are not handed one.
    model.lastColor = ToRgba(color);
    if (material)
        material->SetColor("Color_", color);
    CalculatePositions(color);
    Transform* holder = penHolder();
    // Shows the pen above the first cell to be filled, at the height it already has. With nothing
    // queued it stays where it is.
    if (holder && !model.pendingPositions.empty()) {
        const LevelCell first = model.pendingPositions.front();
        const Vector3 p = CellLocalPosition(first.x, first.y);
        holder->localPosition = {p.x, holder->localPosition.y, p.z};
        holder->gameObject()->SetActive(true);
    }
}

void LevelGameBoard::HidePen() {
    if (Transform* holder = penHolder())
        holder->gameObject()->SetActive(false);
}

// Begins or resumes the fill of the queued cells. If a diamond is still growing, raising the flag
// is enough: its chain goes on with the callback it already carries, and the one given here is
// dropped.
void LevelGameBoard::StartFillDiamond(std::function<void()> doneAction, bool withColor) {
    isStartFill = true;
    // The running chain goes on by itself.
    if (isFilling)
        return;
    if (Transform* holder = penHolder())
        holder->gameObject()->SetActive(true);
    // Comes before the first cell is taken, since FillNext adds each diamond to the record.
    model.OpenRecordIfNeeded();
    FillNext(std::move(doneAction), withColor);
}

void LevelGameBoard::FillNext(std::function<void()> doneAction, bool withColor) {
    // This is where a pause takes effect. The remaining cells stay queued in the model, and the
    // callback is let go because the next StartFillDiamond brings its own.
    if (!isStartFill)
        return;
    const std::optional<LevelCell> cell = model.TakeNext();
    if (!cell)
        return;
    isFilling = true;
    const int generation = generation_;
    const int id = nextDiamondId_++;
    // Entered before either animation starts. Whichever ends first, the pen's descent or the
    // diamond's growth, paints the cell and removes the entry, and the other then finds nothing to
    // do.
    unpainted_.push_back(*cell);
    GameObject* diamond =
        AddDiamond(cell->x, cell->y, lastColor(), model.nextDiamondIdx,
                   [this, generation, cell = *cell, doneAction = std::move(doneAction), withColor]() mutable {
                       if (generation != generation_)
                           return;
                       OnDiamondGrown(cell, std::move(doneAction), withColor);
                   });
    diamondObjects[id] = glint::Ref<GameObject>(diamond);
    // The record holds ids and not objects, and Rollback looks them up in diamondObjects.
    model.AddToRecord(id);
    AnimatePen(CellLocalPosition(cell->x, cell->y), {cell->x, cell->y}, withColor, nullptr);
}

void LevelGameBoard::PaintCell(LevelCell cell, bool withColor) {
    auto it = std::find(unpainted_.begin(), unpainted_.end(), cell);
    if (it == unpainted_.end())
        return;
    // The entry goes even when no colour is wanted, so the cell counts as dealt with.
    unpainted_.erase(it);
    if (!withColor)
        return;
    model.Paint(cell, model.lastColor);
    if (mainTex) {
        // The texture runs against the board on both axes: on a board of 20 by 30, cell (0, 0) is
        // pixel (19, 29).
        mainTex->SetPixel(model.width - 1 - cell.x, model.height - 1 - cell.y, lastColor());
        mainTex->Apply(false);
    }
}

void LevelGameBoard::OnDiamondGrown(LevelCell cell, std::function<void()> doneAction, bool withColor) {
    isFilling = false;
    // The pen may still be on its way down: its paint belongs to this diamond, so it lands now.
    PaintCell(cell, withColor);
    // A save comes back only when the step has no diamond left to grow; until then the chain takes
    // the next cell.
    const std::optional<LevelSave> save = model.EndOfDiamond();
    if (!save) {
        FillNext(std::move(doneAction), withColor);
        return;
    }
    // The chain is over; a press on the next step starts it again.
    isStartFill = false;
    HidePen();
    UploadMask();
    // The record is written before the callback, so whatever the page does next starts from the
    // saved step.
    Save(*save);
    if (doneAction)
        doneAction();
}

// Plants one diamond and lets it grow from nothing to full size. Without a container there is
// nothing to plant: the callback runs at once, inside this call, and null is returned.
GameObject* LevelGameBoard::AddDiamond(int x, int y, const Color& color, int style, std::function<void()> callback) {
    EnsureStarted();
    Game* game = Game::instance;
    if (!game || !game->container) {
        if (callback)
            callback();
        return nullptr;
    }
    GameObject* parent = game->container->gameObject();
    GameObject* go = GameObject::Create(DIAMOND_NAME, parent);
    go->layer = parent->layer;
    go->transform().localPosition = CellLocalPosition(x, y);
    go->transform().localRotation = glint::QuaternionFromEuler({0, 180, 0});
    go->transform().localScale = Vector3(0.f);
    // Keeps any style within the table: -1 becomes 0, and a style equal to STYLE_COUNT wraps to 0.
    const size_t i = static_cast<size_t>(std::max(style, 0) % LevelBoardModel::STYLE_COUNT);
    go->AddComponent<glint::MeshFilter>()->sharedMesh = i < diamondMeshes_.size() ? diamondMeshes_[i] : nullptr;
    auto* renderer = go->AddComponent<glint::MeshRenderer>();
    renderer->SetSharedMaterial(diamondMaterial_);
    // One block, filled again for each diamond; the renderer keeps its own copy.
    static thread_local std::mt19937 salt = ClockSeeded();
    mpb_->SetColor(glint::PropertyToID("_BaseColor"), color);
    mpb_->SetFloat(glint::PropertyToID("_Luminance"), LevelBoardModel::Luminance(ToRgba(color)));
    // A random whole number from 0 to 4, so diamonds of the same colour need not look alike.
    mpb_->SetFloat(glint::PropertyToID("_Salt"), static_cast<float>(std::uniform_int_distribution<int>(0, 4)(salt)));
    renderer->SetPropertyBlock(*mpb_);

    const float full = 10.f / static_cast<float>(model.width) * DIAMOND_SCALE;
    auto grow = glint::Tweens::Scale(&go->transform(), full, diamondAnimDuration);
    // OutBack swells a little past full size before settling. The target is what lets OnDestroyed
    // find and kill this tween.
    grow->SetEase(glint::Ease::OutBack).SetTarget(go);
    if (callback)
        grow->OnComplete(std::move(callback));
    return go;
}

// Plays one stroke of the pen: down onto the cell, paint, and up again. Without a pen the cell is
// painted at once, so the fill does not depend on the pen being there.
void LevelGameBoard::AnimatePen(Vector3 position, glint::Vector2Int cell, bool withColor,
                                std::function<void()> action) {
    Transform* holder = penHolder();
    const LevelCell c{cell.x, cell.y};
    if (!holder) {
        PaintCell(c, withColor);
        if (action)
            action();
        PlayAndVibrate(false);
        return;
    }
    holder->localPosition = {position.x, holder->localPosition.y, position.z};
    holder->gameObject()->SetActive(true);
    const float s = 10.f / static_cast<float>(model.width);
    // Heights in cell sizes: with 20 columns a cell is 0.5, so the pen goes from 0.7 down to 0.25.
    // Of a 0.04 second stroke, 0.024 are spent going down and 0.016 going up.
    const float top = s * 1.4f, bottom = s * 0.5f;
    GameObject* target = holder->gameObject();
    // The previous stroke may still be on its way. No paint is lost, because OnDiamondGrown paints
    // its cell before the next one is taken.
    glint::Tweens::Kill(target);
    holder->localPosition.y = top;
    const int generation = generation_;
    auto down =
        glint::Tweens::Float(top, bottom, 0.6f * penAnimDuration, [holder](float v) { holder->localPosition.y = v; });
    down->SetEase(glint::Ease::Smooth).SetTarget(target);
    down->OnComplete(
        [this, holder, target, generation, c, withColor, top, bottom, action = std::move(action)]() mutable {
            // Skips the upward stroke as well, so a pen that has been given back is not moved
            // again.
            if (generation != generation_)
                return;
            PaintCell(c, withColor);
            auto up = glint::Tweens::Float(bottom, top, 0.4f * penAnimDuration,
                                           [holder](float v) { holder->localPosition.y = v; });
            up->SetEase(glint::Ease::Smooth).SetTarget(target);
            if (action)
                up->OnComplete(std::move(action));
        });
    PlayAndVibrate(false);
}

void LevelGameBoard::PlayAndVibrate(bool force) {
    auto* shell = GameNeighbours::shell.Get();
    const bool soundOn = !shell || shell->SoundOn();
    // The throttle is asked last, so a muted or missing sound does not use up a click. Vibration
    // is not held back by it.
    if (soundOn && !clickAudios.empty() && clickThrottle.TryClick(force)) {
        // Goes round the sounds in turn: with three of them the order is 0, 1, 2, 0.
        glint::AudioSource* source = clickAudios[static_cast<size_t>(audioIdx) % clickAudios.size()];
        ++audioIdx;
        if (source)
            source->Play();
    }
    Game::Vibrate();
}

// Moves the model one step on. A save is returned only when that finishes the level; otherwise the
// page just gets the new step's number.
void LevelGameBoard::Step() {
    const std::optional<LevelSave> save = model.Step();
    UploadMask();
    const LevelFraming f = model.Framing();
    if (f.frame && cam_) {
        Vector3 target = camInitPosition;
        if (f.shift) {
            target.x -= f.shiftX;
            target.z -= f.shiftZ;
        }
        TweenCamera(OrthoSizeFor(f.factor), target, false);
    }
    if (!save) {
        if (screen)
            screen->UpdateColor(model.progress);
        return;
    }
    Save(*save);
    // Drops only the references; the diamonds themselves stay on the finished board.
    diamondObjects.clear();
    // Replaces the step framing that may have started a few lines above, and zooms out to the
    // whole board.
    TweenCamera(OrthoSizeFor(1.f), camInitPosition, true);
    if (material)
        material->SetFloat("ShowCheckboard", 0.f);
    if (bgRenderer && bgRenderer->sharedMaterial())
        bgRenderer->sharedMaterial()->SetFloat("Show", 0.f);
    if (screen)
        screen->ShowShare();
    PayCoinsOnce();
}

// Pays at most once per level index for as long as this board lives, since replaying a level
// reaches this point again.
void LevelGameBoard::PayCoinsOnce() {
    if (!data || completeLevels.count(data->Index()))
        return;
    EconomyServices::ShowReward(COMPLETE_COINS, ObtainType::Coin, "", false, nullptr, 0, 0, false, false);
    completeLevels.insert(data->Index());
}

bool LevelGameBoard::Rollback() {
    // A diamond joining a removed record would stay on the board for good.
    if (isStartFill || isFilling)
        return false;
    HidePen();
    // The model gives back the ids to remove and draws a new order for the cells that are open
    // again.
    LevelBoardModel::RollbackResult result = model.Rollback(DrawOrder());
    for (int id : result.diamonds) {
        auto it = diamondObjects.find(id);
        if (it == diamondObjects.end())
            continue;
        if (GameObject* go = it->second.Get())
            GameObject::Destroy(go);
        diamondObjects.erase(it);
    }
    unpainted_.clear();
    // Uploaded whole, because going back may clear many cells at once.
    UploadMain();
    // Without a save neither the stored record, the mask nor the camera framing is touched.
    if (result.save) {
        Save(*result.save);
        UploadMask();
        const LevelFraming f = model.Framing();
        if (f.frame && cam_) {
            Vector3 target = camInitPosition;
            if (f.shift) {
                target.x -= f.shiftX;
                target.z -= f.shiftZ;
            }
            TweenCamera(OrthoSizeFor(f.factor), target, false);
        }
    }
    return true;
}

void LevelGameBoard::DestroyDiamonds() {
    Game* game = Game::instance;
    if (game && game->container) {
        // Collected first, since destroying a child while walking the list could change the list.
        // This takes everything under the container, not only level diamonds.
        std::vector<GameObject*> children;
        for (const auto& child : game->container->gameObject()->children())
            if (!child->destroyPending())
                children.push_back(child.get());
        for (GameObject* child : children)
            GameObject::Destroy(child);
    }
    diamondObjects.clear();
    unpainted_.clear();
}

void LevelGameBoard::Reset() {
    // Diamonds still growing must not report back into a history that is about to be emptied.
    ++generation_;
    isFilling = false;
    isStartFill = false;
    const LevelSave save = model.Reset();
    // Must come before Save, which may encode this texture as the snapshot and would otherwise
    // store the old picture.
    UploadMain();
    Save(save);
    DestroyDiamonds();
    UploadMask();
    const LevelFraming f = model.Framing();
    if (f.frame && cam_) {
        Vector3 target = camInitPosition;
        if (f.shift) {
            target.x -= f.shiftX;
            target.z -= f.shiftZ;
        }
        TweenCamera(OrthoSizeFor(f.factor), target, false);
    }
}

void LevelGameBoard::Dispose() {
    if (!mainTex && !data)
        return;
    // The diamond in flight would join no record once the history goes.
    ++generation_;
    // The model hands back a save when there is something to keep from the step being left. It
    // needs the texture, so it is written before Release destroys it.
    const std::optional<LevelSave> save = model.Dispose();
    if (save) {
        UploadMain();
        Save(*save);
    }
    Game* game = Game::instance;
    if (Transform* root = game ? game->boardTransform() : nullptr)
        root->gameObject()->SetActive(false);
    if (levelPen_)
        levelPen_->gameObject()->SetActive(false);
    HidePen();
    if (bgRenderer)
        bgRenderer->gameObject()->SetActive(false);
    DestroyDiamonds();
    Release();
}

// Empties the board for the next Init or after Dispose. Tweens are stopped first, because they
// write to the camera and to the pen holder whose height is restored below.
void LevelGameBoard::Release() {
    ++generation_;
    if (cam_)
        glint::Tweens::Kill(cam_->gameObject());
    if (Transform* holder = penHolder())
        glint::Tweens::Kill(holder->gameObject());
    // The container is shared with the diamond mode, so a board that has not yet opened a level
    // leaves its contents alone.
    if (data || mainTex)
        DestroyDiamonds();
    if (material) {
        // The material outlives the textures, so it lets go of them before they are destroyed.
        material->SetTexture("MainTex", nullptr);
        material->SetTexture("MaskTex", nullptr);
    }
    if (mainTex)
        mainTex->Destroy();
    if (maskTex)
        maskTex->Destroy();
    mainTex.reset();
    maskTex.reset();
    RestorePen();
    model.Load({}, 0, 0);
    // An empty board reports the first step, the same value LevelGame gives without a board.
    model.progress = 1;
    diamondObjects.clear();
    unpainted_.clear();
    isFilling = false;
    isStartFill = false;
    completedOnOpen = false;
}

// Writes one step's outcome in a single transaction, so progress, completion and snapshot cannot
// disagree. Without a record or a database it does nothing.
void LevelGameBoard::Save(const LevelSave& save) {
    auto* dao = Dao::instance.Get();
    if (!data || !dao)
        return;
    // Encoded before the write begins. If the save asks for no painted snapshot this stays empty,
    // and assigning it below removes the stored one.
    std::optional<glint::Bytes> snapshot;
    if (save.snapshot == LevelSave::Snapshot::PAINTED && mainTex)
        snapshot = glint::Bytes(mainTex->EncodeToPNG());
    dao->Write([&] {
        data->Progress = save.progress;
        // An unset value leaves the stored completion flag as it is.
        if (save.complete)
            data->Complete = *save.complete;
        data->SnapshotData = snapshot;
        if (save.clearDiamondIndexDict)
            data->DiamondIndexDict.Clear();
    });
}

void LevelGameBoard::BuildHistory() {
    model.BuildHistory(data ? data->ReadProgress() : 1);
}

// Replants the diamonds of a saved picture, using the stored styles. The history has to be built
// already unless the level is complete.
void LevelGameBoard::InitDiamond(const std::vector<LevelRgba>& snapshot) {
    std::map<std::string, int> styles;
    if (data)
        styles = data->DiamondIndexDict.Get();
    const bool complete = model.diamondHistory.empty();
    for (const LevelBoardModel::Planted& p : model.RebuildFromSnapshot(snapshot, styles, complete)) {
        GameObject* go = AddDiamond(p.cell.x, p.cell.y, ToColor(p.color), p.style, nullptr);
        // A diamond without a record can never be rolled back, so no id is kept for it.
        if (p.record < 0)
            continue;
        const int id = nextDiamondId_++;
        diamondObjects[id] = glint::Ref<GameObject>(go);
        // Joins the diamond to its rebuilt record, so Rollback can remove it like one planted in
        // this session.
        model.diamondHistory[static_cast<size_t>(p.record)].diamonds.push_back(id);
    }
}

// Recolours the cells of the current step only and leaves the other steps' paint alone.
void LevelGameBoard::UpdateMainTexColor(const Color& color) {
    for (size_t i = 0; i < model.painted.size(); ++i)
        if (model.colorIndex[i] == model.progress)
            model.painted[i] = ToRgba(color);
    UploadMain();
}

LevelGameBoard* BuildLevelGameBoard(GameObject* owner, Game* game) {
    if (!owner)
        return nullptr;
    auto* board = owner->AddComponent<LevelGameBoard>();
    board->material = glint::Material::Create("level_board");
    Transform* root = game ? game->boardTransform() : nullptr;
    // The background hangs beside the board root and not under it, so tilting or zooming the root
    // does not carry it along.
    GameObject* world = root && root->parent() ? root->parent()->gameObject() : owner;
    GameObject* bg = GameObject::Create("LevelBackground", world, false);
    // Slightly below the board plane, so the board covers it where they overlap.
    bg->transform().localPosition = {0, -0.05f, 0};
    bg->transform().localScale = {3.f, 1.f, 3.f};
    bg->AddComponent<glint::MeshFilter>()->sharedMesh = DiamondBoard::BoardPlaneMesh();
    board->bgRenderer = bg->AddComponent<glint::MeshRenderer>();
    board->bgRenderer->SetSharedMaterial(glint::Material::Create("level_background"));
    GameObject* audio = GameObject::Create("LevelClickAudios", owner);
    for (int i = 0; i < CLICK_SOUNDS; ++i) {
        auto* source = GameObject::Create(fmt::format("click{}", i), audio)->AddComponent<glint::AudioSource>();
        const std::string path = fmt::format("{}/sounds/level/click{}.wav", GLINT_ASSETS_DIR, i);
        source->clip = glint::AudioClip::FromFile(path);
        // Silent when there is no audio device, where a missing clip is to be expected.
        if (!source->clip && glint::Audio::available())
            glint::Log::WarningF("level click sound {} not loaded", path);
    }
    board->levelClickAudios = audio;
    // On an active object creation ran before the sounds were there; else it runs at activation.
    if (owner->activeInHierarchy())
        board->OnCreated();
    return board;
}

}  // namespace glintwork
