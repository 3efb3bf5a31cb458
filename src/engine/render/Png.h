#pragma once
// PNG decoding and encoding with libpng, into and out of the engine's bottom-up pixel rows.
//
//   PngImage img;
//   std::string err;
//   if (!PngCodec::Decode(bytes.data(), bytes.size(), img, &err)) Log::Error(err);
//   auto png = PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
//
// Image rows count from the bottom row (row 0 is the bottom) while PNG files store the top row
// first: both directions flip. Every PNG kind decodes (palette, grey, grey + alpha, 16-bit,
// interlaced). Bad input (corrupt, truncated, bad CRC, zero or huge size, decompression bombs)
// fails with a message and never crashes. Alpha8 images are written as 8-bit grey PNGs and read
// back exactly.

#include "engine/render/TextureFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glint {

struct PngLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    // Bytes of the 8-bit RGBA image every file decodes through (64 MiB: 4096 x 4096); caps
    // decompression bombs.
    size_t maxDecodedBytes = size_t(64) << 20;
    // Largest ancillary chunk libpng may inflate (compressed text, colour profiles).
    size_t maxChunkBytes = size_t(8) << 20;
};

struct PngImage {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    std::vector<uint8_t> pixels;  // bottom row first, tightly packed
};

struct PngInfo {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;  // libpng's PNG_COLOR_TYPE_*
    bool interlaced = false;
    bool hasAlpha = false;  // an alpha channel or a transparency chunk
};

class PngCodec {
public:
    // The limits used when a call passes none; settable for the whole process.
    static PngLimits& DefaultLimits();

    // Decodes into `format`; with no format, RGBA32 when the file has any transparency, else RGB24.
    // Into Alpha8 goes the file's alpha when it has one, else its grey level (or luminance).
    static bool Decode(const uint8_t* data, size_t size, PngImage& out, std::string* error = nullptr,
                       std::optional<TextureFormat> format = std::nullopt, const PngLimits* limits = nullptr);
    // Reads the header only.
    static bool ReadInfo(const uint8_t* data, size_t size, PngInfo& out, std::string* error = nullptr);
    static bool IsPng(const uint8_t* data, size_t size);

    // Encodes bottom-up rows of `format`; empty on failure (with error set).
    static std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height, TextureFormat format,
                                       std::string* error = nullptr, int compressionLevel = 6);
};

}  // namespace glint
