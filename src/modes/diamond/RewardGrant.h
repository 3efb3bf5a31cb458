#pragma once
// A reward as the reward dialog grants it, and the wallet operations it makes: one rule for the
// dialog's ledger and for the diamond mode crediting a reward at once when no dialog is there.

#include "modes/diamond/EconomyServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glintwork {

class UserAgent;

struct ObtainGrant {
    int64_t id = 0;
    ObtainType type = ObtainType::Coin;
    int count = 0, count2 = 0, count3 = 0;
    std::string reason;  // as the caller gave it; may be empty
    int rate = 1;        // the multiplier applied when crediting
    bool trackTutorial = false;
    int paidSteps = 0;  // credit steps already applied
};

enum class WalletKind { Coins, Props, Bombs, Diamonds };

struct CreditStep {
    WalletKind kind = WalletKind::Coins;
    int amount = 0;
    std::string reason;
    bool operator==(const CreditStep&) const = default;
};

// The wallet operations a grant makes, in order. Nothing for a count below 1, nor for the
// diamond kinds without island diamonds; parts of 0 are left out and negative parts count as 0
// (a reward never takes). Counts are multiplied by the rate (saturating).
std::vector<CreditStep> PlanCredit(const ObtainGrant& grant);

// The reason booked for a grant: "complete_award" for Prop, CoinProp and CoinBomb, else the
// caller's, else "progress_award".
std::string CreditReason(const ObtainGrant& grant);

// One step on the wallet, with its reason.
void ApplyCredit(UserAgent& user, const CreditStep& step);

}  // namespace glintwork
