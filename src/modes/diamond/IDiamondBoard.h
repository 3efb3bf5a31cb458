#pragma once
// The shader board under the diamonds, as the game controller and the diamond layer drive it.
// Coordinates and rectangles are pixel coordinates of the picture (px, py), (0, 0) bottom left.
//
//   board->Init(mat, picture, index, state, highlight, coverTint, 1, false);
//   board->SetState(px, py, glint::Color(1, 1, 1, 1), glint::Color(0, 0, 0, 0));
//   board->ApplyChange();                       // one upload per batch of placements

#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace glint {
class Material;
class MeshRenderer;
class Texture2D;
}  // namespace glint

namespace glintwork {

class IDiamondBoard {
public:
    virtual ~IDiamondBoard() = default;

    // 0. Binds a picture and shows the board. In fill-anywhere mode the board makes its own copy
    // of the picture (wrong diamonds paint into it) and the error mask of the error plane.
    virtual void Init(std::shared_ptr<glint::Material> boardMaterial, std::shared_ptr<glint::Texture2D> mainTexture,
                      std::shared_ptr<glint::Texture2D> indexTexture, std::shared_ptr<glint::Texture2D> stateTexture,
                      std::shared_ptr<glint::Texture2D> highlightMaskTexture,
                      std::shared_ptr<glint::Texture2D> coverTintMask, int showNumber, bool canFillAnywhere) = 0;
    // 1. [column borders (7·w × 1), band borders (1 × 7·h)].
    virtual void UpdateGridTextures(const std::vector<std::shared_ptr<glint::Texture2D>>& textures) = 0;
    // 2. (x/w, y/h, (x + width)/w, (y + height)/h) of the open area; all zero when none is open.
    virtual void SetPeelArea(glint::Vector4 area) = 0;
    // 3.
    virtual void SetCoverTintFactor(float f) = 0;
    // 4.
    virtual void SetGray(bool gray) = 0;
    // 5.
    virtual void SetShowBg(bool show) = 0;
    // 6. -1 for none, a palette index, or 100 while the tweezers are on.
    virtual void SetHighlightIndex(int index) = 0;
    // 7.
    virtual void SetHighlightAllPeels(bool b) = 0;
    // 8.
    virtual void SetHighlightFade(float f) = 0;
    // 9.
    virtual void SetShowNumber(bool show) = 0;
    // 10. A board-local point in world space.
    virtual glint::Vector3 TransformPoint(glint::Vector3 position) const = 0;
    // 11. Every cell filled, uploaded.
    virtual void PrepareShare() = 0;
    // 12. Clears the tint of untouched areas over the rectangles, then uploads; none: no-op.
    virtual void UpdateCoverTintMask(const std::vector<glint::Rect>& dirtyRects) = 0;
    // 13. Sets the error mask over the rectangles, then uploads.
    virtual void UpdateCoverErrorMask(const std::vector<glint::Rect>& dirtyRects) = 0;
    // 14. Clears the error mask over one rectangle (its values truncated), then uploads.
    virtual void ClearCoverErrorMask(glint::Rect area) = 0;
    // 15. State cell (x, y) = color; a non-zero overwriteColor also paints the board's copy of the
    // picture. Visible after ApplyChange.
    virtual void SetState(int x, int y, glint::Color color, glint::Color overwriteColor) = 0;
    // 16. Uploads the state, and the copy of the picture when there is one.
    virtual void ApplyChange() = 0;
    // 17. Every cell empty, uploaded.
    virtual void ClearState() = 0;
    // 18. The alpha of state cell (x, y).
    virtual float GetState(int x, int y) const = 0;
    // 19.
    virtual glint::MeshRenderer* GetRenderer() const = 0;
    // 20. Hides the board and destroys what it made; the controller's textures stay its own.
    virtual void Dispose() = 0;
    // 21.
    virtual void ActiveErrorPlane(bool active) = 0;
    // 22. The first area's size over the picture size, for the error plane's cells.
    virtual void SetCellSize(glint::Vector2 cellSize) = 0;
};

}  // namespace glintwork
