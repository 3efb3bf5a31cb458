/*
 * Binds a picture record to a recycled list cell. Bind stores its arguments, waits for LoadThumb,
 * checks that the cell still wants this result, lets ChooseMaterial pick how the picture is drawn,
 * and only then replaces what is shown and frees the textures of the previous bind. A bind before
 * creation is kept and replayed by OnCreated, and OnEnabled binds again if the record has changed
 * meanwhile. OnClick acts on the record last shown.
 */
#include "shell/CellImage.h"

#include "core/AssetLoadManager.h"
#include "core/DevSwitch.h"
#include "core/UtilsTexture.h"
#include "core/UtilsUi.h"
#include "data/Pic.h"
#include "shell/CellMaterials.h"
#include "shell/CellNeighbours.h"

#include "engine/core/Log.h"
#include "engine/storage/AssetLoader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <stdexcept>
#include <utility>

namespace glintwork {

using glint::Task;
using glint::Texture2D;

namespace {

Task<std::vector<uint8_t>> DefaultPreviewBytes(const std::string& address) {
    auto& loader = glint::AssetLoader::Main();
    // Copied before the first wait: the coroutine holds address only by reference, and the
    // caller's string may be gone when it resumes.
    std::string key = address;
    auto asset = co_await loader.LoadText(key);
    if (!asset)
        throw std::runtime_error("no preview at " + key);
    // The bytes are copied out before the asset goes back to the loader.
    std::vector<uint8_t> bytes = asset->bytes();
    loader.Release(asset);
    co_return bytes;
}

using Utils::SetActive;

glint::GameObject* ParentOf(glint::Component* c) {
    return c ? c->gameObject()->parent() : nullptr;
}

}  // namespace

void CellImage::OnCreated() {
    // Must be set before the replay below, or Bind would only put the arguments aside again.
    isAwaked = true;
    isPickMode = toggle != nullptr;
    if (bindOnAwake) {
        bindOnAwake = false;
        Bind(pic, index, showNewBadge_, gallery_).Forget();
    }
}

void CellImage::OnEnabled() {
    if (skipRebind || !pic || !pic->IsValid())
        return;
    // The record changed while the cell was off, for instance through play, so the thumbnail shown
    // is out of date.
    if (pic->UpdatedAt() != lastUpdated) {
        Log("rebind " + pic->NameText());
        Rebind().Forget();
    }
}

void CellImage::OnDestroyed() {
    // Makes the serial check fail for a bind still loading.
    ++bindSerial_;
    ReleaseOwned();
}

Task<void> CellImage::Rebind() {
    // The cell may be destroyed during the frame waited for, so it is checked through the Ref
    // before any member is read.
    glint::Ref<CellImage> self(this);
    co_await glint::Tasks::NextFrame();
    if (!self || !pic)
        co_return;
    co_await Bind(pic, index, showNewBadge_, gallery_);
}

Task<void> CellImage::Bind(std::shared_ptr<Pic> p, int idx, bool showNewBadge, bool gallery) {
    index = idx;
    showNewBadge_ = showNewBadge;
    gallery_ = gallery;
    // Not created yet: the parts and isPickMode are not settled, so only the arguments are kept
    // for OnCreated.
    if (!isAwaked) {
        pic = std::move(p);
        bindOnAwake = true;
        co_return;
    }
    if (!p || !p->IsValid())
        co_return;
    const int ticket = idx;
    // The index alone does not tell two binds of one position apart. If index 5 is bound twice,
    // both tickets are 5 but the serials are 1 and 2, and only the bind with serial 2 may go on.
    const uint64_t serial = ++bindSerial_;
    const std::string name = p->NameText();
    glint::Ref<CellImage> self(this);

    Thumb thumb = co_await LoadThumb(p);
    // Comes before every use of a member: after the wait the cell itself may be gone.
    if (!self)
        co_return;
    if (index != ticket || serial != bindSerial_) {
        glint::Log::Info("CellImage skip " + name + " because idx change");
        co_return;
    }
    if (!image) {
        glint::Log::Info("CellImage skip " + name + " image null");
        co_return;
    }
    // The record was deleted while its thumbnail loaded: nothing of it is left to show.
    if (!p->IsValid()) {
        glint::Log::Info("CellImage skip " + name + " because it was deleted");
        co_return;
    }

    // Collects what this bind creates. The old textures stay in ownedTextures_ until the image no
    // longer uses them.
    std::vector<std::shared_ptr<Texture2D>> made;
    if (thumb.decodedPreview)
        made.push_back(thumb.texture);
    std::shared_ptr<glint::Material> copy;
    if (!isPickMode)
        ChooseMaterial(*p, thumb, made, copy);

    // Set only now, so a bind that fails or is overtaken leaves the record matching the picture on
    // screen, and a tap opens what the user sees.
    pic = p;
    lastUpdated = p->UpdatedAt();
    image->SetSprite(thumb.atlasSprite ? thumb.atlasSprite : Utils::ToSprite(thumb.texture));
    if (!isPickMode)
        image->material = copy ? copy : image->material;
    // Must follow the new sprite and material: freeing earlier would leave the image drawing a
    // destroyed texture.
    ReleaseOwned();
    ownedTextures_ = std::move(made);
    ownedMaterial_ = std::move(copy);

    UpdateBadgeVisible();
    const bool snapshot = p->HasSnapshot();
    const bool album = p->IsThemeAlbum();
    // Positions 0, 1 and 2 show "New" whatever the record says; a snapshot or an album hides it in
    // any position.
    SetActive(newBadge, (showNewBadge || p->IsNew() || idx <= 2) && !snapshot && !album);
    SetActive(doneBadge, p->IsComplete());
    if (bottomLabel) {
        bottomLabel->SetText(std::to_string(p->Width()) + "x" + std::to_string(p->Height()));
        SetActive(ParentOf(bottomLabel), !snapshot);
    }
    if (sizeImage) {
        const int w = p->Width();
        // By width alone: up to 40 is small, 41 to 69 medium, 70 and more large.
        sizeImage->SetSprite(sizeSprites[w > 69 ? 2 : w > 40 ? 1 : 0]);
    }
    PostBind(p, idx, showNewBadge, gallery);
}

// Picks the image source in a fixed order: the file of a custom picture, then a preview (from the
// shared atlas, else decoded from bytes), then the addressable image. A picture with a snapshot
// skips its preview. Throws when preview bytes cannot be read, which ends the bind before anything
// shown has changed.
Task<CellImage::Thumb> CellImage::LoadThumb(std::shared_ptr<Pic> p) {
    Thumb t;
    if (p->IsCustom()) {
        std::string uri = "file://" + p->ImageUri2();
        t.texture = co_await AssetLoadManager::LoadTextureFromFile(uri);
        co_return t;
    }
    if (p->HasPreview() && !p->HasSnapshot()) {
        t.previewUsed = true;
        if (auto* pages = CellNeighbours::pages.Get())
            t.atlasSprite = pages->GetPreviewSprite(p->NameText());
        if (t.atlasSprite) {
            t.texture = t.atlasSprite->texture();
            co_return t;
        }
        std::string address = p->PreviewImageUri();
        // A copy, so the function stays alive during the wait even if previewBytesSource is
        // replaced.
        auto source = previewBytesSource ? previewBytesSource : DefaultPreviewBytes;
        std::vector<uint8_t> bytes = co_await source(address);
        auto tex = Texture2D::Create(PREVIEW_SIZE, PREVIEW_SIZE, glint::TextureFormat::RGBA32, false);
        std::string error;
        if (!tex->LoadImage(bytes.data(), bytes.size(), &error))
            throw std::runtime_error("preview " + address + " cannot be read: " + error);
        tex->SetFilterMode(glint::FilterMode::Point);
        tex->SetWrapMode(glint::TextureWrapMode::Clamp);
        tex->Apply(false);
        t.texture = std::move(tex);
        // Tells Bind that the cell owns this texture and has to destroy it; textures from the
        // atlas or AssetLoadManager are not marked.
        t.decodedPreview = true;
        co_return t;
    }
    std::string address = p->IsThemeAlbum() ? p->ThemeImageUri() : p->ImageUriText();
    t.texture = co_await AssetLoadManager::LoadTextureAddressable(address);
    co_return t;
}

// Goes from the most specific case to the least: preview, finished or album, saved progress, never
// started. Shared materials are set on the image directly; a material of the cell's own is
// returned in copy, and its state texture in made, for Bind to take over.
void CellImage::ChooseMaterial(const Pic& p, const Thumb& thumb, std::vector<std::shared_ptr<Texture2D>>& made,
                               std::shared_ptr<glint::Material>& copy) {
    CellMaterials& m = CellMaterials::Shared();
    const bool stitch = p.IsStitch();
    const auto& base = stitch ? m.fitAspectRoundStitchMaterial : m.fitAspectRoundMaterial;
    auto use = [&](const std::shared_ptr<glint::Material>& shared) { image->material = shared; };

    if (thumb.previewUsed) {
        if (thumb.atlasSprite && thumb.atlasSprite->texture() && m.fitAspectRoundNoStyleMaterial) {
            glint::Vector4 uv = thumb.atlasSprite->uvRect();
            copy = std::make_shared<glint::Material>(*m.fitAspectRoundNoStyleMaterial);
            // The atlas rectangle comes as two corners and the shader gets a corner and a size:
            // (0.25, 0.5, 0.5, 0.75) becomes (0.25, 0.5, 0.25, 0.25). It differs per picture, so
            // it goes into a copy; in the shared material it would change every cell using it.
            copy->SetVector("AtlasPosition", {uv.x, uv.y, uv.z - uv.x, uv.w - uv.y});
        } else {
            use(m.fitAspectRoundNoStyleMaterial);
        }
        return;
    }
    if (p.IsThemeAlbum() || p.IsComplete()) {
        use(stitch ? m.fitAspectRoundStitchMaterial : m.fitAspectRoundCompleteMaterial);
        return;
    }
    if (const auto& bytes = p.IndexBytes()) {
        // Sides are kept at 1 or more, so a record without a size still gives a valid texture.
        auto state = Texture2D::Create(std::max(1, p.Width()), std::max(1, p.Height()), glint::TextureFormat::Alpha8,
                                       false, true);
        std::string error;
        if (base && state->LoadImage(bytes->data(), bytes->size(), &error)) {
            state->SetFilterMode(glint::FilterMode::Point);
            state->SetWrapMode(glint::TextureWrapMode::Clamp);
            state->Apply(false);
            copy = std::make_shared<glint::Material>(*base);
            copy->SetTexture("StateTex", state);
            made.push_back(std::move(state));
            return;
        }
        // Saved progress that cannot be read shows as not started; the record keeps it as it is.
        glint::Log::WarningF("CellImage {}: the saved state cannot be read: {}", p.NameText(), error);
        // Not yet in made, so nobody else would free it. The code then falls through to the choice
        // for pictures without progress.
        state->Destroy();
    }
    const bool albumPreview = p.IsThemePic() && p.HasPreview();
    if (!albumPreview) {
        use(grayRoundType == GrayTypeHome   ? m.grayRoundHomeMaterial
            : grayRoundType == GrayTypeMore ? m.grayRoundMoreMaterial
                                            : m.grayRoundMaterial);
        return;
    }
    use(base);
}

// Destroys only textures made by this cell's binds; those of the atlas or the asset manager never
// enter ownedTextures_, as other cells may be using them.
void CellImage::ReleaseOwned() {
    for (auto& t : ownedTextures_)
        if (t)
            t->Destroy();
    ownedTextures_.clear();
    ownedMaterial_.reset();
}

void CellImage::PostBind(const std::shared_ptr<Pic>&, int, bool, bool) {}

void CellImage::OnClick() {
    if (isPickMode)
        return;
    // Swallows exactly one tap, then clears itself.
    if (skipClickActionOnce) {
        skipClickActionOnce = false;
        return;
    }
    CancelPending();
    if (!pic || !pic->IsValid())
        return;
    auto* pages = CellNeighbours::pages.Get();
    if (!pages) {
        glint::Log::Warning("CellImage: no page shell to open " + pic->NameText());
        return;
    }
    // Tested first, so an album picture that is free or unlocked by an ad opens at once and skips
    // the buy step.
    if (pic->IsFree() || pic->IsWatchAd())
        pages->ShowGame(pic);
    else if (pic->IsThemePic())
        pages->BuyThemePic(pic);
    else
        pages->ShowUnlock(pic);
}

bool CellImage::IsPic(const Pic& p) const {
    // Compares names, not pointers, so two objects for the same record match.
    return pic && pic->IsValid() && p.IsValid() && pic->NameText() == p.NameText();
}

void CellImage::UpdateBadgeVisible() {
    if (accessBadge)
        SetActive(accessBadge->gameObject(), false);
}

void CellImage::Log(const std::string& msg) const {
    if (DevSwitch::enabled)
        glint::Log::Info("CellImage " + msg);
}

void CellImage::Fit(const Pic& p) {
    if (!image || p.Height() <= 0)
        return;
    // Shrinks the shorter side and keeps the longer at 1: 80x40 gives r = 2 and scale (1, 0.5),
    // 40x80 gives r = 0.5 and scale (0.5, 1).
    const float r = static_cast<float>(p.Width()) / static_cast<float>(p.Height());
    glint::Vector3 s(1.f, 1.f, 1.f);
    if (r > 1.f)
        s = {1.f, 1.f / r, 1.f};
    else if (r < 1.f)
        s = {r, 1.f, 1.f};
    image->transform().localScale = s;
}

}  // namespace glintwork
