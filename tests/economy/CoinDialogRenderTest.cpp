// The spend confirmation, the prop purchase and the four looks of the pack offer drawn in
// software at phone sizes. Set GLINT_SCREENSHOT_DIR to keep the pictures.
#include "CoinDialogTestSupport.h"
#include "RenderChecks.h"

#include "economy/ModalSpecialPack.h"
#include "economy/SpecialOffer.h"

#include "engine/core/FileUtil.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/UiDraw.h"

#include <cstdlib>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// Draws each dialog in software and checks the layout and a few pixels of the result. SetUp builds
// the dialogs on the reward scene and then switches the screen to the phone size under test. A
// test shows a dialog, lets Shoot run the frames and return the picture, and passes the dialog's
// card to ExpectTidy. Positions come from world rectangles, which At converts to picture pixels,
// so a picture has to be taken after the dialog is shown and before it changes.
class CoinDialogRenderTest : public CoinDialogTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        auto table = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/Lang/en.csv");
        ASSERT_TRUE(table);
        glint::Localization::Main().LoadCsv("English", *table);
        CoinDialogTest::SetUp();
        auto [w, h] = GetParam();
        width = w;
        height = h;
        // The base fixture opens the screen at 1080 x 1920, so the phone size has to be set after
        // it. The two frames run at the new size before a test shows anything.
        glint::Screen::SetSize(w, h);
        engine->Run(2);
    }

    std::vector<glint::Color32> Shoot(const std::string& name) {
        // Half a second is 30 frames on the fake clock, run before the picture is taken.
        Step(0.5f);
        return ShootUi(*ui, dir, name, width, height);
    }
    // The qualified name is needed: this member hides the free function, and an unqualified call
    // would look up the member itself.
    static void ExpectTidy(GameObject* card) { glintwork::testing::ExpectTidy(card, {.buttonsInside = true}); }

    glint::Color32 At(const std::vector<glint::Color32>& px, GameObject* g, float u, float v) const {
        const Rect r = glint::RectTransform::Of(g)->WorldRect();
        // World y grows upwards while picture rows count from the top. At height 960 a world y of
        // 100.7 is cut to 100 and becomes row 960 - 1 - 100 = 859. The point must lie on the
        // screen, as the index is not checked.
        const int x = static_cast<int>(r.x + r.width * u), y = height - 1 - static_cast<int>(r.y + r.height * v);
        return px[static_cast<size_t>(y) * width + x];
    }

    GameObject* Card(glint::Window* w) const { return w->gameObject()->Find("Card"); }

    int width = 0, height = 0;
};

TEST_P(CoinDialogRenderTest, TheConfirmationShowsTheStruckPriceBesideThePriceToPay) {
    confirm->Show(ObtainView::Icon("gift"), {1800, 1600}, nullptr, IConfirmBuyEntry::Type::Prop);
    auto px = Shoot("confirm_two_prices");
    ExpectTidy(Card(confirm->window.Get()));
    const Rect old = confirm->oldPriceText->rectTransform()->WorldRect();
    const Rect pay = confirm->priceText2->rectTransform()->WorldRect();
    EXPECT_LT(old.x + old.width, pay.x) << "the struck price comes first, apart";
    // The line crosses the whole struck number.
    const Rect line = glint::RectTransform::Of(confirm->strike.Get())->WorldRect();
    EXPECT_LE(line.x, old.x);
    EXPECT_GE(line.x + line.width, old.x + old.width);
    ASSERT_FALSE(px.empty());
    EXPECT_LT(px[4 * width + 4].r, 150) << "the scrim darkens the page";

    // Shown again on the same dialog without hiding it, so the layout has to change from two
    // prices to one.
    confirm->Show(ObtainView::Icon("gift"), {500}, nullptr, IConfirmBuyEntry::Type::Prop);
    Shoot("confirm_one_price");
    ExpectTidy(Card(confirm->window.Get()));
}

TEST_P(CoinDialogRenderTest, ThePropPurchaseIsLegible) {
    // Adding the difference makes the balance 12345 whatever the profile started with.
    user->AddCoins(12345 - user->coins, "test");
    buyProp->Show(10, 900);
    Shoot("buy_prop");
    ExpectTidy(Card(buyProp->window.Get()));
}

TEST_P(CoinDialogRenderTest, EachPackHasItsOwnLookAndEveryTextFits) {
    // Just the mega pack has a store entry, with 9990000 micros for 9.99; the other three are
    // drawn without one.
    Catalogue({{"coin_pack_mega", "Mega", "US$9.99", "USD", 9990000}});
    const char* skus[] = {"coin_pack_small", "coin_pack_mega", "item_pack_small", "item_pack_big"};
    std::vector<glint::Color32> heroes;
    for (const char* sku : skus) {
        SCOPED_TRACE(sku);
        pack->Show(*pack->GetPackBySku(sku));
        auto px = Shoot(std::string("pack_") + sku);
        ASSERT_FALSE(px.empty());
        ExpectTidy(Card(pack->window.Get()));
        GameObject* hero = pack->bgImage->gameObject();
        // One pixel near the lower left corner of the background stands for the whole look.
        // Colours are kept in the order of skus, so the indexes below name the right pair.
        heroes.push_back(At(px, hero, 0.08f, 0.1f));
    }
    // Four looks give six pairs, each compared once for exact equality.
    for (size_t i = 0; i < heroes.size(); ++i)
        for (size_t j = i + 1; j < heroes.size(); ++j)
            EXPECT_FALSE(heroes[i] == heroes[j]) << skus[i] << " looks like " << skus[j];
}

TEST_P(CoinDialogRenderTest, TheSpecialPackOfferIsLegibleWithItsCountdown) {
    ModalSpecialPack* special = BuildModalSpecialPack(canvasObject);
    // This dialog is built after the fixture's own frames, so it needs a frame of its own to start
    // before it is shown.
    engine->Run(1);
    // The fixture's wall clock stands still at T0, so no time has passed since this stamp when the
    // dialog opens.
    Utils::SetLong(KEY_SPECIAL_PACK_OFF, Utils::CurrentTimeMillis());
    special->Show();
    Shoot("special_pack");
    ExpectTidy(Card(special->window.Get()));
    EXPECT_TRUE(special->countdown->gameObject()->activeInHierarchy());
    special->Hide();
}

// The height alone names an instance, h960 or h1200. Two sizes of equal height would give the same
// name, which gtest rejects.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, CoinDialogRenderTest, ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
