// The album page's layout: one scrolling column of the header picture on a tinted band, the
// title, the description, the progress bar, the grid of pictures and the paid-pack card; over it
// a top bar that fades in with the close button, and the buy panel pinned to the bottom edge.
#include "shell/CellDesign.h"
#include "shell/ItemHome.h"
#include "shell/ShellNeighbours.h"
#include "shell/ThemeScene.h"
#include "shell/ui/SwitchRow.h"

#include "core/ui/HouseStyle.h"
#include "data/Pic.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

constexpr float PAGE_W = 1080;
constexpr float TOP_BAR_H = 176;
constexpr float BAND_H = 820;  // the tinted band behind the header picture
constexpr float TITLE_Y = 900;
constexpr float BODY_Y = 1000;
constexpr float BODY_H = 112;
constexpr float PROGRESS_Y = 1120;
constexpr float GRID_TOP = 1200;
constexpr int COLUMNS = 3;
constexpr float CELL = 300;
constexpr float COLUMN_GAP = (PAGE_W - 2 * st::MARGIN - COLUMNS * CELL) / (COLUMNS - 1);
constexpr float ROW_GAP = st::GAP;
constexpr float PACK_H = 240;
constexpr float BUY_PANEL_H = 304;
constexpr glint::Color BAND = st::Hex(0xEFEAFF);

// A rectangle hung from the top of the content at y (its centre), stretched across it.
GameObject* Row(const char* name, GameObject* parent, float y, float height, float inset = st::MARGIN) {
    return glint::CreateUIObject(name, parent, {0, 1}, {1, 1}, {inset, -y - height / 2}, {-inset, -y + height / 2});
}

GameObject* BuildGridCell(GameObject* content) {
    auto* cell = BuildPictureCell<ThemeCellImage>(content, {0, 0}, {CELL, CELL});
    GameObject* root = cell->gameObject();
    // Top right, where a finished picture shows its mark: a locked one can never be finished.
    GameObject* lock = glint::CreateUIObject("LockBadge", root, {1, 1}, {1, 1}, {-76, -76}, {-12, -12});
    st::Sliced(lock, "pill", 32, st::Hex(0xFFFFFF, 0.92f))->raycastTarget = false;
    st::IconImage("Icon", lock, "lock", {0, 0}, 40)->raycastTarget = false;
    lock->SetActive(false);
    cell->lockBadge = lock;
    return root;
}

// Grid height for the album, the paid-pack card below the grid, the content as tall as both.
void Relayout(ThemeScene& page) {
    const int n = page.GetItemCount();
    const int rows = (n + COLUMNS - 1) / COLUMNS;
    const float gridH = rows > 0 ? rows * CELL + (rows - 1) * ROW_GAP : 0.f;
    if (page.imageContainer)
        if (auto* rt = RectTransform::Of(page.imageContainer->gameObject())) {
            rt->SetOffsetMin({st::MARGIN, -GRID_TOP - gridH});
            rt->SetOffsetMax({-st::MARGIN, -GRID_TOP});
        }
    float bottom = GRID_TOP + gridH;
    if (page.paidpackRect) {
        // The card's centre is where the album's size puts it, unless a long grid reaches it.
        const float wanted = -page.paidpackRect->anchoredPosition().y;
        const float centre = std::max(wanted, bottom + st::GAP + PACK_H / 2);
        page.paidpackRect->SetAnchoredPosition({0, -centre});
        if (page.paidpackRect->gameObject()->activeSelf())
            bottom = centre + PACK_H / 2;
    }
    if (page.scrollContent) {
        const float room = page.BuyPanelShown() ? BUY_PANEL_H : 0.f;
        page.scrollContent->SetSizeDelta({0, bottom + st::MARGIN + room});
    }
    if (page.scrollRect)
        page.scrollRect->Rebuild();
}

