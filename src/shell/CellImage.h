#pragma once
// The picture cell of every picture list: loads the thumbnail, shows the saved progress over it
// (filled cells in colour over the picture in light grey), the badges and the size label, and
// decides what a tap does.
//
//   cell->Bind(pic, index, showNewBadge, false).Forget();   // lists start binds, never wait
//
// Binds may overlap while a list recycles its cells: only the newest one started is shown, and
// only while the cell still holds the index it was started for. The cell owns the textures and
// material copies it makes (state textures, decoded previews) and frees them when it shows
// something else and when it is destroyed.

#include "shell/IndexCell.h"

#include "engine/core/Task.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Image;
class Text;
class Toggle;
class GameObject;
}  // namespace glint

namespace glintwork {

class Pic;

class CellImage : public IndexCell {
public:
    static constexpr int GrayTypeHome = 1;
    static constexpr int GrayTypeMore = 2;

    // The bytes of a preview image by address. The default reads the text asset through the
    // asset loader and releases it; tests put their own in.
    static inline std::function<glint::Task<std::vector<uint8_t>>(const std::string& address)> previewBytesSource;
    // Side of a decoded preview texture.
    static constexpr int PREVIEW_SIZE = 256;

    // ---- parts of the cell's design; any may be absent
    glint::Image* image = nullptr;
    glint::GameObject* newBadge = nullptr;
    glint::Image* accessBadge = nullptr;
    glint::Toggle* toggle = nullptr;
    glint::Text* coinText = nullptr;
    glint::GameObject* doneBadge = nullptr;
    glint::Text* bottomLabel = nullptr;
    glint::Image* sizeImage = nullptr;
    // Small, medium, large picture.
    std::array<std::shared_ptr<glint::Sprite>, 3> sizeSprites;

    std::shared_ptr<Pic> pic;
    // The record's UpdatedAt seen by the last completed bind.
    int64_t lastUpdated = 0;
    bool isAwaked = false;
    bool bindOnAwake = false;
    bool skipRebind = false;
    bool isPickMode = false;
    bool skipClickActionOnce = false;
    // Which grey shows a never-started picture: 0 general, GrayTypeHome, GrayTypeMore.
    int grayRoundType = 0;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDestroyed() override;

    glint::Task<void> Bind(std::shared_ptr<Pic> p, int idx, bool showNewBadge, bool gallery);
    virtual void PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery);
    virtual void OnClick();
    // One frame later, Bind again with the stored arguments.
    glint::Task<void> Rebind();

    bool IsPic(const Pic& p) const;
    void SetSkipRebind(bool skip) { skipRebind = skip; }
    void UpdateBadgeVisible();
    // Logged only with the developer switch on.
    void Log(const std::string& msg) const;
    // Scales image to the picture's aspect ratio.
    void Fit(const Pic& p);

    // The textures and material copies this cell made and still holds.
    int OwnedTextureCount() const { return static_cast<int>(ownedTextures_.size()); }
    bool OwnsMaterial() const { return ownedMaterial_ != nullptr; }
    bool showNewBadgeArg() const { return showNewBadge_; }
    bool galleryArg() const { return gallery_; }

protected:
    // A gallery cell stops its long-press timer before a tap acts.
    virtual void CancelPending() {}

    bool showNewBadge_ = false;
    bool gallery_ = false;

private:
    struct Thumb {
        std::shared_ptr<glint::Texture2D> texture;
        std::shared_ptr<glint::Sprite> atlasSprite;
        bool previewUsed = false;
        bool decodedPreview = false;
    };
    glint::Task<Thumb> LoadThumb(std::shared_ptr<Pic> p);
    void ChooseMaterial(const Pic& p, const Thumb& thumb, std::vector<std::shared_ptr<glint::Texture2D>>& made,
                        std::shared_ptr<glint::Material>& copy);
    void ReleaseOwned();

    // Counts binds started, so a later one supersedes an earlier one still loading.
    uint64_t bindSerial_ = 0;
    std::vector<std::shared_ptr<glint::Texture2D>> ownedTextures_;
    std::shared_ptr<glint::Material> ownedMaterial_;
};

}  // namespace glintwork
