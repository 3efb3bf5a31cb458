/*
 * Builds the level-list page in code: the scrolling list, the top bar, the note at the foot and
 * the cells the list's factory asks for. The digits 0 to 9 are drawn once into an atlas, which the
 * scene hands to its cells as it binds them. The page starts inactive while its parts are
 * connected: the scene receives its widgets, the list receives the scene as data source, and the
 * manager, if there is one, receives the page.
 */
#include "modes/blockpuzzle/TetrisListPage.h"

#include "modes/blockpuzzle/TetrisHomeScene.h"

#include "shell/CellDesign.h"
#include "shell/SceneManager.h"

#include "core/ui/DrawnSprites.h"
#include "core/ui/HouseStyle.h"

#include "engine/render/Sprite.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <array>
#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
namespace st = style;

namespace {

constexpr float TOP_BAR_H = 200.f;
constexpr float BOTTOM_H = 160.f;
constexpr int COLUMNS = 3;
constexpr float PLATE_H = 88.f;
constexpr int DIGIT_W = 40, DIGIT_H = 64;

// Seven rounded strokes per digit: top, upper right, lower right, bottom, lower left, upper left,
// middle.
constexpr std::array<uint8_t, 10> SEGMENTS{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

std::shared_ptr<glint::Sprite> DigitSprite(int digit) {
    const float w = DIGIT_W, h = DIGIT_H, r = 4.5f, m = 7.f;
    // Stroke ends lie 7 in from the edges, at x 7 or 33 and y 7, 32 or 57 in the 40 by 64 sprite.
    // With a radius of 4.5 the strokes stay 2.5 clear of the border, leaving room for soft edges.
    const Vector2 tl{m, h - m}, tr{w - m, h - m}, ml{m, h / 2}, mr{w - m, h / 2}, bl{m, m}, br{w - m, m};
    // The order is tied to SEGMENTS: bit s, counted from the lowest, switches on strokes[s].
    // Reordering one means changing the other.
    const std::array<std::pair<Vector2, Vector2>, 7> strokes{
        {{tl, tr}, {tr, mr}, {mr, br}, {bl, br}, {ml, bl}, {tl, ml}, {ml, mr}}};
    const uint8_t on = SEGMENTS[static_cast<size_t>(digit)];
    return drawn::Draw(DIGIT_W, DIGIT_H, {0.5f, 0.5f}, [&](Vector2 p) {
        // Starts far outside any stroke. Taking the minimum over the strokes then merges them into
        // one shape, without darker spots where they overlap.
        float d = 1e9f;
        // A one is a single stroke down the middle: on the right it would sit off its plate's centre.
        if (digit == 1)
            d = drawn::Capsule(p, {w / 2, h - m}, {w / 2, m}, r);
        for (size_t s = 0; s < strokes.size() && digit != 1; ++s)
            if (on >> s & 1)
                d = std::min(d, drawn::Capsule(p, strokes[s].first, strokes[s].second, r));
        const float a = drawn::Cover(d);
        // Pure white with the shape in alpha alone, so PostBind can tint the digits for locked and
        // open levels through SetColor.
        return glint::Color32(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255)));
    });
}

GameObject* BuildCell(GameObject* content, std::shared_ptr<glint::Sprite> lockIcon) {
    auto* cell = BuildPictureCell<CellTetris>(content, {0, 0}, {320, 320});
    GameObject* root = cell->gameObject();
    root->SetName("CellTetris");
    if (cell->image)
        cell->image->preserveAspect = true;

    // Unplayed and locked levels show a quiet cover in place of the picture.
    GameObject* cover = st::Stretch("Cover", root, {24, 24}, {-24, -24});
    // Here and on the other decorations raycastTarget is off, so that they do not catch taps meant
    // for the cell.
    st::Sliced(cover, "card", st::THUMB_RADIUS, st::Hex(0xEFEAFF))->raycastTarget = false;
    glint::Image* mark = st::IconImage("Mark", cover, "blocks", {0, 40}, 96);
    mark->SetColor(st::Hex(0x7B5CFF, 0.35f));
    cover->SetActive(false);
    cell->cover = cover;

    // The level number on a plate at the card's foot.
    GameObject* plate = st::Node("Plate", root, {0, PLATE_H / 2 + 20}, {152, PLATE_H}, {0.5f, 0.f});
    cell->plate = st::Sliced(plate, "pill", PLATE_H / 2, st::BRAND);
    cell->plate->raycastTarget = false;
    // Number2 is the tens digit on the left, Number1 the units on the right, each 40 / 2 + 2 = 22
    // from the middle. These are starting places; PostBind positions both again.
    GameObject* d2 = st::Node("Number2", plate, {-DIGIT_W / 2 - 2, 0}, {DIGIT_W, DIGIT_H});
    cell->number2 = d2->AddComponent<glint::Image>();
    cell->number2->raycastTarget = false;
    GameObject* d1 = st::Node("Number1", plate, {DIGIT_W / 2 + 2, 0}, {DIGIT_W, DIGIT_H});
    cell->number1 = d1->AddComponent<glint::Image>();
    cell->number1->raycastTarget = false;
    // The number as text, for the tree and readers; the plate shows the digit sprites.
    glint::Text* badge = st::Label("Badge", plate, "", st::CAPTION, st::ON_BRAND, {0, 0}, {152, PLATE_H}, true);
    badge->gameObject()->SetActive(false);
    cell->badgeLabel = badge;

    GameObject* lock = st::Node("Lock", root, {-52, -52}, {80, 80}, {1, 1});
    st::Sliced(lock, "badge", 40, st::Hex(0x2B2A3A, 0.72f))->raycastTarget = false;
    auto* lockImage = st::Node("Icon", lock, {0, 0}, {52, 52})->AddComponent<glint::Image>();
    lockImage->SetSprite(std::move(lockIcon));
    lockImage->preserveAspect = true;
    lockImage->raycastTarget = false;
    lock->SetActive(false);
    cell->lockBadge = lock;
    return root;
}

}  // namespace

