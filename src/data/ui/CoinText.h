#pragma once
// A label of the player's coins: follows UserAgent::OnCoinsChange while enabled (catching up on
// every enabling) and steps its font size down for large balances (36, 30, 26).

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <array>

namespace glintwork {

class UserAgent;

class CoinText : public glint::Component {
public:
    // Either or both; a missing one is skipped.
    glint::Ref<glint::Text> textPro;
    glint::Ref<glint::Text> text;
    int sizeIdx = 0;
    std::array<int, 3> sizes{36, 30, 26};
    bool enable = false;

    void OnStarted() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void OnCoinChange(int coins);

    // 0 up to 10 000 coins, 1 up to 100 000, 2 above.
    static int SizeIndex(int coins);
    bool subscribed() const { return subscription_ != 0; }

private:
    glint::Ref<UserAgent> agent_;
    int subscription_ = 0;
};

}  // namespace glintwork
