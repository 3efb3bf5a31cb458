// The gallery sheet, its cells and the gallery's two dialogs in the house look.
#include "shell/CellDesign.h"
#include "shell/DecoLook.h"
#include "shell/GalleryBottomSheet.h"
#include "shell/GalleryCellImage.h"
#include "shell/GalleryDialogs.h"
#include "shell/ui/SheetFrame.h"
#include "shell/ui/SwitchRow.h"

#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"

#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

namespace {

constexpr float SHEET_H = 1500.f;
constexpr float ROW_CELL = 232.f;
constexpr float PICK_CELL = 296.f;
// A press that moves this far (screen pixels) is a drag, not a long press.
constexpr float DRAG_PIXELS = 16.f;

// The thumbnail's pointer: down starts the long press, up or a drag ends it.
class GalleryPressSensor : public glint::Component, public glint::IPointerDownHandler, public glint::IPointerUpHandler {
public:
    // Held as a Ref and tested at each use, because the sensor and the cell are separate
    // components and neither owns the other.
    glint::Ref<GalleryCellImage> cell;
    glint::Vector2 downAt{0.f};
    void OnPointerDown(glint::PointerEventData&) override {
        if (GalleryCellImage* c = cell.Get()) {
            // Kept in the same screen coordinates that OnFrame reads, since the drag distance is
            // measured from here.
            downAt = glint::Input::mousePosition();
            c->OnDown();
        }
    }
    void OnPointerUp(glint::PointerEventData&) override {
        if (GalleryCellImage* c = cell.Get())
            c->CancelPending();
    }
    void OnFrame() override {
        // With no timer running there is nothing to cancel, so an idle cell costs one test a
        // frame.
        GalleryCellImage* c = cell.Get();
        if (!c || !c->pendingAction)
            return;
        // The straight-line distance counts, not each axis alone: a move of 12 by 12 is about 17
        // pixels and cancels, while 10 by 12 is about 15.6 and still counts as a press.
        const glint::Vector2 d = glint::Input::mousePosition() - downAt;
        if (std::hypot(d.x, d.y) > DRAG_PIXELS)
            c->CancelPending();
    }
};

// The cell as the sheet builds it. It adds the routing of taps between a free seat and a picture,
// and forgets the press timer when the cell is turned off.
class GalleryCellLayout : public GalleryCellImage {
public:
    void OnClick() override {
        // A free seat has no picture to open, so its tap ends here and does not reach
        // CellImage::OnClick. OnEmptyIndicatorClick is the fallback for a cell that was given no
        // onEmptyClick.
        if (IsEmptySeat()) {
            if (onEmptyClick)
                onEmptyClick(*this);
            else
                OnEmptyIndicatorClick();
            return;
        }
        CellImage::OnClick();
    }
    // With the pointer cleared, a later CancelPending returns early instead of stopping a routine
    // from before the cell was turned off.
    void OnDisabled() override { pendingAction = nullptr; }
};

// A gallery cell: the picture card, then the seat marks over it and the hint.
GalleryCellImage* MakeGalleryCell(GameObject* content, float size, bool pick) {
    // Both anchors sit at the top left corner of content, so the offsets make a square of side
    // size hanging down from it: 232 by 232 in the row, 296 by 296 in the pick list.
    GameObject* root = glint::CreateUIObject("GalleryCellImage", content, {0, 1}, {0, 1}, {0, -size}, {size, 0});
    auto* cell = root->AddComponent<GalleryCellLayout>();
    BuildPictureCellParts(cell, root);
    cell->imageTransform = RectTransform::Of(cell->image->gameObject());
    cell->image->preserveAspect = true;

    GameObject* empty = style::Stretch("emptyIndicator", root, {16, 16}, {-16, -16});
    // The seat marks and the hint lie over the card, so their backgrounds ignore raycasts;
    // otherwise they would take the taps and presses meant for the cell.
    style::Sliced(empty, "card", style::THUMB_RADIUS, style::Hex(0xF5F3FA))->raycastTarget = false;
    style::IconImage("Plus", empty, "gallery", {0, 16}, 80);
    style::PhraseLabel("Label", empty, "gallery_free_seat", style::SMALLEST, style::TEXT_SECONDARY, {0, -60},
                       {size - 40, 40}, false);
    empty->SetActive(false);
    cell->emptyIndicator = empty;

    GameObject* buy = style::Node("buyItem", root, {0, 24}, {size - 48, 56}, {0.5f, 0.f});
    style::Sliced(buy, "pill", 28, style::REWARD_BG)->raycastTarget = false;
    // Offsets count from the middle of the pill, which is size - 48 wide. In a row cell that is
    // 184, so the coin's centre lies at -92 + 36 = -56, 36 in from the left end.
    style::IconImage("Coin", buy, "coin", {-(size - 48) / 2 + 36, 0}, 40);
    style::Label("Price", buy, std::to_string(UserAgent::GALLERY_SEAT_PRICE), style::SMALLEST, style::REWARD, {16, 0},
                 {size - 120, 56}, true);
    buy->SetActive(false);
    cell->buyItem = buy;

    GameObject* hint = style::Node("longPressAnim", root, {0, -20}, {size - 24, 56}, {0.5f, 1.f});
    style::Sliced(hint, "pill", 28, style::Hex(0x2B2A3A, 0.72f))->raycastTarget = false;
    style::PhraseLabel("Label", hint, "gallery_long_press", style::SMALLEST, style::ON_BRAND, {0, 0}, {size - 40, 56},
                       false);
    hint->SetActive(false);
    cell->longPressAnim = hint;

    if (pick) {
        // The pick list's mark: a brand ring over the card while chosen.
        GameObject* ring = style::Stretch("Chosen", root, {-6, -6}, {6, 6});
        // The ring stands 6 units out on all four sides, and its corner radius grows by the same 6
        // to stay parallel to the card's corners.
        glint::Image* ringImage = style::Sliced(ring, "pill", style::CARD_RADIUS + 6, style::Hex(0x7B5CFF, 0.9f));
        ringImage->raycastTarget = false;
        // Siblings draw in order, so as the first one the ring lies under the thumbnail and the
        // seat marks.
        ring->SetAsFirstSibling();
        auto* toggle = root->AddComponent<glint::Toggle>();
        toggle->targetGraphic = root->GetComponent<glint::Image>();
        toggle->transition = glint::Selectable::Transition::None;
        // The toggle shows and hides this graphic with its state, so no other code has to switch
        // the ring.
        toggle->graphic = ringImage;
        // Starts unchosen without firing the change event, which would look like a pick by the
        // player.
        toggle->SetIsOnWithoutNotify(false);
        cell->toggle = toggle;
        cell->isPickMode = true;
        // The card's own button opens nothing in a pick list.
        if (auto* b = root->GetComponent<glint::Button>())
            b->SetEnabled(false);
    } else {
        // Pick cells get no sensor, so a long press there does nothing; the press belongs to works
        // that already hang.
        auto* sensor = root->AddComponent<GalleryPressSensor>();
        sensor->cell = cell;
    }
    return cell;
}

glint::Text* SectionLabel(const char* name, GameObject* panel, const char* key, float top) {
    // The label's offset of 350 is half its width of 700, which makes the left-aligned text start
    // at the node's position on the margin.
    return style::PhraseLabel(name, style::Node(name, panel, {style::MARGIN, -top}, {700, 56}, {0.f, 1.f}), key,
                              style::BODY, style::TEXT, {350, 0}, {700, 56}, true, glint::TextAnchor::MiddleLeft);
}

}  // namespace

