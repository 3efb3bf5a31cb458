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
    // ModalNewComer.skipShowOnce.
    void SkipNewComerOnce(bool skip) override;
    // ModalPack.CheckShow with the count of prop uses.
    void CheckPropPack(int usedPropCount) override;
    // MissionManager.UseProp and Share.
    void MissionUseProp() override;
    void MissionShare() override;
    // AchievementManager's counting; the reward dialog's close runs afterAchievement.
    void AchievementUseProp() override;
    bool AchievementCompletePic(const std::shared_ptr<Pic>& pic, bool usedTool,
                                std::function<void()> afterAchievement) override;
    bool AchievementIsShowing() const override;
    // ModalPiggyBank.CheckShow with the coins the picture won.
    void CheckPiggyBank(int totalRewards) override;
    // ModalRate.isFirstRate; true without the dialog.
    bool IsFirstRate() const override;
};

}  // namespace glintwork
