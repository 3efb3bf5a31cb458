/*
 * Serves hex-map thumbnails by picture name, loading a chapter's atlas when a name is first
 * missed. LoadSprite looks in the cache, then either waits for a load under way or runs LoadAtlas,
 * and looks in the cache again. LoadAtlas fills the cache through PutInCache before its loading
 * flag drops, so a waiter that sees the flag down can search at once. The flags are static, while
 * each manager has its own cache. The coroutines can outlive the component, so they hold a Ref and
 * test it before touching the cache after a wait.
 */
#include "modes/drawpuzzle/HexResourceManager.h"

#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"

#include <cmath>
#include <string_view>

namespace glintwork {

namespace {

constexpr std::string_view CLONE_SUFFIX = "(Clone)";

// Searches again from the start after each removal, so repeated suffixes go too:
// "cat(Clone)(Clone)" becomes "cat". The cache keys then match the plain picture names that
// LoadSprite is asked for.
std::string WithoutClone(std::string name) {
    for (size_t at = name.find(CLONE_SUFFIX); at != std::string::npos; at = name.find(CLONE_SUFFIX))
        name.erase(at, CLONE_SUFFIX.size());
    return name;
}

// Clears a chapter's loading flag however its load ends, so waiters never wait for ever.
struct LoadFlag {
    int index;
    explicit LoadFlag(int i) : index(i) { HexResourceManager::AtlasLoadState()[index] = true; }
    ~LoadFlag() { HexResourceManager::AtlasLoadState()[index] = false; }
    // A copy's destructor would lower the flag while the load is still running.
    LoadFlag(const LoadFlag&) = delete;
    LoadFlag& operator=(const LoadFlag&) = delete;
};

}  // namespace

std::map<int, bool>& HexResourceManager::AtlasLoadState() {
    static std::map<int, bool> state = {{0, false}, {1, false}, {2, false}, {3, false}};
    return state;
}

std::vector<std::string> HexResourceManager::DefaultAtlasRefs() {
    return {"Assets/ui/hexmap/thumbs_p1.png", "Assets/ui/hexmap/thumbs_p2.png"};
}

void HexResourceManager::OnCreated() {
    instance = this;
    GameNeighbours::prices.Set(this);
    if (!loader)
        loader = [](const std::string& address) { return glint::AssetLoader::Main().LoadSpriteAtlas(address); };
    // The first chapter's thumbnails are wanted first; a failure only logs here, each later
    // request tries again.
    [](glint::Task<std::shared_ptr<glint::SpriteAtlas>> t) -> glint::Task<void> {
        // The task is a by-value parameter, so it lives in this coroutine's frame until the load
        // ends. With atlasRefs empty, LoadAtlas(0) throws HexThumbnailError, which also ends here
        // as a warning.
        try {
            co_await t;
        } catch (const std::exception& e) {
            glint::Log::WarningF("hex map: the first chapter's thumbnails could not be loaded: {}", e.what());
        }
    }(LoadAtlas(0))
                                                                  .Forget();
}

void HexResourceManager::OnDestroyed() {
    // A newer manager may have taken over the pointer, which must then stay.
    if (instance == this)
        instance = nullptr;
}

int HexResourceManager::ConsumeCoin(int size) {
    (void)size;
    return 0;
}

int HexResourceManager::GetConsumeCoin(int size) const {
    return ConsumeCoin(size);
}

glint::Task<std::shared_ptr<glint::SpriteAtlas>> HexResourceManager::LoadAtlas(int index) {
    if (index < 0 || index >= static_cast<int>(atlasRefs.size()))
        throw HexThumbnailError("no thumbnail atlas for chapter " + std::to_string(index));
    glint::Ref<HexResourceManager> self(this);
    // The loader and the address are copied before the wait because the component and its fields
    // may be gone when the coroutine resumes.
    auto load = loader;
    const std::string address = atlasRefs[size_t(index)];
    // Raised after the range check, so a bad index never marks a chapter as loading. As a local it
    // drops when the coroutine ends, after PutInCache.
    LoadFlag flag(index);
    std::shared_ptr<glint::SpriteAtlas> atlas = co_await load(address);
    if (!atlas)
        throw HexThumbnailError("thumbnail atlas " + address + " is empty");
    // With the manager gone the caller still gets the atlas, but nothing is cached.
    if (self)
        self->PutInCache(*atlas);
    co_return atlas;
}

void HexResourceManager::PutInCache(const glint::SpriteAtlas& atlas) {
    // Pixel art: the thumbnails stay crisp when drawn larger than their pixels.
    if (atlas.texture())
        atlas.texture()->SetFilterMode(glint::FilterMode::Point);
    for (const auto& sprite : atlas.GetSprites())
        if (sprite)
            cache[WithoutClone(sprite->name)] = sprite;
}

glint::Task<std::shared_ptr<glint::Sprite>> HexResourceManager::LoadSprite(const Pic& pic) {
    return LoadSprite(pic.NameText(), pic.GetChapter());
}

glint::Task<std::shared_ptr<glint::Sprite>> HexResourceManager::LoadSprite(std::string name, int chapter) {
    // The chapter is no part of the key: pictures of the same name in two chapters share one
    // entry, the one cached last.
    if (auto it = cache.find(name); it != cache.end())
        co_return it->second;
    glint::Ref<HexResourceManager> self(this);
    // An unknown chapter gets a false entry here and goes on to LoadAtlas, whose range check
    // throws.
    if (AtlasLoadState()[chapter]) {
        while (AtlasLoadState()[chapter])
            co_await glint::Tasks::NextFrame();
    } else {
        co_await LoadAtlas(chapter);
    }
    // The wait may have outlasted the manager, and its cache with it.
    if (!self)
        throw glint::OperationCanceledException();
    auto it = self->cache.find(name);
    if (it == self->cache.end())
        throw HexThumbnailError("no thumbnail " + name + " in the atlas of chapter " + std::to_string(chapter));
    co_return it->second;
}

glint::Task<std::shared_ptr<glint::Texture2D>> HexResourceManager::LoadTexture(const Pic& pic, bool apply) {
    std::shared_ptr<glint::Sprite> sprite = co_await LoadSprite(pic);
    co_return ConvertToTexture2D(*sprite, apply);
}

std::shared_ptr<glint::Texture2D> HexResourceManager::ConvertToTexture2D(const glint::Sprite& sprite, bool apply) {
    const auto& source = sprite.texture();
    if (!source)
        return nullptr;
    const glint::Rect r = sprite.rect();
    // The casts drop fractions, so a rectangle starting at 12.7 is read from pixel 12.
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    tex->SetFilterMode(glint::FilterMode::Point);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    tex->name = sprite.name;
    tex->SetPixels(source->GetPixels(x, y, w, h));
    if (apply)
        tex->Apply();
    return tex;
}

}  // namespace glintwork
