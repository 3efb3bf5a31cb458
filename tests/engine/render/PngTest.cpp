/*
 * Checks the PNG codec and the texture loading built on it, using fixture files and images made in
 * memory. Decoded pixels are tightly packed with the bottom row first, while a PNG stores its top
 * row first, so the tests keep converting between image rows and file rows. Without a requested
 * format the decoder picks one from the file; with one it converts. Failures must return false
 * with a message and leave no pixels behind.
 */
#include "engine/core/FileUtil.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace glint;

namespace {
// A missing file is reported but does not stop the test; the caller gets an empty vector and its
// own checks fail next.
std::vector<uint8_t> Fixture(const std::string& name) {
    auto bytes = ReadBinaryFile(std::string(GLINT_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or(std::vector<uint8_t>{});
}

PngImage DecodeOk(const std::string& name, std::optional<TextureFormat> fmt = std::nullopt) {
    auto bytes = Fixture(name);
    PngImage img;
    std::string err;
    EXPECT_TRUE(PngCodec::Decode(bytes.data(), bytes.size(), img, &err, fmt)) << name << ": " << err;
    return img;
}

// The fixtures' pattern (make_fixtures.py), by column and file row (top row first).
Color32 Pattern(int x, int fileRow) {
    return {uint8_t(x * 60 % 256), uint8_t(fileRow * 70 % 256), uint8_t((200 - x * 30) % 256),
            uint8_t((255 - fileRow * 50) % 256)};
}

const uint8_t* PixelAt(const PngImage& img, int x, int y) {
    // Row y starts at y * width pixels with no padding. The cast to size_t comes first so that the
    // product is not computed in int.
    return &img.pixels[(size_t(y) * img.width + x) * BytesPerPixel(img.format)];
}
}  // namespace

TEST(Png, DecodesRgbaWithTheBottomRowFirst) {
    PngImage img = DecodeOk("pattern_rgba.png");
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 3);
    EXPECT_EQ(img.format, TextureFormat::RGBA32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            Color32 want = Pattern(x, 2 - y);  // image row 0 is the file's last row
            const uint8_t* p = PixelAt(img, x, y);
            EXPECT_EQ(Color32(p[0], p[1], p[2], p[3]), want) << x << "," << y;
        }
}

TEST(Png, EveryKindDecodesToTheSamePixels) {
    struct Case {
        const char* file;
        const char* reference;
        TextureFormat format;
    };
    // 16-bit values are v * 257, so they scale back exactly; grey files hold the red channel.
    const Case cases[] = {
        {"pattern_rgb16.png", "pattern_rgba.png", TextureFormat::RGB24},
        {"pattern9_interlaced.png", "pattern9_rgba.png", TextureFormat::RGBA32},
        {"palette_pngquant.png", "few_colors_rgba.png", TextureFormat::RGBA32},
    };
    for (const auto& c : cases) {
        PngImage got = DecodeOk(c.file, c.format);
        PngImage want = DecodeOk(c.reference, c.format);
        // The loop below indexes want with got's size, so the sizes have to match before it runs.
        ASSERT_EQ(got.width, want.width) << c.file;
        ASSERT_EQ(got.height, want.height) << c.file;
        // The colour of a fully transparent pixel is free (pngquant changes it).
        const int bpp = BytesPerPixel(c.format);
        // Clears the colour where the reference is fully transparent, which relies on the
        // reference holding 0 there. Alpha is left alone and still compared.
        for (size_t i = 0; i < got.pixels.size(); i += bpp)
            if (bpp == 4 && want.pixels[i + 3] == 0)
                got.pixels[i] = got.pixels[i + 1] = got.pixels[i + 2] = 0;
        EXPECT_EQ(got.pixels, want.pixels) << c.file;
    }

    PngImage grey = DecodeOk("pattern_grey.png");
    EXPECT_EQ(grey.format, TextureFormat::RGB24);
    PngImage greyAlpha = DecodeOk("pattern_grey_alpha.png");
    EXPECT_EQ(greyAlpha.format, TextureFormat::RGBA32);
    for (int x = 0; x < 4; ++x) {
        Color32 want = Pattern(x, 0);
        // In an image of three rows, y = 2 is the top one and matches file row 0 of the pattern.
        const uint8_t* g = PixelAt(grey, x, 2);
        EXPECT_EQ(Color32(g[0], g[1], g[2], 255), Color32(want.r, want.r, want.r, 255));
        const uint8_t* ga = PixelAt(greyAlpha, x, 2);
        EXPECT_EQ(Color32(ga[0], ga[1], ga[2], ga[3]), Color32(want.r, want.r, want.r, want.a));
    }
}

TEST(Png, RoundTripsEveryFormat) {
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::Alpha8}) {
        // Width 7 gives rows of 28, 21 and 7 bytes. The last two are not multiples of 4, so any
        // row padding would shift the pixels and show up.
        const int w = 7, h = 5;
        std::vector<uint8_t> px(size_t(w) * h * BytesPerPixel(f));
        // 37 is odd, so the values do not repeat within 256 bytes. The largest buffer here has 7 *
        // 5 * 4 = 140, so a swapped row or channel cannot go unnoticed.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(i * 37 + 11);
        std::string err;
        auto png = PngCodec::Encode(px.data(), w, h, f, &err);
        ASSERT_FALSE(png.empty()) << err;
        PngImage back;
        ASSERT_TRUE(PngCodec::Decode(png.data(), png.size(), back, &err, f)) << err;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.pixels, px) << TextureFormatName(f);
    }
}

