#include "economy/EconomyScene.h"

#include "economy/AchievementManager.h"
#include "economy/GameOffers.h"
#include "economy/IAPManager.h"
#include "economy/IslandBuilder.h"
#include "economy/MissionScene.h"
#include "economy/ModalAchievement.h"
#include "economy/ModalConfirmBuy.h"
#include "economy/ModalConfirmBuyProp.h"
#include "economy/ModalMissionPrize.h"
#include "economy/ModalNewComer.h"
#include "economy/ModalPack.h"
#include "economy/ModalPiggyBank.h"
#include "economy/ModalRemoveAds.h"
#include "economy/ModalRidAd.h"
#include "economy/ModalSign.h"
#include "economy/ModalSpecialPack.h"
#include "economy/ModalUnlock.h"
#include "economy/ModalWatchAd.h"
#include "economy/RewardedPopup.h"
#include "economy/ShopScene.h"

#include "shell/GameScene.h"

namespace glintwork {

using glint::GameObject;

void BuildEconomyScene(glint::GameObject* canvas) {
    IAPManager::Register();
    GameOffers::Register();
    // Before the splash's version fix, which refunds the owned styles through the shop.
    RegisterShopServices();
    // The shop page over the shell's pages, under every dialog.
    BuildShopPage(canvas);
    // The dialogs, in drawing order.
    BuildModalUnlock(canvas);
    BuildModalSign(canvas);
    BuildModalConfirmBuy(canvas);
    BuildModalConfirmBuyProp(canvas);
    BuildModalPack(canvas);
    BuildModalRidAd(canvas);
    BuildModalRidAd2(canvas);
    BuildModalSpecialPack(canvas);
    BuildModalRemoveAds(canvas);
    BuildModalCongratulation(canvas);
    BuildModalPiggyBank(canvas);
    BuildModalNewComer(canvas);
    // The daily missions: the service, its hooks, the list, the home bar and the game's popup.
    BuildMissions(canvas);
    BuildModalMissionPrize(canvas);
    // The floating video offer lives on the game page, not over the pages.
    if (GameObject* gamePage = canvas->Find("GamePage"))
        BuildRewardedPopup(gamePage->GetComponent<GameScene>());
    BuildModalWatchAd(canvas);
    BuildAchievements(canvas);
    // The island builder and its panels on the game and home pages.
    BuildIslandBuilder(canvas);
}

}  // namespace glintwork
