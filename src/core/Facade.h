#pragma once
// The service locator: the few long-lived objects that are not scene singletons, and read-only
// accessors of the scene singletons.
// The device bridge is made on first use and never replaced. The services of later subsystems
// register how they are found or made; the facade asks on use, so nothing captured early can
// stay null.
//
// The scene singletons of the later subsystems cannot be named here, so each one puts itself in
// its slot when it is created; its accessor answers null until then and again once the object
// is destroyed (the slot holds it weakly):
//
//   void Dao::OnCreated() { instance = this; Facade::slots.dao.Set(this); ... }
//
// The game itself reads the singletons' own instance fields; these accessors are for tools and
// code that holds only the locator.

#include "core/IPlatformMethods.h"

#include "engine/core/ServiceSlot.h"

#include <functional>
#include <memory>

namespace glintwork {

class IslandResourceManager;
class IAPManager;
class GameProcessRecorder;
class Coroutines;
class RemoteControl;
class EventTracker;
class Game;
class StitchGame;
class Tetris;
class UIManager;
class IslandBuilder;
class SceneManager;
class Dao;
class SharedResource;
class UserAgent;
class MissionManager;
class AchievementManager;
class ModalConfirmBuy;
class ModalUnlock;
class ModalObtain;
class ModalRidAd;
class ModalRidAd2;
class ModalRate;
class ModalMission;
class ModalMissionPrize;
class ModalSign;
class ModalMask;
class ModalWatchAd;
class ModalCompensation;
class ModalVideoGenerate;
class ModalPermission;
class ModalNewComer;
class ModalNoAdPack;
class ModalPack;
class ModalPiggyBank;
class ModalBuyNoAd;
class ModalConfirmBuyProp;
class ModalAchievement;
class ModalSpecialPack;
class ModalSetting;
class ModalTutorial;
class ModalNotify;
class ModalSurvey;
class ModelSettingTetris;
class ModalQuitWarn;

class Facade {
public:
    // The one device bridge (an AndroidMethods).
    static IPlatformMethods& platformMethods();

    // The island catalogue's scene instance at the time of asking (null when it does not exist).
    static IslandResourceManager* islandResourceManager();
    // Made once, on the first ask after a factory is registered; null before.
    static IAPManager* iapManager();
    static GameProcessRecorder* gameProcessRecorder();

    static void SetIslandResourceManagerResolver(std::function<IslandResourceManager*()> resolver);
    static void SetIapManagerFactory(std::function<std::shared_ptr<IAPManager>()> factory);
    static void SetGameProcessRecorderFactory(std::function<std::shared_ptr<GameProcessRecorder>()> factory);

    // Scene singletons of the core: their instance fields.
    static Coroutines* coroutines();
    static RemoteControl* remoteControl();
    static EventTracker* eventTracker();

    // Where the scene singletons of the later subsystems register themselves.
    struct Slots {
        glint::ServiceSlot<Game> game;
        glint::ServiceSlot<StitchGame> stitchGame;
        glint::ServiceSlot<Tetris> tetris;
        glint::ServiceSlot<UIManager> uiManager;
        glint::ServiceSlot<IslandBuilder> islandBuilder;
        glint::ServiceSlot<SceneManager> sceneManager;
        glint::ServiceSlot<Dao> dao;
        glint::ServiceSlot<SharedResource> sharedResource;
        glint::ServiceSlot<UserAgent> userAgent;
        glint::ServiceSlot<MissionManager> missionManager;
        glint::ServiceSlot<AchievementManager> achievementManager;
        glint::ServiceSlot<ModalConfirmBuy> modalConfirmBuy;
        glint::ServiceSlot<ModalUnlock> modalUnlock;
        glint::ServiceSlot<ModalObtain> modalObtain;
        glint::ServiceSlot<ModalRidAd> modalRidAd;
        glint::ServiceSlot<ModalRidAd2> modalRidAd2;
        glint::ServiceSlot<ModalRate> modalRate;
        glint::ServiceSlot<ModalMission> modalMission;
        glint::ServiceSlot<ModalMissionPrize> modalMissionPrize;
        glint::ServiceSlot<ModalSign> modalSign;
        glint::ServiceSlot<ModalMask> modalMask;
        glint::ServiceSlot<ModalWatchAd> modalWatchAd;
        glint::ServiceSlot<ModalCompensation> modalCompensation;
        glint::ServiceSlot<ModalVideoGenerate> modalVideoGenerate;
        glint::ServiceSlot<ModalPermission> modalPermission;
        glint::ServiceSlot<ModalNewComer> modalNewComer;
        glint::ServiceSlot<ModalNoAdPack> modalNoAdPack;
        glint::ServiceSlot<ModalPack> modalPack;
        glint::ServiceSlot<ModalPiggyBank> modalPiggyBank;
        glint::ServiceSlot<ModalBuyNoAd> modalBuyNoAd;
        glint::ServiceSlot<ModalConfirmBuyProp> modalConfirmBuyProp;
        glint::ServiceSlot<ModalAchievement> modalAchievement;
        glint::ServiceSlot<ModalSpecialPack> modalSpecialPack;
        glint::ServiceSlot<ModalSetting> modalSetting;
        glint::ServiceSlot<ModalTutorial> modalTutorial;
        glint::ServiceSlot<ModalNotify> modalNotify;
        glint::ServiceSlot<ModalSurvey> modalSurvey;
        glint::ServiceSlot<ModelSettingTetris> modalSettingTetris;
        glint::ServiceSlot<ModalQuitWarn> modalQuitWarn;
    };
    static inline Slots slots;

