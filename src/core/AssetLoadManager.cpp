#include "core/AssetLoadManager.h"

#include "core/Text.h"

#include "engine/core/Log.h"
#include "engine/platform/Gallery.h"
#include "engine/render/Texture.h"

#include <stdexcept>

namespace glintwork {

using glint::Task;

namespace {

Task<AssetLoadManager::TexturePtr> LoadFileUri(std::string uri) {
    constexpr std::string_view kScheme = "file://";
    if (!text::StartsWith(uri, kScheme))
        throw std::runtime_error("not a file URI: " + uri);
    std::string error;
    auto tex = glint::Gallery::LoadTexture(uri.substr(kScheme.size()), 0, &error);
    if (!tex)
        throw std::runtime_error("cannot load " + uri + ": " + error);
    co_return tex;
}

Task<AssetLoadManager::TexturePtr> NoAddressLoader(std::string address) {
    throw std::runtime_error("no asset loader for " + address);
    co_return nullptr;
}

AssetLoadManager::Sources DefaultSources() {
    AssetLoadManager::Sources s;
    s.fromUri = [](const std::string& uri) { return LoadFileUri(uri); };
    s.fromAddress = [](const std::string& address) { return NoAddressLoader(address); };
    s.releaseAddress = [](const std::string&, const AssetLoadManager::TexturePtr&) {};
    return s;
}

AssetLoadManager::Sources& Current() {
    static AssetLoadManager::Sources s = DefaultSources();
    return s;
}

}  // namespace

void AssetLoadManager::SetSources(Sources sources) {
    Current() = std::move(sources);
}

void AssetLoadManager::UseDefaultSources() {
    Current() = DefaultSources();
}

Task<AssetLoadManager::TexturePtr> AssetLoadManager::LoadTextureFromFile(const std::string& uri) {
    if (auto it = reqCache.find(uri); it != reqCache.end())
        co_return it->second;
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
    if (auto old = addressCache.find(address); old != addressCache.end() && old->second != tex) {
        // An overlapping load finished first; hand its copy back before replacing it.
        if (Current().releaseAddress)
            Current().releaseAddress(address, old->second);
    }
    addressCache[address] = tex;
    co_return tex;
}

void AssetLoadManager::ClearCache() {
    auto addresses = std::move(addressCache);
    addressCache.clear();
    reqCache.clear();
    if (Current().releaseAddress)
        for (auto& [key, tex] : addresses)
            Current().releaseAddress(key, tex);
}

}  // namespace glintwork
