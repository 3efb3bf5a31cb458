#pragma once
// Texture, sprite and render-texture helpers of Utils, and TextureUtils (bilinear scaling and
// resizing). Colours as bytes are RGBA, 4 bytes a pixel, rows bottom-up.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glintwork {

namespace Utils {

// Reads the render texture back into a new RGBA32 texture of its size (empty without a device).
std::shared_ptr<glint::Texture2D> ToTexture2D(glint::RenderTexture* rt);
// Clears its colour to colour and its depth.
void Clear(glint::RenderTexture* rt, const glint::Color& colour);
// A sprite over the whole texture, pivot at the centre, 100 pixels per unit.
std::shared_ptr<glint::Sprite> ToSprite(const std::shared_ptr<glint::Texture2D>& texture);
// Every pixel set to colour, then uploaded.
void Fill(glint::Texture2D& texture, const glint::Color& colour);
// Every pixel transparent black; uploaded only when applyChange.
void Clear(glint::Texture2D& texture, bool applyChange);
// A copy with the same pixels: RGBA32, point filtering, clamped.
std::shared_ptr<glint::Texture2D> Clone(const glint::Texture2D& source);
// data upside down into result; false (logged, result untouched) when either is too short.
bool Flip(std::span<const uint8_t> data, int width, int height, std::span<uint8_t> result);
// Alpha-blends the width x height image src into dst (size pixels a row) at (x, y). Pixels that
// fall outside dst are skipped (logged); false when src is too short.
bool Blend(std::span<const uint8_t> src, std::span<uint8_t> dst, int x, int y, int width, int height, int size);
// Reads the screen square at (x, y) (pixels from the bottom left) of side size and writes it to
// path as PNG. False, with the reason logged after `who`, when the read, the encoding or the
// write fails (a full disk leaves no half file: the write is atomic).
bool WriteScreenSquarePng(int x, int y, int size, const std::string& path, std::string_view who);
// Whether asynchronous GPU read-back works, and the format to read back in.
bool GetSupportReadGraphicsFormat(glint::GraphicsFormat& format);

// A development aid for looking at a texture as terrain.
inline constexpr const char* SAMPLE_TEXTURE = "Assets/sample.png";
// One vertex a pixel (x, y) at (x, 100 x luma, y) with texture coordinates (x, y), two
// triangles facing up for every square of four neighbouring pixels, normals recomputed.
std::shared_ptr<glint::Mesh> HeightFieldMesh(const glint::Texture2D& texture);
// The object "ProcPlane" showing the height field of SAMPLE_TEXTURE under the lit shader; null
// (logged) when the texture does not load.
glint::Task<glint::GameObject*> CreateMesh();

}  // namespace Utils

class TextureUtils {
public:
    // A new texture of the format without mip levels, scaled bilinearly on the CPU from row-major
    // colours; null (logged) for a source under 2 x 2 or too few colours.
    static std::shared_ptr<glint::Texture2D> Scale(const std::vector<glint::Color>& colors, glint::TextureFormat format,
                                                   int width, int height, int newWidth, int newHeight);
    // Fills rows [start, end) of target.
    static void BilinearScale(int start, int end, float ratioX, float ratioY, const std::vector<glint::Color>& source,
                              std::vector<glint::Color>& target, int width, int newWidth);
    static glint::Color ColorLerpUnclamped(const glint::Color& c1, const glint::Color& c2, float value);
    // Resizes the texture in place through the GPU; without one, on the CPU.
    static void Resize(glint::Texture2D& texture, int targetX, int targetY, bool mipmap, glint::FilterMode filter);
    // The region of src at (srcX, srcY) with dst's size, copied into dst at (0, 0).
    static bool Crop(glint::Texture2D& src, glint::Texture2D& dst, int srcX, int srcY);
    static void Release(const std::shared_ptr<glint::Texture2D>& texture);
    static void Release(glint::Texture2D* texture);
};

}  // namespace glintwork
