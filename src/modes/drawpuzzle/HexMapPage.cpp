/*
 * Builds the object tree of the chapter map and wires its buttons, while filling cells with
 * pictures is left to HexGroup and HexCell. BuildHexMapPage loads one sprite set and gives the
 * list a factory that makes rows on demand; each row carries a template that makes its cells,
 * which share that set. Board size and row height derive from one cell size and column count, so
 * the list reserves the space the layout fills. Listeners that reach a component go through a Ref
 * checked at tap time. BuildHexMapHome adds the resource manager and puts the page in the shell as
 * home.
 */
#include "modes/drawpuzzle/HexMapPage.h"

#include "modes/drawpuzzle/HexMap.h"
#include "modes/drawpuzzle/HexResourceManager.h"
#include "modes/drawpuzzle/HexSprites.h"

#include "shell/HomeScene.h"
#include "shell/SceneManager.h"

#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HexGridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

constexpr const char* SPRITE_ATLAS = "ui/hexmap/hex_cells";
// Height over width is about 0.86, close to a regular flat-topped hexagon's 0.87. The board, the
// row height, the ring and the layout all follow from this size.
constexpr Vector2 CELL_SIZE{114.f, 98.f};
constexpr float TOP_BAR_H = 200.f;
constexpr float TITLE_H = 120.f;
constexpr float ROW_GAP = 64.f;
constexpr Vector2 POPUP_SIZE{440.f, 420.f};
constexpr float HIGHLIGHT_SCALE = 1.12f;

// Scales the honeycomb down on screens narrower than the reference, keeping the page margins.
class FitBoardWidth : public glint::Component {
public:
    // The board's unscaled width; at 0 the component does nothing, until BuildRow sets it.
    float width = 0.f;
    // Measures the parent row and not the board itself, so the scale set here does not feed into
    // the next measurement. A board 1000 wide with 800 of room gets 0.8; with 1200 of room it is
    // capped at 1.
    void OnLateFrame() override {
        GameObject* parent = gameObject()->parent();
        auto* prt = parent ? RectTransform::Of(parent) : nullptr;
        if (!prt || width <= 0.f)
            return;
        const float room = prt->rect().width - 2 * st::MARGIN;
        // A row that has no width yet gives a negative room; full size is used then, as the
        // quotient would mirror the board.
        const float scale = room > 0.f ? std::min(1.f, room / width) : 1.f;
        gameObject()->transform().localScale = {scale, scale, 1.f};
    }
};

// The layout here belongs to no object and serves only for its arithmetic, since the height is
// needed before any row exists. Columns and cell size must stay equal to those BuildRow gives the
// real layout.
Vector2 BoardSize() {
    glint::HexGridLayout probe;
    probe.columns = HexMapRules::COLUMNS;
    probe.cellSize = CELL_SIZE;
    return probe.ContentSize(HexMapRules::POSITIONS);
}

// Counts the board at full size; the height does not follow the scale FitBoardWidth applies.
float RowHeight() {
    return TITLE_H + BoardSize().y + ROW_GAP;
}

// Makes an empty cell: picture, group and state come later through HexCell::Bind. The children are
// created from back to front: ring, face, thumbnail.
HexCell* BuildCell(GameObject* layout, const std::shared_ptr<const HexSprites>& sprites,
                   const std::shared_ptr<glint::Sprite>& ring) {
    GameObject* g = glint::CreateUIObject("HexCell", layout);
    RectTransform::Of(g)->SetSizeDelta(CELL_SIZE);
    auto* cell = g->AddComponent<HexCell>();
    cell->sprites = sprites;
    // The highlight ring sits under the hexagon and shows round it.
    GameObject* highlight = st::Node("Highlight", g, {0, 0}, CELL_SIZE * HIGHLIGHT_SCALE);
    auto* ringImage = highlight->AddComponent<glint::Image>();
    ringImage->SetSprite(ring);
    // The ring is larger than the cell, about 128 x 110, and would catch taps meant for its
    // neighbours. Only the face takes taps, through its hexagon test.
    ringImage->raycastTarget = false;
    highlight->SetActive(false);
    cell->highlight = highlight;
    GameObject* face = st::Stretch("Image", g);
    auto* image = face->AddComponent<HexCellImage>();
    cell->image = image;
    // Starts as a square and hidden; it is shown only once a finished picture's thumbnail is set.
    GameObject* thumb = st::Node("Complete", g, {0, 0}, {HexCell::THUMB_WIDTH, HexCell::THUMB_WIDTH});
    auto* thumbImage = thumb->AddComponent<glint::Image>();
    thumbImage->raycastTarget = false;
    thumbImage->preserveAspect = true;
    thumb->SetActive(false);
    cell->completeImage = thumbImage;
    auto* button = g->AddComponent<glint::Button>();
    // The button sits on the cell's root, but its target is the face image.
    button->targetGraphic = image;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    glint::Ref<HexCell> ref(cell);
    button->onClick.AddListener([ref] {
        if (HexCell* c = ref.Get())
            c->OnClick();
    });
    cell->button = button;
    return cell;
}

