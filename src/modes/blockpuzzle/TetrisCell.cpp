/*
 * Carries a dealt piece from touch to drop. OnDown lifts and enlarges the grid, and OnDragBegin
 * switches on the work in OnFrame, which tests the filled slots against the board and keeps
 * isCanPlace and lastDragPosition current. OnUp acts on those two: it hands the shape to
 * Tetris::AddPiece or calls FlyBack. Create has to run before Init, because Init fills the slots
 * that Create lays out. flyingBack_ pairs each raising of the touch blocker with one release.
 */
#include "modes/blockpuzzle/TetrisCell.h"

#include "modes/blockpuzzle/TetrisScene.h"

#include "core/Utils.h"
#include "core/UtilsUi.h"
#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <cmath>

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
using glint::Vector3;

namespace {

// The grid's own pointer events: the drag handle only reports drags.
class TetrisCellPointer : public glint::Component, public glint::IPointerDownHandler, public glint::IPointerUpHandler {
public:
    glint::Ref<TetrisCell> cell;
    void OnPointerDown(glint::PointerEventData&) override {
        if (TetrisCell* c = cell.Get())
            c->OnDown();
    }
    void OnPointerUp(glint::PointerEventData&) override {
        if (TetrisCell* c = cell.Get())
            c->OnUp();
    }
};

}  // namespace

TetrisCell* TetrisCell::Create(GameObject* parent) {
    const float side = SLOT_SIZE * GRID;
    GameObject* root = glint::CreateUIObject("TetrisCell", parent);
    RectTransform::Of(root)->SetSizeDelta({side, side});
    // A clear hit area over the whole grid: a piece is picked up anywhere inside its 5×5 box.
    auto* hit = root->AddComponent<glint::Image>();
    hit->SetColor({1, 1, 1, 0});
    hit->raycastTarget = true;

    GameObject* bgObj = glint::CreateUIObject("bg", root);
    RectTransform::Of(bgObj)->SetSizeDelta({side, side});
    auto* bgImage = bgObj->AddComponent<glint::Image>();
    bgImage->SetColor({1, 1, 1, 0.35f});
    // The background lets touches pass, and so do the block images made in Init; the hit image on
    // the root takes them.
    bgImage->raycastTarget = false;

    GameObject* groupObj = glint::CreateUIObject("group", root);
    RectTransform* groupRect = RectTransform::Of(groupObj);
    groupRect->SetSizeDelta({side, side});
    for (int i = 0; i < GRID; ++i)
        for (int j = 0; j < GRID; ++j) {
            // The slots are made row by row, and Init finds them again with GetChild(i * GRID +
            // j). A change in this order, or another child put before them, would scramble the
            // shapes.
            GameObject* slot = glint::CreateUIObject(std::to_string(i * GRID + j), groupObj);
            RectTransform* rt = RectTransform::Of(slot);
            rt->SetSizeDelta({SLOT_SIZE, SLOT_SIZE});
            // Row 0 is the top row and the middle slot sits at the origin: row 0, column 0 gives
            // (-120, 120), row 2, column 2 gives (0, 0).
            rt->SetAnchoredPosition({(j - GRID / 2) * SLOT_SIZE, (GRID / 2 - i) * SLOT_SIZE});
        }

    auto* cell = root->AddComponent<TetrisCell>();
    cell->group = groupRect;
    cell->bg = bgObj;
    cell->drag = root->AddComponent<glint::DragHandle>();
    glint::Ref<TetrisCell> self(cell);
    cell->drag->onBegin.AddListener([self] {
        if (TetrisCell* c = self.Get())
            c->OnDragBegin();
    });
    cell->drag->onEnd.AddListener([self] {
        if (TetrisCell* c = self.Get())
            c->OnDragEnd();
    });
    root->AddComponent<TetrisCellPointer>()->cell = self;
    return cell;
}

void TetrisCell::OnCreated() {}

void TetrisCell::OnEnabled() {
    listening_ = true;
}

// OnDown and OnUp both test listening_, so a disabled piece neither lifts nor drops, and with
// isDragBegin cleared OnFrame stops previewing.
void TetrisCell::OnDisabled() {
    listening_ = false;
    isDragBegin = false;
}

