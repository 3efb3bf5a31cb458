#include "economy/EconomyScene.h"

#include "economy/GameOffers.h"
#include "economy/IAPManager.h"
#include "economy/ModalSign.h"
#include "economy/ModalUnlock.h"

namespace glintwork {

void BuildEconomyScene(glint::GameObject* canvas) {
    IAPManager::Register();
    GameOffers::Register();
    // The dialogs, in drawing order.
    BuildModalUnlock(canvas);
    BuildModalSign(canvas);
}

}  // namespace glintwork
