/*
 * Turns PNG and JPEG bytes into RGBA pixels and back, and resamples them. LoadImageFile reads a
 * path into memory and passes the bytes to DecodeImage, which picks a decoder from the leading
 * bytes. PngCodec works with the bottom row first, so PNG pixels are flipped on the way in and
 * again on the way out, while JPEG rows already arrive top first. Both decoders check the pixel
 * limit and hand failures back as error text. The functions share no state, so calls need no
 * particular order.
 */
#include "engine/platform/ImageFile.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include "engine/render/Png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

// libjpeg's header needs stdio first.
#include <jpeglib.h>

namespace glint {

bool IsPngSignature(const uint8_t* data, size_t size) {
    return PngCodec::IsPng(data, size);
}

namespace {

bool IsJpegSignature(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

// Swaps rows from both ends towards the middle through one spare row. With height 5, rows 0 and 4
// then 1 and 3 change places, and row 2 stays. The buffer must hold width * height * 4 bytes.
void FlipRows(std::vector<uint8_t>& px, int width, int height) {
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &px[size_t(y) * row];
        uint8_t* b = &px[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

ImageDecodeResult DecodePng(const uint8_t* data, size_t size) {
    ImageDecodeResult r;
    PngLimits limits = PngCodec::DefaultLimits();
    // Photos may be larger than the textures of the game's own assets.
    limits.maxWidth = limits.maxHeight = 16384;
    // Raises the byte limit to at least 64 Mi pixels * 4 = 256 MiB, so that an image within
    // IMAGE_MAX_PIXELS is not refused by a lower default.
    limits.maxDecodedBytes = std::max(limits.maxDecodedBytes, size_t(IMAGE_MAX_PIXELS) * 4);
    PngImage img;
    if (!PngCodec::Decode(data, size, img, &r.error, TextureFormat::RGBA32, &limits)) {
        if (r.error.empty())
            r.error = "corrupt PNG";
        return r;
    }
    // The side limits alone would let through 16384 x 16384, four times the pixel limit. 8192 x
    // 8192 is exactly at the limit and passes. The 64-bit product avoids int overflow.
    if (int64_t(img.width) * img.height > IMAGE_MAX_PIXELS) {
        r.error = "PNG too large: " + std::to_string(img.width) + "x" + std::to_string(img.height);
        return r;
    }
    FlipRows(img.pixels, img.width, img.height);
    r.image.width = img.width;
    r.image.height = img.height;
    r.image.pixels = std::move(img.pixels);
    r.error.clear();
    r.ok = true;
    return r;
}

// mgr must stay the first member: libjpeg only knows the jpeg_error_mgr pointer, and JpegErrorExit
// casts it back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. It saves the message while cinfo is still
// alive, then jumps to the setjmp in DecodeJpegRaw.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
// Drops warnings and trace messages, so damage that libjpeg can recover from neither prints
// anything nor stops the decode.
void JpegSilence(j_common_ptr, int) {}

// Plain C state only between setjmp and longjmp: the pixel buffer is allocated by the caller's
// callback, never destroyed by the jump.
bool DecodeJpegRaw(const uint8_t* data, size_t size, int minSide, std::vector<uint8_t>& pixels, int& w, int& h,
                   std::string& error) {
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = JpegErrorExit;
    jerr.mgr.emit_message = JpegSilence;
    jerr.message[0] = 0;
    // Reached twice: setjmp gives 0 at first, and 1 when JpegErrorExit jumps back. It has to stand
    // before the libjpeg calls that can fail, or the jump would have no target.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = std::string("corrupt JPEG: ") + jerr.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Has to follow jpeg_read_header, which sets the default output colour space. This
    // libjpeg-turbo format writes four bytes per pixel with alpha 255, matching ImageRgba.
    cinfo.out_color_space = JCS_EXT_RGBA;
    if (minSide > 0) {
        // Starts at 1/8 and halves the divisor until both sides are large enough. For 4000x3000
        // and minSide 1000, 8 gives 500x375, 4 gives 1000x750, and 2 gives 2000x1500, which is
        // used. An image already smaller than minSide ends at full size.
        unsigned denom = 8;
        while (denom > 1 &&
               (cinfo.image_width / denom < unsigned(minSide) || cinfo.image_height / denom < unsigned(minSide)))
            denom /= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
    }
    // Works out the scaled size before decompression starts, so the limit is checked before any
    // pixel memory is requested.
    jpeg_calc_output_dimensions(&cinfo);
    // The limit applies to the scaled size: 12000x9000 is refused at full scale, but with minSide
    // 1000 it decodes at 1500x1125. The message still reports the size stored in the file.
    if (int64_t(cinfo.output_width) * cinfo.output_height > IMAGE_MAX_PIXELS || cinfo.output_width == 0 ||
        cinfo.output_height == 0) {
        error = "JPEG too large: " + std::to_string(cinfo.image_width) + "x" + std::to_string(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    w = static_cast<int>(cinfo.output_width);
    h = static_cast<int>(cinfo.output_height);
    try {
        // The allocation is caught here because cinfo is a C struct with no destructor; an
        // exception passing through would leave libjpeg's memory allocated.
        pixels.assign(size_t(w) * h * 4, 0);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&cinfo);
        error = "out of memory for a " + std::to_string(w) + "x" + std::to_string(h) + " JPEG";
        return false;
    }
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and selects
    // the next destination row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

// minSide affects JPEG only; a PNG is decoded at full size. Null data skips both signature tests
// and ends in the last error.
ImageDecodeResult DecodeImage(const uint8_t* data, size_t size, int minSide) {
    ImageDecodeResult r;
    if (data && IsPngSignature(data, size)) {
        try {
            return DecodePng(data, size);
        } catch (const std::bad_alloc&) {
            r.error = "out of memory decoding a PNG";
            return r;
        }
    }
    if (data && IsJpegSignature(data, size)) {
        r.ok = DecodeJpegRaw(data, size, minSide, r.image.pixels, r.image.width, r.image.height, r.error);
        // A failure halfway leaves a size and partly filled pixels, so the image is reset and a
        // failed result carries none.
        if (!r.ok)
            r.image = {};
        return r;
    }
    r.error = "not a PNG or JPEG image";
    return r;
}

std::optional<std::vector<uint8_t>> ReadImageBytes(const std::string& path, std::string& error) {
    // Opened without blocking, and only a regular file is read: a FIFO or a device handed over as a
    // photo must not hang the caller.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Checks the descriptor already opened, so the type tested belongs to the very file that is
    // read. A directory can be opened for reading too, and is turned away here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = path + " is not a file";
        return std::nullopt;
    }
    if (st.st_size <= 0) {
        close(fd);
        error = path + " is empty";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    // Reads until end of file instead of relying on st_size, so a file that changes length
    // meanwhile is taken as found. A read interrupted by a signal is repeated.
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            error = "cannot read " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return bytes;
}

ImageDecodeResult LoadImageFile(const std::string& path, int minSide) {
    std::string error;
    auto bytes = ReadImageBytes(path, error);
    if (!bytes) {
        ImageDecodeResult r;
        r.error = error;
        return r;
    }
    auto r = DecodeImage(bytes->data(), bytes->size(), minSide);
    // Decoder messages do not know the path, so it is added here; messages from ReadImageBytes
    // already contain it.
    if (!r.ok)
        r.error = path + ": " + r.error;
    return r;
}

// Flips a copy, leaving the caller's image as it is. Bytes beyond width * height * 4 are ignored,
// while a shorter buffer is refused before it can be read past its end.
std::vector<uint8_t> EncodePng(const ImageRgba& image) {
    if (image.empty() || image.pixels.size() < size_t(image.width) * image.height * 4) {
        Log::Error("EncodePng: empty or short image");
        return {};
    }
    std::vector<uint8_t> bottomUp(image.pixels.begin(), image.pixels.begin() + size_t(image.width) * image.height * 4);
    FlipRows(bottomUp, image.width, image.height);
    std::string error;
    auto out = PngCodec::Encode(bottomUp.data(), image.width, image.height, TextureFormat::RGBA32, &error);
    if (out.empty())
        Log::ErrorF("EncodePng: {}", error);
    return out;
}

// If encoding fails, nothing is written and an existing file at path stays as it was.
bool SavePng(const std::string& path, const ImageRgba& image) {
    auto bytes = EncodePng(image);
    return !bytes.empty() && WriteFileAtomic(path, bytes.data(), bytes.size());
}

ImageRgba ShrinkToFit(const ImageRgba& src, int maxSize) {
    if (maxSize <= 0 || src.empty() || (src.width <= maxSize && src.height <= maxSize))
        return src;
    // The tighter side decides: 4000x3000 with maxSize 1000 gives min(0.25, 0.333), so 1000x750.
    // The clamp below keeps a very thin image at least one pixel wide or high.
    double scale = std::min(double(maxSize) / src.width, double(maxSize) / src.height);
    ImageRgba dst;
    dst.width = std::clamp(int(src.width * scale + 0.5), 1, maxSize);
    dst.height = std::clamp(int(src.height * scale + 0.5), 1, maxSize);
    dst.pixels.resize(size_t(dst.width) * dst.height * 4);
    // Area average: each output pixel averages the source rectangle it covers.
    for (int y = 0; y < dst.height; ++y) {
        // Neighbouring output rows share their borders, so no source row is skipped or counted
        // twice: 5 rows into 3 gives 0-1, 1-3 and 3-5, ends excluded. The max keeps at least one
        // row, so the divisor n cannot be zero.
        int y0 = int(int64_t(y) * src.height / dst.height);
        int y1 = std::max(y0 + 1, int(int64_t(y + 1) * src.height / dst.height));
        for (int x = 0; x < dst.width; ++x) {
            int x0 = int(int64_t(x) * src.width / dst.width);
            int x1 = std::max(x0 + 1, int(int64_t(x + 1) * src.width / dst.width));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = &src.pixels[(size_t(sy) * src.width + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
            }
            // Adding n / 2 before dividing rounds to nearest: a sum of 7 over 4 pixels gives (7 +
            // 2) / 4 = 2.
            uint64_t n = uint64_t(y1 - y0) * (x1 - x0);
            uint8_t* d = &dst.pixels[(size_t(y) * dst.width + x) * 4];
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return dst;
}

// Each side is scaled on its own, so the aspect ratio is not kept. An empty source or a size of
// zero or less gives an empty image.
ImageRgba ResizeTo(const ImageRgba& src, int w, int h) {
    ImageRgba dst;
    if (src.empty() || w <= 0 || h <= 0)
        return dst;
    dst.width = w;
    dst.height = h;
    dst.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Maps pixel centres, not corners, so the result does not shift. From 2 rows to 4, the
        // positions are -0.25, 0.25, 0.75 and 1.25; the clamp turns the outer two into 0 and 1,
        // inside the source.
        float fy = std::clamp((y + 0.5f) * src.height / h - 0.5f, 0.f, float(src.height - 1));
        int y0 = int(fy), y1 = std::min(y0 + 1, src.height - 1);
        float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            float fx = std::clamp((x + 0.5f) * src.width / w - 0.5f, 0.f, float(src.width - 1));
            int x0 = int(fx), x1 = std::min(x0 + 1, src.width - 1);
            float tx = fx - x0;
            const uint8_t* a = &src.pixels[(size_t(y0) * src.width + x0) * 4];
            const uint8_t* b = &src.pixels[(size_t(y0) * src.width + x1) * 4];
            const uint8_t* c = &src.pixels[(size_t(y1) * src.width + x0) * 4];
            const uint8_t* d = &src.pixels[(size_t(y1) * src.width + x1) * 4];
            uint8_t* o = &dst.pixels[(size_t(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k) {
                // Blends along x in the upper and lower rows, then between them along y. The added
                // 0.5 makes the cast round to nearest.
                float top = a[k] + (b[k] - a[k]) * tx;
                float bottom = c[k] + (d[k] - c[k]) * tx;
                o[k] = static_cast<uint8_t>(top + (bottom - top) * ty + 0.5f);
            }
        }
    }
    return dst;
}

}  // namespace glint
