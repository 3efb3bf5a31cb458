/*
 * Passes the game's offer hooks on to the dialogs and managers that carry them out. Each hook
 * looks its target up at the moment of the call, so an absent target turns the call into nothing,
 * false or, for IsFirstRate, true. The class keeps no state of its own; whatever a call changes
 * lives in the target.
 */
#include "economy/GameOffers.h"

#include "economy/AchievementManager.h"
#include "economy/MissionManager.h"
#include "economy/ModalAchievement.h"
#include "economy/ModalNewComer.h"
#include "economy/ModalPack.h"
#include "economy/ModalPiggyBank.h"
#include "economy/ModalSpecialPack.h"
#include "economy/RewardedPopup.h"

#include "shell/ModalRate.h"

namespace glintwork {

void GameOffers::Register() {
    // The static pointer keeps the instance alive until the program ends, and a second call
    // registers the same one again.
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

void GameOffers::SkipNewComerOnce(bool skip) {
    if (ModalNewComer* ladder = ModalNewComer::instance.Get())
        ladder->SetSkipShowOnce(skip);
}

void GameOffers::CheckPropPack(int usedPropCount) {
    if (ModalPack* pack = ModalPack::instance.Get())
        pack->CheckShow(usedPropCount);
}

void GameOffers::AchievementUseProp() {
    if (AchievementManager* m = AchievementManager::instance.Get())
        m->UseProp();
}

bool GameOffers::AchievementCompletePic(const std::shared_ptr<Pic>& pic, bool usedTool,
                                        std::function<void()> afterAchievement) {
    AchievementManager* m = AchievementManager::instance.Get();
    ModalAchievement* dialog = ModalAchievement::instance.Get();
    // The order matters: CompletePic runs only when both the manager and the dialog exist, so
    // without a dialog the picture is not handed on for counting. On false afterAchievement is
    // dropped without being called and the caller has to carry on by itself; on true it is handed
    // to the dialog.
    if (!m || !dialog || !m->CompletePic(pic, usedTool))
        return false;
    dialog->SetCloseAction(std::move(afterAchievement));
    return true;
}

bool GameOffers::AchievementIsShowing() const {
    ModalAchievement* dialog = ModalAchievement::instance.Get();
    return dialog && dialog->IsShowing();
}

void GameOffers::MissionUseProp() {
    if (MissionManager* m = MissionManager::instance.Get())
        m->UseProp();
}

void GameOffers::MissionShare() {
    if (MissionManager* m = MissionManager::instance.Get())
        m->Share();
}

void GameOffers::CheckPiggyBank(int totalRewards) {
    if (ModalPiggyBank* bank = ModalPiggyBank::instance.Get())
        bank->CheckShow(totalRewards);
}

bool GameOffers::IsFirstRate() const {
    return ModalRate::instance ? ModalRate::instance->isFirstRate : true;
}

}  // namespace glintwork
