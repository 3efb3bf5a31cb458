/*
 * Turns an island index into an asset address, loads the asset and keeps its handle until
 * DisposeCache. OnCreated reads the catalogue first, since the index lookups go through it.
 * LoadIsland and LoadBackground put what they load in one cache, which DisposeCache, also run by
 * OnDestroyed, hands back to the loader.
 */
#include "economy/IslandResourceManager.h"

#include "core/Facade.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "economy/HolidayRules.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AssetLoader.h"

namespace glintwork {

namespace {

// An index outside the list gives an empty address, so a scene with shorter lists reads as having
// no asset there.
std::string At(const std::vector<std::string>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : std::string();
}

}  // namespace

void IslandResourceManager::OnCreated() {
    instance = glint::Ref<IslandResourceManager>(this);
    RegisterResolver();
    const int64_t nowMillis = Utils::CurrentTimeMillis();
    const int64_t xmasStart = Utils::GetLong(HolidayRules::WINTER.startTimeKey, 0);
    configError_ = catalogue.Load(configAsset, Utils::Now(), xmasStart, nowMillis);
    if (!configError_.empty())
        glint::Log::ErrorF("islands: {} ({} entries read)", configError_, catalogue.islandConfigs().size());
}

void IslandResourceManager::OnDestroyed() {
    DisposeCache();
    if (instance.Get() == this)
        instance.Reset();
}

void IslandResourceManager::RegisterResolver() {
    // The lambda reads instance at each call, so it follows a later component and gives null once
    // OnDestroyed has cleared it.
    Facade::SetIslandResourceManagerResolver([] { return instance.Get(); });
}

void IslandResourceManager::SetOldOrder(int oldIdx) {
    if (oldIdx < 0 || oldIdx > 3)
        return;
    catalogue.SetOldOrder(oldIdx);
    if (animatorControllers.size() < 5)
        animatorControllers.resize(5);
    animatorControllers[0] = oldAnimatorControllers[0];
    // Cohorts 0 and 1 both take entry 1 here, cohort 2 takes entry 2 and cohort 3 entry 3.
    animatorControllers[4] = oldAnimatorControllers[static_cast<size_t>(oldIdx >= 2 ? oldIdx : 1)];
}

std::string IslandResourceManager::GetAnimateController(int index) const {
    return At(animatorControllers, ReIdx(index));
}

std::string IslandResourceManager::GetIslandThumb(int index) const {
    return At(islandGrayThumb, ReIdx(index));
}

glint::AssetLoader& IslandResourceManager::Loader() const {
    return loader ? *loader : glint::AssetLoader::Main();
}

glint::Task<std::shared_ptr<glint::TextAsset>> IslandResourceManager::LoadIsland(int index) {
    const std::string address = At(islands, ReIdx(index));
    auto model = co_await Loader().LoadText(address);
    // Runs after the await, so a failed load caches nothing; the component must still be alive
    // when the load ends.
    caches_.push_back(model);
    co_return model;
}

glint::Task<std::shared_ptr<glint::Sprite>> IslandResourceManager::LoadBackground(int index) {
    const int bgIdx = catalogue.GetBgIdx(index);
    const std::string address = At(backgroundRefs, bgIdx);
    auto bytes = co_await Loader().LoadText(address);
    // Cached before decoding, so DisposeCache still releases the bytes when LoadImage fails and
    // this throws.
    caches_.push_back(bytes);
    auto texture = glint::Texture2D::Create(BG_WIDTH, BG_HEIGHT);
    std::string error;
    if (!texture->LoadImage(bytes->bytes().data(), bytes->bytes().size(), &error))
        throw glint::AssetError(glint::AssetError::Kind::BadData, "island background " + address + ": " + error);
    co_return Utils::ToSprite(texture);
}

void IslandResourceManager::DisposeCache() {
    for (const auto& handle : caches_)
        Loader().Release(handle.get());
    caches_.clear();
}

}  // namespace glintwork
