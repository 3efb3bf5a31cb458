#pragma once
// The economy's answers to the diamond game's offer hooks. What is not built yet answers as if
// nothing were registered.

#include "modes/diamond/GameNeighbours.h"

#include <memory>

namespace glintwork {

class GameOffers : public IGameOffers {
public:
    // Registers the one instance behind GameNeighbours::offers.
    static void Register();

    // The floating video offer (RewardedPopup) of the game page.
    void ScheduleRewardedPopup(float seconds) override;
    void ResetRewardedPopup() override;
    // ModalSpecialPack.CheckShow.
    void CheckSpecialPack() override;
    void SkipNewComerOnce(bool) override {}
    // ModalPack.CheckShow with the count of prop uses.
    void CheckPropPack(int usedPropCount) override;
    // MissionManager.UseProp and Share.
    void MissionUseProp() override;
    void MissionShare() override;
    void AchievementUseProp() override {}
    bool AchievementCompletePic(const std::shared_ptr<Pic>&, bool, std::function<void()>) override { return false; }
    bool AchievementIsShowing() const override { return false; }
    void CheckPiggyBank(int) override {}
    // ModalRate.isFirstRate; true without the dialog.
    bool IsFirstRate() const override;
};

}  // namespace glintwork
