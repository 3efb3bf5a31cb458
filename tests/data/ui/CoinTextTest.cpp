/*
 * Checks a label that follows the user's coins: the number shown, the font size chosen from the
 * balance, and the listener that ties the label to the wallet.
 */
#include "data/ui/CoinText.h"

#include "../DataTestSupport.h"

#include "engine/ui/RectTransform.h"

namespace glintwork::testing {
namespace {

class CoinTextTest : public DataTest {};

TEST_F(CoinTextTest, FollowsTheWalletWithSteppedSizes) {
    OpenScene();
    user->coins = 0;
    user->AddCoins(10000, "test");
    size_t listenersBefore = user->OnCoinsChange.Count();

    glint::GameObject* g = glint::CreateUIObject("Coins");
    // The object stays inactive until text is set, so the first enabling already finds the label.
    g->SetActive(false);
    auto* label = g->AddComponent<glint::Text>();
    label->SetFontSize(40);  // the scene's size
    g->AddComponent<CoinText>()->text = label;
    g->SetActive(true);
    EXPECT_EQ(label->text(), "10000");
    engine->Step();  // OnStarted subscribes
    EXPECT_EQ(user->OnCoinsChange.Count(), listenersBefore + 1);
    EXPECT_EQ(label->fontSize(), 40) << "index 0 keeps the scene's size";

    struct Case {
        int add;
        const char* shown;
        int size;
    };
    // Each case builds on the last: 10000 + 1, then + 90000, then - 99501 leaves 500. Coming back
    // down gives 36, not the scene's 40.
    for (const Case& c : {Case{1, "10001", 30}, Case{90000, "100001", 26}, Case{-99501, "500", 36}}) {
        user->AddCoins(c.add, "test");
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_EQ(label->fontSize(), c.size) << c.shown;
    }

    // Disabled: changes are ignored until the next enabling.
    g->SetActive(false);
    // 500 + 20000 = 20500, which the label picks up only on being enabled again.
    user->AddCoins(20000, "test");
    EXPECT_EQ(label->text(), "500");
    g->SetActive(true);
    EXPECT_EQ(label->text(), "20500");
    EXPECT_EQ(label->fontSize(), 30);

    // Gone: no listener is left behind.
    glint::GameObject::DestroyImmediate(g);
    EXPECT_EQ(user->OnCoinsChange.Count(), listenersBefore);
    user->AddCoins(1, "test");
}

TEST_F(CoinTextTest, WithoutAProfileNothingHappens) {
    OpenScene(false);
    glint::GameObject* g = glint::CreateUIObject("Coins");
    auto* label = g->AddComponent<glint::Text>();
    auto* coins = g->AddComponent<CoinText>();
    coins->textPro = label;
    engine->Step();
    EXPECT_FALSE(coins->subscribed());
    EXPECT_EQ(label->text(), "");
    // The limits are inclusive: 10000 still has index 0 and 100000 index 1, and one coin more
    // moves on.
    EXPECT_EQ(CoinText::SizeIndex(10000), 0);
    EXPECT_EQ(CoinText::SizeIndex(100000), 1);
    EXPECT_EQ(CoinText::SizeIndex(100001), 2);
}

}  // namespace
}  // namespace glintwork::testing
