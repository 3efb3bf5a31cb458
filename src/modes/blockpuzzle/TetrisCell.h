#pragma once
// A dealt piece in the tray: a 5×5 grid of block images that lifts when touched, follows the
// finger ahead of it, previews where it would land and hands a valid drop to the engine; an
// invalid one flies back under the app-wide touch blocker.
//
//   TetrisCell* c = TetrisCell::Create(partsContainer);   // the deal
//   c->Init(color, shape, colorIndex);

#include "modes/blockpuzzle/Tetris.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace glint {
class Camera;
class DragHandle;
class GameObject;
class RectTransform;
class Tween;
}  // namespace glint

namespace glintwork {

class TetrisCell : public glint::Component {
public:
    using Point = glint::Vector2Int;

    static constexpr int GRID = 5;
    static constexpr float LIFT_SECONDS = 0.2f;
    static constexpr float LIFT_SCALE = 2.f;
    static constexpr float FLY_BACK_SECONDS = 0.2f;
    static constexpr float BG_GROW_SECONDS = 0.34f;
    static constexpr int64_t DOUBLE_DROP_MS = 100;
    // Side of one block slot in canvas units: lifted (×2) a slot is a board cell (120).
    static constexpr float SLOT_SIZE = 60.f;

    // Scene-set parts (made by Create).
    glint::RectTransform* group = nullptr;
    glint::GameObject* bg = nullptr;
    glint::DragHandle* drag = nullptr;

    glint::Color color;
    Tetris::ShapeRef shape;
    int colorIndex = 0;
    std::vector<Point> cellIndexes;
    std::vector<glint::RectTransform*> cellTransforms;
    glint::RectTransform* centerCell = nullptr;
    glint::Camera* cam = nullptr;
    Point boardSize{8, 8};
    glint::Vector3 startPosition{0.f};
    Point lastDragPosition{-1, -1};
    bool isDragBegin = false;
    bool isCanPlace = false;
    bool isAnimating = false;
    glint::Vector2 lastDragGroupAnchorPosition{0.f};
    glint::Vector3 lastDragGroupScreenPosition{0.f};

    static inline bool hasDeactiveTutorialHand = false;
    static inline int64_t lastPlaceTime = 0;

    // A piece object with its grid, background and drag handle under parent.
    static TetrisCell* Create(glint::GameObject* parent);

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void Init(glint::Color color, Tetris::ShapeRef shape, int colorIndex);

    void OnDown();
    void OnUp();
    void OnDragBegin();
    void OnDragEnd();
    // The board cell under a screen point (pixels, y up); (−1, −1) off the board.
    Point CheckPlace(glint::Vector2 screenPoint) const;
    // The cell of a point in the 3D board's local space (surface −5..5 on x and z).
    static Point BoardCellOfLocalPoint(glint::Vector3 local);

    // Takes the drag handle away: the piece can no longer be touched (game over).
    void DestroyDrag();
    // True while this piece flies back to the tray holding the touch blocker.
    bool isFlyingBack() const { return flyingBack_; }
    // Releases the blocker of a fly-back at once (a deal or game over takes the piece).
    void EndFlyBackNow() { EndFlyBack(); }

private:
    void FlyBack();
    void EndFlyBack();
    glint::Vector3 ScreenPoint(glint::Transform* t) const;

    bool flyingBack_ = false;
    bool listening_ = false;
    std::vector<std::shared_ptr<glint::Tween>> tweens_;
};

}  // namespace glintwork
