/*
 * Converts pixel buffers between four texture formats and moves images between memory and PNG
 * through libpng. Decoding checks the signature, expands each file kind to an 8-bit RGBA working
 * image, then hands that over or converts it to the requested format. Encoding widens RGB565 to
 * RGB24 and appends the compressed file to a vector. Both point libpng's row table at the buffer
 * in reverse, so no separate flip pass is needed. libpng errors leave by longjmp, so buffers live
 * in job structs owned by the caller, and the text waits in an ErrorState until the jump lands.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace glint {

const char* TextureFormatName(TextureFormat f) {
    switch (f) {
        case TextureFormat::Alpha8:
            return "Alpha8";
        case TextureFormat::RGB24:
            return "RGB24";
        case TextureFormat::RGBA32:
            return "RGBA32";
        case TextureFormat::RGB565:
            return "RGB565";
    }
    // Reached when the value matches no case, for instance an integer cast to the enum.
    return "?";
}

// Unpacks each source pixel to 8-bit r, g, b, a and packs that into the target format. The buffers
// must not overlap, and dst needs room for count pixels of df.
void ConvertPixels(const uint8_t* src, TextureFormat sf, uint8_t* dst, TextureFormat df, size_t count) {
    const int sb = BytesPerPixel(sf), db = BytesPerPixel(df);
    if (sf == df) {
        std::memcpy(dst, src, count * sb);
        return;
    }
    for (size_t i = 0; i < count; ++i, src += sb, dst += db) {
        // Channels the source lacks stay at 255: an Alpha8 pixel of 40 becomes white with alpha 40
        // in RGBA32, and an RGB24 pixel becomes opaque.
        uint8_t r = 255, g = 255, b = 255, a = 255;
        switch (sf) {
            case TextureFormat::Alpha8:
                a = src[0];
                break;
            case TextureFormat::RGB24:
                r = src[0], g = src[1], b = src[2];
                break;
            case TextureFormat::RGBA32:
                r = src[0], g = src[1], b = src[2], a = src[3];
                break;
            case TextureFormat::RGB565: {
                uint16_t v;
                // Copied bytewise because src need not be aligned for a 16-bit read; the write
                // below does the same.
                std::memcpy(&v, src, 2);
                UnpackRgb565(v, r, g, b);
                break;
            }
        }
        switch (df) {
            case TextureFormat::Alpha8:
                // Takes alpha and drops colour, so RGB24 or RGB565 input gives 255 for every
                // pixel. Decode handles files without alpha itself for this reason.
                dst[0] = a;
                break;
            case TextureFormat::RGB24:
                dst[0] = r, dst[1] = g, dst[2] = b;
                break;
            case TextureFormat::RGBA32:
                dst[0] = r, dst[1] = g, dst[2] = b, dst[3] = a;
                break;
            case TextureFormat::RGB565: {
                uint16_t v = PackRgb565(r, g, b);
                std::memcpy(dst, &v, 2);
                break;
            }
        }
    }
}

namespace {

// libpng reports errors through longjmp; the message is kept here for the caller.
// libpng explains an invalid header in warnings before its error: both go in the message.
struct ErrorState {
    char message[256] = {};
    char warning[160] = {};
};

// libpng requires that its error handler does not return. The jump lands at the setjmp armed by
// ReadInfo or Guarded, and the message survives in the ErrorState, which belongs to the caller's
// frame.
void OnPngError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (st) {
        if (st->warning[0])
            std::snprintf(st->message, sizeof st->message, "%s (%s)", msg ? msg : "unknown error", st->warning);
        else
            std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "unknown error");
    }
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp png, png_const_charp msg) {
    auto* st = static_cast<ErrorState*>(png_get_error_ptr(png));
    // Keeps the first warning and ignores later ones, so the earliest cause is what OnPngError
    // appends.
    if (st && msg && !st->warning[0])
        std::snprintf(st->warning, sizeof st->warning, "%s", msg);
}

struct ReadSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Supplies libpng's read requests from the buffer. Since pos stays at or below size, the
// subtraction cannot wrap, whereas testing pos + len could overflow. With size 100 and pos 90, a
// request for 11 bytes raises an error and one for 10 succeeds.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t len) {
    auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (len > src->size - src->pos)
        png_error(png, "truncated data");
    std::memcpy(out, src->data + src->pos, len);
    src->pos += len;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
// Output goes straight to a vector, so there is nothing to flush.
void FlushNothing(png_structp) {}

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

}  // namespace

// Returns a reference to one shared object, so a change through it affects later Decode calls that
// pass no limits.
PngLimits& PngCodec::DefaultLimits() {
    static PngLimits limits;
    return limits;
}

bool PngCodec::IsPng(const uint8_t* data, size_t size) {
    // The size test comes first because png_sig_cmp reads eight bytes.
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

// Parses the chunks ahead of the pixel data without decoding pixels, which is enough to find a
// tRNS chunk. A failure leaves out unchanged, as its fields are filled after png_read_info has
// succeeded.
bool PngCodec::ReadInfo(const uint8_t* data, size_t size, PngInfo& out, std::string* error) {
    if (!IsPng(data, size)) {
        SetError(error, size == 0 ? "PNG: empty data" : "PNG: not a PNG file (bad signature)");
        return false;
    }
    ErrorState st;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
    if (!png) {
        SetError(error, "PNG: out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Starts at byte 0 because libpng has not been told that the signature was already consumed.
    // It is set up before setjmp, as is info, so both are still valid when an error jumps back.
    ReadSource src{data, size, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        SetError(error, std::string("PNG: ") + st.message);
        return false;
    }
    png_set_read_fn(png, &src, ReadFromMemory);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.bitDepth = png_get_bit_depth(png, info);
    out.colorType = png_get_color_type(png, info);
    out.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    out.hasAlpha = (out.colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

namespace {

// Runs body under libpng's error jump. The body keeps every object with a destructor in its
// job (owned by the caller), so a jump out of it skips nothing that needs cleaning up.
bool Guarded(png_structp png, void (*body)(png_structp, void*), void* job) {
    // setjmp returns 0 when first called and nonzero after an error jump. The body runs inside
    // this call because a longjmp into a function that has already returned is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    body(png, job);
    return true;
}

// Carries inputs, working buffers and results across Guarded. Being owned by Decode, the vectors
// are freed normally even when DecodeBody is left by a jump.
struct DecodeJob {
    ReadSource src;
    const PngLimits* limits;
    std::optional<TextureFormat> format;
    png_infop info;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    // Holds a message with the actual sizes; when it is not empty, Decode prefers it to the short
    // text given to png_error.
    char limitMessage[160];
    uint32_t w, h;
    bool hasAlpha, isGrey;
    TextureFormat fmt;
};

void DecodeBody(png_structp png, void* p) {
    auto* job = static_cast<DecodeJob*>(p);
    png_infop info = job->info;
    png_set_read_fn(png, &job->src, ReadFromMemory);
    // Limits must be set before png_read_info, so that oversized dimensions or chunks are refused
    // while the header is parsed, ahead of the pixel allocation.
    png_set_user_limits(png, static_cast<png_uint_32>(job->limits->maxWidth),
                        static_cast<png_uint_32>(job->limits->maxHeight));
    png_set_chunk_malloc_max(png, job->limits->maxChunkBytes);
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Both flags are taken now because png_read_update_info rewrites info to describe the
    // converted rows, where a grey file would look like RGB. Palette types carry the colour bit,
    // so they do not count as grey.
    job->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    job->isGrey = !(colorType & PNG_COLOR_MASK_COLOR);
    if (w == 0 || h == 0)
        png_error(png, "zero image size");
    job->fmt = job->format ? *job->format : (job->hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    // The cap counts the 8-bit RGBA working image that every file is decoded through.
    const uint64_t needed = uint64_t(w) * h * 4;
    // Computed in 64 bits and checked before allocating. At the default cap, 4096 x 4096 needs
    // exactly 64 MiB and passes, while 8192 x 8192 meets the side limits but needs 256 MiB and
    // fails.
    if (needed > job->limits->maxDecodedBytes) {
        std::snprintf(job->limitMessage, sizeof job->limitMessage,
                      "image of %ux%u needs %llu bytes, more than the limit of %zu", w, h,
                      static_cast<unsigned long long>(needed), job->limits->maxDecodedBytes);
        png_error(png, "decoded size limit");
    }

    png_set_expand(png);  // palette -> RGB, grey < 8 bits -> 8 bits, tRNS -> alpha
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (job->isGrey)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte, so that files without transparency also come out as four bytes
    // per pixel.
    if (!job->hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image run all passes of an interlaced file. Like the other transforms, it has
    // to be requested before png_read_update_info.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are w * 4 bytes apart, so a longer row would overwrite its neighbour
    // or run past the buffer.
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        png_error(png, "unexpected row layout");

    job->rgba.resize(size_t(w) * h * 4);
    job->rows.resize(h);
    // With h = 3, file row 0 is written to buffer row 2 and file row 2 to buffer row 0.
    for (png_uint_32 y = 0; y < h; ++y)
        job->rows[y] = job->rgba.data() + size_t(h - 1 - y) * w * 4;  // flip
    png_read_image(png, job->rows.data());
    // Reads on to the end of the file, so data cut off after the last pixel row still fails the
    // decode.
    png_read_end(png, nullptr);
    job->w = w;
    job->h = h;
}

// Encode owns this and the pixels that src and rows point into; all must outlive the Guarded call.
struct EncodeJob {
    std::vector<uint8_t>* out;
    const uint8_t* src;
    int width, height, colorType, level;
    size_t stride;
    png_infop info;
    std::vector<png_bytep> rows;
};

void EncodeBody(png_structp png, void* p) {
    auto* job = static_cast<EncodeJob*>(p);
    png_set_write_fn(png, job->out, WriteToVector, FlushNothing);
    png_set_compression_level(png, job->level);
    png_set_IHDR(png, job->info, static_cast<png_uint_32>(job->width), static_cast<png_uint_32>(job->height), 8,
                 job->colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job->info);
    png_write_image(png, job->rows.data());
    png_write_end(png, nullptr);
}

}  // namespace

// Runs DecodeBody under Guarded, then turns the RGBA working image into the chosen format. The out
// image is written after decoding has succeeded, so a libpng error leaves it as it was.
bool PngCodec::Decode(const uint8_t* data, size_t size, PngImage& out, std::string* error,
                      std::optional<TextureFormat> format, const PngLimits* limits) {
    if (!IsPng(data, size)) {
        SetError(error, size == 0 ? "PNG: empty data" : "PNG: not a PNG file (bad signature)");
        return false;
    }
    ErrorState st;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
    if (!png) {
        SetError(error, "PNG: out of memory");
        return false;
    }
    DecodeJob job{};
    job.src = {data, size, 0};
    job.limits = limits ? limits : &DefaultLimits();
    job.format = format;
    job.info = png_create_info_struct(png);
    if (!job.info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetError(error, "PNG: out of memory");
        return false;
    }
    const bool ok = Guarded(png, DecodeBody, &job);
    // Runs on success and failure alike, since the jump returns through Guarded to this point.
    png_destroy_read_struct(&png, &job.info, nullptr);
    if (!ok) {
        SetError(error, std::string("PNG: ") + (job.limitMessage[0] ? job.limitMessage : st.message));
        return false;
    }

    const size_t pixels = size_t(job.w) * job.h;
    out.width = static_cast<int>(job.w);
    out.height = static_cast<int>(job.h);
    out.format = job.fmt;
    if (job.fmt == TextureFormat::RGBA32) {
        // The working image already has the right layout, so it is moved instead of copied.
        out.pixels = std::move(job.rgba);
        return true;
    }
    out.pixels.assign(pixels * BytesPerPixel(job.fmt), 0);
    // ConvertPixels would copy the filler alpha here and give 255 everywhere, so the level comes
    // from colour. The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245
    // + 500) / 1000 = 76.
    if (job.fmt == TextureFormat::Alpha8 && !job.hasAlpha) {
        // A grey file keeps its level; a colour file without alpha gives its luminance.
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* q = &job.rgba[i * 4];
            out.pixels[i] =
                job.isGrey ? q[0] : static_cast<uint8_t>((q[0] * 299 + q[1] * 587 + q[2] * 114 + 500) / 1000);
        }
        return true;
    }
    ConvertPixels(job.rgba.data(), TextureFormat::RGBA32, out.pixels.data(), job.fmt, pixels);
    return true;
}

std::vector<uint8_t> PngCodec::Encode(const uint8_t* pixels, int width, int height, TextureFormat format,
                                      std::string* error, int compressionLevel) {
    std::vector<uint8_t> out;
    if (!pixels || width <= 0 || height <= 0) {
        SetError(error, "PNG: nothing to encode (empty image)");
        return out;
    }
    // RGB565 has no PNG form: widen to RGB24 first.
    std::vector<uint8_t> widened;
    // Points at the caller's pixels or at widened, which is declared outside the branch so that it
    // lives until writing ends.
    const uint8_t* src = pixels;
    TextureFormat fmt = format;
    if (format == TextureFormat::RGB565) {
        widened.resize(size_t(width) * height * 3);
        ConvertPixels(pixels, format, widened.data(), TextureFormat::RGB24, size_t(width) * height);
        src = widened.data();
        fmt = TextureFormat::RGB24;
    }
    EncodeJob job{};
    job.out = &out;
    job.src = src;
    job.width = width;
    job.height = height;
    job.level = compressionLevel;
    job.colorType = fmt == TextureFormat::Alpha8  ? PNG_COLOR_TYPE_GRAY
                    : fmt == TextureFormat::RGB24 ? PNG_COLOR_TYPE_RGB
                                                  : PNG_COLOR_TYPE_RGBA;
    job.stride = size_t(width) * BytesPerPixel(fmt);
    job.rows.resize(height);
    // The PNG's top row comes from the last buffer row. The cast satisfies libpng's row type; the
    // pixels are only read.
    for (int y = 0; y < height; ++y)
        job.rows[y] = const_cast<png_bytep>(src + size_t(height - 1 - y) * job.stride);

    ErrorState st;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
    if (!png) {
        SetError(error, "PNG: out of memory");
        return {};
    }
    job.info = png_create_info_struct(png);
    // A failed info allocation skips the body, and the error text below tells that case from a
    // libpng error.
    const bool ok = job.info && Guarded(png, EncodeBody, &job);
    png_destroy_write_struct(&png, job.info ? &job.info : nullptr);
    if (!ok) {
        SetError(error, std::string("PNG: ") + (job.info ? st.message : "out of memory"));
        // Returns a fresh empty vector, because out may already hold part of a file.
        return {};
    }
    return out;
}

}  // namespace glint
