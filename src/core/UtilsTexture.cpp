/*
 * Moves pixels between render targets, textures, raw byte buffers, meshes and PNG files. Functions
 * that read or draw through a render target save the active one, set their own and restore the old
 * one, because the active target is state shared with all other rendering code. Changes to a
 * texture's pixels are made on the CPU side first and take effect for drawing with Apply.
 * TextureUtils scales on the CPU with BilinearScale, which also serves Resize when the GPU route
 * gives no pixels.
 */
#include "core/UtilsTexture.h"

#include "engine/core/Log.h"
#include "engine/render/Components.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/storage/AssetLoader.h"

#include "engine/core/FileUtil.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::Color;
using glint::Color32;
using glint::GraphicsFormat;
using glint::Log;
using glint::RenderTexture;
using glint::Texture2D;
using glint::TextureFormat;

namespace Utils {

std::shared_ptr<Texture2D> ToTexture2D(RenderTexture* rt) {
    RenderTexture* previous = RenderTexture::active();
    // ReadPixels reads from the active target, so rt has to be active before the read and the
    // former target comes back only after it.
    RenderTexture::SetActive(rt);
    auto tex = Texture2D::Create(rt->width(), rt->height(), TextureFormat::RGBA32, true);
    // A failed read is logged, yet the texture is still returned at the right size.
    if (!tex->ReadPixels({0, 0, rt->width(), rt->height()}, 0, 0))
        Log::Warning("ToTexture2D: nothing read back");
    tex->Apply();
    RenderTexture::SetActive(previous);
    return tex;
}

void Clear(RenderTexture* rt, const Color& colour) {
    // Graphics::Clear acts on the active target, hence the swap around it.
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(rt);
    glint::Graphics::Clear(true, true, colour);
    RenderTexture::SetActive(previous);
}

std::shared_ptr<glint::Sprite> ToSprite(const std::shared_ptr<Texture2D>& texture) {
    return glint::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f},
                                 100.f);
}

void Fill(Texture2D& texture, const Color& colour) {
    texture.Fill(Color32::From(colour));
    texture.Apply();
}

// Passing false for applyChange lets a caller draw more into the texture and upload once at the
// end.
void Clear(Texture2D& texture, bool applyChange) {
    texture.Fill(Color32(0, 0, 0, 0));
    if (applyChange)
        texture.Apply();
}

std::shared_ptr<Texture2D> Clone(const Texture2D& source) {
    auto copy = Texture2D::Create(source.width(), source.height(), TextureFormat::RGBA32, true);
    // Filter and wrap mode are set here and not taken from the source, so a clone can look
    // different from its source when scaled or tiled.
    copy->SetFilterMode(glint::FilterMode::Point);
    copy->SetWrapMode(glint::TextureWrapMode::Clamp);
    copy->SetPixels32(source.GetPixels32());
    copy->Apply();
    return copy;
}

bool Flip(std::span<const uint8_t> data, int width, int height, std::span<uint8_t> result) {
    // Negative sizes count as 0 here, as their conversion to size_t would wrap to a huge number;
    // the next test refuses them.
    size_t need = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    if (width < 0 || height < 0 || data.size() < need || result.size() < need) {
        Log::ErrorF("Flip: {}x{} needs {} bytes, got {} and {}", width, height, need, data.size(), result.size());
        return false;
    }
    size_t row = size_t(width) * 4;
    for (int r = 0; r < height; ++r)
        std::copy_n(data.data() + r * row, row, result.data() + size_t(height - 1 - r) * row);
    return true;
}

