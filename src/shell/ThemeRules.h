#pragma once
// The album page's numbers without a screen: its progress, the price of its locked pictures and
// which panels show, the top bar's fade and where the paid-pack panel sits.
//
//   ThemeRules rules;                                   // one per page: it keeps the last price
//   ThemeRules::Panels p = rules.Update(ThemeRules::FactsOf(pics), user->canWatchAdUnlock);
//   if (p.showBuyPanel) buyText->SetText(p.adUnlockable ? phrase : std::to_string(rules.price));
//
// Once every picture is free, Update keeps the price and the video flag of the last time some
// picture was locked: the charge after a purchase is what the player was shown.

#include <memory>
#include <vector>

namespace glintwork {

class Pic;

class ThemeRules {
public:
    // An album whose pictures cost at most this in all unlocks by one video when the profile
    // allows it; a dearer one offers the paid packs.
    static constexpr int AD_UNLOCK_MAX_TOTAL = 1800;
    // Albums of at most this many pictures are one row shorter.
    static constexpr int SHORT_ALBUM_MAX_PICS = 6;
    static constexpr float PAID_PACK_Y_SHORT = -2020.f;
    static constexpr float PAID_PACK_Y_LONG = -2600.f;

    // What the rules read of one picture of the album.
    struct PicFacts {
        int price = 0;      // Pic.Price
        int listPrice = 0;  // Pic.ThemePicPrice
        bool free = false;
        bool complete = false;
    };

    struct Panels {
        int done = 0;
        int total = 0;
        float fill = 0.f;  // done / total, 0 for an empty album
        // Sum of Pic.Price over every picture, free ones included.
        int totalPrice = 0;
        bool anyLocked = false;
        bool showBuyPanel = false;
        bool showPaidPack = false;
        // The coin icon on the buy button (not while the album unlocks by video).
        bool showCoin = false;
    };

    // Kept between updates (see above).
    int price = 0;
    bool adUnlockable = false;

    Panels Update(const std::vector<PicFacts>& pics, bool canWatchAdUnlock);

    // The two prices of the purchase: the list price of the locked pictures (shown struck
    // through), then what they cost.
    static std::vector<int> BuyPrices(const std::vector<PicFacts>& pics);
    // The paid-pack panel's anchored y for an album of that many pictures.
    static float PaidPackY(int picCount);
    // The top bar's alpha at a vertical normalized scroll position (1 at the top): clear at the
    // top, opaque once the content has moved down by a fifth.
    static float TopBarAlpha(float normalizedY);

    static PicFacts FactsOf(const Pic& pic);
    static std::vector<PicFacts> FactsOf(const std::vector<std::shared_ptr<Pic>>& pics);
};

}  // namespace glintwork
