/*
 * Runs the album page from opening to purchase to closing. Show stores the album and its pictures,
 * fills the grid at once and the texts and panels after the header has loaded; UpdateProgressUI
 * then feeds the pictures through the rules and shows the result. A purchase goes by video or by
 * coins, and both ways unlock the pictures, reload the grid and refresh the panels. themePic and
 * pics are the shared state: work that finishes later compares themePic with the album it started
 * for and stops if they differ.
 */
#include "shell/ThemeScene.h"

#include "shell/CellImage.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "core/AssetLoadManager.h"
#include "core/UtilsTexture.h"
#include "core/sdk/EventTracker.h"
#include "data/Dao.h"
#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

GameObject* HomeObject() {
    SceneManager* m = SceneManager::instance;
    return m ? m->homeScene : nullptr;
}

void SetTopHolder(const glint::Color& c) {
    if (SceneManager* m = SceneManager::instance)
        if (glint::Image* top = m->topHolder)
            top->SetColor(c);
}

// Changes the alpha alone, so the bar keeps the colour the layout gave it.
void SetAlpha(glint::Image* image, float a) {
    if (!image)
        return;
    glint::Color c = image->color();
    c.a = a;
    image->SetColor(c);
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void ThemeScene::OnCreated() {
    instance = this;
    BaseScene::OnCreated();
    if (imageContainer) {
        imageContainer->horizontal = false;
        imageContainer->vertical = false;
        imageContainer->dataSource = this;
    }
    if (scrollRect) {
        // The listener holds a Ref and checks it on each event, so a scroll event that comes after
        // the page is gone does nothing.
        glint::Ref<ThemeScene> self(this);
        scrollRect->onValueChanged.AddListener([self](glint::Vector2 v) {
            if (ThemeScene* page = self.Get())
                page->OnScrollChanged(v);
        });
    }
    // Both colours must be read before OnEnabled first tints the holder. Read later, mainColor
    // would hold the page's own colour, and OnDisabled would put that back instead of the
    // original.
    if (SceneManager* m = SceneManager::instance)
        if (glint::Image* top = m->topHolder)
            mainColor = top->color();
    if (pageImage)
        subColor = pageImage->color();
}

void ThemeScene::OnEnabled() {
    BaseScene::OnEnabled();
    SetTopHolder(subColor);
    // Prices and locks may have changed while the page was hidden, so an album still on show is
    // counted again.
    if (pics)
        UpdateProgressUI();
}

void ThemeScene::OnDisabled() {
    BaseScene::OnDisabled();
    SetTopHolder(mainColor);
}

void ThemeScene::OnDestroyed() {
    // Clears the pointer only if it still names this page, so a page created since then stays
    // registered.
    if (instance == this)
        instance = nullptr;
    // The list holds a raw pointer to this page and must not ask it for cells after it is gone.
    if (imageContainer && imageContainer->dataSource == this)
        imageContainer->dataSource = nullptr;
    BaseScene::OnDestroyed();
}

void ThemeScene::OnScrollChanged(glint::Vector2 normalized) {
    SetAlpha(topbarBg, ThemeRules::TopBarAlpha(normalized.y));
}

// ---------------------------------------------------------------- showing an album

glint::Task<void> ThemeScene::Show(std::shared_ptr<Pic> album) {
    if (!album || !album->IsValid()) {
        Log::Warning("album page asked for without an album");
        co_return;
    }
    themePic = album;
    gameObject()->SetActive(true);
    SetActive(HomeObject(), false);

    // The page is reused between albums, so it goes back to the top, and leftover scroll movement
    // is stopped before it can carry the new album away. Alpha 0 is what TopBarAlpha gives for the
    // top position.
    if (scrollContent) {
        glint::Vector2 at = scrollContent->anchoredPosition();
        scrollContent->SetAnchoredPosition({at.x, 0.f});
    }
    if (scrollRect)
        scrollRect->StopMovement();
    SetAlpha(topbarBg, 0.f);

    Dao* dao = Dao::instance.Get();
    if (!dao)
        throw std::runtime_error("no catalogue for the album " + album->NameText());
    // The pictures are filed under a category made from the album's name: an album named Cats is
    // looked up as theme_Cats.
    pics = dao->FindAllByCategory("theme_" + album->NameText(), album->IsPhoto());
    ReloadGrid();

    // The page may be destroyed during the wait below, so it is reached through self first;
    // members may be touched again only after that check. The check also covers pics, because
    // OnCloseClick clears it together with themePic.
    glint::Ref<ThemeScene> self(this);
    const std::string address = album->ThemeImageUri();
    std::shared_ptr<glint::Texture2D> texture = co_await AssetLoadManager::LoadTextureAddressable(address);
    // Closed, or another album opened, while the picture loaded: that page is not this one's.
    if (!self || themePic != album || !album->IsValid())
        co_return;
    // A null texture skips only the header; the texts, panels and progress below are still filled
    // in.
    if (headerImg && texture) {
        // Pixel art: crisp cells, and no wrap-around bleeding along the edges.
        texture->SetFilterMode(glint::FilterMode::Point);
        texture->SetWrapMode(glint::TextureWrapMode::Clamp);
        headerImg->SetSprite(Utils::ToSprite(texture));
        headerAspect =
            album->Height() > 0 ? static_cast<float>(album->Width()) / static_cast<float>(album->Height()) : 1.f;
        // Fits the picture inside headerBox by its tighter side. In the default 640 by 560 box, an
        // aspect of 2 gives 640 by 320, and an aspect of 0.5 gives 280 by 560. A height of zero
        // counts as aspect 1.
        glint::Vector2 size = headerBox;
        if (headerAspect >= headerBox.x / headerBox.y)
            size.y = headerBox.x / headerAspect;
        else
            size.x = headerBox.y * headerAspect;
        if (auto* rt = glint::RectTransform::Of(headerImg->gameObject()))
            rt->SetSizeDelta(size);
    }
    if (title)
        title->SetText(Phrase(album->TranslateTitle()));
    if (content)
        content->SetText(Phrase(album->TranslateContent()));
    if (paidpackRect) {
        glint::Vector2 at = paidpackRect->anchoredPosition();
        paidpackRect->SetAnchoredPosition({at.x, ThemeRules::PaidPackY(static_cast<int>(pics->Count()))});
    }
    UpdateProgressUI();
}

// Safe to call at any time after a change: it counts everything afresh from the pictures and
// returns at once when no album is loaded.
void ThemeScene::UpdateProgressUI() {
    if (!pics)
        return;
    // Without a user agent the video counts as not allowed, so the album is offered for coins.
    const ThemeRules::Panels p = rules.Update(ThemeRules::FactsOf(PicList()),
                                              UserAgent::instance.Get() && UserAgent::instance->canWatchAdUnlock);
    if (progressText)
        progressText->SetText(std::to_string(p.done) + "/" + std::to_string(p.total));
    if (progressImg)
        progressImg->SetFillAmount(p.fill);
    // When nothing is locked the buy panel is hidden below, so its coin and text are left as they
    // were.
    if (p.anyLocked) {
        SetActive(buttonCoin, p.showCoin);
        if (buyText)
            buyText->SetText(rules.adUnlockable ? Phrase("unlock_theme") : std::to_string(rules.price));
    }
    SetPaidPack(p.showPaidPack);
    SetBuyPanel(p.showBuyPanel);
    if (relayout)
        relayout(*this);
}

std::vector<std::shared_ptr<Pic>> ThemeScene::PicList() const {
    if (!pics)
        return {};
    return pics->ToList();
}

// ---------------------------------------------------------------- buying

void ThemeScene::OnBuyClick() {
    if (!themePic || !pics) {
        Log::Info("album buy step without an album on show");
        return;
    }
    // Follows the flag from the last update, the same one that chose the button's text, so a tap
    // does what the button says.
    if (rules.adUnlockable)
        UnlockByVideo();
    else
        BuyWithCoins().Forget();
}

void ThemeScene::UnlockByVideo() {
    glint::Ref<ThemeScene> self(this);
    std::shared_ptr<Pic> album = themePic;
    // The callback may run long after this method returns. It keeps the album alive and compares
    // it with the page's current one, so a video finished after the page moved on unlocks nothing
    // here. No coins are taken on this path.
    ShellNeighbours::Unlock().Show(album, [self, album] {
        ThemeScene* page = self.Get();
        if (!page || page->themePic != album)
            return;
        page->SetBuyPanel(false);
        for (const auto& p : page->PicList())
            p->Unlock(false);
        page->ReloadGrid();
        page->UpdateProgressUI();
    });
}

glint::Task<void> ThemeScene::BuyWithCoins() {
    std::shared_ptr<Pic> album = themePic;
    glint::Ref<ThemeScene> self(this);
    const std::string address = album->ThemeImageUri();
    std::shared_ptr<glint::Texture2D> texture = co_await AssetLoadManager::LoadTextureAddressable(address);
    if (!self || themePic != album || !album->IsValid())
        co_return;
    // Counted after the wait, so a picture that became free meanwhile is left out. These numbers
    // are for the dialog; the amount charged is read from the rules in ConfirmBuy.
    std::vector<int> prices = ThemeRules::BuyPrices(ThemeRules::FactsOf(PicList()));
    std::function<void()> confirm = [self, album] {
        if (ThemeScene* page = self.Get())
            page->ConfirmBuy(album);
    };
    ShellNeighbours::ConfirmBuy().Show(Utils::ToSprite(texture), std::move(prices), std::move(confirm),
                                       IConfirmBuyEntry::Type::Theme);
}

void ThemeScene::ConfirmBuy(const std::shared_ptr<Pic>& album) {
    // The dialog can be answered after the page was closed or switched to another album. This test
    // comes before any unlock or charge, so such an answer changes nothing.
    if (themePic != album || !album || !album->IsValid() || !pics) {
        Log::Warning("an album purchase was confirmed after its page moved on; nothing bought");
        return;
    }
    SetBuyPanel(false);
    album->Unlock(false);
    for (const auto& p : PicList())
        p->Unlock(false);
    ReloadGrid();
    // Must come after the unlocking, so that the rules see the new state. If they find nothing
    // locked they leave rules.price alone, which is why it can still be read as the charge
    // afterwards.
    UpdateProgressUI();
    // The price of the pictures locked when the progress was last shown: what the player saw.
    const int charge = rules.price;
    // The amount is negated because AddCoins is given a change in the balance: a price of 1200 is
    // passed as -1200.
    if (UserAgent* user = UserAgent::instance.Get())
        user->AddCoins(-charge, "buy_theme_" + album->NameText());
    else
        Log::Warning("an album bought without a wallet to charge");
    if (auto* t = EventTracker::instance.Get())
        t->TrackEvent("res_use", {{"res_id", "golds"}, {"res_evt_key", "buy_pic_pack"}, {"amount", charge}});
    ShellNeighbours::Achievements().BuyTheme();
}

void ThemeScene::OnPurchasePicSuccess() {
    if (!themePic || !pics)
        return;
    // Each call adds an equal share to the album's progress, 0.25 for an album of four. An empty
    // album returns before the division.
    const size_t n = pics->Count();
    if (n == 0)
        return;
    std::shared_ptr<Pic> album = themePic;
    album->Update([&] { album->Progress = album->Progress() + 1.f / static_cast<float>(n); });
    UpdateProgressUI();
}

// ---------------------------------------------------------------- closing

void ThemeScene::OnCloseClick() {
    // Must run before themePic is cleared below. The local copy keeps the album alive for the
    // update.
    if (themePic && themePic->IsValid() && themePic->IsNew()) {
        std::shared_ptr<Pic> album = themePic;
        album->Update([&] { album->IsNew = false; });
    }
    // Cleared before ReloadGrid, so GetItemCount answers 0 and the grid empties. A null themePic
    // also makes a pending Show, video or purchase callback stop at its check.
    pics.reset();
    themePic = nullptr;
    ReloadGrid();
    if (headerImg)
        headerImg->SetSprite(nullptr);
    if (progressText)
        progressText->SetText("");
    if (content)
        content->SetText("");
    if (title)
        title->SetText("");
    gameObject()->SetActive(false);
    SetActive(HomeObject(), true);
}

// ---------------------------------------------------------------- the grid

int ThemeScene::GetItemCount() {
    return pics ? static_cast<int>(pics->Count()) : 0;
}

void ThemeScene::BindCell(GameObject* cell, int index) {
    SetCell(cell, index);
}

void ThemeScene::SetCell(GameObject* cell, int index) {
    auto* picture = cell ? cell->GetComponent<CellImage>() : nullptr;
    if (!picture) {
        Log::Error("album page: cell " + std::to_string(index) + " is not a picture cell");
        return;
    }
    // The list may ask for a cell after the album was closed or became shorter; an index outside
    // the results leaves the cell as it is.
    if (!pics || index < 0 || static_cast<size_t>(index) >= pics->Count())
        return;
    picture->Bind((*pics)[static_cast<size_t>(index)], index, false, false).Forget();
}

// The layout callback comes last because it sizes the page to the reloaded grid.
void ThemeScene::ReloadGrid() {
    if (imageContainer)
        imageContainer->ReloadData();
    if (relayout)
        relayout(*this);
}

// ---------------------------------------------------------------- panels

GameObject* ThemeScene::BuyPanel() const {
    // Hiding the parent takes the button's surroundings with it, not just the button.
    return buyButton ? buyButton->gameObject()->parent() : nullptr;
}

void ThemeScene::SetBuyPanel(bool shown) {
    SetActive(BuyPanel(), shown);
}

void ThemeScene::SetPaidPack(bool shown) {
    if (paidpackRect)
        paidpackRect->gameObject()->SetActive(shown);
}

bool ThemeScene::BuyPanelShown() const {
    GameObject* panel = BuyPanel();
    return panel && panel->activeSelf();
}

bool ThemeScene::PaidPackShown() const {
    return paidpackRect && paidpackRect->gameObject()->activeSelf();
}

// A key without a translation is shown as it is, so a missing phrase appears on screen as its key
// instead of as blank text.
std::string ThemeScene::Phrase(const std::string& key) const {
    auto phrase = glint::Localization::Main().TryGet(key);
    return phrase ? *phrase : key;
}

}  // namespace glintwork
