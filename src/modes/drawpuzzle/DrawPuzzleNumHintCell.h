#pragma once
// One numbered cell of a hinted path, laid over the board by the draw-puzzle page: the cell's
// colour, its connector stroke towards the next cell and its number, which grows from nothing
// as the page's number wave passes.
//
//   DrawPuzzleNumHintCell* cell = DrawPuzzleNumHintCell::Create(container, sprites);
//   cell->SetNumAndColor(1, colour, DrawPuzzleBoard::Connect::R, 120.f);
//   cell->SetScale(0.5f);

#include "modes/drawpuzzle/DrawPuzzleBoard.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

namespace glint {
class Image;
class RectTransform;
class Text;
}  // namespace glint

namespace glintwork {

class DashlineSprites;

class DrawPuzzleNumHintCell : public glint::Component {
public:
    // A light colour above this luminance takes black text.
    static constexpr float DARK_TEXT_LUMINANCE = 0.6f;
    static constexpr float CELL_SHARE = 0.64f;

    std::shared_ptr<const DashlineSprites> sprites;
    glint::Image* dashline = nullptr;
    glint::Image* background = nullptr;
    glint::Text* numText = nullptr;
    glint::RectTransform* cell = nullptr;

    // Black on a colour lighter than DARK_TEXT_LUMINANCE, else white.
    static glint::Color TextColorOn(const glint::Color& colour);

    void SetNumAndColor(int num, const glint::Color& colour, DrawPuzzleBoard::Connect connect, float size);
    void SetScale(float scale);

    // The cell as the page's template makes it, under parent.
    static DrawPuzzleNumHintCell* Create(glint::GameObject* parent, std::shared_ptr<const DashlineSprites> sprites);
};

}  // namespace glintwork