bool Blend(std::span<const uint8_t> src, std::span<uint8_t> dst, int x, int y, int width, int height, int size) {
    if (width < 0 || height < 0 || src.size() < size_t(width) * size_t(height) * 4) {
        Log::ErrorF("Blend: a {}x{} source needs more than {} bytes", width, height, src.size());
        return false;
    }
    // dst comes without a height; its length divided by 4 bounds the rows instead.
    size_t dstPixels = dst.size() / 4;
    bool clipped = false;
    auto toByte = [](float v) { return uint8_t(std::nearbyint(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            int dx = x + i, dy = y + j;
            // The dx test against size is needed besides the total: a pixel past the right edge
            // would otherwise land at the start of the next row. Negative values are caught before
            // the casts to size_t could wrap them.
            if (dx < 0 || dx >= size || dy < 0 || size_t(dx) + size_t(dy) * size_t(size) >= dstPixels) {
                // Only noted here, so that a call logs one warning and not one for each skipped
                // pixel.
                clipped = true;
                continue;
            }
            const uint8_t* s = src.data() + (size_t(i) + size_t(j) * size_t(width)) * 4;
            uint8_t* d = dst.data() + (size_t(dx) + size_t(dy) * size_t(size)) * 4;
            float a = s[3] / 255.f;
            for (int k = 0; k < 4; ++k) {
                float dv = d[k] / 255.f, sv = s[k] / 255.f;
                // Moves each channel, alpha included, towards the source by the source's alpha: 0
                // under 200 at alpha 128 gives 100. Alpha 255 replaces the pixel and alpha 0 keeps
                // it.
                d[k] = toByte(dv + (sv - dv) * a);
            }
        }
    }
    if (clipped)
        Log::Warning("Blend: pixels outside the destination were skipped");
    return true;
}

bool WriteScreenSquarePng(int x, int y, int size, const std::string& path, std::string_view who) {
    if (size <= 0) {
        Log::ErrorF("{}: no square is left on the screen", who);
        return false;
    }
    auto texture = Texture2D::Create(size, size, TextureFormat::RGB24, false);
    RenderTexture* previous = RenderTexture::active();
    // A null target selects the screen as the source of the read.
    RenderTexture::SetActive(nullptr);
    const bool read = texture->ReadPixels({x, y, size, size}, 0, 0);
    // Restored before the result is looked at, so a failed read does not leave the screen
    // selected.
    RenderTexture::SetActive(previous);
    bool written = false;
    if (!read) {
        Log::ErrorF("{}: the screen could not be read", who);
    } else {
        const std::vector<uint8_t> png = texture->EncodeToPNG();
        if (png.empty())
            Log::ErrorF("{}: the image could not be encoded", who);
        else if (!glint::WriteFileAtomic(path, png.data(), png.size()))
            Log::ErrorF("{}: {} could not be written (folder missing or read-only, or the disk full)", who, path);
        else
            written = true;
    }
    // Reached on success and on each failure after the texture was created, so the temporary
    // texture does not pile up.
    texture->Destroy();
    return written;
}

bool GetSupportReadGraphicsFormat(GraphicsFormat& format) {
    // Set first, so that the caller finds None after each false return.
    format = GraphicsFormat::None;
    if (!glint::SystemInfo::supportsAsyncGPUReadback())
        return false;
    std::vector<GraphicsFormat> readable;
    for (GraphicsFormat f : glint::SystemInfo::AllGraphicsFormats())
        if (glint::SystemInfo::IsFormatSupported(f, glint::FormatUsage::ReadPixels))
            readable.push_back(f);
    if (readable.empty())
        return false;
    // Tries the three-channel format before the four-channel one. When neither can be read, the
    // first readable format in the system's list is used, so a caller has to look at format before
    // it interprets the bytes.
    for (GraphicsFormat preferred : {GraphicsFormat::R8G8B8_UNorm, GraphicsFormat::R8G8B8A8_UNorm}) {
        if (std::find(readable.begin(), readable.end(), preferred) != readable.end()) {
            format = preferred;
            return true;
        }
    }
    format = readable.front();
    return true;
}

std::shared_ptr<glint::Mesh> HeightFieldMesh(const glint::Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    std::vector<glint::Color32> px = texture.GetPixels32();
    std::vector<glint::Vector3> vertices;
    std::vector<glint::Vector2> uv;
    vertices.reserve(px.size());
    uv.reserve(px.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Vertices are added row by row, so vertex y * w + x belongs to pixel (x, y); the
            // triangle indices below rely on this order.
            const glint::Color32& c = px[size_t(y) * w + x];
            float luma = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.f;
            vertices.emplace_back(float(x), 100.f * luma, float(y));
            uv.emplace_back(float(x), float(y));
        }
    // Rows are w apart, so a texture that is not square gets its own squares too.
    std::vector<uint32_t> triangles;
    // Guards only the reservation, where w - 1 or h - 1 could be negative and wrap to a huge size.
    // The loops add nothing for such a texture anyway.
    if (w > 1 && h > 1)
        triangles.reserve(size_t(w - 1) * (h - 1) * 6);
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            uint32_t i = uint32_t(y) * w + x, up = i + uint32_t(w);
            // With w = 3, the square at (1, 0) has i = 1 and up = 4, giving the triangles 1, 4, 2
            // and 2, 4, 5, which share the edge from 4 to 2. Both run in the same direction;
            // reversing one would turn its face over.
            triangles.insert(triangles.end(), {i, up, i + 1, i + 1, up, up + 1});
        }
    auto mesh = std::make_shared<glint::Mesh>();
    mesh->name = "ProcPlane";
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    // Needs both the vertices and the triangles, so it comes last.
    mesh->RecalculateNormals();
    return mesh;
}

glint::Task<glint::GameObject*> CreateMesh() {
    std::shared_ptr<glint::Texture2D> sample;
    try {
        sample = co_await glint::AssetLoader::Main().LoadTexture(SAMPLE_TEXTURE);
    } catch (const std::exception& e) {
        glint::Log::ErrorF("CreateMesh: {} did not load: {}", SAMPLE_TEXTURE, e.what());
        co_return nullptr;
    }
    auto* plane = glint::GameObject::Create("ProcPlane");
    plane->AddComponent<glint::MeshFilter>()->sharedMesh = HeightFieldMesh(*sample);
    plane->AddComponent<glint::MeshRenderer>()->SetSharedMaterial(glint::Material::Create("lambert"));
    // The mesh was built from a copy of the pixels, so the sample is no longer needed.
    glint::AssetLoader::Main().Release(sample);
    co_return plane;
}

}  // namespace Utils