// Builds the frame, the gallery row, the pick grid and the done button from top to bottom, then
// adds the component and wires it to them. Vertical places are distances from the panel's top
// edge, apart from the button and the grid's lower edge, which count from the bottom.
GalleryBottomSheet* BuildGalleryBottomSheet(GameObject* canvas) {
    GameObject* root = style::Stretch("GalleryBottomSheet", canvas);
    // The page behind dims; a tap on it closes the sheet.
    SheetFrame frame = BuildSheetFrame(root, SHEET_H, "gallery_title", style::Hex(0x000000, 0.35f), false);
    glint::Button* scrimButton = frame.scrimButton;
    GameObject* panel = frame.panel;
    RectTransform* rt = frame.rt;
    glint::Button* close = frame.close;

    // The gallery row: what hangs there and the free seats.
    SectionLabel("GalleryLabel", panel, "gallery_hung", 176.f);
    // The 180 is half the pill's width of 360, so its right end keeps the margin from the panel's
    // edge.
    GameObject* seats = style::Node("Seats", panel, {-style::MARGIN - 180.f, -176.f}, {360, 56}, {1.f, 1.f});
    style::Sliced(seats, "pill", 28, style::Hex(0xF0EDFA))->raycastTarget = false;
    glint::Text* seatText = style::Label("seatText", seats, "", style::SMALLEST, style::BRAND, {0, 0}, {340, 56}, true);
    // The box spans the panel's width from 256 to 488 below the top, exactly one cell high. With
    // four columns, a fifth cell starts a second line below the visible one.
    GameObject* rowBox =
        glint::CreateUIObject("GalleryRow", panel, {0.f, 1.f}, {1.f, 1.f}, {0.f, -(256.f + ROW_CELL)}, {0.f, -256.f});
    glint::RecyclingListView* row = glint::RecyclingListView::Create("galleryList", rowBox);
    RectTransform::Of(row->gameObject())->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    RectTransform::Of(row->gameObject())->SetOffsetMin({0.f, 0.f});
    RectTransform::Of(row->gameObject())->SetOffsetMax({0.f, 0.f});
    row->columns = 4;
    row->defaultItemHeight = ROW_CELL;
    row->spacing = style::INSET;
    row->columnSpacing = style::INSET;
    row->padding.left = row->padding.right = static_cast<int>(style::MARGIN);
    // The list calls this for new cells as it needs them, and reuses them for other items. What
    // differs between items therefore has to be set at binding, not here.
    row->cellFactory = [](GameObject* content) { return MakeGalleryCell(content, ROW_CELL, false)->gameObject(); };

    // The pick list of finished works.
    const float pickTop = 256.f + ROW_CELL + 48.f;
    SectionLabel("PickLabel", panel, "gallery_pick", pickTop);
    // With a row cell of 232, pickTop is 256 + 232 + 48 = 536, so the grid starts 616 below the
    // panel's top. A change to ROW_CELL moves both along.
    const float gridTop = pickTop + 80.f;
    // Leaves room for the done button: 48 below it, its own height, and 32 between it and the
    // grid. The button's position further down uses the same 48, so the two must change together.
    const float gridBottom = 48.f + style::PRIMARY_H + 32.f;
    GameObject* gridBox =
        glint::CreateUIObject("PickGrid", panel, {0.f, 0.f}, {1.f, 1.f}, {0.f, gridBottom}, {0.f, -gridTop});
    glint::RecyclingListView* list = glint::RecyclingListView::Create("recyclableScrollRect", gridBox);
    RectTransform::Of(list->gameObject())->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    RectTransform::Of(list->gameObject())->SetOffsetMin({0.f, 0.f});
    RectTransform::Of(list->gameObject())->SetOffsetMax({0.f, 0.f});
    list->columns = 3;
    list->defaultItemHeight = PICK_CELL;
    list->spacing = style::GAP;
    list->columnSpacing = style::GAP;
    list->padding.left = list->padding.right = static_cast<int>(style::MARGIN);
    list->padding.top = 8;
    list->cellFactory = [](GameObject* content) { return MakeGalleryCell(content, PICK_CELL, true)->gameObject(); };
    // A child of the grid's box and not of the list, so it is not among the cells that the list
    // recycles.
    GameObject* empty = style::Node("emptyIndicator", gridBox, {0, 0}, {900, 200});
    style::IconImage("Icon", empty, "palette", {0, 40}, 96);
    style::PhraseLabel("Label", empty, "gallery_empty", style::BODY, style::TEXT_SECONDARY, {0, -56}, {900, 64}, false);
    empty->SetActive(false);

    glint::Button* done = style::PillButton("doneButton", panel, "gallery_open", style::BRAND, "", false, 560.f);
    RectTransform* doneRt = RectTransform::Of(done->gameObject());
    doneRt->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    doneRt->SetAnchoredPosition({0.f, 48.f + style::PRIMARY_H / 2});
    AddDisabledLook(done, style::BRAND);

    auto* sheet = root->AddComponent<GalleryBottomSheet>();
    sheet->recyclableScrollRect = list;
    // The two lists have different sources: the sheet itself feeds the pick grid, and its
    // galleryRow member feeds the upper row. The row keeps a plain pointer into the sheet, so it
    // must not ask for data once the sheet is gone.
    list->dataSource = sheet;
    sheet->galleryList = row;
    row->dataSource = &sheet->galleryRow;
    sheet->emptyIndicator = empty;
    sheet->doneButton = done;
    sheet->panel = rt;
    sheet->seatText = seatText;
    sheet->backGuard = frame.backGuard;
    // Both callbacks look the dialog up at the moment of use, so the dialogs may be built after
    // the sheet; with no dialog, the press or tap has no effect.
    sheet->galleryRow.onLongPress = [](const std::shared_ptr<Pic>& pic) {
        if (ModalRemoveFromGallery* m = ModalRemoveFromGallery::instance)
            m->Show(pic);
    };
    sheet->galleryRow.onEmptyClick = [](GalleryCellImage&) {
        if (ModalBuyGalleySeat* m = ModalBuyGalleySeat::instance)
            m->Show();
    };
    // The listeners capture a Ref instead of the raw pointer, so a click that arrives after the
    // sheet is gone finds null and does nothing.
    glint::Ref<GalleryBottomSheet> self(sheet);
    done->onClick.AddListener([self] {
        if (GalleryBottomSheet* s = self.Get())
            s->Done();
    });
    auto hide = [self] {
        // The close button and the scrim share this. The test of showing keeps a second tap from
        // hiding a sheet that is already down.
        if (GalleryBottomSheet* s = self.Get(); s && s->showing)
            s->Hide();
    };
    close->onClick.AddListener(hide);
    scrimButton->onClick.AddListener(hide);
    // Turned off once everything is wired, so the sheet stays out of sight until Show.
    root->SetActive(false);
    return sheet;
}

