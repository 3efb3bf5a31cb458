#include "economy/GameOffers.h"

#include "economy/MissionManager.h"
#include "economy/ModalPack.h"
#include "economy/ModalSpecialPack.h"
#include "economy/RewardedPopup.h"

#include "shell/ModalRate.h"

namespace glintwork {

void GameOffers::Register() {
    static const auto offers = std::make_shared<GameOffers>();
    GameNeighbours::offers.Set(std::static_pointer_cast<IGameOffers>(offers));
}

void GameOffers::ScheduleRewardedPopup(float seconds) {
    if (RewardedPopup* popup = RewardedPopup::instance.Get())
        popup->ScheduleShow(seconds);
}

void GameOffers::ResetRewardedPopup() {
    if (RewardedPopup* popup = RewardedPopup::instance.Get())
        popup->Reset();
}

void GameOffers::CheckSpecialPack() {
    if (ModalSpecialPack* pack = ModalSpecialPack::instance.Get())
        pack->CheckShow();
}

void GameOffers::CheckPropPack(int usedPropCount) {
    if (ModalPack* pack = ModalPack::instance.Get())
        pack->CheckShow(usedPropCount);
}

void GameOffers::MissionUseProp() {
    if (MissionManager* m = MissionManager::instance.Get())
        m->UseProp();
}

void GameOffers::MissionShare() {
    if (MissionManager* m = MissionManager::instance.Get())
        m->Share();
}

bool GameOffers::IsFirstRate() const {
    return ModalRate::instance ? ModalRate::instance->isFirstRate : true;
}

}  // namespace glintwork
