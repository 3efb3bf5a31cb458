/*
 * Dresses a home cell with its data: PostBind picks the badge and, for a themed album, fills in
 * title, progress and price from CountAlbum. Cells without a textName stop after the badge. A
 * click on a valid album opens its theme page through CellNeighbours unless the cell is in pick
 * mode; other clicks go to CellImage.
 */
#include "shell/HomeCellImage.h"

#include "core/UtilsUi.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "shell/CellNeighbours.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace glintwork {

namespace {

using Utils::SetActive;

glint::GameObject* ParentOf(glint::Component* c) {
    return c ? c->gameObject()->parent() : nullptr;
}

}  // namespace

// A half goes to the even neighbour: 15 gives 4.5 and so 4, 25 gives 7.5 and so 8. A negative
// remainder borrows ten first, so -5 becomes -2 with remainder 5 and stays -2.
int HomeCellImage::AlbumCardPrice(int albumPrice) {
    // 30 %, in whole numbers so that 6000 gives exactly 1800.
    const int64_t tenths = static_cast<int64_t>(albumPrice) * 3;
    int64_t q = tenths / 10, rem = tenths % 10;
    if (rem < 0) {
        rem += 10;
        --q;
    }
    if (rem > 5 || (rem == 5 && (q & 1)))
        ++q;
    return static_cast<int>(q);
}

HomeCellImage::AlbumFacts HomeCellImage::CountAlbum(const Pic& album) {
    AlbumFacts f;
    // An album without a stored total is counted picture by picture, and its price is the plain
    // sum over the pictures that aren't free, without the 30 % share.
    if (album.TotalCount() <= 0) {
        Dao* dao = Dao::instance.Get();
        if (!dao)
            return f;
        auto* pages = CellNeighbours::pages.Get();
        const bool photo = pages && pages->HomeIsPhotoTab();
        for (const auto& p : dao->FindAllByCategory("theme_" + album.NameText(), photo)) {
            ++f.total;
            if (p->IsComplete())
                ++f.complete;
            if (!p->IsFree())
                f.price += p->Price();
        }
    } else {
        f.complete = album.CompleteCount();
        f.total = album.TotalCount();
        f.price = AlbumCardPrice(album.AlbumPrice());
    }
    // Read on the first call that gets this far. If there is no UserAgent at that moment, the
    // answer stays false.
    if (!canWatchAdUnlockInited) {
        canWatchAdUnlockInited = true;
        canWatchAdUnlock = UserAgent::instance.Get() && UserAgent::instance->canWatchAdUnlock;
    }
    // A price of 0 makes PostBind hide the coin group. A list price of 6000 comes to 1800 and is
    // waived; 6002 comes to 1801 and is not.
    if (canWatchAdUnlock && f.price <= AD_UNLOCK_MAX_PRICE)
        f.price = 0;
    return f;
}

void HomeCellImage::PostBind(const std::shared_ptr<Pic>& p, int, bool, bool) {
    if (newBadge && newBadge->activeSelf()) {
        const bool bonus = p->IsBonus();
        if (auto* badge = newBadge->GetComponent<glint::Image>())
            badge->SetSprite(bonus ? labelBonus : labelNew);
        if (auto* label = newBadge->GetComponentInChildren<glint::Text>(true))
            label->SetText(bonus ? "Bonus" : "New");
        SetActive(redDot, bonus);
    } else {
        SetActive(redDot, false);
    }

    if (!p->IsThemeAlbum() || !textName)
        return;
    SetActive(ParentOf(textName), true);
    textName->SetKey(p->TranslateTitle());
    SetActive(ParentOf(progressImage), true);
    if (auto* rt = image ? glint::RectTransform::Of(image->gameObject()) : nullptr) {
        rt->SetOffsetMin({30.f, 30.f});
        rt->SetOffsetMax({-30.f, -30.f});
    }
    const AlbumFacts f = CountAlbum(*p);
    // An empty album shows an empty bar and 0/0 instead of dividing by zero.
    if (progressImage)
        progressImage->SetFillAmount(f.total > 0 ? static_cast<float>(f.complete) / static_cast<float>(f.total) : 0.f);
    if (progressText)
        progressText->SetText(std::to_string(f.complete) + "/" + std::to_string(f.total));
    SetActive(ParentOf(coinText), f.price > 0);
    if (coinText)
        coinText->SetText(std::to_string(f.price));
    SetActive(themeNewBadge, p->IsNew());
}

void HomeCellImage::OnClick() {
    if (pic && pic->IsValid() && pic->IsThemeAlbum() && !isPickMode) {
        if (skipClickActionOnce) {
            skipClickActionOnce = false;
            return;
        }
        if (auto* pages = CellNeighbours::pages.Get())
            pages->ShowTheme(pic);
        return;
    }
    CellImage::OnClick();
}

// Lasts until the next PostBind, which shows the group again if the price is above 0.
void HomeCellImage::HideCoinText() {
    if (pic && pic->IsThemeAlbum())
        SetActive(ParentOf(coinText), false);
}

}  // namespace glintwork
