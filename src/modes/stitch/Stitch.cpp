// The cross-stitch board component: StitchBoard's state in textures and material properties.
#include "modes/stitch/Stitch.h"

#include "modes/stitch/StitchGlyphs.h"

#include "modes/diamond/Game.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>

namespace glintwork {

namespace {

// Shows a StitchBoard through textures and material properties, and turns world points into cells.
// Init checks its input, sets up board_ and builds the index and mask textures from its bytes,
// while the caller's state texture is taken over. After that, taps and frame ticks go into board_,
// which reports back through the private Sink methods; these refresh the textures, set the
// animation value or pass the news to the two listeners. Dispose gives up the textures and closes
// the board, and the object's own destruction only frees the textures.
std::shared_ptr<glint::Texture2D> NewAlpha8(int w, int h, const char* name) {
    auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false, true);
    t->name = name;
    t->SetFilterMode(glint::FilterMode::Point);
    t->SetWrapMode(glint::TextureWrapMode::Clamp);
    return t;
}

void CopyInto(glint::Texture2D* t, const std::vector<uint8_t>& bytes) {
    // OnDestroyed leaves its pointers set, so a texture may be destroyed and yet not null.
    if (!t || t->destroyed())
        return;
    auto raw = t->rawTextureData();
    // A size mismatch copies nothing, as a longer source would run past the end of the texture's
    // data.
    if (raw.size() != bytes.size())
        return;
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    t->Apply(false);
}

}  // namespace

uint32_t Stitch::Packed(glint::Color c) {
    const glint::Color32 b = glint::Color32::From(c);
    // Red is the lowest byte: (1, 2, 3, 255) gives 0xFF030201. Each byte is widened before the
    // shift, since alpha moved up by 24 would not fit a signed int. Colours that round to the same
    // four bytes share one key.
    return uint32_t(b.r) | uint32_t(b.g) << 8 | uint32_t(b.b) << 16 | uint32_t(b.a) << 24;
}

void Stitch::OnCreated() {
    TakeParts();
}

void Stitch::TakeParts() {
    // Fills only empty fields, so parts assigned by the builder stay. Init calls it again for
    // components that were added after creation.
    if (!spriteRenderer)
        spriteRenderer = GetComponent<glint::SpriteRenderer>();
    if (!boxCollider2D)
        boxCollider2D = GetComponent<glint::BoxCollider2D>();
    if (!material && spriteRenderer)
        material = spriteRenderer->sharedMaterial;
}

glint::Material* Stitch::Mat() const {
    // The renderer's current material wins, so the properties go to the one being drawn. The
    // result can be null, and callers check for that.
    if (spriteRenderer && spriteRenderer->sharedMaterial)
        return spriteRenderer->sharedMaterial.get();
    return material.get();
}

// ---- set-up ----------------------------------------------------------------------------------------

