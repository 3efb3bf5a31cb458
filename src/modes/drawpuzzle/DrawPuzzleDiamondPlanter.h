#pragma once
// Covers finished draw-puzzle areas with diamonds in the picture's colours: a wave from one
// corner of the area when it is solved, at once for the areas already finished when a picture
// opens, every cell for a finished picture. Also takes the square share snapshot of the board.
// One planter per opened picture, owned by the controller.
//
//   DrawPuzzleDiamondPlanter planter(pictureTexture);          // Game::instance must exist
//   planter.FillArea({0, 0, 5, 5}, [] { /* the last diamond has grown */ });
//   planter.Dispose();                                           // leaving the picture
//
// Texture pixel (i, j) is the diamond at planter coordinates (w - 1 - i, h - 1 - j).
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {
class GameObject;
class MaterialPropertyBlock;
class RectTransform;
class Texture2D;
class Transform;
}  // namespace glint

namespace glintwork {

class DrawPuzzleDiamondPlanter {
public:
    static constexpr float STEP_FRAMES = 2.2f;
    static constexpr float STEP_FRAMES_LARGE = 2.4f;
    static constexpr int LARGE_AREA_CELLS = 90;
    static constexpr float GROW_SECONDS = 0.3f;
    static constexpr float DIAMOND_SCALE = 4.64f * 1.12f;

    explicit DrawPuzzleDiamondPlanter(std::shared_ptr<glint::Texture2D> texture);
    ~DrawPuzzleDiamondPlanter();
    DrawPuzzleDiamondPlanter(const DrawPuzzleDiamondPlanter&) = delete;
    DrawPuzzleDiamondPlanter& operator=(const DrawPuzzleDiamondPlanter&) = delete;

    // Animated fill of bound (texture pixels); doneAction runs once after the last diamond grew.
    void FillArea(const glint::RectInt& bound, std::function<void()> doneAction);
    // A diamond, not animated, on every pixel whose alpha byte is 2 or more.
    void FillAreas(const glint::Texture2D& mask);
    void FillAll();
    // The share square of the board written as a PNG at path; callback(ok) after it was written
    // (ok false when nothing was written). watermark: moved to the square's corner when given.
    void Snapshot(const std::string& path, glint::RectTransform* watermark, std::function<void(bool)> callback);
    void ResetBoardTransform(float scale);
    // Every diamond of the container goes, and so do fills still scheduled.
    void Dispose();

    // The delay in frames of the diamond of pixel (i, j) in a fill of bound.
    static int DelayFrames(const glint::RectInt& bound, int textureHeight, int i, int j);
    // The lower-left corner and side of the share square in screen pixels, clamped to the screen.
    struct Square {
        int x = 0;
        int y = 0;
        int size = 0;
    };
    Square ShareSquare() const;

    // For tests: diamonds planted so far (also those of FillAreas and FillAll).
    int DiamondCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace glintwork
