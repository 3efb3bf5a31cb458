#pragma once
// Pack offers for real money at the moments a player needs one: after a purchase with coins
// failed for lack of coins (an album or props), and after props were used. Which pack comes
// depends on how often the moment came, on what the player has spent in the store so far and,
// for the packs after prop use, on which packs were offered before ("hasShownPackSkus").
//
// The packs are a configuration text (assets/config/packs.json), read once at creation:
//
//   [{"sku": "coin_pack_small", "count": 1200, "isCoin": true, "size": 1, "discount": 60,
//     "spendThreshold": [-1.0, 0.0], "triggerCount": [1, 1]}, ...]
//
// "spendThreshold" holds reals (a bound written without a fraction makes the whole text fail);
// a pack fits when low < total spend <= high. "triggerCount" [a, a] fits every a-th count;
// [a, b] the even counts from a to b. Ids holding "_consume_" are the packs after prop use; an
// optional "conditionSku" must have been offered before such a pack is.

#include "engine/core/Object.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {
class Image;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalPack : public glint::Component {
public:
    static inline glint::Ref<ModalPack> instance;
    static constexpr const char* SHOWN_KEY = "hasShownPackSkus";
    static constexpr float LACK_DELAY_SECONDS = 0.2f;

    struct Type {
        int count = 0;
        bool isCoin = true;
        std::string skuId;
        // Above 1: a big pack.
        int size = 1;
        // The badge's "+{0}%".
        int discount = 0;
        std::array<float, 2> spendThreshold{};
        std::array<int, 2> triggerCount{};
        std::optional<std::string> conditionSku;

        bool Fit(int n, float totalSpends) const;
        // With the profile's total spend (0 without a profile).
        bool Fit(int n) const;
        bool operator==(const Type&) const = default;
    };

    // The configuration as written, before the split into the two lists. Nothing (with error)
    // when the text is not a list of well-formed packs. A pack whose every-a-th count is below 1
    // is left out with a logged line: it would fit no count.
    static std::optional<std::vector<Type>> ParseConfig(const std::string& text, std::string* error = nullptr);

    // ---- state
    std::string config;        // the configuration text; set before the object is active
    std::vector<Type> types;   // the lack-of-coins packs, in configuration order
    std::vector<Type> types2;  // the packs after prop use, last configured first
    Type type;                 // the pack on show
    std::string hasShownPackSkus;
    int showIdx = 0;

    // ---- scene references (BuildModalPack sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> title, price, itemText, badgeLabel;
    glint::Ref<glint::Image> itemImage, bgImage;
    std::vector<std::shared_ptr<glint::Sprite>> itemSprites;  // 0 coins, 1 props
    std::vector<std::shared_ptr<glint::Sprite>> bgSprites;    // small/big coin pack, small/big item pack

    void OnCreated() override;
    void OnDestroyed() override;

    // A purchase with coins failed for the noEnoughCount-th time (isCoin: an album, else props):
    // the first fitting pack of that kind comes 0.2 s later, unless Coroutines.StopAll cancels it.
    void CheckShow(bool isCoin, int noEnoughCount);
    // Props were used propUsedCount times: the first fitting pack after prop use, at once.
    void CheckShow(int propUsedCount);
    void Show(const Type& pack);
    // The buy button: the window goes and the store is asked for the pack.
    void OnClick();
    // The pack with exactly this id (in the list its id belongs to); null (logged) when none.
    const Type* GetPackBySku(const std::string& sku) const;
    // Development aid: the lack-of-coins packs in turn.
    void TestShow();

    // The background for a pack: 2 x (item pack) + (big pack).
    static int BackgroundIndex(const Type& pack) { return 2 * (pack.isCoin ? 0 : 1) + (pack.size > 1 ? 1 : 0); }
};

// Builds the offer under the canvas, closed, with the configuration of assets/config/packs.json
// or the one given.
ModalPack* BuildModalPack(glint::GameObject* canvas);
ModalPack* BuildModalPack(glint::GameObject* canvas, std::string config);
// The text of assets/config/packs.json; "" (logged) when it cannot be read.
std::string ReadPackConfig();

}  // namespace glintwork