void Stitch::Init(std::shared_ptr<glint::Texture2D> mainTexture, std::shared_ptr<glint::Texture2D> previewTexture,
                  bool isComplete, std::shared_ptr<glint::Texture2D> stateTex, OnProgressChangeListener* listener,
                  OnBusyChangeListener* listener2) {
    if (!mainTexture || mainTexture->width() <= 0 || mainTexture->height() <= 0)
        throw std::invalid_argument("stitch: no picture texture");
    const int w = mainTexture->width(), h = mainTexture->height();
    // The state holds one byte per cell, so a picture of 64 by 48 needs a texture of the same
    // shape with 3072 bytes.
    if (!stateTex || stateTex->width() != w || stateTex->height() != h ||
        stateTex->format() != glint::TextureFormat::Alpha8)
        throw std::invalid_argument("stitch: the state texture is not an Alpha8 texture of the picture's size");
    const std::vector<glint::Color32> pixels = mainTexture->GetPixels32();
    const auto raw = stateTex->GetRawTextureData();
    // The rules work on their own copy of the bytes; the texture is only a picture of them,
    // refreshed by OnStateChanged.
    std::vector<uint8_t> state(raw.begin(), raw.end());

    TakeParts();
    progressChangeListener = listener;
    busyChangeListener = listener2;
    // Throws before anything below changed.
    board_.Init(pixels, w, h, isComplete, std::move(state), this);

    width = w;
    height = h;
    if (spriteRenderer)
        spriteRenderer->sprite = glint::Sprite::FromTexture(mainTexture);
    // A picture of 64 by 48 measures 0.64 by 0.48 world units, with half sizes of 0.32 and 0.24.
    const glint::Vector2 worldSize{float(w) / PIXELS_PER_UNIT, float(h) / PIXELS_PER_UNIT};
    if (boxCollider2D)
        boxCollider2D->size = worldSize;
    halfWorldSize = worldSize * 0.5f;

    // A board opened again without Dispose drops the textures of the last picture.
    for (auto* t : {&indexTexture, &animateMaskTexture})
        if (*t)
            (*t)->Destroy();
    // The caller may pass in the very texture already held, and that one must survive.
    if (stateTexture && stateTexture != stateTex)
        stateTexture->Destroy();
    indexTexture = NewAlpha8(w, h, "StitchIndex");
    animateMaskTexture = NewAlpha8(w, h, "StitchAnimateMask");
    CopyInto(animateMaskTexture.get(), board_.maskBytes());
    stateTexture = std::move(stateTex);

    colorList.clear();
    counts.clear();
    // Keeps the order of the board's own list, so a colour index from board_ can be used directly
    // on colorList.
    for (size_t i = 0; i < board_.colorList().size(); ++i) {
        const glint::Color c = board_.colorList()[i].ToColor();
        colorList.push_back(c);
        counts[Packed(c)] = board_.Count(int(i));
    }
    indexColors.resize(board_.indexBytes().size());
    for (size_t i = 0; i < indexColors.size(); ++i)
        indexColors[i] = glint::Color32(0, 0, 0, board_.indexBytes()[i]);
    CopyInto(indexTexture.get(), board_.indexBytes());

    if (glint::Material* m = Mat()) {
        m->SetTexture(INDEX_TEX, indexTexture);
        m->SetTexture(STATE_TEX, stateTexture);
        // Without a separate preview the picture itself takes its place.
        m->SetTexture(PREVIEW_TEXTURE, previewTexture ? previewTexture : mainTexture);
        m->SetTexture(ANIMATE_MASK, animateMaskTexture);
        m->SetFloat(ANIMATE_PROGRESS, 1.f);
        // A complete picture highlights nothing.
        m->SetFloat(HIGHLIGHT_INDEX, isComplete ? float(BASE_INDEX - 1) : board_.HighlightValue());
    }
}

void Stitch::Dispose() {
    // The pointers are emptied before the board is disposed, so a state or mask report sent while
    // it closes finds no texture and is dropped.
    for (auto* t : {&stateTexture, &indexTexture, &animateMaskTexture}) {
        if (*t)
            (*t)->Destroy();
        t->reset();
    }
    // Ends a running bomb while the busy listener is still told.
    board_.Dispose();
    indexColors.clear();
    progressChangeListener = nullptr;
    colorList.clear();
    counts.clear();
    if (glint::Material* m = Mat()) {
        // The material outlives the picture, so it must let go of the textures destroyed above.
        m->SetTexture(INDEX_TEX, nullptr);
        m->SetTexture(STATE_TEX, nullptr);
        m->SetTexture(PREVIEW_TEXTURE, nullptr);
        m->SetTexture(ANIMATE_MASK, nullptr);
    }
    if (gameObject())
        gameObject()->SetActive(false);
}

void Stitch::OnDestroyed() {
    for (auto* t : {&stateTexture, &indexTexture, &animateMaskTexture})
        if (*t)
            (*t)->Destroy();
}

// ---- play ------------------------------------------------------------------------------------------

bool Stitch::Tap(glint::Vector2 worldPos) {
    // The busy test sits here and not in Fill below, so a direct call to Fill relies on whatever
    // board_ itself checks.
    if (board_.IsBusy())
        return false;
    const glint::Vector2Int cell = WorldToGridPosition(worldPos);
    return Fill(cell.x, cell.y);
}

