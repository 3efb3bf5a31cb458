#pragma once
// The island builder: the current island as a 3D model on the game page, built part by part
// while the player holds the screen, with the gallery of islands and the seasonal holiday island.
// The numbers and what is stored live in IslandBuildRules; this component applies them to the
// scene (fills, label, gems, sparks, sounds, dialogs, the camera and the background).
//
//   builder->Setup();                       // at launch, after SetOldOrder
//   builder->QuickStart();                  // or Init(-1, false, false, false, true) after a picture
//   builder->Snapshot(path, watermark, [](bool cancelled) { ... });
//
// Entry points of the lower subsystems: ShellNeighbours::island, GameNeighbours::island,
// Facade::islandBuilder, ImportServices::isBusy / setBusy.

#include "economy/IslandBuildRules.h"
#include "economy/IslandGalleryRules.h"
#include "economy/IslandPanels.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/GameNeighbours.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace glint {
class AssetLoader;
class Animation;
class AudioSource;
class Camera;
class CanvasGroup;
class Image;
class Light;
class Material;
class ModelTemplate;
class RectTransform;
class Routine;
class Sprite;
class Text;
class Texture2D;
class Tween;
}  // namespace glint

namespace glintwork {

class IslandHolidayEntrance;
class IslandResourceManager;

class IslandBuilder : public glint::Component, public IIslandEntry, public IIslandBuilder {
public:
    static inline IslandBuilder* instance = nullptr;
    static constexpr float OUTLINE_WIDTH = 0.068f;
    static constexpr float SHADOW_ALPHA = 143.f / 255.f;
    static constexpr float REFLECTION_ALPHA = 0.3f;
    static constexpr float OPEN_SECONDS = 0.3f;
    static constexpr float HINT_SECONDS = 2.f;
    static constexpr const char* CONFIG_ADDRESS = "Assets/config/islands.json";
    // Where the island view stands, out of reach of the board camera's far plane.
    static inline const glint::Vector3 WORLD_ORIGIN{1000.f, 0.f, 0.f};

    // Island diamonds for a finished picture of total = width × height cells: every cell up to
    // 400, then fewer per cell for larger pictures (a falling rate between fixed sizes).
    static int GetCountBySize(int total);
    // Puts GetCountBySize behind EconomyServices::islandRewards.
    static void RegisterRewards();

    // Makes an effect object under parent (the gem, the build effect, the environment effect, a
    // spark); null makes none.
    using Factory = std::function<glint::GameObject*(glint::GameObject* parent)>;

    // ---- scene references (any may be absent)
    glint::GameObject* islandContainer = nullptr;
    glint::Transform* islandTransform = nullptr;  // the camera's pose for the island view
    glint::Light* originLight = nullptr;
    glint::Light* islandLight = nullptr;
    Factory gemTemplate, buildEffectTemplate, envEffectTemplate, sparkTemplate;
    glint::AudioSource* buildAudio = nullptr;
    glint::AudioSource* completeAudio = nullptr;
    // The home page's island menu.
    IslandHomeMenu homeMenu;
    // What the game page's island panel calls; set in OnCreated.
    IslandPanelActions panelActions;
    glint::Camera* cam = nullptr;

    // ---- state (the open view's numbers are the rules')
    int parts = 0;     // of the main island
    int lastStep = 0;  // completed parts of the main island
    bool active = false;
    bool isBusy = false;
    bool isGallery = false;
    bool isHoliday = false;
    bool isHolidayPending = false;
    bool skipCheckHoliday = false;
    bool isExitHoliday = false;
    bool shouldTrackBuild = false;
    bool updateToNextBeforeClose = false;
    bool isBuildAnimatePlaying = false;
    int holidayIslandIdx = INT_MAX;
    int holidayIslandParts = 0;
    int holidayLastStep = 0;
    int showIslandIdx = 0;
    int showBuildButtonIndex = -1;
    int completeRewards = 0;
    float elapsed = 0.f;
    float bottomSheetInitHeight = 0.f;
    bool isSupportReflection = true;
    glint::GameObject* wholeIsland = nullptr;
    glint::Transform* models = nullptr;
    glint::Animation* animator = nullptr;
    glint::GameObject* reflection = nullptr;
    // Per build step, every material of its part.
    std::vector<std::vector<std::shared_ptr<glint::Material>>> materials;

    // ---- the component
    void OnCreated() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

    // ---- entries (IIslandEntry, IIslandBuilder)
    void SetOldOrder(int order) override;
    void Setup() override;
    bool IsAllComplete() const override;
    bool IsActive() const override;
    void QuickStart() override;
    void SetSoundMuted(bool muted) override;
    bool HolidayBack() override;
    // Opens the island view; asynchronous, callers do not wait. index < 0: the current island.
    void Init(int index, bool isGallery, bool fromTutorial, bool isHoliday, bool directEnterHoliday) override;
    // A PNG of the island square (a third taller than wide) written to path; callback(cancelled)
    // runs in every case, true when nothing was written.
    void Snapshot(const std::string& path, glint::RectTransform* watermark,
                  std::function<void(bool cancelled)> callback) override;

