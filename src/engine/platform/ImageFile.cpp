#include "engine/platform/ImageFile.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs stdio first.
#include <jpeglib.h>

namespace glint {

bool IsPngSignature(const uint8_t* data, size_t size) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

namespace {

bool IsJpegSignature(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

ImageDecodeResult DecodePng(const uint8_t* data, size_t size) {
    ImageDecodeResult r;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        r.error = std::string("corrupt PNG: ") + img.message;
        return r;
    }
    if (img.width == 0 || img.height == 0 || int64_t(img.width) * img.height > IMAGE_MAX_PIXELS) {
        png_image_free(&img);
        r.error = "PNG too large: " + std::to_string(img.width) + "x" + std::to_string(img.height);
        return r;
    }
    img.format = PNG_FORMAT_RGBA;
    r.image.width = static_cast<int>(img.width);
    r.image.height = static_cast<int>(img.height);
    r.image.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, r.image.pixels.data(), 0, nullptr)) {
        r.error = std::string("corrupt PNG: ") + img.message;
        r.image = {};
        png_image_free(&img);
        return r;
    }
    r.ok = true;
    return r;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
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
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = std::string("corrupt JPEG: ") + jerr.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    if (minSide > 0) {
        unsigned denom = 8;
        while (denom > 1 &&
               (cinfo.image_width / denom < unsigned(minSide) || cinfo.image_height / denom < unsigned(minSide)))
            denom /= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
    }
    jpeg_calc_output_dimensions(&cinfo);
    if (int64_t(cinfo.output_width) * cinfo.output_height > IMAGE_MAX_PIXELS || cinfo.output_width == 0 ||
        cinfo.output_height == 0) {
        error = "JPEG too large: " + std::to_string(cinfo.image_width) + "x" + std::to_string(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    w = static_cast<int>(cinfo.output_width);
    h = static_cast<int>(cinfo.output_height);
    pixels.assign(size_t(w) * h * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

ImageDecodeResult DecodeImage(const uint8_t* data, size_t size, int minSide) {
    if (data && IsPngSignature(data, size))
        return DecodePng(data, size);
    ImageDecodeResult r;
    if (data && IsJpegSignature(data, size)) {
        r.ok = DecodeJpegRaw(data, size, minSide, r.image.pixels, r.image.width, r.image.height, r.error);
        if (!r.ok)
            r.image = {};
        return r;
    }
    r.error = "not a PNG or JPEG image";
    return r;
}

ImageDecodeResult LoadImageFile(const std::string& path, int minSide) {
    auto bytes = ReadBinaryFile(path);
    if (!bytes) {
        ImageDecodeResult r;
        r.error = "cannot read " + path;
        return r;
    }
    auto r = DecodeImage(bytes->data(), bytes->size(), minSide);
    if (!r.ok)
        r.error = path + ": " + r.error;
    return r;
}

std::vector<uint8_t> EncodePng(const ImageRgba& image) {
    std::vector<uint8_t> out;
    if (image.empty() || image.pixels.size() < size_t(image.width) * image.height * 4) {
        Log::Error("EncodePng: empty or short image");
        return out;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        Log::ErrorF("EncodePng: {}", img.message);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        Log::ErrorF("EncodePng: {}", img.message);
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

bool SavePng(const std::string& path, const ImageRgba& image) {
    auto bytes = EncodePng(image);
    return !bytes.empty() && WriteFileAtomic(path, bytes.data(), bytes.size());
}

ImageRgba ShrinkToFit(const ImageRgba& src, int maxSize) {
    if (maxSize <= 0 || src.empty() || (src.width <= maxSize && src.height <= maxSize))
        return src;
    double scale = std::min(double(maxSize) / src.width, double(maxSize) / src.height);
    ImageRgba dst;
    dst.width = std::clamp(int(src.width * scale + 0.5), 1, maxSize);
    dst.height = std::clamp(int(src.height * scale + 0.5), 1, maxSize);
    dst.pixels.resize(size_t(dst.width) * dst.height * 4);
    // Area average: each output pixel averages the source rectangle it covers.
    for (int y = 0; y < dst.height; ++y) {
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
            uint64_t n = uint64_t(y1 - y0) * (x1 - x0);
            uint8_t* d = &dst.pixels[(size_t(y) * dst.width + x) * 4];
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return dst;
}

ImageRgba ResizeTo(const ImageRgba& src, int w, int h) {
    ImageRgba dst;
    if (src.empty() || w <= 0 || h <= 0)
        return dst;
    dst.width = w;
    dst.height = h;
    dst.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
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
                float top = a[k] + (b[k] - a[k]) * tx;
                float bottom = c[k] + (d[k] - c[k]) * tx;
                o[k] = static_cast<uint8_t>(top + (bottom - top) * ty + 0.5f);
            }
        }
    }
    return dst;
}

}  // namespace glint
