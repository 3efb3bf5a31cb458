#pragma once
// The picture cell of the gallery: a picture cell that can also stand for an empty seat (with a
// buy-a-seat mark when no seat is left) and that knows a long press on its thumbnail (half a
// second), which swallows the tap that follows it. The long-press hint shows on the first
// gallery cell until the first long press ever.
//
//   cell->Bind(pic, i, false, true).Forget();    // the gallery look: the thumbnail fills the cell
//   cell->ActiveEmptyIndicator();                 // an empty seat
//   cell->onLongPress = [](auto pic) { ModalRemoveFromGallery::instance->Show(pic); };

#include "shell/CellImage.h"

#include "engine/core/Routine.h"

#include <functional>
#include <memory>

namespace glint {
class RectTransform;
}

namespace glintwork {

class GalleryCellImage : public CellImage {
public:
    static constexpr float LONG_PRESS_SECONDS = 0.5f;
    static constexpr float INSET = 25.f;
    static constexpr const char* KEY_LONG_PRESS = "hasShowLongPressAnim";
    static inline bool hasShowLongPressAnim = false;
    static inline bool hasCheckShowLongPressAnim = false;

    glint::GameObject* emptyIndicator = nullptr;
    glint::GameObject* buyItem = nullptr;
    glint::RectTransform* imageTransform = nullptr;
    glint::GameObject* longPressAnim = nullptr;
    // The running long-press timer, or none.
    glint::Routine* pendingAction = nullptr;

    // What a completed long press opens (the remove dialog); what a tap on an empty seat opens.
    std::function<void(const std::shared_ptr<Pic>&)> onLongPress;
    std::function<void(GalleryCellImage&)> onEmptyClick;

    void OnCreated() override;
    void OnStarted() override;
    void PostBind(const std::shared_ptr<Pic>& p, int idx, bool showNewBadge, bool gallery) override;

    // Binds like a picture cell after putting the seat marks away and placing the thumbnail.
    glint::Task<void> BindGallery(std::shared_ptr<Pic> p, int idx, bool showNewBadge, bool gallery);
    void ActiveEmptyIndicator();
    void OnEmptyIndicatorClick();
    void OnDown();
    void CancelPending() override;
    bool IsEmptySeat() const;

private:
    static void CheckLongPressPreference();
    glint::Routine LongPress();
};

}  // namespace glintwork
