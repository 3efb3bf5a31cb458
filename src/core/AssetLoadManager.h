#pragma once
// Loads each picture texture once per process and hands every later caller the same one:
// by file URI ("file://" + absolute path: imported photos, snapshots) and by asset address
// (the images of the build). The caches share ownership with the screens, so a texture that a
// screen still shows stays valid after ClearCache; the next load of that key loads it anew.

#include "engine/core/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace glint {
class Texture2D;
}

namespace glintwork {

class AssetLoadManager {
public:
    using TexturePtr = std::shared_ptr<glint::Texture2D>;

    // Where textures come from. The defaults decode "file://" URIs from disk and load addresses
    // through the engine's asset loader; tests put their own in.
    struct Sources {
        std::function<glint::Task<TexturePtr>(const std::string& uri)> fromUri;
        std::function<glint::Task<TexturePtr>(const std::string& address)> fromAddress;
        // Hands an address-loaded texture back to the asset loader.
        std::function<void(const std::string& address, const TexturePtr&)> releaseAddress;
    };
    static void SetSources(Sources sources);
    static void UseDefaultSources();

    // The cached texture for uri, or a new load that is cached when it succeeds. A failed load
    // fails the task and caches nothing.
    static glint::Task<TexturePtr> LoadTextureFromFile(const std::string& uri);
    static glint::Task<TexturePtr> LoadTextureAddressable(const std::string& key);
    // Releases every address-loaded texture to the loader once and empties both caches.
    static void ClearCache();

    static size_t reqCacheSize() { return reqCache.size(); }
    static size_t addressCacheSize() { return addressCache.size(); }

private:
    static inline std::map<std::string, TexturePtr> reqCache;
    static inline std::map<std::string, TexturePtr> addressCache;
};

// A data asset with a list of textures, filled by hand; nothing reads it.
struct Assets {
    std::vector<AssetLoadManager::TexturePtr> images;
};

}  // namespace glintwork
