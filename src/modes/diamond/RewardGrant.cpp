/*
 * Turns a reward into wallet operations in two stages. PlanCredit works out an ordered list of
 * steps without touching the wallet, and ApplyCredit books one step on a UserAgent. CreditAtOnce
 * runs both in one go on the current user. Because the plan depends only on the grant, the same
 * grant gives the same steps in the same order each time, which a count such as paidSteps relies
 * on.
 */
#include "modes/diamond/RewardGrant.h"

#include "data/UserAgent.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <climits>

namespace glintwork {

namespace {

// A rate below 1 acts as 1, so it cannot wipe out a reward. The product is formed in 64 bits,
// where two ints cannot overflow: 2000000000 at rate 2 is cut to INT_MAX.
int Multiply(int value, int rate) {
    if (value <= 0)
        return 0;
    int64_t v = static_cast<int64_t>(value) * std::max(rate, 1);
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

}  // namespace

void ApplyCredit(UserAgent& user, const CreditStep& s) {
    switch (s.kind) {
        case WalletKind::Coins:
            user.AddCoins(s.amount, s.reason);
            break;
        case WalletKind::Props:
            user.AddProps(s.amount, s.reason);
            break;
        case WalletKind::Bombs:
            user.AddBombs(s.amount, s.reason);
            break;
        case WalletKind::Diamonds:
            user.AddDiamonds(s.amount, s.reason);
            break;
    }
}

std::string CreditReason(const ObtainGrant& g) {
    switch (g.type) {
        case ObtainType::Prop:
        case ObtainType::CoinProp:
        case ObtainType::CoinBomb:
            return "complete_award";
        default:
            return g.reason.empty() ? "progress_award" : g.reason;
    }
}

std::vector<CreditStep> PlanCredit(const ObtainGrant& g) {
    std::vector<CreditStep> steps;
    // The first count gates the whole grant: a CoinProp with count 0 and count2 5 books nothing.
    if (g.count < 1)
        return steps;
    int c1 = Multiply(g.count, g.rate), c2 = Multiply(g.count2, g.rate), c3 = Multiply(g.count3, g.rate);
    std::string why = CreditReason(g);
    auto add = [&](WalletKind k, int amount) {
        if (amount > 0)
            steps.push_back({k, amount, why});
    };
    switch (g.type) {
        case ObtainType::Coin:
        case ObtainType::PigCoin:
            add(WalletKind::Coins, c1);
            break;
        case ObtainType::Prop:
            add(WalletKind::Props, c1);
            break;
        case ObtainType::CoinProp:
            add(WalletKind::Coins, c1);
            add(WalletKind::Props, c2);
            break;
        case ObtainType::CoinBomb:
            add(WalletKind::Coins, c1);
            add(WalletKind::Bombs, c2);
            break;
        case ObtainType::CoinDia:
        case ObtainType::CoinPropDia:
            // Both diamond kinds share this branch, so a CoinDia with a positive count2 books
            // props as well. Counts 10, 2 and 1 at rate 2 give 20 coins, 4 props and 2 diamonds.
            if (c3 < 1)
                break;
            add(WalletKind::Coins, c1);
            add(WalletKind::Props, c2);
            add(WalletKind::Diamonds, c3);
            break;
    }
    return steps;
}

void EconomyServices::CreditAtOnce(int count, ObtainType type, const std::string& reason, int count2, int count3) {
    UserAgent* user = UserAgent::instance.Get();
    // Without a user the reward is only logged; it is not kept for a later attempt.
    if (!user) {
        glint::Log::Warning("reward without a dialog or a profile: not credited");
        return;
    }
    // The rate is left at its default of 1, so the counts are booked as given.
    ObtainGrant grant;
    grant.type = type;
    grant.count = count;
    grant.count2 = count2;
    grant.count3 = count3;
    grant.reason = reason;
    for (const CreditStep& step : PlanCredit(grant))
        ApplyCredit(*user, step);
}

}  // namespace glintwork
