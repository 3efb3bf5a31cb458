#pragma once
// Image files as RGBA pixels for the platform stand-ins: PNG and JPEG decoding, PNG encoding and
// shrinking to a size limit. Rows are stored top row first, as in the files.
// Every function reports bad input through its result; none throws on corrupt data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glint {

struct ImageRgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first
    bool empty() const { return width <= 0 || height <= 0; }
};

struct ImageDecodeResult {
    bool ok = false;
    std::string error;
    ImageRgba image;
};

// Images with more pixels than this are refused instead of exhausting memory.
inline constexpr int64_t IMAGE_MAX_PIXELS = 64LL * 1024 * 1024;

// PNG or JPEG, told apart by the file's first bytes. minSide > 0 lets a JPEG be decoded at a
// reduced scale as long as both sides stay at least minSide (a quick pre-shrink of big photos).
ImageDecodeResult DecodeImage(const uint8_t* data, size_t size, int minSide = 0);
ImageDecodeResult LoadImageFile(const std::string& path, int minSide = 0);
// The bytes of a regular, non-empty file, opened without blocking; nullopt (error set) otherwise.
std::optional<std::vector<uint8_t>> ReadImageBytes(const std::string& path, std::string& error);

// Empty on failure (logged).
std::vector<uint8_t> EncodePng(const ImageRgba& image);
bool SavePng(const std::string& path, const ImageRgba& image);

// Shrinks (area average) so that neither side exceeds maxSize, keeping the aspect ratio; images
// already small enough, or maxSize <= 0, are returned unchanged.
ImageRgba ShrinkToFit(const ImageRgba& image, int maxSize);
// Scales to exactly w x h (bilinear); used for watermarks.
ImageRgba ResizeTo(const ImageRgba& image, int w, int h);

bool IsPngSignature(const uint8_t* data, size_t size);

}  // namespace glint
