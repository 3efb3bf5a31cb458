/*
 * Keeps the sprites, looked up by name, and the low-memory flag that the diamond mode can read
 * through its slot. Creation publishes the component and files the atlas sprites, starting
 * subscribes to the device host's signal, and destruction unsubscribes.
 */
#include "shell/SharedResource.h"

#include "core/AndroidMethods.h"
#include "core/AssetLoadManager.h"
#include "engine/core/Log.h"
#include "engine/storage/AssetLoader.h"

namespace glintwork {

void SharedResource::OnCreated() {
    instance = this;
    DiamondNeighbours::sharedResource.Set(this);
    if (previewAtlas)
        AddSprites(previewAtlas->GetSprites());
}

void SharedResource::OnStarted() {
    IDeviceHost* host = AndroidMethods::host();
    // Without a host the id stays 0, which OnDestroyed reads as nothing to remove.
    if (!host)
        return;
    // The listener captures a Ref and checks it on each signal, so a signal that finds the
    // component gone does nothing.
    glint::Ref<SharedResource> self(this);
    lowMemoryListener_ = host->AddLowMemoryListener([self] {
        if (SharedResource* s = self.Get())
            s->OnLowMemory();
    });
}

void SharedResource::OnDestroyed() {
    if (lowMemoryListener_)
        if (IDeviceHost* host = AndroidMethods::host())
            host->RemoveLowMemoryListener(lowMemoryListener_);
    lowMemoryListener_ = 0;
    // Another holder created since then has put itself here and must stay.
    if (instance == this)
        instance = nullptr;
}

void SharedResource::AddSprites(const std::vector<std::shared_ptr<glint::Sprite>>& sprites) {
    static const std::string clone = "(Clone)";
    for (const auto& sprite : sprites) {
        if (!sprite)
            continue;
        std::string name = sprite->name;
        // Repeats until no mark is left: "caomei(Clone)(Clone)" is filed as "caomei".
        for (size_t at; (at = name.find(clone)) != std::string::npos;)
            name.erase(at, clone.size());
        spriteDict[name] = sprite;
    }
}

std::shared_ptr<glint::Sprite> SharedResource::GetPreviewSprite(const std::string& name) const {
    // A find, since a missing name must give null and add no entry.
    auto it = spriteDict.find(name);
    return it == spriteDict.end() ? nullptr : it->second;
}

void SharedResource::OnLowMemory() {
    const int unloaded = glint::AssetLoader::Main().UnloadUnusedAssets();
    AssetLoadManager::ClearCache();
    // No method here sets it back.
    isLowMemory = true;
    glint::Log::InfoF("low memory: {} unused assets dropped, texture cache cleared, light boards from now on",
                      unloaded);
}

SharedResource* BuildSharedResource(glint::GameObject* parent) {
    // A null parent gets an object of its own.
    glint::GameObject* g = parent ? parent : glint::GameObject::Create("SharedResource");
    return g->AddComponent<SharedResource>();
}

}  // namespace glintwork
