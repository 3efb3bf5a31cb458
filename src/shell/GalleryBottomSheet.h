#pragma once
// The gallery sheet of the works page. Its upper row shows the works that hang in the gallery
// (a long press on one offers to take it down) and the free seats (a tap offers one more seat);
// its grid lists the finished works not in the gallery: the chosen one opens in the game, where
// the player decorates it and adds it to the gallery.
//
//   GalleryBottomSheet* sheet = BuildGalleryBottomSheet(canvas);
//   sheet->Show();

#include "shell/IndexCell.h"

#include "engine/core/Object.h"
#include "engine/ui/RecyclingList.h"

#include <functional>
#include <memory>
#include <vector>

namespace glint {
class Button;
class RectTransform;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class Pic;
class GalleryCellImage;

// The upper row's data: the gallery's works, then one cell per free seat (one buy cell when none
// is left).
class GalleryRowSource : public glint::IRecyclingDataSource {
public:
    std::vector<std::shared_ptr<Pic>> works;
    int freeSeats = 0;
    std::function<void(const std::shared_ptr<Pic>&)> onLongPress;
    std::function<void(GalleryCellImage&)> onEmptyClick;

    void Reload();
    int SeatCells() const { return freeSeats > 0 ? freeSeats : 1; }
    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override;
};

class GalleryBottomSheet : public glint::Component, public glint::IRecyclingDataSource {
public:
    static inline GalleryBottomSheet* instance = nullptr;
    static constexpr float SLIDE_SECONDS = 0.2f;

    glint::RecyclingListView* recyclableScrollRect = nullptr;
    glint::GameObject* emptyIndicator = nullptr;
    glint::Button* doneButton = nullptr;
    glint::RectTransform* panel = nullptr;
    glint::RecyclingListView* galleryList = nullptr;
    glint::Text* seatText = nullptr;
    // A window without looks, on while the sheet is up: the Back key is the sheet's then.
    glint::Window* backGuard = nullptr;
    GalleryRowSource galleryRow;

    std::vector<std::shared_ptr<Pic>> pics;
    int lastSelectIdx = -1;
    bool showing = false;
    // Opens a picture in the game (SceneManager::ShowGame unless replaced).
    std::function<void(const std::shared_ptr<Pic>&)> openGame;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;

    void Show();
    void Hide();
    void Done();
    // The gallery row and the seat count again (a seat bought, a work taken down).
    void ReloadGallery();

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override;
    void SetCell(IndexCell* cell, int index);
};

// Built under canvas, named "GalleryBottomSheet", off.
GalleryBottomSheet* BuildGalleryBottomSheet(glint::GameObject* canvas);
// The works page's way into the gallery sheet: a round button at the top right of parent.
glint::Button* AddGalleryButton(glint::GameObject* parent);

}  // namespace glintwork