void TetrisCell::OnDestroyed() {
    // A piece destroyed mid-flight (a deal, Dispose) must not leave the app-wide blocker on.
    EndFlyBack();
}

void TetrisCell::Init(glint::Color c, Tetris::ShapeRef s, int index) {
    color = c;
    shape = std::move(s);
    colorIndex = index;
    cam = glint::Camera::main();
    cellIndexes.clear();
    cellTransforms.clear();
    std::shared_ptr<glint::Sprite> sprite;
    if (ITetrisScene* sc = ITetrisScene::current.Get())
        sprite = sc->GetBlockSprite(index);
    if (group && shape) {
        for (int i = 0; i < GRID; ++i)
            for (int j = 0; j < GRID; ++j) {
                // Empty cells of the shape keep a bare slot without an image. cellIndexes and
                // cellTransforms grow together, so the same index in both means the same block.
                if (!(*shape)[size_t(i)][size_t(j)])
                    continue;
                GameObject* slot = group->gameObject()->GetChild(i * GRID + j);
                if (!slot)
                    continue;
                auto* img = slot->GetComponent<glint::Image>();
                if (!img)
                    img = slot->AddComponent<glint::Image>();
                img->SetSprite(sprite);
                img->raycastTarget = false;
                cellIndexes.push_back({i, j});
                cellTransforms.push_back(RectTransform::Of(slot));
            }
        // Slot 12, at row 2 and column 2, is the piece's anchor whether the shape fills it or not.
        // Its board cell is what Tetris::CheckPlace and AddPiece receive.
        centerCell = RectTransform::Of(group->gameObject()->GetChild(GRID * GRID / 2));
    }
    if (bg) {
        bg->SetActive(true);
        bg->transform().localScale = Vector3(0.f);
        GameObject* b = bg;
        glint::Ref<GameObject> bgRef(b);
        glint::Tweens::Scale(&b->transform(), 1.f, BG_GROW_SECONDS)->SetEase(glint::Ease::OutCubic).OnComplete([bgRef] {
            if (GameObject* o = bgRef.Get())
                o->SetActive(false);
        });
    }
}

void TetrisCell::OnDown() {
    if (destroyed() || !listening_ || !drag || !group)
        return;
    isAnimating = true;
    glint::Ref<TetrisCell> self(this);
    RectTransform* g = group;
    // The two lift tweens share one countdown, and the later one records the base positions; taken
    // sooner, they would be those of a half-lifted group. Until then isAnimating keeps OnFrame
    // from moving the group against the anchor tween.
    auto pending = std::make_shared<int>(2);
    auto done = [self, pending] {
        if (--*pending > 0)
            return;
        if (TetrisCell* c = self.Get()) {
            c->lastDragGroupAnchorPosition = c->group->anchoredPosition();
            c->lastDragGroupScreenPosition = c->ScreenPoint(&c->gameObject()->transform());
            c->isAnimating = false;
        }
    };
    glint::Tweens::Scale(g, LIFT_SCALE, LIFT_SECONDS)->SetEase(glint::Ease::Smooth).OnComplete(done);
    // A group 300 units wide rises by 270, which keeps the piece in view above the finger.
    glint::UITweens::AnchorPos(g, {0.f, 0.9f * g->rect().width}, LIFT_SECONDS)
        ->SetEase(glint::Ease::Smooth)
        .OnComplete(done);
    // The home position is read at the first touch and kept for later fly-backs, since a later
    // touch may find the piece away from its place. The zero vector means it has not been read
    // yet.
    if (startPosition == Vector3(0.f))
        startPosition = gameObject()->transform().position();
    if (Tetris* t = Tetris::instance)
        t->PlayAudio(t->dragStartSound());
    // The flag is static, so the first touch of any piece settles the hand for the pieces after it
    // too.
    if (!hasDeactiveTutorialHand) {
        hasDeactiveTutorialHand = true;
        if (ITetrisScene* sc = ITetrisScene::current.Get())
            if (sc->tutorialHand)
                sc->tutorialHand->gameObject()->SetActive(false);
    }
}

void TetrisCell::OnDragBegin() {
    if (destroyed() || !drag)
        return;
    isDragBegin = true;
    if (ITetrisScene* sc = ITetrisScene::current.Get())
        sc->SetBusy(true, false, false);
}

