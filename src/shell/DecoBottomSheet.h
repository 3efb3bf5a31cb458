#pragma once
// The decoration sheet of a finished picture on the game page: frames, wallpapers and colours in
// three tabs of cells. A wallpaper or colour shows at once behind the board; "done" stores the
// choice of a gallery picture and writes its gallery snapshot (the lower-left square of the
// screen, at most 1024 pixels a side) into the folder "gallery".
//
//   DecoBottomSheet* sheet = BuildDecoBottomSheet(canvas);
//   sheet->Show(true);                   // the picture on the game page (Game::instance->pic)
//   sheet->AddToGallery(pic);            // marks it, with the sheet's current choice

#include "shell/DecoRules.h"
#include "shell/IndexCell.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RecyclingList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Toggle;
class RectTransform;
class Texture2D;
class CanvasGroup;
class Window;
}  // namespace glint

namespace glintwork {

class Pic;

// A cell of the decoration sheet: the entry's image on a tile, ringed while it is chosen.
class CellDeco : public IndexCell {
public:
    glint::GameObject* highlight = nullptr;
    glint::Image* image = nullptr;
    glint::Toggle* toggle = nullptr;
    // Layout only: the "none" mark of entry 0.
    glint::GameObject* badge = nullptr;
};

class DecoBottomSheet : public glint::Component, public glint::IRecyclingDataSource {
public:
    using Tab = DecoRules::Tab;
    static inline DecoBottomSheet* instance = nullptr;
    static constexpr float SLIDE_SECONDS = 0.16f;

    glint::RecyclingListView* recyclableScrollRect = nullptr;
    // Frame icons (entry 0 is also colour 0's icon), wallpaper thumbnails and the full wallpapers
    // in the same order (entry 0, "none", has none).
    std::vector<std::shared_ptr<glint::Sprite>> frameSprites;
    std::vector<std::shared_ptr<glint::Sprite>> wallpapers;
    std::vector<std::shared_ptr<glint::Texture2D>> bgWallPapers;
    glint::Button* doneButton = nullptr;
    glint::Button* closeButton = nullptr;
    glint::Toggle* frameToggle = nullptr;
    glint::Toggle* wallpaperToggle = nullptr;
    glint::Toggle* colorToggle = nullptr;
    // The sliding panel (anchored at the bottom; y 0 is up, -height is below the screen).
    glint::RectTransform* panel = nullptr;
    // Behind the panel while it is up: a tap outside it closes it, and nothing else on the page
    // (Back, Home) takes the tap. The guard, a window without looks, keeps the Back key for the
    // sheet while it is up.
    glint::GameObject* scrim = nullptr;
    glint::Window* backGuard = nullptr;

    std::vector<uint32_t> colors;
    Tab currentTab = Tab::Frame;
    // The selection of each tab (lastSelectDict).
    DecoRules lastSelect;
    bool isAwaked = false;
    bool showing = false;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;

    void Show(bool enableDone);
    void Hide(bool animate);
    // Started, not awaited: stores the decoration (gallery pictures), takes the snapshot, hides.
    void Done();
    void OnFrameSelect();
    void OnWallpaperSelect();
    void OnColorSelect();
    void AddToGallery(const std::shared_ptr<Pic>& pic);

    int GetItemCount() override;
    void BindCell(glint::GameObject* cell, int index) override;
    void SetCell(IndexCell* cell, int index);

    int lastSelectIdx() const { return lastSelect.Selected(currentTab); }
    std::pair<int, int> CurrentSetting() const { return lastSelect.CurrentSetting(); }
    bool IsDoneRunning() const { return doneRunning_; }
    // The last snapshot's outcome (false while none was taken or when it failed).
    bool lastSnapshotOk = false;

    // The gallery snapshot of pic: resets the board to 0.8, reads the lower-left square at the
    // end of the frame, puts the board back to 1 and writes the PNG. On a failure (logged) the
    // board, the hand and the page's controls are put back all the same.
    glint::Routine Snapshot(std::shared_ptr<Pic> pic, std::shared_ptr<bool> ok);

private:
    void SetupUI(const std::shared_ptr<Pic>& pic);
    void SelectTab(Tab tab);
    void OnCellOn(int index);
    void Paint();
    glint::Routine RunDone(std::shared_ptr<Pic> pic);
    std::shared_ptr<Pic> setupPic_;
    bool doneRunning_ = false;
};

// Built under canvas, named "DecoBottomSheet", the panel below the screen; the art is read from
// assets/ui/deco.json.
DecoBottomSheet* BuildDecoBottomSheet(glint::GameObject* canvas);

}  // namespace glintwork
