/*
 * Builds three list pages in code and hands each scene component the objects it works with. Every
 * builder makes a hidden page root, adds the list and the bars, then attaches the scene and sets
 * its fields, so a page is complete before it can be shown. The scenes get functions that make
 * cells, not finished cells. Button handlers hold glint::Ref handles to pages and scenes and test
 * them on each click, since a handler may run long after the builder has returned.
 */
#include "shell/ListPages.h"

#include "shell/AchievementScene.h"
#include "shell/GalleryBottomSheet.h"
#include "shell/HomePage.h"
#include "shell/HomeScene.h"
#include "shell/MoreScene.h"
#include "shell/MyWorkScene.h"
#include "shell/SceneManager.h"
#include "shell/ui/SwitchRow.h"

#include "core/Group.h"
#include "core/ui/HouseStyle.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

constexpr float TOP_BAR_H = 176;
constexpr float STRIP_H = 136;
constexpr float TAB_H = 96;
constexpr float CELL_GAP = 24;
// The home page's tab bar, over the works page.
constexpr float TAB_BAR_H = 200;

// The top bar: the page's colour behind a centred title.
GameObject* TopBar(GameObject* page, const char* titleKey, glint::Text** title) {
    // Anchored to both top corners, the bar spans the page at any width and reaches 176 units
    // down. The title goes out through the pointer only when the caller wants it.
    GameObject* bar = glint::CreateUIObject("TopBar", page, {0, 1}, {1, 1}, {0, -TOP_BAR_H}, {0, 0});
    bar->AddComponent<glint::Image>()->SetColor(st::PAGE_TOP);
    glint::Text* t = st::PhraseLabel("Title", bar, titleKey, st::TITLE, st::TEXT, {0, 0}, {640, 112}, true);
    if (title)
        *title = t;
    return bar;
}

// A list of picture cells from `top` below the page's top edge down to `bottom` above its foot.
glint::RecyclingListView* Grid(GameObject* page, const char* name, float top, float bottom) {
    glint::RecyclingListView* list = glint::RecyclingListView::Create(name, page);
    auto* rt = RectTransform::Of(list->gameObject());
    rt->SetAnchors({0, 0}, {1, 1});
    // Both distances are insets from the page's edges, so the list grows with the page. The
    // category page passes 176 + 136 = 312 and 0, the works page 176 + 16 = 192 and 200.
    rt->SetOffsetMin({0, bottom});
    rt->SetOffsetMax({0, -top});
    list->horizontal = false;
    list->padding.left = list->padding.right = static_cast<int>(st::MARGIN);
    list->padding.top = static_cast<int>(st::INSET);
    list->padding.bottom = static_cast<int>(st::MARGIN);
    list->spacing = CELL_GAP;
    list->columnSpacing = CELL_GAP;
    // Clamped stops the list at its ends instead of letting it be pulled past them.
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    return list;
}

// A white card that says a list is empty: an icon, a title and one line.
GameObject* EmptyNote(GameObject* page, const char* icon, const char* bodyKey, glint::LocalizedText** body) {
    GameObject* card = st::Card("EmptyIndicator", page, {0, 120}, {984, 400});
    // Held to the page's margins: a narrow canvas keeps them.
    StretchAcross(card, st::MARGIN);
    st::IconImage("Icon", card, icon, {0, 104}, 96);
    st::PhraseLabel("Title", card, "list_empty_title", st::DIALOG_TITLE, st::TEXT, {0, -8}, {880, 80}, true);
    glint::Text* text =
        st::PhraseLabel("Body", card, bodyKey, st::BODY, st::TEXT_SECONDARY, {0, -100}, {880, 112}, false);
    // Hands out the localized component, not the plain text, so that the owner can change the
    // phrase. The achievement page passes null because it keeps only the card.
    if (body)
        *body = text->gameObject()->GetComponent<glint::LocalizedText>();
    // Hidden until the owning scene turns it on.
    card->SetActive(false);
    return card;
}

// ---------------------------------------------------------------- category page

