#pragma once
// Textures: a CPU pixel buffer that uploads to the GPU when a GL context exists.
//
//   auto tex = Texture2D::Create(64, 64, TextureFormat::Alpha8, /*mipChain=*/false);
//   tex->SetFilterMode(FilterMode::Point);
//   tex->SetPixel(3, 4, Color(1, 1, 1, 1));
//   tex->Apply();                        // uploads now, or at first use once a context exists
//   auto png = tex->EncodeToPNG();
//   tex->LoadImage(bytes.data(), bytes.size());  // decodes a PNG into the texture's format
//
// Pixel (0, 0) is the bottom-left one. Every texture works without a GL context (tests,
// --headless): it keeps its pixels and uploads when drawn under a context. A texture that
// outlives its context forgets its GPU copy instead of touching it. Textures are shared through
// std::shared_ptr (materials and sprites hold them); Destroy() frees the pixels and the GPU
// copy at once, the object stays valid and reads as empty.

#include "engine/core/Math.h"
#include "engine/render/Png.h"
#include "engine/render/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glint {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode f);
    TextureWrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode w);
    // 1..16; applies to bilinear and trilinear filtering when the GL has the extension.
    int anisoLevel() const { return aniso_; }
    void SetAnisoLevel(int level);
    Vector2 texelSize() const { return {width_ ? 1.f / width_ : 0.f, height_ ? 1.f / height_ : 0.f}; }

    // The GL texture name for drawing, uploading pending pixels first; 0 without a context.
    virtual unsigned NativeHandle() = 0;
    // True when a sampler reads the alpha of this texture only (Alpha8).
    virtual bool alphaOnly() const { return false; }

    std::string name;

protected:
    Texture() = default;
    // Sets the sampler state of the bound GL texture when it changed.
    void ApplySampler(unsigned target, bool hasMips);
    int width_ = 0;
    int height_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    int aniso_ = 1;
    bool samplerDirty_ = true;
};

class Texture2D : public Texture {
public:
    // linear: the pixels are data, not sRGB colours (kept for callers; rendering is in gamma space).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true,
              bool linear = false);
    ~Texture2D() override;
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             bool mipChain = true, bool linear = false);
    // Decodes a PNG into a new texture (RGBA32 or RGB24 unless a format is given); null on failure.
    static std::shared_ptr<Texture2D> FromPng(const uint8_t* data, size_t size, std::string* error = nullptr,
                                              std::optional<TextureFormat> format = std::nullopt,
                                              bool mipChain = false);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int mipmapCount() const;
    bool isLinear() const { return linear_; }
    bool destroyed() const { return destroyed_; }
    bool alphaOnly() const override { return format_ == TextureFormat::Alpha8; }
    // Pixels were changed since the last upload.
    bool uploadPending() const { return cpuDirty_; }

    // Coordinates outside the texture wrap or clamp by the wrap mode. Alpha8 reads (1, 1, 1, a)
    // and writes only the alpha.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    // u, v in 0..1 across the texture, bilinear between texel centres.
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, const Color& c);
    void SetPixel32(int x, int y, const Color32& c);

    // Rows bottom-up, left to right. A block outside the texture or a wrong count logs an error
    // and changes nothing.
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    std::vector<Color32> GetPixels32() const;
    std::vector<Color32> GetPixels32(int x, int y, int blockWidth, int blockHeight) const;
    bool SetPixels(std::span<const Color> colors);
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    bool SetPixels32(std::span<const Color32> colors);
    bool SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);
    // Every pixel set to one colour (no upload).
    void Fill(const Color32& c);

    // The pixel bytes in the texture's format, bottom row first.
    std::span<const uint8_t> GetRawTextureData() const { return pixels_; }
    std::span<uint8_t> rawTextureData() {
        cpuDirty_ = true;
        return pixels_;
    }
    bool LoadRawTextureData(std::span<const uint8_t> bytes);

    // Uploads the pixels (now with a context, else when one exists); rebuilds mipmaps if asked.
    void Apply(bool updateMipmaps = true);
    // New size and format; the pixels become transparent black. False (logged) for a bad size.
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    bool Reinitialize(int width, int height) { return Reinitialize(width, height, format_, mipChain_); }
    void Destroy();

    // Decodes a PNG into this texture, keeping its format and taking the file's size.
    bool LoadImage(const uint8_t* data, size_t size, std::string* error = nullptr, const PngLimits* limits = nullptr);
    // Empty on failure (logged).
    std::vector<uint8_t> EncodeToPNG() const;

    // Reads a rectangle of the active render target (the screen when none) into the CPU pixels
    // at (destX, destY), converted to this texture's format; call Apply to upload. False without a
    // device or when the rectangle does not fit.
    bool ReadPixels(const RectInt& source, int destX, int destY);

    unsigned NativeHandle() override;

    // For GPU copies into this texture that also updated the CPU pixels: nothing left to upload.
    void MarkUploaded() { cpuDirty_ = false; }
    // The GL texture of the right size and format (made empty when missing); 0 without a device.
    unsigned EnsureGpuTexture();

private:
    bool InBounds(int x, int y, int w, int h) const;
    int WrapX(int x) const;
    int WrapY(int y) const;
    void ReleaseGpu();
    void Upload(bool updateMipmaps);

    TextureFormat format_;
    bool mipChain_;
    bool linear_;
    bool destroyed_ = false;
    std::vector<uint8_t> pixels_;
    bool cpuDirty_ = true;
    bool mipsDirty_ = true;
    unsigned gl_ = 0;
    uint64_t glGeneration_ = 0;
    int glWidth_ = 0, glHeight_ = 0;
    TextureFormat glFormat_ = TextureFormat::RGBA32;
};

}  // namespace glint