std::shared_ptr<const NumberAtlas> MakeNumberAtlas() {
    auto atlas = std::make_shared<NumberAtlas>();
    // GetSprite uses the digit as an index, so the sprites have to be added in ascending order
    // from 0.
    for (int d = 0; d < 10; ++d)
        atlas->digits.push_back(DigitSprite(d));
    return atlas;
}

TetrisHomeScene* BuildTetrisHomeScene(GameObject* canvas, SceneManager* manager) {
    // The page goes under the manager's home scene when there is one, else straight onto the
    // canvas.
    GameObject* parent = manager && manager->homeScene ? manager->homeScene : canvas;
    GameObject* page = st::Stretch("TetrisHomeScene", parent);
    // Switched off before the scene component is added, so OnEnabled, which fills the list, does
    // not run on a half-built page.
    page->SetActive(false);
    st::PageBackground(page);

    glint::RecyclingListView* list = glint::RecyclingListView::Create("LevelList", page);
    auto* listRt = RectTransform::Of(list->gameObject());
    listRt->SetAnchors({0, 0}, {1, 1});
    // Keeps 160 free at the foot for the note and 200 at the top for the bar, so rows do not
    // scroll beneath them.
    listRt->SetOffsetMin({0, BOTTOM_H});
    listRt->SetOffsetMax({0, -TOP_BAR_H});
    list->columns = COLUMNS;
    list->columnSpacing = st::GAP;
    list->spacing = st::GAP;
    list->padding.left = static_cast<int>(st::MARGIN);
    list->padding.right = static_cast<int>(st::MARGIN);
    list->padding.top = 16;
    list->padding.bottom = 48;
    list->defaultItemHeight = 300;
    list->overscan = 400;
    list->horizontal = false;
    list->movementType = glint::ScrollRect::MovementType::Clamped;
    auto lockIcon = st::Icon("lock");
    // The factory is called after this function has returned, so it captures the icon by value;
    // the cells share that one sprite.
    list->cellFactory = [lockIcon](GameObject* content) { return BuildCell(content, lockIcon); };

    // The top bar: Back and the title.
    GameObject* bar = glint::CreateUIObject("TopBar", page);
    auto* barRt = RectTransform::Of(bar);
    barRt->SetAnchors({0, 1}, {1, 1});
    barRt->SetPivot({0.5f, 1.f});
    // With anchors in both upper corners, a width delta of 0 means the parent's full width, and
    // the pivot on the upper edge lets the 200 of height hang downwards.
    barRt->SetSizeDelta({0, TOP_BAR_H});
    barRt->SetAnchoredPosition({0, 0});
    glint::Button* back = st::IconButton("Back", bar, "back", {st::MARGIN + 56, -100}, 112, true, {0, 1});
    st::PhraseLabel("Title", bar, "tetris_title", st::TITLE, st::TEXT, {0, -100}, {720, 112}, true);
    // Measured from the bar's upper edge, -100 is the middle of its 200 height, level with the
    // Back button.
    RectTransform::Of(bar->Find("Title"))->SetAnchors({0.5f, 1}, {0.5f, 1});

    // The note under the list.
    GameObject* foot = glint::CreateUIObject("Bottom", page, {0, 0}, {1, 0}, {st::MARGIN, 24}, {-st::MARGIN, BOTTOM_H});
    glint::Text* note = st::PhraseLabel("BottomLabel", foot, "clear_previous_unlock", st::CAPTION, st::TEXT_SECONDARY,
                                        {0, 0}, {984, 112}, false);

    auto* scene = page->AddComponent<TetrisHomeScene>();
    scene->recyclableScrollRect = list;
    // Populate changes the note by phrase key, so the scene keeps the LocalizedText rather than
    // the plain Text.
    scene->bottomLabel = note->gameObject()->GetComponent<glint::LocalizedText>();
    scene->backButton = back;
    scene->numberAtlas = MakeNumberAtlas();
    scene->sceneName = "tetris_home";
    list->dataSource = scene;
    // The button's listener holds a Ref instead of a bare pointer, so a click after the scene is
    // gone does nothing.
    glint::Ref<TetrisHomeScene> ref(scene);
    back->onClick.AddListener([ref] {
        if (TetrisHomeScene* s = ref.Get())
            s->Back();
    });
    if (manager)
        manager->tetrisHomeScene = page;
    return scene;
}

}  // namespace glintwork