CellTab* BuildTab(GameObject* strip, glint::ToggleGroup* group) {
    GameObject* g = st::Node("CellTab", strip, {0, 0}, {MoreScene::TabDataSource::TAB_W, TAB_H}, {0, 0.5f});
    auto* tab = g->AddComponent<CellTab>();
    // A radius of half the height, 48 of 96, makes the ends fully round.
    tab->bg = st::Sliced(g, "pill", TAB_H / 2, st::CARD);
    // Both colour pairs are stored on the tab, and the toggle's own transition is turned off
    // below, so the two do not compete for the same background.
    tab->onFill = st::BRAND;
    tab->offFill = st::CARD;
    tab->onText = st::ON_BRAND;
    tab->offText = st::TEXT_SECONDARY;
    glint::Text* label = st::Label("Text", g, "", st::CAPTION + 4, st::TEXT_SECONDARY, {0, 0},
                                   {MoreScene::TabDataSource::TAB_W - 24, TAB_H - 8}, true);
    // The label lets touches through to the tab behind it.
    label->raycastTarget = false;
    tab->text = label->gameObject()->AddComponent<glint::LocalizedText>();
    tab->toggle = g->AddComponent<glint::Toggle>();
    tab->toggle->transition = glint::Selectable::Transition::None;
    tab->toggle->targetGraphic = tab->bg;
    // Sharing one group is what keeps the tabs exclusive: turning one on turns the others off.
    tab->toggle->SetGroup(group);
    return tab;
}

}  // namespace

MoreScene* BuildMorePage(GameObject* canvas) {
    GameObject* page = st::Stretch("MoreScene", canvas);
    page->SetActive(false);
    st::PageBackground(page);

    // The list starts below both the top bar and the strip, and runs down to the page's foot.
    glint::RecyclingListView* grid = Grid(page, "Grid", TOP_BAR_H + STRIP_H, 0);

    // The strip of tabs under the top bar; it scrolls sideways.
    GameObject* stripView =
        glint::CreateUIObject("TabStrip", page, {0, 1}, {1, 1}, {0, -TOP_BAR_H - STRIP_H}, {0, -TOP_BAR_H});
    stripView->AddComponent<glint::Image>()->SetColor(st::PAGE_TOP);
    stripView->AddComponent<glint::RectMask2D>();
    auto* stripScroll = stripView->AddComponent<glint::ScrollRect>();
    stripScroll->vertical = false;
    stripScroll->movementType = glint::ScrollRect::MovementType::Clamped;
    GameObject* tabs = glint::CreateUIObject("Tabs", stripView);
    auto* tabsRt = RectTransform::Of(tabs);
    // Full strip height and pinned to the left edge, so the tabs extend to the right; the width is
    // set by the size alone.
    tabsRt->SetAnchors({0, 0}, {0, 1});
    tabsRt->SetPivot({0, 0.5f});
    tabsRt->SetSizeDelta({1080, 0});
    tabsRt->SetAnchoredPosition({0, 0});
    stripScroll->content = tabsRt;
    auto* group = tabs->AddComponent<glint::ToggleGroup>();

    glint::Text* title = nullptr;
    TopBar(page, "categories_title", &title);
    // The centre lies half the button's width of 112 inside the margin, so its left edge falls on
    // the margin; half the bar's height centres it vertically.
    glint::Button* back = st::IconButton("Back", page, "back", {st::MARGIN + 56, -TOP_BAR_H / 2}, 112, false, {0, 1});

    auto* more = page->AddComponent<MoreScene>();
    more->tabContainer = tabsRt;
    // The tab maker outlives this function, so it holds a handle to the group rather than a bare
    // pointer.
    glint::Ref<glint::ToggleGroup> groupRef(group);
    more->cellTab = [groupRef](GameObject* parent) { return BuildTab(parent, groupRef.Get()); };
    more->moreGroup = page->AddComponent<Group>();
    // The strip and the grid switch as one through this group. The top bar and the back button are
    // outside it and stay as they are.
    more->moreGroup->objects = {glint::Ref<GameObject>(stripView), glint::Ref<GameObject>(grid->gameObject())};
    more->imageContainer = grid;
    more->protoImage = BuildHomePictureCell;
    more->protoTheme = BuildHomeAlbumCard;
    more->backButton = back;
    more->imageColumns = 3;
    more->themeColumns = 2;
    // The width left for each of three columns after two margins and two gaps, which makes the
    // cells square on a 1080-unit canvas; a margin of 48 would give (1080 - 96 - 48) / 3 = 312.
    // Change it together with the column count.
    more->imageCellHeight = (1080 - 2 * st::MARGIN - 2 * CELL_GAP) / 3;
    more->themeCellHeight = 400;

    // Leaving: the page goes and the home page comes back (it registers itself as it shows).
    glint::Ref<GameObject> pageRef(page);
    back->onClick.AddListener([pageRef] {
        // Each step has its own check, so the page still closes when there is no scene manager.
        if (GameObject* g = pageRef.Get())
            g->SetActive(false);
        SceneManager* m = SceneManager::instance;
        if (m && m->homeGroup)
            m->homeGroup->SetActive(true);
        // Tested after the home group is turned on, because the home scene is active in the
        // hierarchy only once its parents are. If it is still hidden it is not made the current
        // scene.
        if (m && m->innerHomeScene && m->innerHomeScene->gameObject()->activeInHierarchy())
            m->innerHomeScene->SetCurrentScene();
    });
    return more;
}

