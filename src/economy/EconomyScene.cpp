#include "economy/EconomyScene.h"

#include "economy/GameOffers.h"
#include "economy/IAPManager.h"
#include "economy/ModalConfirmBuy.h"
#include "economy/ModalConfirmBuyProp.h"
#include "economy/ModalPack.h"
#include "economy/ModalRidAd.h"
#include "economy/ModalSign.h"
#include "economy/ModalUnlock.h"

namespace glintwork {

void BuildEconomyScene(glint::GameObject* canvas) {
    IAPManager::Register();
    GameOffers::Register();
    // The dialogs, in drawing order.
    BuildModalUnlock(canvas);
    BuildModalSign(canvas);
    BuildModalConfirmBuy(canvas);
    BuildModalConfirmBuyProp(canvas);
    BuildModalPack(canvas);
    BuildModalRidAd(canvas);
    BuildModalRidAd2(canvas);
}

}  // namespace glintwork