void BuildPaidPack(GameObject* content, ThemeScene* page) {
    GameObject* card = st::Card("PaidPack", content, {0, 0}, {PAGE_W - 2 * st::MARGIN, PACK_H});
    auto* rt = RectTransform::Of(card);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition({0, ThemeRules::PAID_PACK_Y_SHORT});
    const float w = PAGE_W - 2 * st::MARGIN;
    GameObject* iconDisc = st::Node("IconDisc", card, {-w / 2 + st::INSET + 64, 0}, {128, 128});
    st::Sliced(iconDisc, "pill", 64, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", iconDisc, "moneybag", {0, 0}, 80);
    const float textX = -w / 2 + st::INSET + 128 + st::INSET;
    const float textW = w - (textX + w / 2) - 260;
    st::PhraseLabel("Title", card, "theme_pack_title", st::BODY, st::TEXT, {textX + textW / 2, 36}, {textW, 64}, true,
                    glint::TextAnchor::MiddleLeft);
    st::PhraseLabel("Body", card, "theme_pack_body", st::CAPTION, st::TEXT_SECONDARY, {textX + textW / 2, -32},
                    {textW, 64}, false, glint::TextAnchor::MiddleLeft);
    glint::Button* shop = st::PillButton("Shop", card, "theme_pack_shop", st::REWARD, "", false, 220);
    RectTransform::Of(shop->gameObject())->SetAnchoredPosition({w / 2 - st::INSET - 110, 0});
    RectTransform::Of(shop->gameObject())->SetSizeDelta({220, st::SECONDARY_H});
    shop->onClick.AddListener([] { ShellNeighbours::Shop().Show("coins"); });
    page->paidpackRect = rt;
    card->SetActive(false);
}

void BuildBuyPanel(GameObject* pageObject, ThemeScene* page) {
    GameObject* panel = glint::CreateUIObject("BuyPanel", pageObject, {0, 0}, {1, 0}, {0, 0}, {0, BUY_PANEL_H});
    GameObject* shadow = st::Stretch("Shadow", panel, {-12, -60}, {12, 6});
    st::Sliced(shadow, "card", st::CARD_RADIUS + 12, st::SHADOW)->raycastTarget = false;
    // Rounded at the top only: the lower corners lie past the screen's edge.
    GameObject* face = st::Stretch("Face", panel, {0, -60}, {0, 0});
    st::Sliced(face, "card", st::CARD_RADIUS, st::CARD);
    st::PhraseLabel("Caption", panel, "theme_unlock_all", st::CAPTION, st::TEXT_SECONDARY, {0, 96}, {900, 56}, false);
    glint::Button* buy = st::PillButton("Buy", panel, "", st::BRAND, "coin", false, st::BUTTON_W);
    RectTransform::Of(buy->gameObject())->SetAnchoredPosition({0, -36});
    page->buyButton = buy;
    page->buttonCoin = buy->gameObject()->Find("Icon");
    if (GameObject* label = buy->gameObject()->Find("Label")) {
        page->buyText = label->GetComponent<glint::Text>();
        // The price is a number, not a phrase.
        if (auto* localized = label->GetComponent<glint::LocalizedText>()) {
            // Off at once: it would write its (empty) phrase over the price when the panel shows.
            localized->SetEnabled(false);
            glint::GameObject::Destroy(localized);
        }
    }
    glint::Ref<ThemeScene> ref(page);
    buy->onClick.AddListener([ref] {
        if (ThemeScene* p = ref.Get())
            p->OnBuyClick();
    });
    panel->SetActive(false);
}

}  // namespace

void ThemeCellImage::PostBind(const std::shared_ptr<Pic>& p, int, bool, bool) {
    if (lockBadge)
        lockBadge->SetActive(p && !p->IsFree());
}

