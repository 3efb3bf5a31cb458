// The shop page's layout: a top bar with the balance, then one scrolling column of the coin
// cells, the prop cells, the special packs and the diamond styles, with the policy links last.

#include "economy/IAPManager.h"
#include "economy/ShopScene.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
namespace st = style;

namespace {

constexpr float TOP_BAR_H = 176;
constexpr float COLUMN_W = 984;
constexpr float CELL_GAP = 24;
// Three cells and the two gaps between them fill the column exactly: (984 - 48) / 3 gives 312 for
// a cell, and 3 * 312 + 2 * 24 is 984 again.
constexpr float CELL_W = (COLUMN_W - 2 * CELL_GAP) / 3;
constexpr float CELL_H = 430;
constexpr float PACK_H = 400;
constexpr float STYLE_H = 380;
constexpr float HEADER_H = 96;
constexpr float PRICE_H = 100;

// Reads one image of the shop's asset folder into a clamped texture and wraps it in a sprite. A
// missing or unreadable file is logged and answered with null, so the page still builds; each
// caller has to bring its own fallback.
std::shared_ptr<glint::Sprite> ShopArt(const std::string& file) {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/ui/shop/" + file;
    auto bytes = glint::ReadBinaryFile(path);
    if (!bytes) {
        glint::Log::WarningF("shop art {} is missing", file);
        return nullptr;
    }
    auto tex = glint::Texture2D::Create(2, 2, glint::TextureFormat::RGBA32, false);
    std::string error;
    if (!tex->LoadImage(bytes->data(), bytes->size(), &error)) {
        glint::Log::WarningF("shop art {} cannot be read: {}", file, error);
        return nullptr;
    }
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    tex->Apply(false);
    return glint::Sprite::FromTexture(tex);
}

// A node hung from its parent's top edge: its local y is its top edge's offset.
GameObject* TopNode(const char* name, GameObject* parent, float y, glint::Vector2 size) {
    GameObject* g = st::Node(name, parent, {0, y}, size, {0.5f, 1.f});
    RectTransform* rt = RectTransform::Of(g);
    // With the pivot on the top edge a section's height does not shift where it starts. The
    // position is written again after the pivot so that y refers to the top edge and not to the
    // pivot the node was created with. Offsets further down are more negative.
    rt->SetPivot({0.5f, 1.f});
    rt->SetAnchoredPosition({0, y});
    return g;
}

// A brand pill showing a text set in code (a price), with an optional coin before it.
glint::Button* PriceButton(const char* name, GameObject* parent, glint::Vector2 pos, float width, glint::Color fill,
                           bool coin, glint::Text** label) {
    // The label comes back through the out parameter because callers set the text later, or
    // replace it when a price arrives. The corner radius is half of PRICE_H, which rounds the ends
    // fully.
    GameObject* g = st::Node(name, parent, pos, {width, PRICE_H});
    glint::Image* face = st::Sliced(g, "pill", PRICE_H / 2, fill);
    auto* b = g->AddComponent<glint::Button>();
    b->targetGraphic = face;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    float x = 0;
    // The coin takes room at the left, so the label moves right by 28 and loses twice that in
    // width. For a 264 wide button the coin sits at -76 and the label is 168 wide, spanning -56 to
    // 112.
    if (coin) {
        st::IconImage("Coin", g, "coin", {-width / 2 + 56, 0}, 56);
        x = 28;
    }
    *label = st::Label("Label", g, "", st::CAPTION + 4, st::ON_BRAND, {x, 0}, {width - 40 - 2 * x, PRICE_H}, true);
    return b;
}

// Places an icon and a phrase title in a strip HEADER_H high. It does not move the caller's
// running offset, so the caller subtracts HEADER_H itself before placing what follows.
GameObject* SectionHeader(const char* name, GameObject* content, const char* key, const char* icon, float y) {
    GameObject* h = TopNode(name, content, y, {COLUMN_W, HEADER_H});
    st::IconImage("Icon", h, icon, {-COLUMN_W / 2 + 36, 0}, 64);
    st::PhraseLabel("Title", h, key, st::DIALOG_TITLE - 8, st::TEXT, {56, 0}, {COLUMN_W - 112, HEADER_H}, true,
                    glint::TextAnchor::MiddleLeft);
    return h;
}

// Gives the centre of a cell in a grid of three columns, measured from the container's top centre;
// the cell must be anchored there. Index 4 with a height of 430 is column 1, row 1: x is 0 and y
// is -454 - 215 = -669.
glint::Vector2 GridSpot(int index, float cellH) {
    const int col = index % 3, row = index / 3;
    return {(col - 1) * (CELL_W + CELL_GAP), -row * (cellH + CELL_GAP) - cellH / 2};
}

// A coin or prop cell at the next spot of its container.
ShopCell* BuildCell(GameObject* container, bool isCoin) {
    // The cell's number is the count of children already in the container, so cells must be added
    // in order and the container must hold nothing but cells. Any other child would shift the grid
    // and the price lookup below.
    const int index = container->childCount();
    const std::string name = (isCoin ? "CoinCell" : "ItemCell") + std::to_string(index);
    GameObject* cell = st::Card(name.c_str(), container, {0, 0}, {CELL_W, CELL_H}, 36);
    RectTransform* rt = RectTransform::Of(cell);
    // GridSpot measures from the container's top centre, so the anchors have to be moved there
    // before the position is set.
    rt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    rt->SetAnchoredPosition(GridSpot(index, CELL_H));
    auto* shopCell = cell->AddComponent<ShopCell>();

    // A warm (coins) or lilac (props) disc behind the art.
    GameObject* disc = st::Node("Disc", cell, {0, 92}, {176, 176});
    // A radius of 88 on a 176 square makes the pill a circle. Decorations switch raycastTarget off
    // so that they do not take the touches meant for the buttons or the scrolling.
    st::Sliced(disc, "pill", 88, isCoin ? st::REWARD_BG : st::Hex(0xEEE8FF))->raycastTarget = false;
    GameObject* art = st::Node("Image", disc, {0, 0}, {136, 136});
    auto* image = art->AddComponent<glint::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;

    glint::Text* base =
        st::Label("Base", cell, "", st::SMALLEST, st::TEXT_SECONDARY, {0, -20}, {CELL_W - 32, 40}, false);
    // Hung under the base label, not the cell, so the line stays with the amount it crosses out
    // when that label is moved or hidden.
    GameObject* strike = st::Node("Strike", base->gameObject(), {0, 0}, {80, 3});
    auto* line = strike->AddComponent<glint::Image>();
    line->SetColor(st::TEXT_SECONDARY);
    line->raycastTarget = false;
    glint::Text* total = st::Label("Total", cell, "", st::BODY + 4, isCoin ? st::Hex(0xE08A00) : st::BRAND, {0, -66},
                                   {CELL_W - 32, 60}, true);

    GameObject* badge = st::Node("Badge", cell, {-12, -14}, {164, 56}, {1, 1});
    // Anchor and pivot both lie in the top right corner, so the offset is the inset of the badge's
    // own corner: 12 from the right edge and 14 from the top.
    RectTransform::Of(badge)->SetPivot({1, 1});
    RectTransform::Of(badge)->SetAnchoredPosition({-12, -14});
    st::Sliced(badge, "pill", 28, st::ALERT)->raycastTarget = false;
    glint::Text* badgeText = st::Label("Text", badge, "", st::SMALLEST - 2, st::ON_BRAND, {0, 0}, {156, 52}, true);

    glint::Text* price = nullptr;
    glint::Button* buy =
        PriceButton("Buy", cell, {0, -CELL_H / 2 + 24 + PRICE_H / 2}, CELL_W - 48, st::BRAND, !isCoin, &price);
    // A coin pack's price comes from the store and is not known while building, so dots stand in
    // for it. A prop pack costs coins and reads its price from the table; an index past the table
    // falls back to the first price instead of reading out of bounds.
    price->SetText(
        isCoin
            ? "..."
            : std::to_string(ShopRules::ITEM_PRICES[static_cast<size_t>(index < ShopRules::CELL_COUNT ? index : 0)]));
    // The free button lies exactly over the buy button, its bottom edge 24 above the cell's. Both
    // are active when the cell is built; the freeButton and buyButton handles let later code show
    // the one that applies.
    glint::Text* freeLabel = nullptr;
    glint::Button* free =
        PriceButton("Free", cell, {0, -CELL_H / 2 + 24 + PRICE_H / 2}, CELL_W - 48, st::SUCCESS, false, &freeLabel);
    st::IconImage("Video", free->gameObject(), "video", {-(CELL_W - 48) / 2 + 56, 0}, 56);
    freeLabel->SetText(st::PhraseOr("shop_free", "Free"));
    // PriceButton was told of no coin and centred the label, so it is moved right by hand to make
    // room for the video icon.
    RectTransform::Of(freeLabel->gameObject())->SetAnchoredPosition({28, 0});

    shopCell->freeButton = glint::Ref<GameObject>(free->gameObject());
    shopCell->buyButton = glint::Ref<GameObject>(buy->gameObject());
    shopCell->badge = glint::Ref<GameObject>(badge);
    shopCell->strike = glint::Ref<GameObject>(strike);
    shopCell->buyText = glint::Ref<glint::Text>(price);
    shopCell->text0 = glint::Ref<glint::Text>(base);
    shopCell->text1 = glint::Ref<glint::Text>(total);
    shopCell->badgeText = glint::Ref<glint::Text>(badgeText);
    shopCell->image = glint::Ref<glint::Image>(image);
    shopCell->watchAdButton = glint::Ref<glint::Button>(free);
    // The listeners hold a Ref and not the bare pointer, and test it on each click, so a click on
    // a cell that is gone does nothing. Both buttons lead to the same OnClick, which gets no hint
    // which one was pressed.
    glint::Ref<ShopCell> ref(shopCell);
    for (glint::Button* b : {buy, free})
        b->onClick.AddListener([ref] {
            if (ShopCell* c = ref.Get())
                c->OnClick();
        });
    return shopCell;
}

// Builds one full-width card with its top edge at y and hands its parts to a SpecialPack. The
// texts stay empty or hold dots here, as the contents and prices are filled in later. From left to
// right the gift spans -460 to -264, the contents -252 to 108 and the price button 182 to 462, so
// widening one means moving its neighbours.
SpecialPack* BuildPack(GameObject* content, int index, float y,
                       const std::vector<std::shared_ptr<glint::Sprite>>& bgs) {
    const std::string name = "SpecialPack" + std::to_string(index + 1);
    GameObject* card = TopNode(name.c_str(), content, y, {COLUMN_W, PACK_H});
    GameObject* shadow = st::Node("Shadow", card, {0, -8}, {COLUMN_W, PACK_H});
    st::Sliced(shadow, "card", st::CARD_RADIUS, st::SHADOW)->raycastTarget = false;
    GameObject* bgNode = st::Node("Bg", card, {0, 0}, {COLUMN_W, PACK_H});
    auto* bg = bgNode->AddComponent<glint::Image>();
    bg->raycastTarget = false;
    // The list may be empty when no background could be loaded; the card then gets a plain
    // coloured face. Otherwise all cards start with the first background.
    if (!bgs.empty())
        bg->SetSprite(bgs[0]);
    else
        st::Sliced(bgNode, "card", st::CARD_RADIUS, st::Hex(0xFFE7A8));

    auto* pack = card->AddComponent<SpecialPack>();
    glint::Text* title = st::Label("Title", card, "", st::DIALOG_TITLE, st::TEXT, {-COLUMN_W / 2 + 300, 130}, {520, 80},
                                   true, glint::TextAnchor::MiddleLeft);
    // The gift on a white disc at the left, the contents beside it.
    GameObject* disc = st::Node("Gift", card, {-COLUMN_W / 2 + 130, -10}, {196, 196});
    st::Sliced(disc, "pill", 98, {1, 1, 1, 0.85f})->raycastTarget = false;
    st::IconImage("Icon", disc, "gift", {0, 0}, 140);
    GameObject* row = st::Node("Contents", card, {-COLUMN_W / 2 + 420, -10}, {360, 200});
    st::IconImage("CoinIcon", row, "coin", {-130, 44}, 72);
    glint::Text* coins =
        st::Label("Coins", row, "", st::BODY + 4, st::TEXT, {40, 44}, {240, 72}, true, glint::TextAnchor::MiddleLeft);
    st::IconImage("PropIcon", row, "wand", {-130, -48}, 72);
    glint::Text* props =
        st::Label("Props", row, "", st::BODY + 4, st::TEXT, {40, -48}, {240, 72}, true, glint::TextAnchor::MiddleLeft);

    GameObject* badge = st::Node("Badge", card, {-24, -24}, {176, 72}, {1, 1});
    RectTransform::Of(badge)->SetPivot({1, 1});
    RectTransform::Of(badge)->SetAnchoredPosition({-24, -24});
    st::Sliced(badge, "pill", 36, st::ALERT)->raycastTarget = false;
    glint::Text* badgeText = st::Label("Text", badge, "", st::CAPTION, st::ON_BRAND, {0, 0}, {170, 68}, true);

    // Built for every card but hidden on the first two, where originalPriceText also stays unset.
    // Code that uses that field must expect an empty Ref. The strike line is its child and so
    // disappears with it.
    glint::Text* original = st::Label("OriginalPrice", card, "", st::CAPTION, st::TEXT_SECONDARY,
                                      {COLUMN_W / 2 - 170, 40}, {280, 48}, true);
    GameObject* strike = st::Node("Strike", original->gameObject(), {0, 0}, {120, 4});
    auto* line = strike->AddComponent<glint::Image>();
    line->SetColor(st::TEXT_SECONDARY);
    line->raycastTarget = false;
    glint::Text* priceText = nullptr;
    glint::Button* buy =
        PriceButton("Button", card, {COLUMN_W / 2 - 170, -50}, 280, st::Hex(0xFF7A45), false, &priceText);
    priceText->SetText("...");
    glint::Text* countdown =
        st::Label("Countdown", card, "", st::SMALLEST, st::ALERT, {COLUMN_W / 2 - 170, -140}, {320, 48}, true);

    pack->badgeText = glint::Ref<glint::Text>(badgeText);
    pack->button = glint::Ref<GameObject>(buy->gameObject());
    pack->title = glint::Ref<glint::Text>(title);
    pack->coins = glint::Ref<glint::Text>(coins);
    pack->props = glint::Ref<glint::Text>(props);
    pack->countdown = glint::Ref<glint::Text>(countdown);
    pack->priceText = glint::Ref<glint::Text>(priceText);
    // Only the third card shows the discount ladder.
    if (index == 2)
        pack->originalPriceText = glint::Ref<glint::Text>(original);
    else
        original->gameObject()->SetActive(false);
    pack->bg = glint::Ref<glint::Image>(bg);
    pack->titleColors = {st::Hex(0x2F7D32), st::Hex(0xC2185B)};
    // Each card gets the whole list, which can be shorter than three, so it must be checked for
    // size before it is indexed by pack.
    pack->bgSprites = bgs;
    glint::Ref<SpecialPack> ref(pack);
    buy->onClick.AddListener([ref] {
        if (SpecialPack* p = ref.Get())
            p->OnClick();
    });
    return pack;
}

}  // namespace