// The popup is a child of the board, so it scales with the honeycomb and its rest positions stay
// in the board's units.
HexGroupPopup* BuildPopup(GameObject* board) {
    GameObject* g = st::Card("Popup", board, {0, 0}, POPUP_SIZE);
    auto* popup = g->AddComponent<HexGroupPopup>();
    popup->canvasGroup = g->AddComponent<glint::CanvasGroup>();
    popup->text = st::Label("Text", g, "", st::BODY, st::TEXT, {0, 72}, {POPUP_SIZE.x - 2 * st::INSET - 56, 232}, false,
                            glint::TextAnchor::MiddleLeft);
    glint::Button* close = st::IconButton("Close", g, "close", {-56, -56}, 96, false, {1, 1});
    glint::Ref<HexGroupPopup> ref(popup);
    close->onClick.AddListener([ref] {
        if (HexGroupPopup* p = ref.Get())
            p->Hide();
    });
    glint::Button* action = st::PillButton("Action", g, "start", st::BRAND, "", false, POPUP_SIZE.x - 2 * st::INSET);
    // Measured from the card's centre: half the card down, then up by the inset and half the
    // button, which leaves the button's lower edge one inset above the card's.
    RectTransform::Of(action->gameObject())
        ->SetAnchoredPosition({0, -POPUP_SIZE.y / 2 + st::INSET + st::PRIMARY_H / 2});
    // The label is looked up by name; without it buttonText stays null.
    if (GameObject* label = action->gameObject()->Find("Label")) {
        // The key is set by the popup itself, per picture.
        if (auto* localized = label->GetComponent<glint::LocalizedText>())
            GameObject::Destroy(localized);
        popup->buttonText = label->GetComponent<glint::Text>();
    }
    action->onClick.AddListener([ref] {
        if (HexGroupPopup* p = ref.Get())
            p->OnClick();
    });
    // Starts inactive, with clickAction still empty; HexGroupPopup::Show supplies the cell and the
    // action.
    g->SetActive(false);
    return popup;
}

// Makes a chapter row without its cells or chapter number. The list may reuse a row for another
// chapter, so nothing here may depend on an index; that belongs in HexGroup::Populate.
GameObject* BuildRow(GameObject* content, const std::shared_ptr<const HexSprites>& sprites,
                     const std::shared_ptr<glint::Sprite>& ring) {
    GameObject* g = glint::CreateUIObject("HexGroup", content);
    auto* group = g->AddComponent<HexGroup>();
    group->title = st::Label("Title", g, "", st::TITLE, st::TEXT, {0, -TITLE_H / 2}, {800, TITLE_H}, true);
    auto* titleRt = RectTransform::Of(group->title->gameObject());
    titleRt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    titleRt->SetAnchoredPosition({0, -TITLE_H / 2});
    const Vector2 board = BoardSize();
    GameObject* boardObject = st::Node("Board", g, {0, -TITLE_H - board.y / 2}, board, {0.5f, 1.f});
    // Scaled from its top edge, so it stays under the title.
    RectTransform::Of(boardObject)->SetPivot({0.5f, 1.f});
    // Set again after the pivot change: the position given to Node was for the board's centre,
    // while this one places its top edge, right below the title.
    RectTransform::Of(boardObject)->SetAnchoredPosition({0, -TITLE_H});
    boardObject->AddComponent<FitBoardWidth>()->width = board.x;
    GameObject* layout = st::Stretch("Layout", boardObject);
    auto* hex = layout->AddComponent<glint::HexGridLayout>();
    hex->columns = HexMapRules::COLUMNS;
    hex->cellSize = CELL_SIZE;
    group->layout = RectTransform::Of(layout);
    // Built after the layout, so the popup is the later sibling and draws over the cells,
    // including those added to the layout afterwards.
    group->popup = BuildPopup(boardObject);
    // Captures both pointers by value, so the sprites live as long as a row that can still make
    // cells.
    group->cellTemplate = [sprites, ring](GameObject* parent) { return BuildCell(parent, sprites, ring); };
    return g;
}

