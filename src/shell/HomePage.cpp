/*
 * Builds the home page's object tree in code and wires it to HomeScene, HomeBottomBar and
 * ContinueTip. BuildHomePage makes the hidden page with its list first, then the top bar over it,
 * then the tab bar and the tip. Those last two hang on the canvas, not on the page, so they stay
 * when a tab switches to another page. Rows are made on demand by the list's cellFactory, and each
 * row gets the two cell builders for its own pictures. References needed later go into HomeScene
 * or the returned HomePage, and click handlers hold a Ref to their target.
 */
#include "shell/HomePage.h"

#include "shell/CellDesign.h"
#include "shell/ContinueTip.h"
#include "shell/HomeBottomBar.h"
#include "shell/HomeCellImage.h"
#include "shell/HomeScene.h"
#include "shell/ItemHome.h"
#include "shell/MoreGamesEntry.h"
#include "shell/SceneManager.h"

#include "core/Group.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::Button;
using glint::GameObject;
using glint::Image;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

constexpr float TOP_ROW_Y = -96;    // centre of the title row, from the top
constexpr float MISSION_H = 120;    // the mission bar's height
constexpr float MISSION_TOP = 176;  // its top edge in the top bar, once laid out
constexpr float OFFER_W = 228;
constexpr float BAR_H = 200;   // the tab bar
constexpr float BAR_W = 1080;  // its width on the reference canvas
constexpr float TAB_BG_H = 120;

// A rectangle anchored at the top edge of its parent, stretched across it.
GameObject* TopStrip(const char* name, GameObject* parent, float left, float right, float top, float height) {
    // All four numbers are distances inward from the parent's edges, with top counted downward. A
    // top of 176 and a height of 120 give offsets from -296 to -176.
    return glint::CreateUIObject(name, parent, {0, 1}, {1, 1}, {left, -top - height}, {-right, -top});
}

// Moves both anchors to one point and places the object from there. The size isn't touched, which
// is why callers add half the width to reach a left edge: with MARGIN + 300, a 600 wide title
// starts at MARGIN.
void Reanchor(GameObject* g, Vector2 anchor, Vector2 pos) {
    auto* rt = RectTransform::Of(g);
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
}

// ---------------------------------------------------------------- rows

GameObject* BuildRow(GameObject* content, glint::ScrollRect* pageList) {
    GameObject* g = glint::CreateUIObject("ItemHome", content);
    auto* row = g->AddComponent<ItemHome>();
    glint::Text* title = st::Label("Header", g, "", st::BODY + 8, st::TEXT, {ItemHome::MARGIN + 300, -56}, {600, 96},
                                   true, glint::TextAnchor::MiddleLeft);
    Reanchor(title->gameObject(), {0, 1}, {ItemHome::MARGIN + 300, -56});
    row->header = title->gameObject()->AddComponent<glint::LocalizedText>();

    Button* more = st::PillButton("More", g, "more", st::BRAND, "", true, 200);
    Reanchor(more->gameObject(), {1, 1}, {-ItemHome::MARGIN - 76, -56});
    if (auto* label = more->gameObject()->Find("Label"))
        if (auto* t = label->GetComponent<glint::Text>())
            t->SetAlignment(glint::TextAnchor::MiddleRight);
    // The row can be destroyed before a late click arrives, so the handler looks it up through a
    // Ref and does nothing once it is gone.
    glint::Ref<ItemHome> ref(row);
    more->onClick.AddListener([ref] {
        if (ItemHome* r = ref.Get())
            r->OnMoreClick();
    });

    // Fills the row between the header and the gap to the next row. The clear Image draws nothing
    // but gives the area a graphic, and the RectMask2D cuts off cells that reach past the sides.
    GameObject* lineObject =
        glint::CreateUIObject("Line", g, {0, 0}, {1, 1}, {0, ItemHome::ROW_GAP}, {0, -ItemHome::HEADER_H});
    lineObject->AddComponent<Image>()->SetColor(glint::Color::Clear());
    lineObject->AddComponent<glint::RectMask2D>();
    auto* line = lineObject->AddComponent<SplitScroll>();
    // Both directions start switched off, so a new line does not scroll by itself. The page's list
    // is handed over as the outer scroll, and the cell list below takes the line as its drag
    // target and parent.
    line->vertical = false;
    line->horizontal = false;
    line->movementType = glint::ScrollRect::MovementType::Clamped;
    line->outer = glint::Ref<glint::ScrollRect>(pageList);
    row->line = line;

    RowListView* list = RowListView::Create("Cells", lineObject);
    list->vertical = false;
    list->dragTarget = glint::Ref<glint::ScrollRect>(line);
    list->parentScroll = glint::Ref<glint::ScrollRect>(line);
    row->recyclableScrollRect = list;
    // The row gets the builders, not finished cells: one for square pictures, one for album cards.
    // Both return a HomeCellImage root, so the row can treat them alike.
    row->protoImage = BuildHomePictureCell;
    row->protoTheme = BuildHomeAlbumCard;
    return g;
}