glint::Vector2Int Stitch::WorldToGridPosition(glint::Vector2 worldPos) const {
    // Only half sizes and cell counts are passed, not the object's position, so the result holds
    // only while the board is centred on the world origin.
    return {StitchBoard::GridCoord(worldPos.x, halfWorldSize.x, width),
            StitchBoard::GridCoord(worldPos.y, halfWorldSize.y, height)};
}

bool Stitch::HitTest(glint::Vector2 worldPos) const {
    if (boxCollider2D && boxCollider2D->gameObject() && boxCollider2D->gameObject()->activeInHierarchy())
        return boxCollider2D->OverlapPoint(worldPos);
    // Used when there is no active collider. The width test matters before Init: the half sizes
    // are zero then, and the point (0, 0) would otherwise count as a hit.
    return std::abs(worldPos.x) <= halfWorldSize.x && std::abs(worldPos.y) <= halfWorldSize.y && width > 0;
}

bool Stitch::Fill(int x, int y) {
    // There is no state texture before Init or after Dispose, so a fill is refused then.
    if (!stateTexture)
        return false;
    return board_.Fill(x, y);
}

void Stitch::UseBomb() {
    board_.UseBomb();
}

void Stitch::CancelBomb() {
    board_.CancelBomb();
}

void Stitch::SetBusy(bool b) {
    board_.SetBusy(b);
}

void Stitch::OnFrame() {
    glint::Engine* e = glint::Engine::Current();
    // Without a running engine the board still gets its tick, with a time step of zero.
    board_.OnFrame(e ? e->time().deltaTime : 0.f);
}

// ---- colours ---------------------------------------------------------------------------------------

void Stitch::SetHighlightColor(glint::Color color) {
    // The colour is looked up by its 8-bit form, so small float differences that round away still
    // find it. The material is then set here, since no Sink method reports a highlight change.
    board_.SetHighlightIndex(board_.IndexOf(glint::Color32::From(color)));
    if (glint::Material* m = Mat())
        m->SetFloat(HIGHLIGHT_INDEX, board_.HighlightValue());
}

glint::Color Stitch::GetHighlightColor() const {
    const int i = board_.highlightIndex();
    // The upper bound also covers an index that no longer fits because Dispose has emptied
    // colorList.
    return i >= 0 && i < int(colorList.size()) ? colorList[size_t(i)] : glint::Color(0, 0, 0, 0);
}

float Stitch::GetProgress(glint::Color color) const {
    return board_.GetProgress(board_.IndexOf(glint::Color32::From(color)));
}

std::string Stitch::GetLabel(glint::Color color) const {
    return StitchBoard::Label(board_.IndexOf(glint::Color32::From(color)));
}

void Stitch::SetPreviewAlpha(float alpha) {
    if (glint::Material* m = Mat())
        m->SetFloat(PREVIEW_ALPHA, alpha);
}

// ---- screen ----------------------------------------------------------------------------------------

namespace {

// The board's world rectangle: the sprite's bounds, or the grid around the origin.
void WorldCorners(const Stitch& s, glint::Vector3& lo, glint::Vector3& hi) {
    if (s.spriteRenderer && s.spriteRenderer->sprite) {
        const glint::Bounds b = s.spriteRenderer->worldBounds();
        lo = b.center - b.extents;
        hi = b.center + b.extents;
        return;
    }
    lo = {-s.halfWorldSize.x, -s.halfWorldSize.y, 0.f};
    hi = {s.halfWorldSize.x, s.halfWorldSize.y, 0.f};
}

}  // namespace

glint::Vector2 Stitch::GetScreenPosition(float x, float y) const {
    return GetScreenPosition(glint::Camera::main(), x, y);
}

