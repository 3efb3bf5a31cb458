#pragma once
// Assets of the build by address: textures, sprite atlases, texts (and binary ".bytes" assets),
// audio clips; and textures from "file://" addresses (imported photos, snapshots).
//
//   auto& assets = glint::AssetLoader::Main();
//   std::shared_ptr<glint::Texture2D> tex = co_await assets.LoadTexture("Assets/ImageAssets/ex/caomei.png");
//   auto atlas = co_await assets.LoadSpriteAtlas("Assets/ui/icons.png");   // + icons.json beside it
//   auto text = co_await assets.LoadText("Assets/config/config2.json");
//   assets.Release(tex);                       // one release per load
//   assets.UnloadUnusedAssets();               // on the low-memory signal
//   auto photo = co_await glint::AssetLoader::LoadTextureFromFile("file:///home/me/.local/.../x.png");
//
// Addresses: "Assets/" + a path below the assets folder (case-sensitive), or that path alone.
// Absolute paths and ".." are refused: addresses come from data files and the database.
//
// Each address and kind is loaded once: later loads (and loads that overlap a running one)
// share the same object and count one reference each. Release drops one; an asset without
// references stays cached until UnloadUnusedAssets, which forgets it. Forgetting never destroys
// an object a screen still holds: it lives until its last holder lets go.
//
// Reading and decoding run on worker threads; the objects are made on the main thread, where
// the tasks complete. Failures (missing file, corrupt data, a bad address) fail the task with
// AssetError and leave nothing in the cache.

#include "engine/core/Task.h"
#include "engine/render/Png.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glint {

class Texture2D;
class SpriteAtlas;
class AudioClip;

class AssetError : public std::runtime_error {
public:
    enum class Kind { BadAddress, NotFound, BadData };
    AssetError(Kind kind, const std::string& msg) : std::runtime_error(msg), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The bytes of a text or binary asset.
class TextAsset {
public:
    TextAsset(std::string name, std::vector<uint8_t> bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& name() const { return name_; }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::string name_;
    std::vector<uint8_t> bytes_;
};

class AssetLoader {
public:
    // root: the assets folder.
    explicit AssetLoader(std::string root);
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;
    // Over the build's assets folder.
    static AssetLoader& Main();

    const std::string& root() const { return root_; }
    // Another assets folder (an installed build); assets loaded before stay cached.
    void SetRoot(std::string root);
    // The file of an address; throws AssetError(BadAddress).
    std::string ResolvePath(std::string_view address) const;
    bool Exists(std::string_view address) const;

    Task<std::shared_ptr<Texture2D>> LoadTexture(std::string address);
    // The atlas image at the address and its index beside it (the same name with ".json"):
    // {"sprites": [{"name", "x", "y", "w", "h", "pivotX", "pivotY"}]} or {"sprites": {name: {...}}},
    // x and y from the image's top-left corner.
    Task<std::shared_ptr<SpriteAtlas>> LoadSpriteAtlas(std::string address);
    Task<std::shared_ptr<TextAsset>> LoadText(std::string address);
    Task<std::shared_ptr<AudioClip>> LoadAudioClip(std::string address);

    // Loads of any loader whose file work is on a worker or whose result the frame loop has not
    // taken yet: 0 when nothing is loading in the background.
    static int BackgroundLoadsInFlight();

    // One reference less; false (and a warning) when the object is not a loaded asset.
    bool Release(const void* asset);
    template <class T>
    bool Release(const std::shared_ptr<T>& asset) {
        return Release(static_cast<const void*>(asset.get()));
    }
    int RefCount(const void* asset) const;
    template <class T>
    int RefCount(const std::shared_ptr<T>& asset) const {
        return RefCount(static_cast<const void*>(asset.get()));
    }
    size_t cachedCount() const;
    // Forgets every loaded asset without references; returns how many.
    int UnloadUnusedAssets();

    // A PNG file as a texture, not cached; uri is "file://" + an absolute path (percent-escapes
    // allowed) or a plain absolute path. Fails with AssetError on a missing, corrupt or too
    // large file.
    static Task<std::shared_ptr<Texture2D>> LoadTextureFromFile(std::string uri, PngLimits limits = {});

    enum class Kind { Texture, Atlas, Text, Audio };
    struct Entry;

private:
    Task<std::shared_ptr<void>> Load(Kind kind, std::string address);

    std::string root_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;  // by kind and address
    std::shared_ptr<bool> alive_;
};

}  // namespace glint
