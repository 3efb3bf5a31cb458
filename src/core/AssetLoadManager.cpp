/*
 * Serves textures from two maps and fills them through a replaceable set of source functions. A
 * load looks in its map, awaits the source on a miss and stores the result. Other loads can run
 * during that wait, so the address path looks at its map again before storing, to keep the
 * loader's references balanced.
 */
#include "core/AssetLoadManager.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"

#include <stdexcept>

namespace glintwork {

using glint::Task;

namespace {

AssetLoadManager::Sources DefaultSources() {
    AssetLoadManager::Sources s;
    s.fromUri = [](const std::string& uri) { return glint::AssetLoader::LoadTextureFromFile(uri); };
    s.fromAddress = [](const std::string& address) { return glint::AssetLoader::Main().LoadTexture(address); };
    s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr& tex) {
        glint::AssetLoader::Main().Release(tex);
    };
    return s;
}

// Built on first use, so it is ready even if called during static initialisation.
AssetLoadManager::Sources& Current() {
    static AssetLoadManager::Sources s = DefaultSources();
    return s;
}

}  // namespace

// Leaves the caches alone: textures already cached are still served, and ClearCache will release
// them through the new sources. Both load functions must be set, as they are called without a
// check.
void AssetLoadManager::SetSources(Sources sources) {
    Current() = std::move(sources);
}

void AssetLoadManager::UseDefaultSources() {
    Current() = DefaultSources();
}

Task<AssetLoadManager::TexturePtr> AssetLoadManager::LoadTextureFromFile(const std::string& uri) {
    if (auto it = reqCache.find(uri); it != reqCache.end())
        co_return it->second;
    // Copied before the wait, because the coroutine holds only a reference and the caller's string
    // may be gone when it resumes.
    std::string key = uri;
    TexturePtr tex = co_await Current().fromUri(key);
    if (!tex)
        throw std::runtime_error("no texture for " + key);
    reqCache[key] = tex;
    co_return tex;
}

Task<AssetLoadManager::TexturePtr> AssetLoadManager::LoadTextureAddressable(const std::string& key) {
    if (auto it = addressCache.find(key); it != addressCache.end())
        co_return it->second;
    std::string address = key;
    TexturePtr tex = co_await Current().fromAddress(address);
    if (!tex)
        throw std::runtime_error("no texture at " + address);
    if (auto old = addressCache.find(address); old != addressCache.end()) {
        // An overlapping load finished first. Each load holds one reference of the loader (the
        // same object when the loader shares it) and the cache keeps one: hand the earlier back.
        if (Current().releaseAddress)
            Current().releaseAddress(address, old->second);
    }
    addressCache[address] = tex;
    co_return tex;
}

void AssetLoadManager::ClearCache() {
    // Moved to a local map first, so both caches are already empty while the release function
    // runs.
    auto addresses = std::move(addressCache);
    addressCache.clear();
    reqCache.clear();
    if (Current().releaseAddress)
        for (auto& [key, tex] : addresses)
            Current().releaseAddress(key, tex);
}

}  // namespace glintwork
