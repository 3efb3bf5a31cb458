#pragma once
// The daily missions: three small tasks a calendar day, fixed the first time the day is entered
// and kept in the preferences, advanced by hooks the rest of the game calls. All three done make
// the day's prize pending; the prize dialog (ModalMissionPrize) hands it out.
// Only in the classic style: with "newStyle" not 0 the service is disabled and ignores every hook.
//
//   MissionManager::instance->EnsureInit();           // start-up, and the prize dialog
//   MissionManager::instance->StepMission(Type::UseProp);

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork {

class Pic;

class MissionManager : public glint::Component {
public:
    enum class Type {
        CompletePic = 0,
        UseProp = 1,
        WatchAd = 2,
        AddToGallery = 3,
        BuyPic = 4,
        BuyFrame = 5,
        BuyDiamond = 6,
        ImportPic = 7,
        Share = 8,
        BuyGallerySeat = 9,
    };

    struct Task {
        Type type = Type::CompletePic;
        int count = 1;
        // A filter for CompletePic; daily tasks leave it empty.
        std::string category;
        int currentCount = 0;
        bool forceDone = false;
        bool done() const { return forceDone || currentCount >= count; }
        void IncreaseCount() { ++currentCount; }
    };

    // A day's missions (tasks, randomPrize) or one prize entry (the four amounts).
    struct Mission {
        std::vector<Task> tasks;
        int pics = 0, props = 0, coins = 0, diamonds = 0;
        bool randomPrize = true;
        bool done() const;
        int doneCount() const;
        // "pics: 2", else props, coins, diamonds; "" with none.
        std::string FirstPrize() const;
    };

    static inline glint::Ref<MissionManager> instance;

    std::shared_ptr<Mission> todayMission;
    int dayIdx = -1;
    int64_t missionStartTime = 0;
    int lastDayIdx = 0;
    // A prize is pending since the app started.
    bool showMissionPrize = false;

    void OnCreated() override;
    void OnDestroyed() override;

    bool enabled() const { return enabled_; }
    // The start-up's set-up ran (the first mission day is known).
    bool inited() const { return inited_; }
    void EnsureInit();
    void UpdateDayIdx();

    // Hooks, each advancing at most one task.
    void CompletePic(const std::shared_ptr<Pic>& pic);
    void UseProp();
    void WatchAd();
    void ImportPic();
    void Share();
    void BuyPic();
    void BuyGallerySeat();
    void AddToGallery();
    void BuyDiamond();
    void StepMission(Type type, const std::shared_ptr<Pic>& pic = nullptr);
    // The same for a picture the caller holds only as a row (the analytics front's report).
    void Advance(Type type, const Pic* pic);

    // The clock of the day evaluation (Unix ms that only move forward while the app runs);
    // null: Utils::ElapsedRealtime. Tests move it.
    static inline std::function<int64_t()> clock;
    static int64_t Now();

    // Registers the hooks in the slots the lower subsystems call: the analytics front's finished
    // pictures and watched videos, the profile's purchases, the photo import, the shell's entry.
    static void RegisterHooks();

private:
    void Init();
    void ShowPopupLater();
    bool enabled_ = false;
    bool inited_ = false;
};

}  // namespace glintwork