    static Game* game() { return slots.game.Get(); }
    static StitchGame* stitchGame() { return slots.stitchGame.Get(); }
    static Tetris* tetris() { return slots.tetris.Get(); }
    static UIManager* uiManager() { return slots.uiManager.Get(); }
    static IslandBuilder* islandBuilder() { return slots.islandBuilder.Get(); }
    static SceneManager* sceneManager() { return slots.sceneManager.Get(); }
    static Dao* dao() { return slots.dao.Get(); }
    static SharedResource* sharedResource() { return slots.sharedResource.Get(); }
    static UserAgent* userAgent() { return slots.userAgent.Get(); }
    static MissionManager* missionManager() { return slots.missionManager.Get(); }
    static AchievementManager* achievementManager() { return slots.achievementManager.Get(); }
    static ModalConfirmBuy* modalConfirmBuy() { return slots.modalConfirmBuy.Get(); }
    static ModalUnlock* modalUnlock() { return slots.modalUnlock.Get(); }
    static ModalObtain* modalObtain() { return slots.modalObtain.Get(); }
    static ModalRidAd* modalRidAd() { return slots.modalRidAd.Get(); }
    static ModalRidAd2* modalRidAd2() { return slots.modalRidAd2.Get(); }
    static ModalRate* modalRate() { return slots.modalRate.Get(); }
    static ModalMission* modalMission() { return slots.modalMission.Get(); }
    static ModalMissionPrize* modalMissionPrize() { return slots.modalMissionPrize.Get(); }
    static ModalSign* modalSign() { return slots.modalSign.Get(); }
    static ModalMask* modalMask() { return slots.modalMask.Get(); }
    static ModalWatchAd* modalWatchAd() { return slots.modalWatchAd.Get(); }
    static ModalCompensation* modalCompensation() { return slots.modalCompensation.Get(); }
    static ModalVideoGenerate* modalVideoGenerate() { return slots.modalVideoGenerate.Get(); }
    static ModalPermission* modalPermission() { return slots.modalPermission.Get(); }
    static ModalNewComer* modalNewComer() { return slots.modalNewComer.Get(); }
    static ModalNoAdPack* modalNoAdPack() { return slots.modalNoAdPack.Get(); }
    static ModalPack* modalPack() { return slots.modalPack.Get(); }
    static ModalPiggyBank* modalPiggyBank() { return slots.modalPiggyBank.Get(); }
    static ModalBuyNoAd* modalBuyNoAd() { return slots.modalBuyNoAd.Get(); }
    static ModalConfirmBuyProp* modalConfirmBuyProp() { return slots.modalConfirmBuyProp.Get(); }
    static ModalAchievement* modalAchievement() { return slots.modalAchievement.Get(); }
    static ModalSpecialPack* modalSpecialPack() { return slots.modalSpecialPack.Get(); }
    static ModalSetting* modalSetting() { return slots.modalSetting.Get(); }
    static ModalTutorial* modalTutorial() { return slots.modalTutorial.Get(); }
    static ModalNotify* modalNotify() { return slots.modalNotify.Get(); }
    static ModalSurvey* modalSurvey() { return slots.modalSurvey.Get(); }
    static ModelSettingTetris* modalSettingTetris() { return slots.modalSettingTetris.Get(); }
    static ModalQuitWarn* modalQuitWarn() { return slots.modalQuitWarn.Get(); }
};

}  // namespace glintwork