glint::Button* AddGalleryButton(GameObject* parent) {
    glint::Button* b = style::IconButton("galleryButton", parent, "gallery", {-style::MARGIN - 56, -style::MARGIN - 56},
                                         112, true, {1.f, 1.f});
    b->onClick.AddListener([] {
        // Looked up at the tap, so the button can be made before the sheet exists.
        if (GalleryBottomSheet* s = GalleryBottomSheet::instance)
            s->Show();
    });
    return b;
}

// Builds the dialog frame, gives its button the price, and links a purchase back to the gallery
// sheet.
ModalBuyGalleySeat* BuildModalBuyGalleySeat(GameObject* canvas) {
    const glint::Vector2 size{880, 640};
    style::Dialog d = style::DialogFrame("ModalBuyGalleySeat", canvas, "seat_title", size);
    style::IconImage("Icon", d.card, "gallery", {0, 110}, 96);
    style::PhraseLabel("Body", d.card, "seat_body", style::BODY, style::TEXT_SECONDARY, {0, 0},
                       {size.x - 2 * style::MARGIN, 110}, false);
    glint::Button* buy = style::PillButton("Buy", d.card, "", style::BRAND, "coin", false, 480);
    RectTransform::Of(buy->gameObject())->SetAnchoredPosition({0, -size.y / 2 + 48 + style::PRIMARY_H / 2});
    // The pill is made with an empty key because its text needs a parameter. The price comes from
    // the same constant as the cell's buy mark, so both change with it.
    if (GameObject* label = buy->gameObject()->Find("Label"))
        if (auto* phrase = label->GetComponent<glint::LocalizedText>())
            phrase->SetKey("seat_price", {std::to_string(UserAgent::GALLERY_SEAT_PRICE)});
    auto* m = d.root->AddComponent<ModalBuyGalleySeat>();
    m->window = d.window;
    glint::Ref<ModalBuyGalleySeat> self(m);
    buy->onClick.AddListener([self] {
        if (ModalBuyGalleySeat* s = self.Get())
            s->Buy();
    });
    m->onBought = [] {
        // A new seat changes the upper row and the count, not the pick grid, so reloading the
        // gallery part is enough, and that just while the sheet is up.
        if (GalleryBottomSheet* s = GalleryBottomSheet::instance; s && s->showing)
            s->ReloadGallery();
    };
    CloseAtOnce(d.window);
    return m;
}

