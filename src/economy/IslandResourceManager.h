#pragma once
// The island catalogue as a scene component: the catalogue's answers (IslandCatalogue) plus the
// scene's island assets, loaded through the asset loader and released together when the builder
// closes. Found through Facade::islandResourceManager() once RegisterResolver has run.
//
//   auto* res = Facade::islandResourceManager();
//   auto model = co_await res->LoadIsland(idx);    // the model's JSON text
//   auto bg = co_await res->LoadBackground(idx);
//   res->DisposeCache();

#include "economy/IslandCatalogue.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class AssetLoader;
class Sprite;
class TextAsset;
class Texture2D;
}  // namespace glint

namespace glintwork {

class IslandResourceManager : public glint::Component {
public:
    static inline glint::Ref<IslandResourceManager> instance;
    static constexpr int HalloweenIdx = IslandCatalogue::HALLOWEEN_IDX;
    static constexpr int XMasIdx = IslandCatalogue::XMAS_IDX;
    // The size a background texture is made at before its image resizes it.
    static constexpr int BG_WIDTH = 894;
    static constexpr int BG_HEIGHT = 1024;

    // Scene data: asset addresses. islands, islandGrayThumb and animatorControllers are indexed by
    // configuration index, backgroundRefs by bgIdx; an empty address is none.
    std::vector<std::string> backgroundRefs;
    std::vector<std::string> islands;
    std::vector<std::string> islandGrayThumb;
    std::vector<std::string> gemTextures;
    std::vector<std::string> animatorControllers;
    // Entry 0 replaces configuration 0's controller for old installs, entries 1-3 configuration 4's.
    std::array<std::string, 4> oldAnimatorControllers;
    std::string shadowTemplate;
    // The configuration text, read at creation.
    std::string configAsset;
    // Null: AssetLoader::Main().
    glint::AssetLoader* loader = nullptr;

    IslandCatalogue catalogue;

    void OnCreated() override;
    void OnDestroyed() override;
    // Puts the scene instance behind Facade::islandResourceManager.
    static void RegisterResolver();

    // Order, costs, build orders and animators of an install cohort (IslandCatalogue::CohortOf).
    void SetOldOrder(int oldIdx);
    void AddPendingHoliday() { catalogue.AddPendingHoliday(); }
    void AddCompleteHolidayIslands(int holidayIdx) { catalogue.AddCompleteHolidayIslands(holidayIdx); }
    void SetHolidayComplete() { catalogue.SetHolidayComplete(); }

    int islandCount() const { return catalogue.islandCount(); }
    int ReIdx(int index) const { return catalogue.ReIdx(index); }
    int GetParts(int index) const { return catalogue.GetParts(index); }
    int GetDiamonds(int index, int step) const { return catalogue.GetDiamonds(index, step); }
    const std::vector<int>* GetSequence(int index) const { return catalogue.GetSequence(index); }
    const std::vector<int>& GetAnimateIdx(int index) const { return catalogue.GetAnimateIdx(index); }
    std::string GetTranslateName(int index) const { return catalogue.GetTranslateName(index); }
    std::optional<std::vector<glint::Color>> GetBgColor(int index) const { return catalogue.GetBgColor(index); }
    bool HasBgColor(int index) const { return catalogue.HasBgColor(index); }
    int GetShadow(int index) const { return catalogue.GetShadow(index); }
    int GetReward(int index) const { return catalogue.GetReward(index); }
    bool isFirst5Island() const { return catalogue.isFirst5Island; }
    bool checkXMas() const { return catalogue.checkXMas; }
    int currentHolidayIdx() const { return catalogue.currentHolidayIdx; }

    // Addresses; empty when the scene has none for the island.
    std::string GetAnimateController(int index) const;
    std::string GetIslandThumb(int index) const;

    // The island model's text; the handle joins the cache. A failed load throws the loader's error.
    glint::Task<std::shared_ptr<glint::TextAsset>> LoadIsland(int index);
    // The background image as a sprite over a texture the caller owns (and destroys).
    glint::Task<std::shared_ptr<glint::Sprite>> LoadBackground(int index);
    // Releases every cached handle in load order.
    void DisposeCache();
    size_t cacheCount() const { return caches_.size(); }

    // The reading's error, empty when the configuration was whole.
    const std::string& configError() const { return configError_; }

private:
    glint::AssetLoader& Loader() const;

    std::vector<std::shared_ptr<void>> caches_;
    std::string configError_;
};

}  // namespace glintwork
