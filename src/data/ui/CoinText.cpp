/*
 * Shows the coin balance in up to two labels. OnStarted subscribes to the agent's changes,
 * OnEnabled pulls the current balance, and OnCoinChange drops events while disabled, which is why
 * enabling must catch up.
 */
#include "data/ui/CoinText.h"

#include "data/UserAgent.h"

#include <string>

namespace glintwork {

int CoinText::SizeIndex(int coins) {
    return coins <= 10000 ? 0 : coins <= 100000 ? 1 : 2;
}

void CoinText::OnStarted() {
    UserAgent* ua = UserAgent::instance.Get();
    if (!ua || subscription_)
        return;
    // Kept so that OnDestroyed unsubscribes from this same agent, even if UserAgent::instance has
    // changed.
    agent_ = glint::Ref<UserAgent>(ua);
    subscription_ = ua->OnCoinsChange.Subscribe(this, [this](int coins) { OnCoinChange(coins); });
}

void CoinText::OnEnabled() {
    enable = true;
    if (UserAgent* ua = UserAgent::instance.Get())
        OnCoinChange(ua->coins);
}

void CoinText::OnDisabled() {
    enable = false;
}

void CoinText::OnDestroyed() {
    if (UserAgent* ua = agent_.Get(); ua && subscription_)
        ua->OnCoinsChange.Unsubscribe(subscription_);
    subscription_ = 0;
    agent_.Reset();
}

void CoinText::OnCoinChange(int coins) {
    if (!enable)
        return;
    std::string digits = std::to_string(coins);
    if (auto* t = textPro.Get())
        t->SetText(digits);
    if (auto* t = text.Get())
        t->SetText(digits);
    // From 10000 to 10001 coins the index goes 0 to 1 and the size 36 to 30.
    int idx = SizeIndex(coins);
    if (idx == sizeIdx)
        return;
    sizeIdx = idx;
    for (auto* t : {textPro.Get(), text.Get()})
        if (t)
            t->SetFontSize(sizes[size_t(idx)]);
}

}  // namespace glintwork