void TetrisCell::OnDragEnd() {
    isDragBegin = false;
    // A drop that started a clear keeps the screen busy until the clear ends.
    Tetris* t = Tetris::instance;
    if (t && t->IsClearing())
        return;
    if (ITetrisScene* sc = ITetrisScene::current.Get())
        sc->SetBusy(false, false, false);
}

Vector3 TetrisCell::ScreenPoint(glint::Transform* t) const {
    if (auto* rt = dynamic_cast<RectTransform*>(t))
        return Utils::ScreenPosition(rt);
    return t ? t->position() : Vector3(0.f);
}

TetrisCell::Point TetrisCell::BoardCellOfLocalPoint(Vector3 local) {
    // Each cell is 1.25 units wide. z gives the row directly and x gives the column in reverse: z
    // = -5 is row 0, and x = 4.9 gives 7 - 7 = column 0.
    int x = static_cast<int>(std::floor((local.z + 5.f) / 10.f * 8.f));
    int y = 7 - static_cast<int>(std::floor((local.x + 5.f) / 10.f * 8.f));
    return {x, y};
}

TetrisCell::Point TetrisCell::CheckPlace(Vector2 screenPoint) const {
    // The board is the screen's 8×8 rectangle: the pointer meets its plane, and the hit point is
    // read in the −5..5 board space (x mirrored: column 0 on the left; z down the rows).
    ITetrisScene* sc = ITetrisScene::current.Get();
    RectTransform* rt = sc ? sc->board : nullptr;
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(screenPoint, local))
        return {-1, -1};
    glint::Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0)
        return {-1, -1};
    // u runs from the left edge to the right and v from the top edge down, both from 0 up to but
    // not including 1. For u = 0.3 and v = 0.55 the result is column 2 (2.4 rounded down) and row
    // 4 (4.4 rounded down).
    float u = (local.x - r.x) / r.width;
    float v = (r.y + r.height - local.y) / r.height;
    if (u < 0 || u >= 1 || v < 0 || v >= 1)
        return {-1, -1};
    Point cell = BoardCellOfLocalPoint({5.f - 10.f * u, 0.f, 10.f * v - 5.f});
    // The mirrored x edge: a point exactly on a column's left edge belongs to that column.
    cell.y = std::clamp(static_cast<int>(std::floor(u * 8.f)), 0, 7);
    return cell;
}

void TetrisCell::OnFrame() {
    if (!isDragBegin || destroyed())
        return;
    Tetris* t = Tetris::instance;
    // A piece without blocks counts as off the board; otherwise a single slot outside is enough to
    // reject the spot.
    bool off = cellTransforms.empty();
    for (RectTransform* slot : cellTransforms) {
        Vector3 p = ScreenPoint(slot);
        Point c = CheckPlace({p.x, p.y});
        if (c.x < 0 || c.y < 0 || c.x >= boardSize.x || c.y >= boardSize.y) {
            off = true;
            break;
        }
    }
    // The answer is worked out anew in each frame of the drag, so OnUp acts on the latest frame
    // and not on a spot the piece has left.
    isCanPlace = false;
    if (t)
        t->ClearTable();
    if (off) {
        if (t)
            t->ClearTemporal(true);
    } else if (centerCell && shape) {
        // Only the anchor slot decides the target cell; the other blocks follow from the shape,
        // which keeps the piece whole when its slots fall near cell borders.
        Vector3 p = ScreenPoint(centerCell);
        lastDragPosition = CheckPlace({p.x, p.y});
        if (t && t->CheckPlace(lastDragPosition.x, lastDragPosition.y, *shape, color))
            isCanPlace = true;
        else if (t)
            t->ClearTemporal(true);
    }
    if (!isAnimating && group) {
        Vector3 now = ScreenPoint(&gameObject()->transform());
        Vector2 screen(static_cast<float>(glint::Screen::width()), static_cast<float>(glint::Screen::height()));
        float w = screen.x > 0 ? screen.x : 1.f;
        float h = screen.y > 0 ? screen.y : 1.f;
        float dx = now.x - lastDragGroupScreenPosition.x;
        float dy = now.y - lastDragGroupScreenPosition.y;
        // A third of the movement, from screen pixels into the grid's own units.
        float k = group->parent() ? group->parent()->lossyScale().x : 1.f;
        if (k <= 0.f)
            k = 1.f;
        // The screen size cancels out, leaving dx / 3 and dy / 3. The group is a child of the
        // moving root, so this comes on top of the root's own movement: 90 pixels of travel push
        // it 30 pixels further, which is 60 units at a parent scale of 0.5.
        group->SetAnchoredPosition(lastDragGroupAnchorPosition +
                                   Vector2((w / 3.f) * (dx / w), (w / 3.f) * (h / w) * (dy / h)) / k);
    }
}