TEST(Png, Alpha8IsWrittenAsGreyWithTheTopRowFirst) {
    // Row 0 (bottom) holds 10, row 1 holds 20; every byte value survives.
    std::vector<uint8_t> px(256 * 2);
    // The bottom row climbs from 0 to 255 and the top row falls from 255 to 0, so the rows differ
    // at every x and a flipped image fails.
    for (int i = 0; i < 256; ++i)
        px[i] = uint8_t(i), px[256 + i] = uint8_t(255 - i);
    auto png = PngCodec::Encode(px.data(), 256, 2, TextureFormat::Alpha8);
    PngInfo info;
    ASSERT_TRUE(PngCodec::ReadInfo(png.data(), png.size(), info));
    EXPECT_EQ(info.colorType, 0);  // grey
    EXPECT_EQ(info.bitDepth, 8);
    // The grey values of the file come back in the alpha channel when Alpha8 is asked for.
    auto tex = Texture2D::FromPng(png.data(), png.size(), nullptr, TextureFormat::Alpha8);
    ASSERT_TRUE(tex);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(tex->GetPixel32(i, 0).a, i);
        EXPECT_EQ(tex->GetPixel32(i, 1).a, 255 - i);
    }
    // Decoded as RGB, the file's first row is the image's top row (y = 1).
    PngImage rgb;
    ASSERT_TRUE(PngCodec::Decode(png.data(), png.size(), rgb, nullptr, TextureFormat::RGB24));
    // At x = 0 the top row holds 255 and the bottom row 0.
    EXPECT_EQ(PixelAt(rgb, 0, 1)[0], 255);
    EXPECT_EQ(PixelAt(rgb, 0, 0)[0], 0);
}

TEST(Png, BadFilesFailWithAMessage) {
    struct Case {
        const char* file;
        const char* messagePart;
    };
    const Case cases[] = {
        {"empty.png", "empty"},      {"bad_signature.png", "signature"},
        {"bad_ihdr_crc.png", "CRC"}, {"truncated_idat.png", "truncated"},
        {"zero_width.png", "IHDR"},  {"huge_declared.png", "limit"},
        {"zlib_bomb.png", "limit"},
    };
    for (const auto& c : cases) {
        auto bytes = Fixture(c.file);
        PngImage img;
        std::string err;
        // A steady clock does not jump when the system time is changed, so the time limit below
        // cannot fail for that reason.
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(PngCodec::Decode(bytes.data(), bytes.size(), img, &err)) << c.file;
        EXPECT_NE(err.find(c.messagePart), std::string::npos) << c.file << ": " << err;
        EXPECT_TRUE(img.pixels.empty()) << c.file;
        // A bomb is refused from its header, not after inflating it.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1)) << c.file;

        // A texture that fails to load keeps what it had.
        Texture2D tex(2, 2);
        tex.SetPixel32(1, 1, {1, 2, 3, 4});
        EXPECT_FALSE(tex.LoadImage(bytes.data(), bytes.size(), &err)) << c.file;
        EXPECT_EQ(tex.width(), 2);
        EXPECT_EQ(tex.GetPixel32(1, 1), Color32(1, 2, 3, 4));
    }
}

TEST(Png, LimitsAreSettable) {
    auto bytes = Fixture("pattern9_rgba.png");
    PngImage img;
    std::string err;
    PngLimits narrow;
    narrow.maxWidth = 8;
    // The image is 9 pixels wide, one more than allowed.
    EXPECT_FALSE(PngCodec::Decode(bytes.data(), bytes.size(), img, &err, std::nullopt, &narrow));
    PngLimits small;
    // The image needs 9 * 9 * 4 = 324 bytes. A limit of 323 refuses it and 324 accepts it, so the
    // limit is inclusive.
    small.maxDecodedBytes = 9 * 9 * 4 - 1;
    EXPECT_FALSE(PngCodec::Decode(bytes.data(), bytes.size(), img, &err, std::nullopt, &small));
    small.maxDecodedBytes = 9 * 9 * 4;
    EXPECT_TRUE(PngCodec::Decode(bytes.data(), bytes.size(), img, &err, std::nullopt, &small)) << err;
}

TEST(Png, EveryTruncationFailsCleanly) {
    auto bytes = Fixture("pattern9_interlaced.png");
    // Steps of 7 make the cuts fall at different places within the chunks, starting with no bytes
    // at all. Cuts inside IEND are left out because all pixel data is there by then.
    for (size_t n = 0; n < bytes.size() - 12; n += 7) {  // the last 12 bytes are the IEND chunk
        PngImage img;
        EXPECT_FALSE(PngCodec::Decode(bytes.data(), n, img)) << n;
    }
}
