/*
 * Keeps a texture's pixels in a CPU buffer and copies them to a GL texture when one is needed.
 * Pixel writes mark cpuDirty_ and sampler setters mark samplerDirty_, and Upload later clears both
 * flags. Apply uploads at once under a context, while NativeHandle catches up on pending changes
 * just before drawing. EnsureGpuTexture creates or replaces the GL texture when the size, format
 * or context generation no longer matches, then marks everything dirty so that Upload refills it.
 * Reads go to the CPU buffer, so they work without a context.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glint {

namespace {
constexpr int MAX_TEXTURE_SIDE = 16384;

bool ValidSize(int w, int h) {
    return w > 0 && h > 0 && w <= MAX_TEXTURE_SIDE && h <= MAX_TEXTURE_SIDE;
}

// Widens a stored texel to RGBA. Formats without alpha read as opaque, and Alpha8 reads as white
// with the stored alpha, which the GL swizzle in EnsureGpuTexture mirrors.
Color32 ReadTexel(const uint8_t* p, TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8:
            return {255, 255, 255, p[0]};
        case TextureFormat::RGB24:
            return {p[0], p[1], p[2], 255};
        case TextureFormat::RGBA32:
            return {p[0], p[1], p[2], p[3]};
        case TextureFormat::RGB565: {
            uint16_t v;
            // The bytes are copied because p points into a byte buffer, and reading it through a
            // uint16_t pointer would break aliasing rules.
            std::memcpy(&v, p, 2);
            Color32 c;
            UnpackRgb565(v, c.r, c.g, c.b);
            return c;
        }
    }
    return {};
}

// The inverse of ReadTexel, except that it drops what the format can't hold: Alpha8 discards the
// colour, RGB24 and RGB565 discard the alpha. It writes BytesPerPixel(f) bytes at p.
void WriteTexel(uint8_t* p, TextureFormat f, const Color32& c) {
    switch (f) {
        case TextureFormat::Alpha8:
            p[0] = c.a;
            break;
        case TextureFormat::RGB24:
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            break;
        case TextureFormat::RGBA32:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            break;
        case TextureFormat::RGB565: {
            uint16_t v = PackRgb565(c.r, c.g, c.b);
            std::memcpy(p, &v, 2);
            break;
        }
    }
}

struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

// Maps a format to the GL internal format, pixel layout and component type. Both callers here pass
// srgb as false, so shaders get the stored values without an sRGB conversion.
GlFormat GlFormatOf(TextureFormat f, bool srgb) {
    switch (f) {
        case TextureFormat::Alpha8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case TextureFormat::RGB24:
            return {srgb ? GL_SRGB8 : GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
        case TextureFormat::RGBA32:
            return {srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case TextureFormat::RGB565:
            return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}
}  // namespace

// ---------------------------------------------------------------- Texture

void Texture::SetFilterMode(FilterMode f) {
    if (f != filter_)
        samplerDirty_ = true;
    filter_ = f;
}
void Texture::SetWrapMode(TextureWrapMode w) {
    if (w != wrap_)
        samplerDirty_ = true;
    wrap_ = w;
}
void Texture::SetAnisoLevel(int level) {
    // Clamping comes before the comparison, so asking for 20 when the level is already 16 changes
    // nothing.
    level = std::clamp(level, 1, 16);
    if (level != aniso_)
        samplerDirty_ = true;
    aniso_ = level;
}

// Works on whatever texture is bound to target, so the caller must bind its own first.
void Texture::ApplySampler(unsigned target, bool hasMips) {
    if (!samplerDirty_)
        return;
    GLint mag = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the minifying filter equals the magnifying one, so Trilinear acts as plain
    // linear filtering.
    GLint min = mag;
    if (hasMips) {
        if (filter_ == FilterMode::Point)
            min = GL_NEAREST_MIPMAP_NEAREST;
        if (filter_ == FilterMode::Bilinear)
            min = GL_LINEAR_MIPMAP_NEAREST;
        if (filter_ == FilterMode::Trilinear)
            min = GL_LINEAR_MIPMAP_LINEAR;
    }
    GLint wrap = wrap_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    auto* dev = GraphicsDevice::Current();
    if (dev && dev->hasAnisotropy()) {
        // Point filtering turns anisotropy off. Otherwise the device limit caps the level: 16
        // requested on a device with a maximum of 8 gives 8.
        float a = filter_ == FilterMode::Point ? 1.f : std::min<float>(aniso_, dev->maxAnisotropy());
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
    samplerDirty_ = false;
}

// ---------------------------------------------------------------- Texture2D

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, bool linear)
    : format_(format), mipChain_(mipChain), linear_(linear) {
    // A bad size leaves width and height at 0 with no pixels. The methods below treat width 0 as
    // the empty texture.
    if (!ValidSize(width, height)) {
        Log::ErrorF("Texture2D: bad size {}x{}; the texture is empty", width, height);
        return;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * height * BytesPerPixel(format), 0);
}

Texture2D::~Texture2D() {
    ReleaseGpu();
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain, bool linear) {
    return std::make_shared<Texture2D>(width, height, format, mipChain, linear);
}

std::shared_ptr<Texture2D> Texture2D::FromPng(const uint8_t* data, size_t size, std::string* error,
                                              std::optional<TextureFormat> format, bool mipChain) {
    PngImage img;
    // Decoding reports into a local string because the caller's error pointer may be null.
    std::string err;
    if (!PngCodec::Decode(data, size, img, &err, format)) {
        if (error)
            *error = err;
        return nullptr;
    }
    auto tex = Create(img.width, img.height, img.format, mipChain);
    // Create doesn't fail on an oversized image but returns an empty texture, so a width that
    // differs from the image's reveals the refusal.
    if (tex->width() != img.width) {
        if (error)
            *error = "PNG: image too large for a texture";
        return nullptr;
    }
    tex->pixels_ = std::move(img.pixels);
    tex->cpuDirty_ = true;
    return tex;
}

// Counts the halvings of the longer side down to 1, plus the base level: 64x16 gives 7 levels, and
// 5x5 gives 3 (5, 2, 1). An empty texture has 0, and one without a mip chain has 1.
int Texture2D::mipmapCount() const {
    if (!mipChain_ || width_ == 0)
        return width_ ? 1 : 0;
    int n = 1;
    for (int s = std::max(width_, height_); s > 1; s >>= 1)
        ++n;
    return n;
}

int Texture2D::WrapX(int x) const {
    if (wrap_ == TextureWrapMode::Clamp)
        return std::clamp(x, 0, width_ - 1);
    // The remainder of a negative number is negative or zero in C++, so it is shifted up: x = -1
    // at width 4 gives -1, then 3. The width must not be 0 here.
    int m = x % width_;
    return m < 0 ? m + width_ : m;
}
int Texture2D::WrapY(int y) const {
    if (wrap_ == TextureWrapMode::Clamp)
        return std::clamp(y, 0, height_ - 1);
    int m = y % height_;
    return m < 0 ? m + height_ : m;
}

bool Texture2D::InBounds(int x, int y, int w, int h) const {
    // The sums are made in 64 bits so that large arguments can't overflow. A block with zero width
    // or height is accepted, which lets the whole-texture calls work on an empty texture.
    return w >= 0 && h >= 0 && x >= 0 && y >= 0 && int64_t(x) + w <= width_ && int64_t(y) + h <= height_;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (width_ == 0)
        return {0, 0, 0, 0};
    const size_t i = (size_t(WrapY(y)) * width_ + WrapX(x)) * BytesPerPixel(format_);
    return ReadTexel(&pixels_[i], format_);
}

Color Texture2D::GetPixel(int x, int y) const {
    return GetPixel32(x, y).ToColor();
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (width_ == 0)
        return Color::Clear();
    // Texel centres lie at half coordinates, hence the shift by 0.5. At width 4, u = 0.5 gives fx
    // = 1.5, an even blend of texels 1 and 2.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor is needed because a plain cast rounds towards zero. With u = 0, fx is -0.5 and x0 is
    // -1; GetPixel then wraps to the last column or clamps to the first, by the wrap mode.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

// Unlike GetPixel32, a write doesn't wrap or clamp: coordinates outside the texture are ignored
// without a log.
void Texture2D::SetPixel32(int x, int y, const Color32& c) {
    if (!InBounds(x, y, 1, 1))
        return;  // as GPUs ignore writes outside a texture
    WriteTexel(&pixels_[(size_t(y) * width_ + x) * BytesPerPixel(format_)], format_, c);
    cpuDirty_ = true;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    SetPixel32(x, y, Color32::From(c));
}

std::vector<Color32> Texture2D::GetPixels32(int x, int y, int bw, int bh) const {
    if (!InBounds(x, y, bw, bh)) {
        Log::ErrorF("Texture2D::GetPixels: block {}x{} at ({}, {}) is outside the {}x{} texture", bw, bh, x, y, width_,
                    height_);
        return {};
    }
    std::vector<Color32> out(size_t(bw) * bh);
    const int bpp = BytesPerPixel(format_);
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            out[size_t(j) * bw + i] = ReadTexel(&pixels_[((size_t(y) + j) * width_ + x + i) * bpp], format_);
    return out;
}
std::vector<Color32> Texture2D::GetPixels32() const {
    return GetPixels32(0, 0, width_, height_);
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
    auto c32 = GetPixels32(x, y, bw, bh);
    std::vector<Color> out(c32.size());
    for (size_t i = 0; i < c32.size(); ++i)
        out[i] = c32[i].ToColor();
    return out;
}
std::vector<Color> Texture2D::GetPixels() const {
    return GetPixels(0, 0, width_, height_);
}

bool Texture2D::SetPixels32(int x, int y, int bw, int bh, std::span<const Color32> colors) {
    // Both the block and the colour count are checked before the first write, so a refused call
    // leaves the pixels as they were.
    if (!InBounds(x, y, bw, bh) || colors.size() != size_t(bw) * bh) {
        Log::ErrorF("Texture2D::SetPixels: block {}x{} at ({}, {}) with {} colours does not fit the {}x{} texture", bw,
                    bh, x, y, colors.size(), width_, height_);
        return false;
    }
    const int bpp = BytesPerPixel(format_);
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i)
            WriteTexel(&pixels_[((size_t(y) + j) * width_ + x + i) * bpp], format_, colors[size_t(j) * bw + i]);
    cpuDirty_ = true;
    return true;
}
bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    return SetPixels32(0, 0, width_, height_, colors);
}

bool Texture2D::SetPixels(int x, int y, int bw, int bh, std::span<const Color> colors) {
    std::vector<Color32> c32(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        c32[i] = Color32::From(colors[i]);
    return SetPixels32(x, y, bw, bh, c32);
}
bool Texture2D::SetPixels(std::span<const Color> colors) {
    return SetPixels(0, 0, width_, height_, colors);
}

void Texture2D::Fill(const Color32& c) {
    const int bpp = BytesPerPixel(format_);
    // Four bytes hold a texel of the largest format; the colour is converted once and then copied
    // over the buffer.
    uint8_t texel[4];
    WriteTexel(texel, format_, c);
    for (size_t i = 0; i < pixels_.size(); i += bpp)
        std::memcpy(&pixels_[i], texel, bpp);
    cpuDirty_ = true;
}

// The byte count must match the current size and format exactly, with rows tightly packed.
bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes) {
    if (bytes.size() != pixels_.size()) {
        Log::ErrorF("Texture2D::LoadRawTextureData: {} bytes given, the {}x{} {} texture needs {}", bytes.size(),
                    width_, height_, TextureFormatName(format_), pixels_.size());
        return false;
    }
    std::memcpy(pixels_.data(), bytes.data(), bytes.size());
    cpuDirty_ = true;
    return true;
}

// A destroyed texture becomes usable again here. The old GL texture is left alone;
// EnsureGpuTexture replaces it later if its size or format differs.
bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    if (!ValidSize(width, height)) {
        Log::ErrorF("Texture2D::Reinitialize: bad size {}x{}", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    mipChain_ = mipChain;
    destroyed_ = false;
    pixels_.assign(size_t(width) * height * BytesPerPixel(format), 0);
    cpuDirty_ = true;
    samplerDirty_ = true;
    return true;
}

// The GL copy goes first, then the pixels. Clearing cpuDirty_ leaves no upload pending, and
// Reinitialize or LoadImage can fill the object again.
void Texture2D::Destroy() {
    ReleaseGpu();
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    destroyed_ = true;
    cpuDirty_ = false;
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, std::string* error, const PngLimits* limits) {
    PngImage img;
    std::string err;
    if (!PngCodec::Decode(data, size, img, &err, format_, limits)) {
        if (error)
            *error = err;
        return false;
    }
    // Members change after this check, so a failed load keeps the old image. The decoder was given
    // format_, so the new pixels already have this texture's layout.
    if (!ValidSize(img.width, img.height)) {
        if (error)
            *error = "PNG: image too large for a texture";
        return false;
    }
    width_ = img.width;
    height_ = img.height;
    destroyed_ = false;
    pixels_ = std::move(img.pixels);
    cpuDirty_ = true;
    samplerDirty_ = true;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::string err;
    auto out = PngCodec::Encode(pixels_.data(), width_, height_, format_, &err);
    if (out.empty())
        Log::ErrorF("Texture2D::EncodeToPNG: {}", err);
    return out;
}

// Without a context the flags stay set, and NativeHandle uploads later. mipsDirty_ carries the
// mipmap request over to that call.
void Texture2D::Apply(bool updateMipmaps) {
    cpuDirty_ = true;
    if (updateMipmaps)
        mipsDirty_ = true;
    if (GraphicsDevice::HasContext() && width_ > 0)
        Upload(updateMipmaps);
}

void Texture2D::ReleaseGpu() {
    // GL names belong to a context. A name from an earlier generation might denote another texture
    // in the current one, so it is dropped without a delete call.
    if (gl_ && glGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::HasContext()) {
        GLuint name = gl_;
        glDeleteTextures(1, &name);
    }
    gl_ = 0;
    glWidth_ = glHeight_ = 0;
}

// Makes storage of the right shape but sends no pixels. When the existing texture still fits it
// returns without binding it, which is why Upload binds again.
unsigned Texture2D::EnsureGpuTexture() {
    if (!GraphicsDevice::HasContext() || width_ == 0)
        return 0;
    if (gl_ && glGeneration_ != GraphicsDevice::Generation())
        gl_ = 0;  // its context is gone
    if (!gl_ || glWidth_ != width_ || glHeight_ != height_ || glFormat_ != format_) {
        if (gl_)
            ReleaseGpu();
        GLuint name = 0;
        glGenTextures(1, &name);
        gl_ = name;
        glGeneration_ = GraphicsDevice::Generation();
        glBindTexture(GL_TEXTURE_2D, gl_);
        GlFormat f = GlFormatOf(format_, false);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The null pointer allocates level 0 with undefined contents; the dirty flags set below
        // make Upload fill it.
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, width_, height_, 0, f.format, f.type, nullptr);
        if (format_ == TextureFormat::Alpha8) {
            // Alpha8 lives in the red channel, so sampling is rerouted to give (1, 1, 1, red), the
            // same white with alpha that ReadTexel returns.
            GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        // A maximum level of 0 makes GL treat the base level as a complete texture. With a chain,
        // 1000 is GL's default and sets no practical limit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipChain_ ? 1000 : 0);
        glWidth_ = width_;
        glHeight_ = height_;
        glFormat_ = format_;
        samplerDirty_ = true;
        cpuDirty_ = true;
        mipsDirty_ = true;
    }
    return gl_;
}

void Texture2D::Upload(bool updateMipmaps) {
    if (!EnsureGpuTexture())
        return;
    glBindTexture(GL_TEXTURE_2D, gl_);
    if (cpuDirty_) {
        GlFormat f = GlFormatOf(format_, false);
        // Rows are packed without padding, while GL assumes 4-byte alignment by default. An RGB24
        // row of 3 pixels is 9 bytes, and GL would otherwise step 12 and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, f.format, f.type, pixels_.data());
        cpuDirty_ = false;
        // Smaller levels are rebuilt after the base level they derive from. When neither flag asks
        // for it they keep their former contents.
        if (mipChain_ && (updateMipmaps || mipsDirty_)) {
            glGenerateMipmap(GL_TEXTURE_2D);
            mipsDirty_ = false;
        }
    }
    ApplySampler(GL_TEXTURE_2D, mipChain_);
}

unsigned Texture2D::NativeHandle() {
    if (!GraphicsDevice::HasContext() || width_ == 0)
        return 0;
    // Passing false avoids rebuilding mipmaps at draw time unless mipsDirty_ says they are due, as
    // it does for a newly made GL texture.
    if (!gl_ || glGeneration_ != GraphicsDevice::Generation() || cpuDirty_ || samplerDirty_)
        Upload(false);
    return gl_;
}

}  // namespace glint
