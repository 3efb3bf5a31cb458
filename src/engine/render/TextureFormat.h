#pragma once
// Pixel formats of CPU textures and their byte layout.
//
//   size_t bytes = BytesPerPixel(TextureFormat::RGB24) * w * h;
//
// Alpha8 keeps one 8-bit channel, the alpha of a colour (it reads back as white with that
// alpha). RGB565 is one little-endian 16-bit word per pixel: red in the top 5 bits.

#include <cstddef>
#include <cstdint>

namespace glint {

enum class TextureFormat { Alpha8, RGB24, RGBA32, RGB565 };

constexpr int BytesPerPixel(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8:
            return 1;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::RGBA32:
            return 4;
        case TextureFormat::RGB565:
            return 2;
    }
    return 4;
}

const char* TextureFormatName(TextureFormat f);

inline uint16_t PackRgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}
inline void UnpackRgb565(uint16_t v, uint8_t& r, uint8_t& g, uint8_t& b) {
    uint8_t r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
    r = static_cast<uint8_t>(r5 << 3 | r5 >> 2);
    g = static_cast<uint8_t>(g6 << 2 | g6 >> 4);
    b = static_cast<uint8_t>(b5 << 3 | b5 >> 2);
}

// Converts tightly packed pixels between formats (RGBA in between). dst must hold count pixels.
void ConvertPixels(const uint8_t* src, TextureFormat srcFormat, uint8_t* dst, TextureFormat dstFormat, size_t count);

}  // namespace glint