glint::Vector2 Stitch::GetScreenPosition(glint::Camera* cam, float x, float y) const {
    // Also keeps the divisions by width and height below from dividing by zero.
    if (!cam || width <= 0 || height <= 0)
        return {0.f, 0.f};
    glint::Vector3 lo, hi;
    WorldCorners(*this, lo, hi);
    const glint::Vector3 a = cam->WorldToViewportPoint(lo), b = cam->WorldToViewportPoint(hi);
    // The fraction is clamped, so coordinates beyond the grid land on its edge. With corners at
    // viewport x 0.2 and 0.8 and a width of 60, x = 15 gives 0.25 and so 0.35. Blending between
    // two corners relies on the board not being rotated.
    const float tx = std::clamp(x / float(width), 0.f, 1.f), ty = std::clamp(y / float(height), 0.f, 1.f);
    const glint::Vector3 v{a.x + (b.x - a.x) * tx, a.y + (b.y - a.y) * ty, a.z};
    const glint::Vector3 s = cam->ViewportToScreenPoint(v);
    return {s.x, s.y};
}

std::vector<glint::Color> Stitch::GetVisibleColors(glint::Camera* cam, glint::RectTransform* uiOverlay) const {
    std::vector<glint::Color> out;
    if (!cam || !board_.inited())
        return out;
    glint::Vector3 lo, hi;
    WorldCorners(*this, lo, hi);
    const glint::Vector3 a = cam->WorldToViewportPoint(lo), b = cam->WorldToViewportPoint(hi);
    float barTop = 0.f;
    if (uiOverlay) {
        // The overlay's world corner is used as a screen point, which holds for a canvas whose
        // world units are screen pixels. Without an overlay the limit stays 0, the bottom of the
        // viewport.
        const glint::Vector3 topRight = uiOverlay->GetWorldCorners()[2];
        barTop = cam->ScreenToViewportPoint({topRight.x, topRight.y, 0.f}).y;
    }
    for (int i : board_.VisibleColors({a.x, a.y}, {b.x, b.y}, barTop))
        out.push_back(colorList[size_t(i)]);
    return out;
}

// ---- what the rules report -------------------------------------------------------------------------

void Stitch::OnStateChanged() {
    // Copies the whole state each time, not just the changed cell.
    CopyInto(stateTexture.get(), board_.stateBytes());
}

void Stitch::OnMaskChanged() {
    CopyInto(animateMaskTexture.get(), board_.maskBytes());
}

void Stitch::OnVibrate() {
    Game::Vibrate();
}

void Stitch::OnAnimateProgress(float value) {
    if (glint::Material* m = Mat())
        m->SetFloat(ANIMATE_PROGRESS, value);
}

void Stitch::OnBusyChange(bool busy) {
    // Init accepts a null listener, and the board then runs without anyone being told.
    if (busyChangeListener)
        busyChangeListener->OnBusyChange(busy);
}

void Stitch::OnProgressChange(float currentProgress, float totalProgress, bool batchChange) {
    if (progressChangeListener)
        progressChangeListener->OnProgressChange(currentProgress, totalProgress, batchChange);
}

// ---- the scene object ------------------------------------------------------------------------------

std::shared_ptr<glint::Material> LoadStitchBoardMaterial() {
    auto m = glint::Material::Create("stitch_board");
    // The builder carries on with a null material; Mat then returns null and the property writes
    // are skipped.
    if (!m) {
        glint::Log::Error("stitch: the board shader is missing");
        return nullptr;
    }
    m->name = "StitchBoard";
    // The atlas does not depend on the picture, so it is set once here, and Dispose leaves it in
    // place.
    m->SetTexture(Stitch::GLYPH_TEX, StitchGlyphs::Atlas());
    return m;
}

Stitch* BuildStitchBoard(glint::GameObject* parent) {
    glint::GameObject* go = glint::GameObject::Create("Stitch", parent, false);
    auto* renderer = go->AddComponent<glint::SpriteRenderer>();
    renderer->sharedMaterial = LoadStitchBoardMaterial();
    auto* collider = go->AddComponent<glint::BoxCollider2D>();
    auto* stitch = go->AddComponent<Stitch>();
    // Assigned directly, so the component has its parts and material even before TakeParts has
    // run.
    stitch->spriteRenderer = renderer;
    stitch->boxCollider2D = collider;
    stitch->material = renderer->sharedMaterial;
    return stitch;
}

}  // namespace glintwork
