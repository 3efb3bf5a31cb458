#pragma once
// The UI's drawing: every canvas's graphics become screen-space triangles in batches that share
// a texture, a material and a clip rectangle. A backend draws the list: the render area through
// its overlay hook, or the software rasteriser here (tests, golden images, headless screenshots).

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glint {

class Texture;
class Material;
class Canvas;

struct UiDrawVertex {
    Vector2 position{0.f};  // screen pixels, y up
    Vector2 uv{0.f};
    Color32 color;
};

struct UiBatch {
    Texture* texture = nullptr;  // null: plain white
    Material* material = nullptr;
    bool clipped = false;
    Rect clip;  // screen pixels, y up
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiDrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    int screenWidth = 0, screenHeight = 0;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// Appends one canvas's graphics in drawing order.
void AppendCanvasToDrawList(UiDrawList& list, Canvas* canvas);

// Draws into RGBA pixels, rows bottom-up (as Texture2D keeps them), with alpha blending
// (source over). Textures are sampled bilinearly from their CPU pixels.
void RasterizeDrawList(const UiDrawList& list, std::vector<Color32>& pixels, int width, int height);

// The list drawn in software over a background and written as PNG (headless screenshots).
// False (logged) when the file cannot be written.
bool WriteUiScreenshot(const UiDrawList& list, const std::string& path, Color32 background = {0, 0, 0, 255});

}  // namespace glint
