/*
 * Builds the demo canvas object by object and wires its buttons and list to the UiDemo it returns.
 * Anchors choose the edges or corner an object follows, and offsets give its distance from them.
 * Clicks change the values in UiDemo and the status text, while the list gets its row count,
 * heights and cell contents from Rows. The callbacks hold plain pointers to the UiDemo, so it has
 * to live for as long as the canvas can deliver clicks.
 */
#include "UiDemo.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <cmath>
#include <string>

namespace glint {

// Every third row is a taller album heading: row 0 reads "Album 1", rows 1 and 2 read "Picture 2"
// and "Picture 3", and row 3 reads "Album 2".
struct UiDemo::Rows : IRecyclingDataSource {
    UiDemo* demo = nullptr;
    int GetItemCount() override { return 40; }
    float GetItemHeight(int i) override { return i % 3 == 0 ? 72.f : 52.f; }
    void BindCell(GameObject* cell, int index) override {
        auto* label = cell->GetComponentInChildren<Text>();
        if (label)
            label->SetText(index % 3 == 0 ? "<b>Album " + std::to_string(index / 3 + 1) + "</b>"
                                          : "Picture " + std::to_string(index + 1));
        // The colour is set for unselected rows too, because a reused cell would otherwise keep
        // the highlight of the row it showed before.
        auto* img = cell->GetComponent<Image>();
        if (img)
            img->SetColor(index == demo->selectedRow ? Color(0.80f, 0.88f, 1.f) : Color(0.94f, 0.95f, 0.97f));
        auto* b = cell->GetComponent<Button>();
        if (b) {
            // A reused cell still carries the listener of its former row; without this a click
            // would select that row as well.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([d = demo, index] {
                d->selectedRow = index;
                d->status->SetText("Row " + std::to_string(index + 1));
                d->list->RefreshVisible();
            });
        }
    }
};

// Defined here, where Rows is complete: the header just declares it, and a unique_ptr cannot
// delete an incomplete type.
UiDemo::~UiDemo() = default;