ThemeScene* BuildThemePage(GameObject* canvas) {
    GameObject* pageObject = st::Stretch("ThemeScene", canvas);
    pageObject->SetActive(false);
    st::PageBackground(pageObject);

    // The column, under everything else of the page.
    GameObject* scrollObj = st::Stretch("Scroll", pageObject);
    scrollObj->AddComponent<glint::Image>()->SetColor({1, 1, 1, 0});
    scrollObj->AddComponent<glint::RectMask2D>();
    auto* scroll = scrollObj->AddComponent<glint::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = glint::ScrollRect::MovementType::Elastic;
    GameObject* content = glint::CreateUIObject("Content", scrollObj);
    RectTransform* contentRt = RectTransform::Of(content);
    contentRt->SetAnchors({0, 1}, {1, 1});
    contentRt->SetPivot({0.5f, 1});
    contentRt->SetSizeDelta({0, GRID_TOP});
    scroll->content = contentRt;

    auto* page = pageObject->AddComponent<ThemeScene>();
    page->scrollRect = scroll;
    page->scrollContent = contentRt;

    // The header: the album's picture on its band.
    GameObject* band = glint::CreateUIObject("HeaderBand", content, {0, 1}, {1, 1}, {0, -BAND_H}, {0, 60});
    st::Sliced(band, "card", st::CARD_RADIUS * 2, BAND)->raycastTarget = false;
    const float boxTop = TOP_BAR_H + 8;
    const float boxBottom = BAND_H - st::MARGIN;
    page->headerBox = {PAGE_W - 4 * st::MARGIN, boxBottom - boxTop};
    GameObject* header = st::Node("headerImg", content, {0, -(boxTop + boxBottom) / 2}, page->headerBox, {0.5f, 1});
    page->headerImg = header->AddComponent<glint::Image>();
    page->headerImg->raycastTarget = false;

    page->title = st::Label("title", Row("TitleRow", content, TITLE_Y, 96), "", st::TITLE, st::TEXT, {0, 0},
                            {PAGE_W - 2 * st::MARGIN, 96}, true);
    StretchAcross(page->title->gameObject(), 0);
    page->content = st::Label("content", Row("ContentRow", content, BODY_Y, BODY_H), "", st::BODY, st::TEXT_SECONDARY,
                              {0, 0}, {PAGE_W - 2 * st::MARGIN, BODY_H}, false);
    StretchAcross(page->content->gameObject(), 0);

    // Progress: a pill track with its fill, and the count beside it.
    GameObject* progress = Row("Progress", content, PROGRESS_Y, 56);
    GameObject* track = glint::CreateUIObject("Track", progress, {0, 0.5f}, {1, 0.5f}, {0, -14}, {-160, 14});
    st::Sliced(track, "pill", 14, st::DISABLED)->raycastTarget = false;
    GameObject* fill = st::Stretch("progressImg", track);
    page->progressImg = st::Sliced(fill, "pill", 14, st::SUCCESS);
    page->progressImg->SetType(glint::Image::Type::Filled);
    page->progressImg->SetFillMethod(glint::Image::FillMethod::Horizontal);
    page->progressImg->raycastTarget = false;
    page->progressText = st::Label("progressText", progress, "", st::BODY, st::TEXT, {0, 0}, {136, 56}, true,
                                   glint::TextAnchor::MiddleRight);
    auto* countRt = RectTransform::Of(page->progressText->gameObject());
    countRt->SetAnchors({1, 0.5f}, {1, 0.5f});
    countRt->SetAnchoredPosition({-68, 0});

    // The grid, as tall as its rows: the column scrolls, not the grid.
    RowListView* grid = RowListView::Create("imageContainer", content);
    auto* gridRt = RectTransform::Of(grid->gameObject());
    gridRt->SetAnchors({0, 1}, {1, 1});
    gridRt->SetPivot({0.5f, 1});
    grid->columns = COLUMNS;
    grid->columnSpacing = COLUMN_GAP;
    grid->spacing = ROW_GAP;
    grid->defaultItemHeight = CELL;
    grid->dragTarget = glint::Ref<glint::ScrollRect>(scroll);
    grid->cellFactory = BuildGridCell;
    page->imageContainer = grid;

    BuildPaidPack(content, page);

    // Over the column: the top bar and its close button, then the buy panel.
    GameObject* bar = glint::CreateUIObject("TopBar", pageObject, {0, 1}, {1, 1}, {0, -TOP_BAR_H}, {0, 0});
    page->topbarBg = bar->AddComponent<glint::Image>();
    page->topbarBg->SetColor(st::PAGE_TOP);
    page->pageImage = page->topbarBg;
    glint::Button* close =
        st::IconButton("Close", pageObject, "back", {st::MARGIN + 56, -TOP_BAR_H / 2}, 112, true, {0, 1});
    glint::Ref<ThemeScene> ref(page);
    close->onClick.AddListener([ref] {
        if (ThemeScene* p = ref.Get())
            p->OnCloseClick();
    });
    BuildBuyPanel(pageObject, page);

    page->relayout = Relayout;
    ThemeScene::instance = page;
    return page;
}

}  // namespace glintwork