// ---------------------------------------------------------------- top bar

void BuildTopBar(GameObject* page, HomeScene* home, HomePage& out) {
    GameObject* bar = glint::CreateUIObject("TopBar", page);
    auto* rt = RectTransform::Of(bar);
    rt->SetAnchors({0, 1}, {1, 1});
    // With the pivot on the top edge, a change of height moves only the lower edge and the bar
    // stays at the top of the screen.
    rt->SetPivot({0.5f, 1.f});
    rt->SetSizeDelta({0, 368});
    rt->SetAnchoredPosition({0, 0});
    home->topBar = rt;

    // A brand backdrop with rounded lower corners; the scrim whitens it as the rows scroll under.
    GameObject* backdrop = st::Stretch("Backdrop", bar, {0, 0}, {0, 60});
    // The backdrop reaches 60 above the bar, which pushes its upper rounded corners out of view.
    // The scrim has the same shape and is created second, so it lies over the backdrop.
    out.topHolder = st::Sliced(backdrop, "card", st::CARD_RADIUS, st::BRAND);
    GameObject* scrim = st::Stretch("Scrim", bar, {0, 0}, {0, 60});
    home->scrimBgs.push_back(st::Sliced(scrim, "card", st::CARD_RADIUS, {1, 1, 1, HomeScene::SCRIM_TOP}));

    glint::Text* title = st::PhraseLabel("Title", bar, "home_title", st::TITLE, st::ON_BRAND, {0, 0}, {472, 112}, true,
                                         glint::TextAnchor::MiddleLeft);
    Reanchor(title->gameObject(), {0, 1}, {st::MARGIN + 236, TOP_ROW_Y});
    home->scrimText = title;
    home->scrimTextColor = st::TEXT;

    glint::Ref<HomeScene> ref(home);
    // Turns a HomeScene method into a click handler. It holds the scene by Ref, so a click after
    // the scene is gone does nothing.
    auto on = [ref](void (HomeScene::*f)()) {
        return [ref, f] {
            if (HomeScene* h = ref.Get())
                (h->*f)();
        };
    };
    // Makes a dot inside the button's top right corner. It starts hidden and takes no raycasts,
    // otherwise it would swallow presses meant for the button under it.
    auto badge = [](GameObject* button) {
        GameObject* dot = st::Node("NewBadge", button, {-14, -14}, {32, 32}, {1, 1});
        st::Sliced(dot, "badge", 16, st::ALERT)->raycastTarget = false;
        dot->SetActive(false);
        return dot;
    };

    // The title row is packed from the right margin inward, by centre and width. The gear covers 0
    // to 112, the shop 136 to 248, the wallet 284 to 508 and the trophy 520 to 632, so a change to
    // one width means moving the ones after it.
    out.settingButton = st::IconButton("Setting", bar, "gear", {-st::MARGIN - 56, TOP_ROW_Y}, 112, true, {1, 1});
    out.settingButton->onClick.AddListener(on(&HomeScene::ShowSetting));
    home->settingNewBadge = badge(out.settingButton->gameObject());

    out.shopButton = st::IconButton("Shop", bar, "shop", {-st::MARGIN - 56 - 136, TOP_ROW_Y}, 112, true, {1, 1});
    out.shopButton->onClick.AddListener(on(&HomeScene::ShowShop));

    // The wallet: coins as the profile holds them.
    GameObject* coins = st::Node("Coins", bar, {-st::MARGIN - 272 - 124, TOP_ROW_Y}, {224, 88}, {1, 1});
    st::Sliced(coins, "pill", 44, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", coins, "coin", {-68, 0}, 64);
    // Without a UserAgent the label starts at 0. This is the balance at build time; the scene gets
    // the label so that the number can be replaced later.
    const int balance = UserAgent::instance ? UserAgent::instance->coins : 0;
    home->coinText = st::Label("Count", coins, std::to_string(balance), st::BODY, st::REWARD, {28, 0}, {140, 80}, true);

    out.achievementButton =
        st::IconButton("Achievement", bar, "trophy", {-st::MARGIN - 520 - 56, TOP_ROW_Y}, 112, true, {1, 1});
    out.achievementButton->onClick.AddListener(on(&HomeScene::ShowAchievement));
    home->achievementNewBadge = badge(out.achievementButton->gameObject());
    home->achievementButton = out.achievementButton->gameObject();
    // The trophy starts hidden; the scene holds its object and can show it.
    out.achievementButton->gameObject()->SetActive(false);

    // The mission bar, laid out below the top bar's height; UpdateTopUI lifts it into place.
    const float lift = 1.4f * MISSION_H + 205.f;
    // The lift is 1.4 * 120 + 205 = 373, so the strip starts at 549, below the 368 high top bar.
    // Raised by 373 it spans 176 to 296, level with the offer button. The right inset keeps that
    // button's width free.
    GameObject* mission =
        TopStrip("MissionBar", bar, st::MARGIN, st::MARGIN + OFFER_W + st::INSET, MISSION_TOP + lift, MISSION_H);
    home->missionBar = mission;
    GameObject* missionCard = st::Stretch("Mission", mission);
    Image* face = st::Sliced(missionCard, "card", st::CARD_RADIUS, st::CARD);
    st::IconImage("Icon", missionCard, "target", {-250, 0}, 80);
    glint::Text* missionText = st::PhraseLabel("Label", missionCard, "daily_missions", st::BODY, st::TEXT, {48, 0},
                                               {420, 96}, true, glint::TextAnchor::MiddleLeft);
    (void)missionText;
    // The card stretches with the screen, so icon and label are tied to its left edge instead of
    // its centre. The label is 420 wide and centred at INSET + 330, so it starts at INSET + 120,
    // clear of the icon.
    Reanchor(missionCard->Find("Icon"), {0, 0.5f}, {st::INSET + 48, 0});
    Reanchor(missionCard->Find("Label"), {0, 0.5f}, {st::INSET + 96 + 24 + 210, 0});
    auto* missionButton = missionCard->AddComponent<Button>();
    missionButton->targetGraphic = face;
    missionButton->transition = glint::Selectable::Transition::Scale;
    missionButton->pressedScale = 0.94f;
    missionButton->onClick.AddListener(on(&HomeScene::ShowMission));
    home->taskDoneBadge = badge(missionCard);

    // The offer button: the newcomer pack, the survey or the piggy bank.
    GameObject* offer = st::Node("NewbieButton", bar, {-st::MARGIN - OFFER_W / 2, -MISSION_TOP - MISSION_H / 2},
                                 {OFFER_W, MISSION_H}, {1, 1});
    Image* offerFace = st::Sliced(offer, "pill", MISSION_H / 2, st::REWARD);
    out.newbieButtonSprites = {st::Icon("gift"), st::Icon("survey"), st::Icon("piggy")};
    out.newbieButtonImage = st::IconImage("Icon", offer, "gift", {-62, 0}, 72);
    // The time left of whichever offer holds the button: a phrase here would come back over it
    // each time the home page is shown.
    out.newbieButtonText = st::Label("Label", offer, "", st::CAPTION, st::ON_BRAND, {34, 0}, {128, 96}, true);
    auto* offerButton = offer->AddComponent<Button>();
    offerButton->targetGraphic = offerFace;
    offerButton->transition = glint::Selectable::Transition::Scale;
    offerButton->pressedScale = 0.94f;
    offerButton->onClick.AddListener(on(&HomeScene::OnNewBieClick));
    home->piggyNewBadge = badge(offer);
    out.newbieButton = offer;
    offer->SetActive(false);
}

// ---------------------------------------------------------------- tab bar

struct TabArt {
    const char* name;
    const char* icon;
    const char* key;
    float bgLeft;  // left edge of the pill while on
    float offX;    // centre of the icon while off
};
// Pills and icons placed so that the icons of the two inner tabs make room for the pill of the
// tab turned on (they move 210 to the left for the third and fourth tab).
constexpr TabArt TABS[] = {
    {"TabHome", "palette", "tab_pixel", 48, 128},
    {"TabHome2", "wallpaper", "tab_photo", 228, 533},
    {"TabImport", "camera", "tab_import", 438, 743},
    {"TabWork", "gallery", "tab_works", 652, 953},
};

// Builds one tab with the child names that HomeBottomBar looks up: "Bg", "On" and "Text" inside
// it, and "Off". Renaming one breaks the animation, the swap or the dots without an error, since
// those lookups just skip what they don't find.
glint::Toggle* BuildTab(GameObject* bar, const TabArt& art, glint::ToggleGroup* group) {
    GameObject* g = st::Stretch(art.name, bar);
    auto* toggle = g->AddComponent<glint::Toggle>();
    toggle->transition = glint::Selectable::Transition::None;

    GameObject* bg = glint::CreateUIObject("Bg", g);
    auto* bgRt = RectTransform::Of(bg);
    // The pill hangs by its left edge at a share of the bar's width: 228 of 1080 puts the photo
    // tab's pill at about 21 %. With the pivot at x = 0, the width tween grows it to the right
    // only.
    const float bgAnchor = art.bgLeft / BAR_W;
    bgRt->SetAnchors({bgAnchor, 0.5f}, {bgAnchor, 0.5f});
    bgRt->SetPivot({0, 0.5f});
    bgRt->SetSizeDelta({HomeBottomBar::BG_TO, TAB_BG_H});
    bgRt->SetAnchoredPosition({0, 0});
    st::Sliced(bg, "pill", TAB_BG_H / 2, st::BRAND);
    Image* onIcon = st::IconImage("On", bg, art.icon, {0, 0}, 64);
    // Placed from the left edge so that they hold still while the pill widens. The icon covers 28
    // to 92 and the caption 108 to 358, inside the full width of 380.
    Reanchor(onIcon->gameObject(), {0, 0.5f}, {28 + 32, 0});
    onIcon->SetColor(st::ON_BRAND);
    glint::Text* text = st::PhraseLabel("Text", bg, art.key, st::CAPTION + 4, st::ON_BRAND, {0, 0}, {250, 96}, true,
                                        glint::TextAnchor::MiddleLeft);
    Reanchor(text->gameObject(), {0, 0.5f}, {108 + 125, 0});

    // The icon's anchor follows the bar's width; its x is what the bar moves.
    GameObject* off = st::Node("Off", g, {0, 0}, {112, 112}, {art.offX / BAR_W, 0.5f});
    Image* offFace = off->AddComponent<Image>();
    offFace->SetSprite(st::Icon(art.icon));
    offFace->preserveAspect = true;
    offFace->SetColor(st::TEXT_SECONDARY);
    RectTransform::Of(off)->SetSizeDelta({80, 80});
    // A larger invisible target around the icon.
    GameObject* hit = st::Node("Hit", off, {0, 0}, {160, 140});
    hit->AddComponent<Image>()->SetColor(glint::Color::Clear());

    toggle->targetGraphic = offFace;
    toggle->SetGroup(group);
    glint::Ref<GameObject> bgRef(bg), offRef(off);
    // Shows one of the two parts and hides the other. Both are held by Ref, as the toggle may
    // outlive either of them.
    auto show = [bgRef, offRef](bool on) {
        if (bgRef)
            bgRef->SetActive(on);
        if (offRef)
            offRef->SetActive(!on);
    };
    toggle->onValueChanged.AddListener(show);
    // Every tab starts in its off look; BuildHomePage then sets the pixel-art tab to on by hand.
    show(false);
    return toggle;
}

void BuildBottomBar(GameObject* canvas, HomePage& out) {
    GameObject* bar = glint::CreateUIObject("HomeBottomBar", canvas, {0, 0}, {1, 0}, {0, 0}, {0, BAR_H});
    // The backdrop comes before the tabs so that it lies behind them. It has no Toggle, so
    // HomeBottomBar::Tabs doesn't count it and tab indices still start at 0.
    GameObject* face = st::Stretch("Face", bar, {0, 0}, {0, 0});
    GameObject* shadow = st::Stretch("Shadow", face, {-12, -18}, {12, 6});
    st::Sliced(shadow, "card", st::CARD_RADIUS + 12, st::SHADOW)->raycastTarget = false;
    // The card runs 60 past the lower screen edge, which hides its lower rounded corners.
    st::Sliced(st::Stretch("Card", face, {0, -60}, {0, 0}), "card", st::CARD_RADIUS, st::CARD);
    auto* group = bar->AddComponent<glint::ToggleGroup>();
    auto* bottomBar = bar->AddComponent<HomeBottomBar>();
    glint::Toggle* tabs[4];
    for (int i = 0; i < 4; ++i)
        tabs[i] = BuildTab(bar, TABS[i], group);
    // The order in TABS fixes the indices: onTabOn in BuildHomePage relies on import being 2 and
    // works being 3.
    out.pixelTab = tabs[0];
    out.photoTab = tabs[1];
    out.importTab = tabs[2];
    out.myWorkTab = tabs[3];
    out.bottomBar = bottomBar;

    // The bonus dots, on the pixel-art tab.
    auto dot = [](GameObject* parent, Vector2 pos) {
        GameObject* d = st::Node("RedDot", parent, pos, {32, 32}, {1, 1});
        st::Sliced(d, "badge", 16, st::ALERT)->raycastTarget = false;
        d->SetActive(false);
        return d;
    };
    // One dot sits on the pill and one on the off icon. Only one of those parents is active at a
    // time, so with both dots switched on just one is seen, whichever state the tab is in.
    bottomBar->redDot = dot(tabs[0]->gameObject()->Find("Bg"), {-24, -16});
    bottomBar->redDot2 = dot(tabs[0]->gameObject()->Find("Off"), {-4, -4});
}

}  // namespace

