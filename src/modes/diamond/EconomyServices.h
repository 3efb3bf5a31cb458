#pragma once
// What the diamond mode calls of the economy, which is built on top of it: the reward dialog
// (ModalObtain) and the island diamonds a finished picture earns (IslandBuilder.GetCountBySize).
// The economy registers both when it is created:
//
//   EconomyServices::rewardDialog.Set(this);            // ModalObtain::OnCreated
//   EconomyServices::islandRewards.Set(sharedRewards);  // kept alive by the economy
//
// With nothing registered a reward is credited to the wallet at once, so that none is lost, and
// a picture earns no island diamonds.

#include "engine/core/ServiceSlot.h"

#include <functional>
#include <string>

namespace glintwork {

// The reward kinds of the reward dialog. Callers compute kinds arithmetically: the values are fixed.
enum class ObtainType { Coin = 0, Prop = 1, CoinProp = 2, CoinBomb = 7, CoinDia = 8, CoinPropDia = 9, PigCoin = 10 };

class IRewardDialog {
public:
    virtual ~IRewardDialog() = default;
    // count, count2 and count3 are read per kind (coins; props or bombs; island diamonds). The
    // grant is kept as pending before this returns and is credited exactly once.
    virtual void Show(int count, ObtainType type, const std::string& reason, bool hasTriple,
                      std::function<void()> closeAction, int count2, int count3, bool hasDouble,
                      bool trackTutorial) = 0;
    // The next dismissal opens the rating dialog.
    virtual void SetShowRateOnDismiss() = 0;
};

class IIslandRewards {
public:
    virtual ~IIslandRewards() = default;
    // Island diamonds for a finished picture of total = width × height cells.
    virtual int GetCountBySize(int total) const = 0;
};

struct EconomyServices {
    static inline glint::ServiceSlot<IRewardDialog> rewardDialog;
    static inline glint::ServiceSlot<IIslandRewards> islandRewards;

    static void ShowReward(int count, ObtainType type, const std::string& reason, bool hasTriple,
                           std::function<void()> closeAction, int count2, int count3, bool hasDouble,
                           bool trackTutorial) {
        if (auto* d = rewardDialog.Get()) {
            d->Show(count, type, reason, hasTriple, std::move(closeAction), count2, count3, hasDouble, trackTutorial);
            return;
        }
        CreditAtOnce(count, type, reason, count2, count3);
        if (closeAction)
            closeAction();
    }
    static void SetShowRateOnDismiss() {
        if (auto* d = rewardDialog.Get())
            d->SetShowRateOnDismiss();
    }
    static int GetCountBySize(int total) {
        auto* r = islandRewards.Get();
        return r ? r->GetCountBySize(total) : 0;
    }
    static void ResetAll() {
        rewardDialog.Reset();
        islandRewards.Reset();
    }

private:
    // The dialog's own rules at rate 1, without the dialog.
    static void CreditAtOnce(int count, ObtainType type, const std::string& reason, int count2, int count3);
};

}  // namespace glintwork
