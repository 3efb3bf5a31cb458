// Where the lower subsystems reach the daily missions: each answer goes to the service of the
// scene (MissionManager::instance) and does nothing without it.
#include "economy/MissionBar.h"
#include "economy/MissionManager.h"
#include "economy/ModalMission.h"
#include "economy/ModalMissionPrize.h"

#include "shell/ShellNeighbours.h"

#include "core/sdk/Neighbours.h"
#include "data/Pic.h"
#include "data/Services.h"
#include "data/import/ImportServices.h"

#include "engine/core/Log.h"

#include <any>

namespace glintwork {

namespace {

// Looked up again on each call, so the hook objects below hold no manager and may outlive the
// scene's one.
MissionManager* Missions() {
    return MissionManager::instance.Get();
}

struct MissionEvents : IMissionEvents {
    void CompletePic(const PicFacts& pic) override {
        MissionManager* m = Missions();
        if (!m)
            return;
        // The pointer form of any_cast gives null instead of throwing when the record holds
        // another type. The type must match exactly: a record holding a plain Pic* is not found.
        const Pic* const* row = std::any_cast<const Pic*>(&pic.record);
        if (!row || !*row)
            glint::Log::WarningF("missions: finished picture {} without its row; counted without its album", pic.name);
        // Without a row, Advance goes by the type alone, so the picture still counts for an open
        // CompletePic task.
        m->Advance(MissionManager::Type::CompletePic, row ? *row : nullptr);
    }
    void WatchAd() override {
        if (MissionManager* m = Missions())
            m->WatchAd();
    }
};

struct MissionPurchases : IMissionHooks {
    void BuyPic() override {
        if (MissionManager* m = Missions())
            m->BuyPic();
    }
    void BuyGallerySeat() override {
        if (MissionManager* m = Missions())
            m->BuyGallerySeat();
    }
};

struct MissionEntry : IMissionEntry {
    void EnsureInit() override {
        if (MissionManager* m = Missions())
            m->EnsureInit();
    }
    bool HasPrizeToShow() const override {
        MissionManager* m = Missions();
        // Advance sets this flag when the day's last task is done.
        return m && m->showMissionPrize;
    }
    void ShowMissionPrize(bool fromHome) override {
        if (ModalMissionPrize* prize = ModalMissionPrize::instance.Get())
            prize->Show(fromHome);
    }
    bool MissionPrizeIsShowing() const override {
        ModalMissionPrize* prize = ModalMissionPrize::instance.Get();
        return prize && prize->IsShowing();
    }
    void ShowMission() override {
        // The bar's own click comes first; the list is opened directly only where no bar exists.
        if (MissionBar* bar = MissionBar::instance.Get())
            bar->OnClick();
        else if (ModalMission* list = ModalMission::instance.Get())
            list->Show();
    }
    void AddToGallery() override {
        if (MissionManager* m = Missions())
            m->AddToGallery();
    }
};

}  // namespace

void MissionManager::RegisterHooks() {
    // Function statics, so a second call puts the same three objects into the slots again. They
    // carry no state of their own.
    static const auto events = std::make_shared<MissionEvents>();
    static const auto purchases = std::make_shared<MissionPurchases>();
    static const auto entry = std::make_shared<MissionEntry>();
    SdkNeighbours::missions.Set(std::static_pointer_cast<IMissionEvents>(events));
    DataServices::missions.Set(std::static_pointer_cast<IMissionHooks>(purchases));
    ShellNeighbours::missions.Set(std::static_pointer_cast<IMissionEntry>(entry));
    // This slot takes a plain function instead of an interface. It captures nothing and finds the
    // manager when a photo is imported, so it stays valid after a scene change.
    ImportServices::missionImportPic = [] {
        if (MissionManager* m = Missions())
            m->ImportPic();
    };
}

}  // namespace glintwork