GameObject* BuildHomePictureCell(GameObject* content) {
    return BuildPictureCell<HomeCellImage>(content, {0, 0}, {ItemHome::GRID_CELL_H, ItemHome::GRID_CELL_H})
        ->gameObject();
}

// Starts from the ordinary picture cell and rearranges it. HomeCellImage::PostBind switches groups
// through the parents of textName, progressImage and coinText, so the title, the bar and the coin
// label each have to stay a direct child of their group.
GameObject* BuildHomeAlbumCard(GameObject* content) {
    auto* cell = BuildPictureCell<HomeCellImage>(content, {0, 0}, {ItemHome::ALBUM_W, ItemHome::ALBUM_H});
    GameObject* root = cell->gameObject();
    // An album's cover fills the card; its title and progress sit on a strip over the cover's foot.
    auto* imageRt = RectTransform::Of(root->Find("Image"));
    // PostBind sets these same insets for each album it binds, so a change here has to be made
    // there too.
    imageRt->SetOffsetMin({30, 30});
    imageRt->SetOffsetMax({-30, -30});
    if (GameObject* size = root->Find("SizeGroup")) {
        auto* rt = RectTransform::Of(size);
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetOffsetMin({12, -124});
        rt->SetOffsetMax({140, -80});
    }

    GameObject* titleGroup = glint::CreateUIObject("TitleGroup", root, {0, 0}, {1, 0}, {30, 30}, {-30, 150});
    st::Sliced(titleGroup, "card", st::THUMB_RADIUS, {1, 1, 1, 0.92f})->raycastTarget = false;
    glint::Text* title =
        st::Label("Title", titleGroup, "", st::CAPTION, st::TEXT, {0, 0}, {0, 0}, true, glint::TextAnchor::MiddleLeft);
    auto* titleRt = RectTransform::Of(title->gameObject());
    // The strip is 120 high and the title takes 56 to 116 of it, which leaves the lower part for
    // the progress bar.
    titleRt->SetAnchors({0, 0}, {1, 1});
    titleRt->SetOffsetMin({st::INSET, 56});
    titleRt->SetOffsetMax({-st::INSET, -4});
    cell->textName = title->gameObject()->AddComponent<glint::LocalizedText>();
    // Title and progress stay hidden until PostBind binds a themed album.
    titleGroup->SetActive(false);

    // A bar 26 high, hence the radius of 13. It ends 140 before the card's right edge to leave
    // room for the count.
    GameObject* progress = glint::CreateUIObject("ProgressGroup", root, {0, 0}, {1, 0}, {54, 50}, {-140, 76});
    st::Sliced(st::Stretch("Track", progress), "pill", 13, st::DISABLED)->raycastTarget = false;
    GameObject* fill = st::Stretch("Bar", progress);
    cell->progressImage = st::Sliced(fill, "pill", 13, st::SUCCESS);
    // SetFillAmount in PostBind relies on the Filled type; the horizontal method makes the bar
    // grow sideways.
    cell->progressImage->SetType(Image::Type::Filled);
    cell->progressImage->SetFillMethod(Image::FillMethod::Horizontal);
    cell->progressImage->raycastTarget = false;
    cell->progressText = st::Label("Count", progress, "", st::SMALLEST, st::TEXT_SECONDARY, {0, 0}, {96, 48}, false);
    // Placed from the bar's right end: 96 wide and centred at 60, the count starts 12 past the bar
    // and ends 32 before the card's edge.
    Reanchor(cell->progressText->gameObject(), {1, 0.5f}, {60, 0});
    progress->SetActive(false);

    // The price chip over the cover's top-left corner, above the size: at the foot the title
    // strip would cover it.
    if (GameObject* coins = root->Find("CoinGroup")) {
        // The chip covers 24 to 68 from the top and the size label 80 to 124, so 12 remain between
        // them.
        auto* rt = RectTransform::Of(coins);
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetOffsetMin({12, -68});
        rt->SetOffsetMax({132, -24});
        // Created before the title strip, so it has to move to the end of the sibling order to lie
        // on top.
        coins->SetAsLastSibling();
    }

    cell->themeNewBadge = st::Node("ThemeNew", root, {-40, -40}, {32, 32}, {1, 1});
    st::Sliced(cell->themeNewBadge, "badge", 16, st::ALERT)->raycastTarget = false;
    cell->themeNewBadge->SetActive(false);
    return root;
}