ModalRemoveFromGallery* BuildModalRemoveFromGallery(GameObject* canvas) {
    const glint::Vector2 size{880, 600};
    style::Dialog d = style::DialogFrame("ModalRemoveFromGallery", canvas, "remove_title", size);
    style::PhraseLabel("Body", d.card, "remove_body", style::BODY, style::TEXT_SECONDARY, {0, 40},
                       {size.x - 2 * style::MARGIN, 160}, false);
    glint::Button* confirm = style::PillButton("Confirm", d.card, "remove_confirm", style::ALERT, "", false, 480);
    RectTransform::Of(confirm->gameObject())->SetAnchoredPosition({0, -size.y / 2 + 48 + style::PRIMARY_H / 2});
    auto* m = d.root->AddComponent<ModalRemoveFromGallery>();
    m->window = d.window;
    // However the window is closed, its off event makes the dialog drop its picture; without this
    // the dialog would keep the last one alive and ready to confirm.
    if (d.window) {
        glint::Ref<ModalRemoveFromGallery> self(m);
        d.window->onOff.AddListener([self] {
            if (ModalRemoveFromGallery* r = self.Get())
                r->OnOff();
        });
    }
    glint::Ref<ModalRemoveFromGallery> self(m);
    confirm->onClick.AddListener([self] {
        if (ModalRemoveFromGallery* r = self.Get())
            r->Confirm();
    });
    m->onRemoved = [] {
        // Runs Show again instead of ReloadGallery, because a work taken down leaves the row and
        // also becomes a candidate for the pick grid.
        if (GalleryBottomSheet* s = GalleryBottomSheet::instance; s && s->showing)
            s->Show();
    };
    CloseAtOnce(d.window);
    return m;
}

}  // namespace glintwork
