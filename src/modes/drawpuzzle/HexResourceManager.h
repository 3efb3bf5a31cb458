#pragma once
// The hex map's thumbnails and prices. One sprite atlas per chapter holds a thumbnail per
// picture, named after the picture; the first request of a chapter loads its atlas, later ones
// of that chapter wait for that load instead of starting another. The loaded sprites are kept
// by picture name for the rest of the run.
//
// It is also the draw-puzzle price list the diamond mode's new-style part rewards are derived
// from (GameNeighbours::prices), registered while it lives: every picture costs 0.
//
//   auto* res = object->AddComponent<HexResourceManager>();
//   res->atlasRefs = {"Assets/ui/hexmap/thumbs_p1.png", ...};   // before creation
//   std::shared_ptr<glint::Sprite> s = co_await res->LoadSprite(*pic);

#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glint {
class Sprite;
class SpriteAtlas;
class Texture2D;
}  // namespace glint

namespace glintwork {

class Pic;

// A thumbnail the chapter's atlas does not hold, or a chapter without an atlas.
class HexThumbnailError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HexResourceManager : public glint::Component, public IDrawPuzzlePrices {
public:
    static inline HexResourceManager* instance = nullptr;

    // The address of each chapter's atlas, by chapter index.
    std::vector<std::string> atlasRefs;
    // Thumbnails by picture name.
    std::map<std::string, std::shared_ptr<glint::Sprite>> cache;
    // How an atlas address is loaded: the asset loader unless replaced (tests).
    std::function<glint::Task<std::shared_ptr<glint::SpriteAtlas>>(const std::string& address)> loader;

    // Per chapter, true while that chapter's atlas is loading. Shared by every manager of the run.
    static std::map<int, bool>& AtlasLoadState();

    // The atlas addresses the content tool writes, one per chapter.
    static std::vector<std::string> DefaultAtlasRefs();

    void OnCreated() override;
    void OnDestroyed() override;

    glint::Task<std::shared_ptr<glint::SpriteAtlas>> LoadAtlas(int index);
    void PutInCache(const glint::SpriteAtlas& atlas);
    // Fails with HexThumbnailError when the chapter's atlas has no sprite of that name, and with
    // the loader's error when the atlas cannot be loaded.
    glint::Task<std::shared_ptr<glint::Sprite>> LoadSprite(const Pic& pic);
    glint::Task<std::shared_ptr<glint::Sprite>> LoadSprite(std::string name, int chapter);
    glint::Task<std::shared_ptr<glint::Texture2D>> LoadTexture(const Pic& pic, bool apply);
    // A new point-filtered, clamped texture of the sprite's rectangle (the caller owns it);
    // uploaded only when apply. Null for a sprite without a texture.
    static std::shared_ptr<glint::Texture2D> ConvertToTexture2D(const glint::Sprite& sprite, bool apply);

    // The map's price of a picture of this width: every draw puzzle is free.
    int GetConsumeCoin(int size) const override;
    // The same without a manager.
    static int ConsumeCoin(int size);
};

}  // namespace glintwork