HomePage BuildHomePage(GameObject* canvas) {
    HomePage out;
    GameObject* page = st::Stretch("HomeScene", canvas);
    // Built hidden: the page reads its references when it first shows.
    page->SetActive(false);
    out.root = page;
    st::PageBackground(page);
    auto* home = page->AddComponent<HomeScene>();
    out.scene = home;
    home->stitchGroup = page->AddComponent<Group>();

    // The rows, under the top bar and above the tab bar.
    glint::RecyclingListView* list = glint::RecyclingListView::Create("HomeList", page);
    auto* listRt = RectTransform::Of(list->gameObject());
    listRt->SetAnchors({0, 0}, {1, 1});
    // The list stops at the tab bar but runs up to the page's top edge, which lets rows pass
    // beneath the top bar.
    listRt->SetOffsetMin({0, BAR_H});
    listRt->SetOffsetMax({0, 0});
    list->padding.top = 24;
    list->padding.bottom = 48;
    list->defaultItemHeight = ItemHome::RowHeight(false, ItemHome::SHORT_ROW);
    list->overscan = 200;
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    // The factory is stored in the list itself, so it refers back through a Ref rather than
    // holding the list directly.
    glint::Ref<glint::RecyclingListView> listRef(list);
    list->cellFactory = [listRef](GameObject* content) { return BuildRow(content, listRef.Get()); };
    home->homeContainer = list;
    home->homeList = listRt;

    // Built after the list so that the bar lies over the rows.
    BuildTopBar(page, home, out);
    home->moreGames = BuildMoreGamesEntry(list->contentObject());

    BuildBottomBar(canvas, out);
    home->bottomBar = out.bottomBar;
    // Init needs all four tabs in place, since it reads their order and the resting x of the inner
    // icons. It must also follow BuildBottomBar's own setup.
    out.bottomBar->Init();

    // The tip, above the tab bar at the right edge.
    GameObject* tipObject = st::Node("ContinueTip", canvas, {-st::MARGIN - 230, BAR_H + 140}, {460, 200}, {1, 0});
    Image* tipFace = st::Sliced(tipObject, "card", st::CARD_RADIUS, st::CARD);
    auto* tip = tipObject->AddComponent<ContinueTip>();
    // The thumbnail is 152 wide and centred at INSET + 76, so it starts INSET from the card's left
    // edge, with the two lines of text to its right.
    GameObject* thumb = st::Node("Image", tipObject, {st::INSET + 76, 0}, {152, 152}, {0, 0.5f});
    tip->image = thumb->AddComponent<Image>();
    tip->image->raycastTarget = false;
    st::PhraseLabel("Label", tipObject, "continue", st::BODY, st::TEXT, {80, 36}, {260, 64}, true);
    tip->text = st::Label("Percent", tipObject, "", st::BODY, st::BRAND, {80, -36}, {260, 64}, true);
    auto* tipButton = tipObject->AddComponent<Button>();
    tipButton->targetGraphic = tipFace;
    tipButton->transition = glint::Selectable::Transition::Scale;
    tipButton->pressedScale = 0.94f;
    glint::Ref<ContinueTip> tipRef(tip);
    tipButton->onClick.AddListener([tipRef] {
        if (ContinueTip* t = tipRef.Get())
            t->OnClick();
    });
    // Hidden at first; the scene and the returned HomePage both keep a reference to it.
    tipObject->SetActive(false);
    out.continueTip = tip;
    home->continueTip = tip;

    // Tabs: the first two choose the catalogue on this page; import and works switch pages.
    glint::Ref<HomeScene> homeRef(home);
    glint::Ref<GameObject> pageRef(page);
    // Runs at the end of HomeBottomBar::OnTabOn, after the animation has been started. If the
    // scene is gone, the switch does nothing.
    out.bottomBar->onTabOn = [homeRef, pageRef](int i) {
        HomeScene* h = homeRef.Get();
        if (!h)
            return;
        // The two pages are looked up on each switch, not when the handler is made, so they may be
        // created later than the home page.
        SceneManager* manager = SceneManager::instance;
        GameObject* import = manager ? manager->importScene : nullptr;
        GameObject* works = manager ? manager->myWorkScene : nullptr;
        GameObject* tabPage = i == 2 ? import : i == 3 ? works : nullptr;
        if (tabPage) {
            // The home page and the other tab's page go off before the chosen one comes on, so two
            // pages are never active together.
            pageRef->SetActive(false);
            for (GameObject* other : {import, works})
                if (other && other != tabPage)
                    other->SetActive(false);
            tabPage->SetActive(true);
            return;
        }
        // Import or works without a page to show ends here, and the page in view stays as it is.
        if (i >= 2)
            return;
        for (GameObject* other : {import, works})
            if (other)
                other->SetActive(false);
        // The page is made active before the catalogue changes, so OnTypeToggleChange runs on a
        // visible page. It gets true for the photo tab and false for pixel art.
        if (pageRef && !pageRef->activeSelf())
            pageRef->SetActive(true);
        h->OnTypeToggleChange(i == 1);
    };
    // No listener runs here, so neither the animation nor onTabOn starts and the page stays
    // hidden. The price is that the pill and the off icon have to be switched by hand below.
    out.pixelTab->SetIsOnWithoutNotify(true);
    if (GameObject* bg = out.pixelTab->gameObject()->Find("Bg"))
        bg->SetActive(true);
    if (GameObject* off = out.pixelTab->gameObject()->Find("Off"))
        off->SetActive(false);
    // The page is still inactive at this point; it comes into view when something activates
    // out.root or a catalogue tab turns on.
    return out;
}

}  // namespace glintwork
