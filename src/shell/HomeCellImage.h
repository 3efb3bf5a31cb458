#pragma once
// The home page's picture cell: the "New" and "Bonus" badges, and the themed-album card with its
// title, progress and price.

#include "shell/CellImage.h"

namespace glint {
class LocalizedText;
}

namespace glintwork {

class HomeCellImage : public CellImage {
public:
    glint::LocalizedText* textName = nullptr;
    glint::Text* progressText = nullptr;
    glint::Image* progressImage = nullptr;
    glint::GameObject* redDot = nullptr;
    std::shared_ptr<glint::Sprite> labelNew;
    std::shared_ptr<glint::Sprite> labelBonus;
    glint::GameObject* themeNewBadge = nullptr;

    // UserAgent.canWatchAdUnlock, read once for the rest of the run.
    static inline bool canWatchAdUnlock = false;
    static inline bool canWatchAdUnlockInited = false;

    void PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery) override;
    void OnClick() override;
    void HideCoinText();

    // What an album card shows: finished and total pictures, and the coin price (0: no price).
    struct AlbumFacts {
        int complete = 0;
        int total = 0;
        int price = 0;
    };
    // Albums priced at most this unlock by a video when the profile allows it.
    static constexpr int AD_UNLOCK_MAX_PRICE = 1800;
    static AlbumFacts CountAlbum(const Pic& album);
    // The share of an album's list price that its card asks, rounded half to even.
    static int AlbumCardPrice(int albumPrice);
};

}  // namespace glintwork