    // ---- building
    void OnBuildButtonDown();
    void OnCloseClick();
    void DidClose();
    void Dispose();
    void UpdateProgress();
    void UpdateHomeIslandMenu();
    void SetNextState();
    void MoveToNext();

    // ---- holiday
    void InitHoliday();
    void BackToMain();
    bool IsHolidayPlayed() const;
    // The holiday counter's preference key and the gallery title of this season's island.
    std::string holidayAccCountPrefKey() const;
    std::string holidayTranslationName() const;

    // ---- gallery
    void ShowIslands();
    void ShowGallery();
    void OnForwardClick();
    void OnBackwardClick();
    void ShowGalleryControl(int index);
    void UpdateGalleryControl(int index, bool hideAll);
    void RectifyGalleryMenu();
    glint::Vector2 CalculateBoardBottomLeft() const;

    // ---- derived values
    int currentIslandIdx() const { return rules_ ? rules_->progress().currentIslandIdx : 0; }
    int currentAccCount() const;
    int activeIslandIdx() const;
    int islandCount() const;
    int mainIslandCount() const;
    // The last main position (the one before a reached holiday island).
    int lastMainPosition() const;
    const IslandBuildRules* rules() const { return rules_.get(); }
    // The opening under way (or the last one); tests wait on it.
    const glint::Task<void>& openTask() const { return openTask_; }
    bool rewardPending() const { return rewardRoutine_ != nullptr; }

private:
    IslandResourceManager* Resources() const;
    IslandHolidayEntrance* Entrance() const;
    glint::AssetLoader& Loader() const;
    // The screen position of the game page's snapshot marker.
    IslandGalleryRules::Point MarkerPosition() const;
    std::vector<int> Costs(int position) const;
    glint::Task<void> Open(int index, bool gallery, bool fromTutorial, bool holiday, bool directEnterHoliday);
    void FailOpening(const std::string& why);
    void BuildParts(int position, bool buildView);
    void ApplyStep(const StepResult& r);
    glint::Transform* PartOf(int step) const;
    void Anchors(int step, glint::Vector3& start, glint::Vector3& end) const;
    void PlaceLabel(int step, float fill);
    void UpdateAnchors();
    void Animate(glint::Transform* part);
    void FlyGem();
    void AddSparks(glint::Vector3 start, glint::Vector3 end);
    void SetLayersOn(int upTo);
    void PlayAudio(glint::AudioSource* source);
    void ShowOwedReward();
    void AddReflection();
    void PlaceBackdrop();
    void SetShowBg(float value);
    void SetObjectActive(glint::GameObject* g, bool on);
    glint::GameObject* MenuHolder() const;
    glint::GameObject* HudTopBand() const;
    glint::GameObject* PanelPart(const char* name) const;
    glint::Routine RunSnapshot(std::string path, glint::RectTransform* watermark,
                               std::function<void(bool cancelled)> callback);
    glint::Routine RunHint();
    glint::Routine RunRewardDelay(float seconds, std::function<void()> closeAction);

    std::unique_ptr<PrefsIslandProgressStore> store_;
    std::unique_ptr<IslandBuildRules> rules_;
    std::shared_ptr<const glint::ModelTemplate> model_;
    std::shared_ptr<glint::Texture2D> bgTexture_;
    glint::GameObject* backdrop_ = nullptr;
    glint::GameObject* shadowSprite_ = nullptr;
    std::shared_ptr<glint::Texture2D> shadowTexture_;
    std::vector<std::shared_ptr<glint::Texture2D>> gemSprites_;
    // Per build step: the model child it builds, and the reflection's materials of that part.
    std::vector<int> partChild_;
    std::vector<std::vector<std::shared_ptr<glint::Material>>> reflectionMaterials_;
    glint::Task<void> openTask_;
    glint::Routine* hintRoutine_ = nullptr;
    glint::Routine* rewardRoutine_ = nullptr;
    std::shared_ptr<glint::Tween> pulse_;
    bool owedRewardDue_ = false;
    bool soundMuted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::mt19937 random_{std::random_device{}()};
};

// The catalogue, the builder and its world, the game page's island panel and the home page's
// island menu, under canvas (the main canvas, with the game page and the home page on it).
// loader: where the islands' assets come from (null: the build's assets).
IslandBuilder* BuildIslandBuilder(glint::GameObject* canvas, glint::AssetLoader* loader = nullptr);

}  // namespace glintwork
