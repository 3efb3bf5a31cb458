/*
 * Builds and fills one numbered cell from a stroke image spanning the whole cell and a smaller
 * pill that carries the number. Create() wires up the parts and leaves the pill at scale zero.
 * SetNumAndColor() sets the content and size and returns the pill to zero, so SetScale() has to
 * come after it for the number to show.
 */
#include "modes/drawpuzzle/DrawPuzzleNumHintCell.h"

#include "core/Utils.h"
#include "core/ui/HouseStyle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace glintwork {

glint::Color DrawPuzzleNumHintCell::TextColorOn(const glint::Color& colour) {
    // A luminance of exactly 0.6 still gets white, and the text is opaque whatever the colour's
    // alpha.
    return Utils::GetColorLuminance(colour) > DARK_TEXT_LUMINANCE ? glint::Color(0, 0, 0, 1) : glint::Color(1, 1, 1, 1);
}

void DrawPuzzleNumHintCell::SetNumAndColor(int num, const glint::Color& colour, DrawPuzzleBoard::Connect connect,
                                           float size) {
    if (numText) {
        numText->SetText(std::to_string(num));
        // A size of 120 gives 120 * 0.64 * 0.7 = 53.76, cut to 53; small cells stop at SMALLEST.
        numText->SetColor(TextColorOn(colour));
        // The number fills most of the inner cell, as the board draws its own.
        numText->SetFontSize(std::max(style::SMALLEST, static_cast<int>(size * CELL_SHARE * 0.7f)));
    }
    if (background)
        background->SetColor(colour);
    if (dashline) {
        std::shared_ptr<glint::Sprite> sprite = sprites ? sprites->GetSprite(connect) : nullptr;
        if (!sprite) {
            dashline->gameObject()->SetActive(false);
        } else {
            // Switched on again explicitly, since an earlier call without a sprite may have hidden
            // the stroke.
            dashline->gameObject()->SetActive(true);
            dashline->SetColor(colour);
            dashline->SetSprite(sprite);
        }
    }
    if (auto* own = glint::RectTransform::Of(gameObject()))
        own->SetSizeDelta({size, size});
    if (cell) {
        cell->SetSizeDelta({CELL_SHARE * size, CELL_SHARE * size});
        cell->localScale = glint::Vector3(0.f);
    }
}

// Only the pill grows; the stroke keeps its full size.
void DrawPuzzleNumHintCell::SetScale(float scale) {
    if (cell)
        cell->localScale = glint::Vector3(scale);
}

DrawPuzzleNumHintCell* DrawPuzzleNumHintCell::Create(glint::GameObject* parent,
                                                     std::shared_ptr<const DashlineSprites> sprites) {
    glint::GameObject* root = style::Node("NumHintCell", parent, {0, 0}, {120, 120});
    // The stroke covers the whole cell so that it meets the neighbour's at the edge.
    glint::GameObject* line = style::Stretch("dashline", root);
    auto* dash = line->AddComponent<glint::Image>();
    // Neither image takes raycasts, so the cell does not block touches meant for what lies below.
    dash->raycastTarget = false;
    glint::GameObject* inner = style::Node("cell", root, {0, 0}, {77, 77});
    glint::Image* bg = style::Sliced(inner, "pill", 20, glint::Color::White());
    bg->raycastTarget = false;
    glint::Text* num = style::Label("numText", inner, "", style::BODY, glint::Color::White(), {0, 0}, {77, 77}, true);
    auto* rt = glint::RectTransform::Of(num->gameObject());
    // Anchored to all four corners with no extra size, the number's box follows the pill when
    // SetNumAndColor() resizes it.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    auto* c = root->AddComponent<DrawPuzzleNumHintCell>();
    c->sprites = std::move(sprites);
    c->dashline = dash;
    c->background = bg;
    c->numText = num;
    c->cell = glint::RectTransform::Of(inner);
    c->cell->localScale = glint::Vector3(0.f);
    return c;
}

}  // namespace glintwork