// Builds the page from top to bottom, then adds the scene component and gives it handles to the
// parts. The coin and prop containers are left empty; the scene receives functions that build
// their cells.
ShopScene* BuildShopPage(GameObject* canvas) {
    GameObject* page = st::Stretch("ShopScene", canvas);
    // Hidden before anything is attached, so the scene does not wake up while its containers,
    // sprites and cell builders are still unset.
    page->SetActive(false);
    st::PageBackground(page);

    // The column, under the top bar.
    GameObject* scrollObj = st::Stretch("Scroll", page, {0, 0}, {0, -TOP_BAR_H});
    // Alpha 0 keeps the page background visible, while the image still gives the scroll area a
    // surface between the cells.
    scrollObj->AddComponent<glint::Image>()->SetColor({1, 1, 1, 0});
    scrollObj->AddComponent<glint::RectMask2D>();
    auto* scroll = scrollObj->AddComponent<glint::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = glint::ScrollRect::MovementType::Clamped;
    GameObject* content = glint::CreateUIObject("Content", scrollObj);
    RectTransform* contentRt = RectTransform::Of(content);
    // Stretched across the top with the pivot on the top edge, so the column takes the viewport's
    // width and grows downwards. Its height is only known at the end, once every section has been
    // placed.
    contentRt->SetAnchors({0, 1}, {1, 1});
    contentRt->SetPivot({0.5f, 1});
    scroll->content = contentRt;

    // The running offset of the next section's top edge, negative and falling. Each block
    // subtracts its own height and the gap after it, so a new section must do the same or the
    // following ones will overlap it.
    float y = -st::INSET;
    SectionHeader("CoinHeader", content, "shop_coins", "coin", y);
    y -= HEADER_H;
    // Room for two rows of three cells: 2 * 430 + 24 = 884. More than six cells would run into the
    // next section.
    GameObject* coins = TopNode("CoinContainer", content, y, {COLUMN_W, 2 * CELL_H + CELL_GAP});
    y -= 2 * CELL_H + CELL_GAP + st::GAP;
    SectionHeader("ItemHeader", content, "shop_items", "wand", y);
    y -= HEADER_H;
    GameObject* items = TopNode("ItemContainer", content, y, {COLUMN_W, 2 * CELL_H + CELL_GAP});
    y -= 2 * CELL_H + CELL_GAP + st::GAP;
    SectionHeader("PackHeader", content, "shop_packs", "gift", y);
    y -= HEADER_H;
    std::vector<std::shared_ptr<glint::Sprite>> bgs;
    // Images that fail to load are skipped, not stored as null, so a position in the list need not
    // match the number in the file name.
    for (int i = 0; i < 3; ++i)
        if (auto s = ShopArt("pack_bg_" + std::to_string(i) + ".png"))
            bgs.push_back(s);
    std::array<SpecialPack*, 3> packs{};
    for (int i = 0; i < 3; ++i) {
        packs[static_cast<size_t>(i)] = BuildPack(content, i, y, bgs);
        y -= PACK_H + st::GAP;
    }
    // An inactive slot of zero height. The offset is not advanced for it, so it leaves no hole in
    // the column, and anything shown in it would start where the styles header does.
    GameObject* offer = TopNode("SpecialOffer", content, y, {COLUMN_W, 0});
    offer->SetActive(false);
    SectionHeader("StyleHeader", content, "shop_styles", "diamond", y);
    y -= HEADER_H;
    GameObject* styles = TopNode("DiamondContainer", content, y, {COLUMN_W, 2 * STYLE_H + CELL_GAP});
    y -= 2 * STYLE_H + CELL_GAP + st::GAP;

    // Added only after the sections exist, while the page is still inactive. The click handlers
    // below need a Ref to it, which is why it comes before the style cells.
    auto* scene = page->AddComponent<ShopScene>();
    // Known before the page's first showing creates it.
    ShopScene::instance = glint::Ref<ShopScene>(scene);
    glint::Ref<ShopScene> self(scene);
    // Five cells fill two rows of the grid and leave the last spot free. Art and price are
    // numbered from 0 but the name phrases from 1, so cell 0 shows shop_style_1.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "DiamondCell" + std::to_string(i);
        GameObject* cell = st::Card(name.c_str(), styles, {0, 0}, {CELL_W, STYLE_H}, 36);
        RectTransform* rt = RectTransform::Of(cell);
        rt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        rt->SetAnchoredPosition(GridSpot(i, STYLE_H));
        GameObject* art = st::Node("Image", cell, {0, 74}, {190, 190});
        auto* image = art->AddComponent<glint::Image>();
        image->preserveAspect = true;
        image->raycastTarget = false;
        // A style without its own art falls back to the common diamond icon, so no cell is left
        // blank.
        if (auto s = ShopArt("diamond_style_" + std::to_string(i) + ".png"))
            image->SetSprite(s);
        else
            image->SetSprite(st::Icon("diamond"));
        st::PhraseLabel("Name", cell, "shop_style_" + std::to_string(i + 1), st::SMALLEST, st::TEXT_SECONDARY, {0, -44},
                        {CELL_W - 24, 40}, false);
        glint::Text* price = nullptr;
        glint::Button* b =
            PriceButton("Price", cell, {0, -STYLE_H / 2 + 20 + PRICE_H / 2}, CELL_W - 48, st::BRAND, true, &price);
        price->SetText(std::to_string(ShopRules::DIAMOND_PRICES[static_cast<size_t>(i)]));
        // Has the size and place of the price button and covers it once the style is owned. The
        // scene gets no handle to either, so code that switches them has to reach them through
        // diamondContainer and the cell's children.
        GameObject* owned = st::Node("Owned", cell, {0, -STYLE_H / 2 + 20 + PRICE_H / 2}, {CELL_W - 48, PRICE_H});
        st::Sliced(owned, "pill", PRICE_H / 2, st::Hex(0xE4F7EC))->raycastTarget = false;
        st::IconImage("Check", owned, "check", {-70, 0}, 48);
        st::PhraseLabel("Label", owned, "shop_owned", st::CAPTION, st::SUCCESS, {24, 0}, {160, PRICE_H}, true);
        owned->SetActive(false);
        glint::Ref<GameObject> cellRef(cell);
        // The handler receives the cell's transform and not the button's, which tells it which
        // style was chosen. Both the scene and the cell are tested first, as either may be gone by
        // the time of the click.
        b->onClick.AddListener([self, cellRef] {
            if (ShopScene* s = self.Get(); s && cellRef)
                s->OnDiamondClick(&cellRef->transform());
        });
    }

    // The policy links.
    GameObject* links = TopNode("Links", content, y, {COLUMN_W, 96});
    glint::Button* policy = st::PillButton("Policy", links, "shop_policy", st::BRAND, "", true, 420);
    // The buttons are 420 wide and centred at -230 and 230, which leaves 40 between them.
    RectTransform::Of(policy->gameObject())->SetAnchoredPosition({-230, 0});
    glint::Button* terms = st::PillButton("Terms", links, "shop_terms", st::BRAND, "", true, 420);
    RectTransform::Of(terms->gameObject())->SetAnchoredPosition({230, 0});
    y -= 96 + st::MARGIN;
    // The offset has by now passed every section, so its negation is the column's full height.
    // Anything placed after this line could not be scrolled to. The width delta of 0 keeps the
    // viewport's width.
    contentRt->SetSizeDelta({0, -y});

    // The top bar: back, the title and the balance with the coin that shakes when short.
    GameObject* bar = glint::CreateUIObject("TopBar", page, {0, 1}, {1, 1}, {0, -TOP_BAR_H}, {0, 0});
    bar->AddComponent<glint::Image>()->SetColor(st::PAGE_TOP);
    st::PhraseLabel("Title", bar, "shop_title", st::TITLE, st::TEXT, {0, 0}, {480, 112}, true);
    glint::Button* close = st::IconButton("Close", bar, "back", {st::MARGIN + 56, 0}, 112, false, {0, 0.5f});
    GameObject* balance = st::Node("Balance", bar, {330, 0}, {260, 92});
    st::Sliced(balance, "pill", 46, st::REWARD_BG)->raycastTarget = false;
    glint::Text* count = st::Label("Count", balance, "0", st::BODY, st::Hex(0xE08A00), {30, 0}, {170, 84}, true);
    // A child of the bar and not of the balance pill, so the shake can move the coin without
    // dragging the pill and the count along.
    glint::Image* coin = st::IconImage("Coin", bar, "coin", {330 - 84, 0}, 68);

    scene->content = glint::Ref<GameObject>(content);
    scene->coin = glint::Ref<GameObject>(coin->gameObject());
    scene->coinContainer = glint::Ref<GameObject>(coins);
    scene->itemContainer = glint::Ref<GameObject>(items);
    scene->diamondContainer = glint::Ref<GameObject>(styles);
    scene->specialOfferContainer = glint::Ref<GameObject>(offer);
    scene->balanceText = glint::Ref<glint::Text>(count);
    // Each call appends one cell at the next free spot, so the number of calls and their order
    // decide the grid. Calling again on a filled container continues it and does not replace the
    // cells.
    scene->coinCellPrototype = [](GameObject* parent) { return BuildCell(parent, true); };
    scene->itemCellPrototype = [](GameObject* parent) { return BuildCell(parent, false); };
    // One icon for each coin cell in grid order. This list is written out by hand while the prop
    // icons follow CELL_COUNT, so a change of that count has to be repeated here.
    for (const char* icon : {"coin", "coin", "moneybag", "moneybag", "piggy", "crown"})
        scene->coinCellSprites.push_back(st::Icon(icon));
    for (int i = 0; i < ShopRules::CELL_COUNT; ++i)
        scene->itemCellSprites.push_back(st::Icon(i == 0 ? "wand" : i < 3 ? "wand" : "sparkles"));
    for (size_t i = 0; i < packs.size(); ++i)
        scene->specialPacks[i] = glint::Ref<SpecialPack>(packs[i]);

    close->onClick.AddListener([self] {
        if (ShopScene* s = self.Get())
            s->Hide();
    });
    policy->onClick.AddListener([self] {
        if (ShopScene* s = self.Get())
            s->Policy();
    });
    terms->onClick.AddListener([self] {
        if (ShopScene* s = self.Get())
            s->Terms();
    });
    // The page is returned still hidden; showing it is left to the scene's Show and ShowFromScene.
    return scene;
}

}  // namespace glintwork