// ---------------------------------------------------------------- works page

MyWorkScene* BuildMyWorkPage(GameObject* homeRoot) {
    GameObject* page = st::Stretch("MyWorkScene", homeRoot);
    page->SetActive(false);
    st::PageBackground(page);

    // The foot is raised by the tab bar's height so that the last works can be scrolled clear of
    // it.
    glint::RecyclingListView* list = Grid(page, "WorkList", TOP_BAR_H + 16, TAB_BAR_H);
    glint::LocalizedText* emptyBody = nullptr;
    GameObject* empty = EmptyNote(page, "gallery", "works_empty", &emptyBody);

    glint::Text* title = nullptr;
    GameObject* bar = TopBar(page, "works_title", &title);

    // The works / albums switch: a pill of two halves; the chosen half is filled.
    constexpr float SWITCH_W = 640, SWITCH_H = 104, HALF_W = SWITCH_W / 2;
    GameObject* sw = st::Node("Switch", bar, {0, 0}, {SWITCH_W, SWITCH_H});
    // The backing ignores touches, so a tap on its rim does not flip the toggle; only the two
    // halves react.
    st::Sliced(sw, "pill", SWITCH_H / 2, st::DISABLED)->raycastTarget = false;
    // Holds the state of the switch: on means works, off means albums.
    auto* toggle = sw->AddComponent<glint::Toggle>();
    toggle->transition = glint::Selectable::Transition::None;
    struct Half {
        glint::Image* face;
        glint::Text* label;
        glint::Button* button;
    };
    auto half = [&](const char* name, const char* key, float x) {
        // Each half is 312 by 96 and centred 160 from the middle, which leaves a rim of 4 units
        // around it and 8 between the two.
        GameObject* g = st::Node(name, sw, {x, 0}, {HALF_W - 8, SWITCH_H - 8});
        glint::Image* face = st::Sliced(g, "pill", (SWITCH_H - 8) / 2, st::BRAND);
        glint::Text* label =
            st::PhraseLabel("Label", g, key, st::CAPTION + 4, st::ON_BRAND, {0, 0}, {HALF_W - 40, SWITCH_H - 16}, true);
        label->raycastTarget = false;
        auto* b = g->AddComponent<glint::Button>();
        b->targetGraphic = face;
        // Pressing shrinks the half instead of tinting it, because the colour of its face already
        // shows which list is chosen.
        b->transition = glint::Selectable::Transition::Scale;
        b->pressedScale = 0.94f;
        return Half{face, label, b};
    };
    // The gallery sheet: the finished works to hang and decorate.
    AddGalleryButton(bar);
    Half works = half("Works", "works_tab_works", -HALF_W / 2);
    Half albums = half("Albums", "works_tab_albums", HALF_W / 2);
    // Captures copies of the two halves, as the locals are gone by the time a handler calls it.
    auto look = [works, albums](bool worksOn) {
        works.face->SetColor(worksOn ? st::BRAND : glint::Color::Clear());
        works.label->SetColor(worksOn ? st::ON_BRAND : st::TEXT_SECONDARY);
        albums.face->SetColor(worksOn ? glint::Color::Clear() : st::BRAND);
        albums.label->SetColor(worksOn ? st::TEXT_SECONDARY : st::ON_BRAND);
    };
    toggle->onValueChanged.AddListener(look);
    // Setting the state without notice skips the listener just added, so the first painting is
    // done by hand.
    toggle->SetIsOnWithoutNotify(true);
    look(true);

    auto* scene = page->AddComponent<MyWorkScene>();
    scene->workEmptyIndicator = empty;
    scene->emptyText = emptyBody;
    scene->recyclableScrollRect = list;
    scene->toggle = toggle;
    scene->title = title->gameObject();
    scene->protoImage = BuildHomePictureCell;
    scene->protoTheme = BuildHomeAlbumCard;
    scene->imageCellHeight = (1080 - 2 * st::MARGIN - 2 * CELL_GAP) / 3;
    scene->themeCellHeight = 400;
    glint::Ref<MyWorkScene> self(scene);
    glint::Ref<glint::Toggle> toggleRef(toggle);
    // A tap on a half reports itself even when its list is already shown; the toggle's events
    // only repaint (SelectTab sets it without reloading).
    works.button->onClick.AddListener([self, toggleRef, look] {
        // Painting is explicit here for the same reason: the silent set does not call the
        // listener. The switch is up to date before the scene is told.
        if (glint::Toggle* t = toggleRef.Get())
            t->SetIsOnWithoutNotify(true);
        look(true);
        if (MyWorkScene* s = self.Get())
            s->OnMyWorkSelect();
    });
    albums.button->onClick.AddListener([self, toggleRef, look] {
        if (glint::Toggle* t = toggleRef.Get())
            t->SetIsOnWithoutNotify(false);
        look(false);
        if (MyWorkScene* s = self.Get())
            s->OnBoughtSelect();
    });
    return scene;
}