void TetrisCell::OnUp() {
    if (destroyed() || !listening_ || !drag)
        return;
    isDragBegin = false;
    Tetris* t = Tetris::instance;
    if (t)
        t->ClearTable();
    if (isCanPlace) {
        isCanPlace = false;
        int64_t now = Utils::CurrentTimeMillis();
        // lastPlaceTime is shared by the pieces, so a second drop within 100 ms of the last one is
        // not placed, even from another piece; it falls through to FlyBack.
        if (std::llabs(now - lastPlaceTime) >= DOUBLE_DROP_MS && t && shape) {
            lastPlaceTime = now;
            // What AddPiece needs is held in locals before the piece is taken apart, so the call
            // does not lean on members of a stripped piece.
            Tetris::ShapeRef placed = shape;
            glint::Color c = color;
            Point at = lastDragPosition;
            SetEnabled(false);
            // The empty object keeps its place in the tray but takes no more touches.
            DestroyDrag();
            if (auto* hit = gameObject()->GetComponent<glint::Image>())
                hit->raycastTarget = false;
            gameObject()->transform().SetPosition(startPosition);
            Utils::DestroyChildren(gameObject()->transform());
            // These pointers lead to the children just destroyed, so they are cleared in the same
            // step.
            cellTransforms.clear();
            centerCell = nullptr;
            group = nullptr;
            bg = nullptr;
            t->AddPiece(at.x, at.y, placed, c);
            t->PlayAudio(t->dragEndSound());
            // The handle is gone, so its end of drag may never come: end the drag's busy here.
            OnDragEnd();
            return;
        }
    }
    FlyBack();
}

void TetrisCell::FlyBack() {
    // A second call during a flight starts new tweens but does not raise the blocker again, so a
    // single EndFlyBack is enough to release it.
    if (!flyingBack_) {
        flyingBack_ = true;
        Tetris::SetFlyBackBlock(true);
    }
    if (Tetris* t = Tetris::instance)
        t->ClearTemporal(true);
    glint::Ref<TetrisCell> self(this);
    // Scale, anchor and move must all finish before the blocker goes. Without a group the first
    // two are never started, so the count drops from 3 to 1 and the move alone ends the flight.
    auto pending = std::make_shared<int>(3);
    auto done = [self, pending] {
        if (--*pending > 0)
            return;
        if (TetrisCell* c = self.Get())
            c->EndFlyBack();
    };
    if (group) {
        glint::Tweens::Scale(group, 1.f, FLY_BACK_SECONDS)->SetEase(glint::Ease::Smooth).OnComplete(done);
        glint::UITweens::AnchorPos(group, {0.f, 0.f}, FLY_BACK_SECONDS)->SetEase(glint::Ease::Smooth).OnComplete(done);
    } else {
        *pending -= 2;
    }
    glint::Tweens::Move(&gameObject()->transform(), startPosition, FLY_BACK_SECONDS)
        ->SetEase(glint::Ease::Smooth)
        .OnComplete(done);
}

void TetrisCell::EndFlyBack() {
    // The tweens, OnDestroyed and EndFlyBackNow can each get here; the first one releases the
    // blocker and the rest find the flag cleared.
    if (!flyingBack_)
        return;
    flyingBack_ = false;
    Tetris::SetFlyBackBlock(false);
}

void TetrisCell::DestroyDrag() {
    // With drag null, OnDown and OnUp return early; clearing isDragBegin also stops OnFrame if the
    // piece is taken away in the middle of a drag.
    if (drag) {
        GameObject::Destroy(drag);
        drag = nullptr;
    }
    isDragBegin = false;
}

}  // namespace glintwork
