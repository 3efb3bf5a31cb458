#pragma once
// The diamond layer as the game controller drives it: the diamonds above the board, the cut of
// the picture into areas, the placement record and the zoom between the picture and one area.
//
//   float initScale, zoomScale;
//   diamond->Init(picture, state, nullptr, steps, true, false, false, false, initScale, zoomScale);
//   diamond->Plant(dx, dy, false);              // diamond coordinates
//   diamond->ZoomIn(diamond->CalculateRect({1, 0}), [] { /* merged, zoomed */ });
//   diamond->Dispose();                         // leaving the picture
//
//   diamond->AnimateFill(true, nullptr);        // a finished picture replays, looping
//   diamond->PrepareShare();                    // the whole picture as merged meshes
//   diamond->Snapshot(path, watermark, [](bool cancelled) { ... });

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glint {
class Camera;
class Component;
class RectTransform;
class Texture2D;
class Transform;
}  // namespace glint

namespace glintwork {

// A picture the layer cannot show; Init throws it before changing anything.
class DiamondPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IDiamond {
public:
    // Told of every diamond added (+1) or removed (-1), after its own effects are done.
    class Callback {
    public:
        virtual ~Callback() = default;
        // batch: the player's own placements and removals and the replay of saved progress.
        virtual void OnDiamondCountChanged(glint::Color color, glint::Vector2Int pos, int delta, bool wrong,
                                           bool batch) = 0;
    };

    virtual ~IDiamond() = default;

    // 0. Set-up for one picture. steps is the controller's own placement record; the outputs are
    // the board's scale with the whole picture in view and zoomed into an area. Throws
    // DiamondPictureError for a picture without cells or with more than 65,536.
    virtual void Init(std::shared_ptr<glint::Texture2D> texture, std::shared_ptr<glint::Texture2D> stateTexture,
                      std::shared_ptr<glint::Texture2D> errorStateTexture, std::shared_ptr<std::vector<uint16_t>> steps,
                      bool isFillAnimationEnable, bool isComplete, bool showBanner, bool canFillAnywhere,
                      float& initScale, float& zoomScale) = 0;
    // 1. Stops the replay and the area fills and destroys the diamonds and merged meshes.
    virtual void Dispose() = 0;
    // 2. Every frame.
    virtual void Render() = 0;
    // 3.
    virtual std::shared_ptr<std::vector<uint16_t>> GetSteps() = 0;
    // 4. The player's placement at diamond coordinates.
    virtual void Plant(int x, int y, bool isWrong) = 0;
    // 5. The fill tool: a wave over the empty cells of a pixel rectangle.
    virtual void PlantArea(glint::Rect bound) = 0;
    // 6. The tweezers.
    virtual void UnPlant(int x, int y) = 0;
    // 7.
    virtual bool IsOccupied(int x, int y) const = 0;
    // 8. Every cell of area (column, band) occupied.
    virtual bool IsAreaAllFill(glint::Vector2Int offset) const = 0;
    // 9. The pixel rectangle of area (column, band).
    virtual glint::Rect CalculateRect(glint::Vector2Int offset) const = 0;
    // 10. (columns, bands).
    virtual glint::Vector2Int GetCellCounts() const = 0;
    // 11. The area holding a pixel.
    virtual glint::Vector2Int FindAreaOffset(glint::Vector2Int cellPosition) const = 0;
    // 12. Clears the board and places every diamond again over a fixed number of frames: the
    // player's own order when preferManualSteps and the record covers the picture, else colour
    // by colour. doneAction runs at the end; without one the replay starts again 3 s later.
    virtual void AnimateFill(bool preferManualSteps, std::function<void()> doneAction) = 0;
    // 13. Stops the runner's cancelable actions and tweens.
    virtual void CancelAnimate() = 0;
    // 14. area: a pixel rectangle.
    virtual void ZoomIn(glint::Rect area, std::function<void()> callback) = 0;
    // 15.
    virtual void ZoomBack(bool isBackToNeighbourhood, bool isCloseEnough, std::function<void()> callback) = 0;
    // 16. A square PNG of the board as now shown, written to path. watermark (may be null) is
    // moved into the captured square. callback(cancelled) at the end: false for a written image.
    virtual void Snapshot(const std::string& path, glint::RectTransform* watermark,
                          std::function<void(bool cancelled)> callback) = 0;
    // 17. Replays the picture and records it as a square MP4 at path; onProgressChange(0..1) per
    // captured frame; callback(cancelled): true when cancelled or failed, the file then deleted.
    virtual void RecordVideo(const std::string& path, glint::RectTransform* watermark,
                             std::function<void(float)> onProgressChange,
                             std::function<void(bool cancelled)> callback) = 0;
    // 18. Stops the replay; a running recording then ends and its file is deleted.
    virtual void CancelRecord() = 0;
    // 19. Stops the replay and shows the whole picture as merged meshes.
    virtual void PrepareShare() = 0;
    // 20.
    virtual void ClearErrorArea(glint::Rect area) = 0;
};

// What the layer reads and calls of the game controller, which also takes its callback.
class IDiamondGame : public IDiamond::Callback {
public:
    // The parent of the board renderer: zoom and placement positions go through it.
    virtual glint::Transform* BoardTransform() = 0;
    // Parents of the placed diamonds and of the merged meshes, in the board's space.
    virtual glint::Transform* Container() = 0;
    virtual glint::Transform* CombineMeshesContainer() = 0;
    virtual const std::vector<glint::Color>& AllColorsImmutable() const = 0;
    virtual glint::Color CurrentColor() const = 0;
    virtual bool IsTutorialMode() const = 0;
    virtual bool ShowInterstialWhenZoom() const = 0;
    virtual bool IsDone() const = 0;
    // The picture's pixel, a nearly transparent one read as opaque white.
    virtual glint::Color GetPixel(int x, int y) const = 0;
    virtual int GetErrorCount(glint::Vector2Int area) const = 0;
    virtual void UpdateErrorDict() = 0;
    // The controller's scene component, which runs the layer's frame-stepped routines.
    virtual glint::Component* RoutineHost() = 0;
    // Game.AnimateFill: for a finished picture, resets the colour counts and calls the layer's
    // AnimateFill with the game screen's replay order; otherwise nothing (doneAction never runs).
    virtual void AnimateFill(std::function<void()> doneAction) { (void)doneAction; }
    // The board mesh's transform (child of BoardTransform); null without a board.
    virtual glint::Transform* BoardMeshTransform() { return nullptr; }
    // The camera that renders the board alone for the share video; null: none (no video).
    virtual glint::Camera* ShareVideoCamera() { return nullptr; }
    // The watermark image blended into share videos; null: none.
    virtual std::shared_ptr<glint::Texture2D> WaterMarkTexture() { return nullptr; }
};

}  // namespace glintwork