// Returns the coin count's text, which the caller stores in the container for later updates.
glint::Text* BuildTopBar(GameObject* page, HexContainer* container) {
    GameObject* bar = glint::CreateUIObject("TopBar", page);
    auto* rt = RectTransform::Of(bar);
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1.f});
    rt->SetSizeDelta({0, TOP_BAR_H});
    rt->SetAnchoredPosition({0, 0});
    st::Label("Title", bar, st::PhraseOr("home_title", "Glintwork"), st::TITLE, st::TEXT, {st::MARGIN + 236, -100},
              {472, 112}, true, glint::TextAnchor::MiddleLeft);
    // Anchored to the bar's top left corner: the centre at margin + 236 is half of the 472 width,
    // so the text begins exactly at the margin.
    RectTransform::Of(bar->Find("Title"))->SetAnchors({0, 1}, {0, 1});
    glint::Ref<HexContainer> ref(container);
    // The settings page, as the classic home page opens it.
    glint::Button* setting = st::IconButton("Setting", bar, "gear", {-st::MARGIN - 56, -100}, 112, true, {1, 1});
    // The hook is read at tap time, so it may be set after this page is built; while it is unset
    // the tap does nothing.
    setting->onClick.AddListener([] {
        if (HomeScene::showSettingPage)
            HomeScene::showSettingPage();
    });
    glint::Button* shop = st::IconButton("Shop", bar, "shop", {-st::MARGIN - 56 - 136, -100}, 112, true, {1, 1});
    shop->onClick.AddListener([ref] {
        if (HexContainer* c = ref.Get())
            c->ShowShop();
    });
    // The buttons are 112 wide in steps of 136. The pill's centre lies two steps and 124 in from
    // the margin, which leaves 36 between its right edge and the shop button.
    GameObject* coins = st::Node("Coins", bar, {-st::MARGIN - 272 - 124, -100}, {224, 88}, {1, 1});
    st::Sliced(coins, "pill", 44, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", coins, "coin", {-68, 0}, 64);
    // Only a starting value, 0 when there is no user yet.
    const int balance = UserAgent::instance ? UserAgent::instance->coins : 0;
    return st::Label("Count", coins, std::to_string(balance), st::BODY, st::REWARD, {28, 0}, {140, 80}, true);
}

}  // namespace

std::shared_ptr<const HexSprites> LoadHexSprites() {
    auto sprites = std::make_shared<HexSprites>();
    // Sized before anything is read, so a failed load still returns a full-length list of null
    // sprites and indexing by state stays in range.
    sprites->sprites.resize(HexSprites::STATE_COUNT + 1);
    const std::string base = std::string(GLINT_ASSETS_DIR) + "/" + SPRITE_ATLAS;
    auto png = glint::ReadBinaryFile(base + ".png");
    auto index = glint::ReadTextFile(base + ".json");
    glint::SpriteAtlas atlas;
    std::string error;
    // The atlas is parsed only if both files were read; when one is missing, the logged error text
    // is empty.
    if (!png || !index || !atlas.LoadPacked(*png, *index, &error)) {
        glint::Log::ErrorF("hex map: the cell looks {} could not be read {}", base, error);
        return sprites;
    }
    atlas.texture()->SetFilterMode(glint::FilterMode::Bilinear);
    for (int s = 0; s < HexSprites::STATE_COUNT; ++s)
        sprites->sprites[size_t(s)] = atlas.GetSprite(HexSprites::Name(static_cast<HexSprites::State>(s)));
    // The ring has no State of its own and takes the slot just past the last one, where
    // BuildHexMapPage picks it up.
    sprites->sprites[HexSprites::STATE_COUNT] = atlas.GetSprite("HIGHLIGHT");
    return sprites;
}

HexMapPage BuildHexMapPage(GameObject* parent) {
    HexMapPage out;
    GameObject* page = glint::CreateUIObject("HexMap", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Switched off before the components are added, so the container has its list and coin text
    // before the page is first enabled.
    page->SetActive(false);
    st::PageBackground(page);
    out.sprites = LoadHexSprites();
    auto ring = out.sprites->sprites.size() > size_t(HexSprites::STATE_COUNT)
                    ? out.sprites->sprites[HexSprites::STATE_COUNT]
                    : nullptr;

    glint::RecyclingListView* list = glint::RecyclingListView::Create("HexList", page);
    auto* listRt = RectTransform::Of(list->gameObject());
    listRt->SetAnchors({0, 0}, {1, 1});
    listRt->SetOffsetMin({0, 0});
    listRt->SetOffsetMax({0, -TOP_BAR_H});
    list->defaultItemHeight = RowHeight();
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    list->horizontal = false;
    auto sprites = out.sprites;
    // Called by the list when it needs another row object, so this must not capture locals by
    // reference.
    list->cellFactory = [sprites, ring](GameObject* content) { return BuildRow(content, sprites, ring); };

    // Must exist before the top bar is built, because the shop button's listener keeps a Ref to
    // it.
    auto* container = page->AddComponent<HexContainer>();
    container->recyclableScrollRect = list;
    container->rowHeight = RowHeight();
    container->coinText = BuildTopBar(page, container);
    out.page = container;
    return out;
}

HexMapPage BuildHexMapHome(GameObject* canvas, SceneManager* manager) {
    HexMapPage out = BuildHexMapPage(canvas);
    // The thumbnails and the price list live beside the pages, from the start: the game asks
    // for prices before the map is first shown.
    GameObject* resources = GameObject::Create("HexResourceManager", nullptr, false);
    out.resources = resources->AddComponent<HexResourceManager>();
    // Filled before the object is switched on, so the manager has its references when it is first
    // enabled.
    out.resources->atlasRefs = HexResourceManager::DefaultAtlasRefs();
    resources->SetActive(true);
    // Without a manager the caller still gets the page and the resources, but the shell's home is
    // left as it was.
    if (!manager || !out.page)
        return out;
    GameObject* page = out.page->gameObject();
    // The classic page has to be read here, before homeScene is overwritten below.
    if (GameObject* classic = manager->homeScene)
        page->SetSiblingIndex(classic->GetSiblingIndex() + 1);
    manager->homeScene = page;
    return out;
}

}  // namespace glintwork