// ---------------------------------------------------------------- achievement page

AchievementScene* BuildAchievementPage(GameObject* canvas) {
    // Same order as the other pages, but the list is set up here and not through Grid, because its
    // rows are spaced by st::GAP and it sets no column spacing.
    GameObject* page = st::Stretch("AchievementScene", canvas);
    page->SetActive(false);
    st::PageBackground(page);
    glint::RecyclingListView* list = glint::RecyclingListView::Create("Container", page);
    auto* rt = RectTransform::Of(list->gameObject());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, -TOP_BAR_H});
    list->horizontal = false;
    list->padding.left = list->padding.right = static_cast<int>(st::MARGIN);
    list->padding.top = static_cast<int>(st::INSET);
    list->padding.bottom = static_cast<int>(st::MARGIN);
    list->spacing = st::GAP;
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    GameObject* empty = EmptyNote(page, "trophy", "achievements_empty", nullptr);
    TopBar(page, "achievement_title", nullptr);
    // Mirrors the back button of the category page: measured from the top right corner, the
    // button's right edge falls on the margin.
    glint::Button* close =
        st::IconButton("Close", page, "close", {-st::MARGIN - 56, -TOP_BAR_H / 2}, 112, false, {1, 1});

    auto* scene = page->AddComponent<AchievementScene>();
    scene->container = list;
    scene->emptyIndicator = empty;
    glint::Ref<AchievementScene> self(scene);
    close->onClick.AddListener([self] {
        // Closing goes through the scene's own Hide, unlike the category page, whose back button
        // turns the page object off directly.
        if (AchievementScene* s = self.Get())
            s->Hide();
    });
    return scene;
}

}  // namespace glintwork