std::shared_ptr<Texture2D> TextureUtils::Scale(const std::vector<Color>& colors, TextureFormat format, int width,
                                               int height, int newWidth, int newHeight) {
    // Each sample also reads the neighbour to the right and above, so the source needs at least
    // two pixels each way.
    if (width < 2 || height < 2 || newWidth <= 0 || newHeight <= 0 || colors.size() < size_t(width) * height) {
        Log::ErrorF("TextureUtils.Scale: cannot scale {}x{} ({} colours) to {}x{}", width, height, colors.size(),
                    newWidth, newHeight);
        return nullptr;
    }
    // Dividing by newWidth and not newWidth - 1 keeps the last sample short of the last column, so
    // x0 + 1 stays inside the row. From 4 to 8 pixels the ratio is 0.375, and x = 7 samples at
    // 2.625, between columns 2 and 3.
    float ratioX = float(width - 1) / newWidth;
    float ratioY = float(height - 1) / newHeight;
    std::vector<Color> target(size_t(newWidth) * newHeight);
    BilinearScale(0, newHeight, ratioX, ratioY, colors, target, width, newWidth);
    auto tex = Texture2D::Create(newWidth, newHeight, format, false);
    tex->SetPixels(target);
    tex->Apply();
    return tex;
}

// Blends two neighbours in the lower row and two in the upper row by fx, then the two results by
// fy. Bounds are not checked here: the caller must supply ratios that keep x0 + 1 and y0 + 1
// inside the source.
void TextureUtils::BilinearScale(int start, int end, float ratioX, float ratioY, const std::vector<Color>& source,
                                 std::vector<Color>& target, int width, int newWidth) {
    for (int y = start; y < end; ++y) {
        float yy = y * ratioY;
        int y0 = int(std::floor(yy));
        float fy = yy - y0;
        size_t row0 = size_t(y0) * width, row1 = size_t(y0 + 1) * width;
        for (int x = 0; x < newWidth; ++x) {
            float xx = x * ratioX;
            int x0 = int(std::floor(xx));
            float fx = xx - x0;
            Color top = ColorLerpUnclamped(source[row0 + x0], source[row0 + x0 + 1], fx);
            Color bottom = ColorLerpUnclamped(source[row1 + x0], source[row1 + x0 + 1], fx);
            target[size_t(y) * newWidth + x] = ColorLerpUnclamped(top, bottom, fy);
        }
    }
}

// A value outside 0 to 1 extrapolates beyond the two colours; BilinearScale passes fractions from
// 0 up to 1.
Color TextureUtils::ColorLerpUnclamped(const Color& c1, const Color& c2, float value) {
    return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
            c1.a + (c2.a - c1.a) * value};
}

void TextureUtils::Resize(Texture2D& texture, int targetX, int targetY, bool mipmap, glint::FilterMode filter) {
    if (targetX <= 0 || targetY <= 0) {
        Log::ErrorF("TextureUtils.Resize: bad size {}x{}", targetX, targetY);
        return;
    }
    int oldW = texture.width(), oldH = texture.height();
    // Kept before the texture is reinitialized, as the CPU fallback below has no other copy of the
    // old pixels.
    std::vector<Color> old = texture.GetPixels();
    auto rt = RenderTexture::GetTemporary(targetX, targetY, 0, glint::RenderTextureFormat::ARGB32);
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(rt.get());
    // The texture is the source of this draw, so it must happen before Reinitialize changes its
    // size and contents.
    glint::Graphics::Blit(&texture, rt.get());
    texture.Reinitialize(targetX, targetY, texture.format(), mipmap);
    texture.SetFilterMode(filter);
    bool read = texture.ReadPixels({0, 0, targetX, targetY}, 0, 0);
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(rt);
    if (!read) {
        // No GPU to draw with: scale the kept pixels instead of leaving a blank texture.
        std::vector<Color> scaled(size_t(targetX) * targetY);
        if (oldW >= 2 && oldH >= 2) {
            BilinearScale(0, targetY, float(oldW - 1) / targetX, float(oldH - 1) / targetY, old, scaled, oldW, targetX);
        } else if (!old.empty()) {
            // A source one pixel wide or high has no neighbour to blend with, so the nearest lower
            // pixel is taken: from 4 to 8 columns, x = 5 reads column 5 * 4 / 8 = 2.
            for (int y = 0; y < targetY; ++y)
                for (int x = 0; x < targetX; ++x)
                    scaled[size_t(y) * targetX + x] = old[size_t(y * oldH / targetY) * oldW + x * oldW / targetX];
        }
        texture.SetPixels(scaled);
    }
    texture.Apply();
}

bool TextureUtils::Crop(Texture2D& src, Texture2D& dst, int srcX, int srcY) {
    return glint::Graphics::CopyTexture(src, srcX, srcY, dst.width(), dst.height(), dst, 0, 0);
}

void TextureUtils::Release(const std::shared_ptr<Texture2D>& texture) {
    Release(texture.get());
}

// Destroys the texture however many shared pointers still refer to it, so other holders must stop
// using it. Null is ignored.
void TextureUtils::Release(Texture2D* texture) {
    if (texture)
        texture->Destroy();
}

}  // namespace glintwork