namespace {

Text* Label(GameObject* parent, const std::string& s, int size, TextAnchor align, Color c) {
    GameObject* g = CreateUIObject("Label", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = g->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(c);
    return t;
}

}  // namespace

std::unique_ptr<UiDemo> BuildUiDemo() {
    auto demo = std::make_unique<UiDemo>();
    auto rounded = CreateRoundedRectSprite(48, 16);

    GameObject* root = CreateUIObject("DemoCanvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {540, 960};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->UpdateScale();
    demo->canvas = root;

    GameObject* bg = CreateUIObject("Background", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bg->AddComponent<Image>()->SetColor({0.20f, 0.24f, 0.32f});

    // Both anchors sit in the middle, so the size is fixed at 460×680, with the dialog's centre 10
    // units above the canvas's.
    GameObject* dialog = CreateUIObject("Dialog", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {-230, -330}, {230, 350});
    auto* panel = dialog->AddComponent<Image>();
    panel->SetSprite(rounded);
    panel->SetType(Image::Type::Sliced);
    demo->dialog = dialog->AddComponent<Window>();
    demo->dialog->transition = false;

    GameObject* title = CreateUIObject("Title", dialog, {0, 1}, {1, 1}, {24, -84}, {-24, -20});
    auto* tt = title->AddComponent<Text>();
    tt->SetText("Colour by number");
    tt->SetFontSize(34);
    tt->SetFontStyle(FontStyle::Bold);
    tt->SetAlignment(TextAnchor::MiddleCenter);
    tt->SetColor({0.13f, 0.15f, 0.2f});

    GameObject* body = CreateUIObject("Body", dialog, {0, 1}, {1, 1}, {28, -190}, {-28, -92});
    auto* bt = body->AddComponent<Text>();
    bt->SetText(
        "Pick a <color=#E8534A>colour</color> in the palette and fill every cell with its "
        "<b>number</b>. Pinch to zoom, drag to look around.");
    bt->SetFontSize(21);
    bt->SetLineSpacing(1.1f);
    bt->SetColor({0.3f, 0.32f, 0.38f});

    auto* list = RecyclingListView::Create("List", dialog);
    auto* lrt = RectTransform::Of(list->gameObject());
    lrt->SetAnchors({0, 0}, {1, 1});
    // Keeps the list clear of the buttons, which reach up to 88, and of the body text, which ends
    // 190 below the top. That leaves 680 - 112 - 200 = 368 units, while the rows take 14×72 +
    // 26×52 = 2360 before spacing, so the list has to scroll.
    lrt->SetOffsetMin({24, 112});
    lrt->SetOffsetMax({-24, -200});
    list->spacing = 6;
    demo->rows = std::make_unique<UiDemo::Rows>();
    demo->rows->demo = demo.get();
    // A plain pointer: the UiDemo keeps ownership of the rows.
    list->dataSource = demo->rows.get();
    // The sprite is captured by value because the list keeps this factory after the function has
    // returned. BindCell looks for an Image and a Button on the cell and a Text on or below it, so
    // a new cell needs the three of them.
    list->cellFactory = [rounded](GameObject* content) {
        GameObject* cell = CreateUIObject("Cell", content);
        auto* img = cell->AddComponent<Image>();
        img->SetSprite(rounded);
        img->SetType(Image::Type::Sliced);
        img->pixelsPerUnitMultiplier = 1.6f;
        cell->AddComponent<Button>();
        GameObject* lab = CreateUIObject("Label", cell, {0, 0}, {1, 1}, {18, 0}, {-18, 0});
        auto* t = lab->AddComponent<Text>();
        t->SetFontSize(22);
        t->SetAlignment(TextAnchor::MiddleLeft);
        t->SetColor({0.2f, 0.22f, 0.28f});
        return cell;
    };
    demo->list = list;

    auto button = [&](const char* name, Vector2 amin, Vector2 offMin, Vector2 offMax, Color c, const char* text,
                      Color tc) {
        // One anchor point serves for both corners, so a button keeps its size: 190×64 for both,
        // Cancel measured from the left edge and OK from the right.
        GameObject* g = CreateUIObject(name, dialog, amin, amin, offMin, offMax);
        auto* img = g->AddComponent<Image>();
        img->SetSprite(rounded);
        img->SetType(Image::Type::Sliced);
        img->SetColor(c);
        auto* b = g->AddComponent<Button>();
        Label(g, text, 26, TextAnchor::MiddleCenter, tc);
        return b;
    };
    demo->cancel =
        button("Cancel", {0, 0}, {24, 24}, {214, 88}, {0.88f, 0.89f, 0.92f}, "Cancel", {0.25f, 0.27f, 0.33f});
    demo->ok = button("Ok", {1, 0}, {-214, 24}, {-24, 88}, {0.23f, 0.51f, 0.96f}, "OK", Color::White());

    // A child of the canvas and not of the dialog, so it remains when Cancel turns the dialog off.
    GameObject* status = CreateUIObject("Status", root, {0, 0}, {1, 0}, {20, 40}, {-20, 90});
    demo->status = status->AddComponent<Text>();
    demo->status->SetText("Clicks: 0");
    demo->status->SetFontSize(26);
    demo->status->SetAlignment(TextAnchor::MiddleCenter);
    demo->status->SetColor(Color::White());
    demo->status->SetOutline(true, {0, 0, 0, 0.6f}, {1.5f, 1.5f});

    UiDemo* d = demo.get();
    demo->ok->onClick.AddListener([d] {
        ++d->okClicks;
        d->status->SetText("Clicks: " + std::to_string(d->okClicks));
    });
    demo->cancel->onClick.AddListener([d] { d->dialog->TurnOff(); });
    // Comes after the data source and the factory are set, and after the status and list pointers
    // that the cells' click handlers use.
    list->ReloadData();
    return demo;
}

}  // namespace glint
