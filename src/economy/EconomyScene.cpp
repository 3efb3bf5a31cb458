#include "economy/EconomyScene.h"

#include "economy/GameOffers.h"
#include "economy/IAPManager.h"

namespace glintwork {

void BuildEconomyScene(glint::GameObject* canvas) {
    (void)canvas;
    IAPManager::Register();
    GameOffers::Register();
    // The dialogs, in drawing order.
}

}  // namespace glintwork
