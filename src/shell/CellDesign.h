#pragma once
// The picture cell's standard design in the house style, for lists that have no design of their
// own: a white card with the thumbnail inset, the "New" badge and the done mark at the top, the
// size label at the bottom and a coin chip. Sizes are in canvas units.
//
//   auto* cell = BuildPictureCell<HomeCellImage>(row, {0, 0}, {300, 300});
//   cell->Bind(pic, i, false, false).Forget();
//
// The card is the cell's button: a tap runs OnClick.

#include "shell/CellImage.h"

#include "engine/core/Math.h"

namespace glint {
class GameObject;
}

namespace glintwork {

// The parts of the design on an object holding a CellImage (or subclass) cell.
void BuildPictureCellParts(CellImage* cell, glint::GameObject* root);

template <class T>
T* BuildPictureCell(glint::GameObject* parent, glint::Vector2 offsetMin, glint::Vector2 offsetMax);

}  // namespace glintwork

#include "engine/ui/RectTransform.h"

namespace glintwork {

template <class T>
T* BuildPictureCell(glint::GameObject* parent, glint::Vector2 offsetMin, glint::Vector2 offsetMax) {
    glint::GameObject* root = glint::CreateUIObject("CellImage", parent, {0, 1}, {0, 1}, offsetMin, offsetMax);
    T* cell = root->AddComponent<T>();
    BuildPictureCellParts(cell, root);
    return cell;
}

}  // namespace glintwork
