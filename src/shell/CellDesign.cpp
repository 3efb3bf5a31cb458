/*
 * Builds the parts of a picture cell under a root object and stores them in the CellImage, which
 * fills and switches them later in Bind. Pill gives each part its rounded background and Label a
 * text stretched over its parent. Only the card takes touches, so a tap anywhere on the cell
 * reaches the one button on the root.
 */
#include "shell/CellDesign.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::Color;
using glint::CreateUIObject;
using glint::GameObject;

namespace {

const Color TEXT{0.169f, 0.165f, 0.227f};
const Color BRAND{0.482f, 0.361f, 1.f};
const Color SUCCESS{0.180f, 0.761f, 0.494f};
const Color COIN{1.f, 0.690f, 0.125f};
const Color COIN_BG{1.f, 0.953f, 0.839f};
const Color CHIP_BG{1.f, 1.f, 1.f, 0.92f};

glint::Image* Pill(GameObject* g, Color c, int radius) {
    auto* img = g->AddComponent<glint::Image>();
    // The sprite is two units wider than its two corners, 82 for a radius of 40, which leaves a
    // thin middle for slicing to stretch.
    img->SetSprite(glint::CreateRoundedRectSprite(radius * 2 + 2, radius));
    img->SetType(glint::Image::Type::Sliced);
    img->SetColor(c);
    img->raycastTarget = false;
    return img;
}

glint::Text* Label(GameObject* parent, const char* name, int size, Color c) {
    // Anchored to all four corners with no offsets, so the text follows its parent's size.
    GameObject* g = CreateUIObject(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = g->AddComponent<glint::Text>();
    t->SetFontSize(size);
    t->SetAlignment(glint::TextAnchor::MiddleCenter);
    t->SetColor(c);
    t->raycastTarget = false;
    return t;
}

}  // namespace

void BuildPictureCellParts(CellImage* cell, GameObject* root) {
    auto* card = Pill(root, Color::White(), 40);
    // Pill turns touches off; the card needs them back as the button's target.
    card->raycastTarget = true;

    GameObject* thumb = CreateUIObject("Image", root, {0, 0}, {1, 1}, {24, 24}, {-24, -24});
    cell->image = thumb->AddComponent<glint::Image>();
    cell->image->raycastTarget = false;

    // Top left: "New"; top right: the done mark.
    cell->newBadge = CreateUIObject("NewBadge", root, {0, 1}, {0, 1}, {12, -60}, {124, -12});
    Pill(cell->newBadge, BRAND, 24);
    Label(cell->newBadge, "Text", 28, Color::White())->SetText("New");
    cell->newBadge->SetActive(false);

    // A square of 56, which a radius of 28 makes a circle.
    cell->doneBadge = CreateUIObject("DoneBadge", root, {1, 1}, {1, 1}, {-68, -68}, {-12, -12});
    Pill(cell->doneBadge, SUCCESS, 28);
    Label(cell->doneBadge, "Text", 32, Color::White())->SetText("\u2713");
    cell->doneBadge->SetActive(false);

    // Bottom left: the size; bottom right: the price.
    GameObject* sizeGroup = CreateUIObject("SizeGroup", root, {0, 0}, {0, 0}, {12, 12}, {140, 56});
    Pill(sizeGroup, CHIP_BG, 22);
    cell->bottomLabel = Label(sizeGroup, "Size", 28, TEXT);

    GameObject* coinGroup = CreateUIObject("CoinGroup", root, {1, 0}, {1, 0}, {-120, 12}, {-12, 56});
    Pill(coinGroup, COIN_BG, 22);
    cell->coinText = Label(coinGroup, "Coins", 28, COIN);
    // Starts hidden, and Bind does not show it.
    coinGroup->SetActive(false);

    auto* button = root->AddComponent<glint::Button>();
    button->targetGraphic = card;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    // The listener holds a Ref and checks it at each tap, so it never calls a destroyed cell.
    // OnClick is virtual, so a subclass's own action runs.
    glint::Ref<CellImage> ref(cell);
    button->onClick.AddListener([ref] {
        if (CellImage* c = ref.Get())
            c->OnClick();
    });
}

}  // namespace glintwork
