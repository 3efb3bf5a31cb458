/*
 * Checks the pixel storage of textures on the CPU side: what each format keeps of a colour, how
 * blocks and outside coordinates are handled, and what happens on bad sizes, reinitialising,
 * destroying and a trip through PNG. Texel (0, 0) is the bottom left and rows count up. Most of
 * this needs no GL context, and one test closes the context on purpose to see an upload wait.
 */
#include "GlTestContext.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace glint;

TEST(Texture2D, Alpha8KeepsOnlyTheAlpha) {
    Texture2D tex(3, 2, TextureFormat::Alpha8, false);
    tex.SetPixel(1, 1, Color(0.2f, 0.4f, 0.6f, 0.5f));
    // The colour is lost and reads back as white; alpha 0.5 is stored as 128.
    EXPECT_EQ(tex.GetPixel32(1, 1), Color32(255, 255, 255, 128));
    EXPECT_EQ(tex.GetPixel(0, 0), Color(1, 1, 1, 0));
    tex.SetPixel32(2, 0, {0, 0, 0, 7});
    // One byte per texel with rows stored from the bottom, so texel (2, 0) is byte 2. The 6 bytes
    // below are 3 * 2 with no padding.
    EXPECT_EQ(tex.GetRawTextureData()[2], 7);
    EXPECT_EQ(tex.GetRawTextureData().size(), 6u);
}

TEST(Texture2D, PixelsAndBlocksByFormat) {
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::Alpha8}) {
        Texture2D tex(4, 3, f, false);
        std::vector<Color32> block = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}, {130, 140, 150, 160}};
        // Covers columns 1 and 2 and rows 1 and 2, so it touches the top edge of the 4 x 3 texture
        // without crossing it.
        ASSERT_TRUE(tex.SetPixels32(1, 1, 2, 2, block));
        auto back = tex.GetPixels32(1, 1, 2, 2);
        ASSERT_EQ(back.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            Color32 want = block[i];
            // RGB24 has no room for alpha, so it reads back as opaque.
            if (f == TextureFormat::RGB24)
                want.a = 255;
            if (f == TextureFormat::Alpha8)
                want = {255, 255, 255, block[i].a};
            EXPECT_EQ(back[i], want) << TextureFormatName(f) << " " << i;
        }
        // Block rows go bottom-up: the block's second row is texture row 2.
        EXPECT_EQ(tex.GetPixel32(1, 2), back[2]);
        EXPECT_EQ(tex.GetPixels32().size(), 12u);
    }
}

TEST(Texture2D, FloatColoursRoundToNearestByte) {
    Texture2D tex(1, 1);
    tex.SetPixels(std::vector<Color>{Color(0.5f, 1.5f, -1.f, 0.002f)});
    // 0.5 * 255 = 127.5 rounds up to 128, values outside 0 to 1 are clamped, and 0.002 * 255 =
    // 0.51 becomes 1.
    EXPECT_EQ(tex.GetPixel32(0, 0), Color32(128, 255, 0, 1));
    EXPECT_NEAR(tex.GetPixels()[0].r, 128 / 255.f, 1e-6);
}

TEST(Texture2D, Rgb565KeepsFiveSixFiveBits) {
    Texture2D tex(2, 1, TextureFormat::RGB565, false);
    tex.SetPixel32(0, 0, {255, 255, 255, 0});
    tex.SetPixel32(1, 0, {255, 128, 0, 255});
    // The largest 5 and 6 bit values must widen to a full 255. Alpha is not stored, so the 0
    // written above reads as 255.
    EXPECT_EQ(tex.GetPixel32(0, 0), Color32(255, 255, 255, 255));
    Color32 c = tex.GetPixel32(1, 0);
    EXPECT_EQ(c.r, 255);
    // 128 is near step 32 of 63 in six bits, which widens to about 130.
    EXPECT_NEAR(c.g, 128, 2);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(tex.GetRawTextureData().size(), 4u);
}

TEST(Texture2D, WrapModeDecidesOutsideReads) {
    Texture2D tex(2, 2, TextureFormat::RGBA32, false);
    tex.SetPixel32(0, 0, {1, 0, 0, 255});
    tex.SetPixel32(1, 1, {2, 0, 0, 255});
    tex.SetWrapMode(TextureWrapMode::Repeat);
    EXPECT_EQ(tex.GetPixel32(2, 2).r, 1);
    // Negative coordinates wrap too: -1 is the last column and row, texel (1, 1).
    EXPECT_EQ(tex.GetPixel32(-1, -1).r, 2);
    tex.SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(tex.GetPixel32(5, 9).r, 2);
    EXPECT_EQ(tex.GetPixel32(-3, -3).r, 1);
    // Writes outside are dropped.
    tex.SetPixel32(2, 0, {9, 9, 9, 9});
    // A write clamped like a read would have landed on this texel.
    EXPECT_EQ(tex.GetPixel32(1, 0), Color32(0, 0, 0, 0));
}

TEST(Texture2D, WrongBlocksAndSizesAreRefused) {
    LogCapture log;
    Texture2D tex(4, 4);
    std::vector<Color32> three(3);
    // A 2 x 2 block needs four colours.
    EXPECT_FALSE(tex.SetPixels32(0, 0, 2, 2, three));
    // The colour count is right, but the block would reach column and row 4 of a 4 x 4 texture.
    EXPECT_FALSE(tex.SetPixels32(3, 3, 2, 2, std::vector<Color32>(4)));
    // Block reads do not wrap or clamp as single reads do.
    EXPECT_TRUE(tex.GetPixels32(-1, 0, 2, 2).empty());
    EXPECT_FALSE(tex.LoadRawTextureData(std::vector<uint8_t>(5)));
    EXPECT_FALSE(tex.Reinitialize(0, 10));
    // A refused size leaves the texture as it was.
    EXPECT_EQ(tex.width(), 4);
    EXPECT_TRUE(log.Contains("Texture2D", LogLevel::Error));

    // A constructor cannot return false, so a bad size gives an empty texture whose later calls
    // must still work.
    Texture2D bad(-2, 100000);
    EXPECT_EQ(bad.width(), 0);
    EXPECT_EQ(bad.GetPixel32(0, 0), Color32(0, 0, 0, 0));
    EXPECT_TRUE(bad.EncodeToPNG().empty());
}

TEST(Texture2D, ReinitializeAndDestroy) {
    // An earlier test in the same process may have left a context open.
    test::CloseGlContext();  // the no-context path
    Texture2D tex(2, 2, TextureFormat::RGBA32, true);
    // Two levels: 2 x 2 and 1 x 1.
    EXPECT_EQ(tex.mipmapCount(), 2);
    tex.Fill({5, 5, 5, 5});
    ASSERT_TRUE(tex.Reinitialize(8, 3, TextureFormat::Alpha8, false));
    EXPECT_EQ(tex.width(), 8);
    EXPECT_EQ(tex.format(), TextureFormat::Alpha8);
    EXPECT_EQ(tex.mipmapCount(), 1);
    // The old fill of 5 is gone; the new storage starts at zero.
    EXPECT_EQ(tex.GetPixel32(7, 2).a, 0);
    tex.Apply();  // no context: kept for later
    EXPECT_TRUE(tex.uploadPending());
    EXPECT_EQ(tex.NativeHandle(), 0u);
    tex.Destroy();
    EXPECT_TRUE(tex.destroyed());
    EXPECT_EQ(tex.width(), 0);
    EXPECT_TRUE(tex.GetPixels32().empty());
}

TEST(Texture2D, PngRoundTripKeepsFormatAndOrientation) {
    Texture2D tex(3, 2, TextureFormat::RGB24, false);
    tex.SetPixel32(0, 0, {255, 0, 0, 255});  // bottom left
    tex.SetPixel32(2, 1, {0, 0, 255, 255});  // top right
    auto png = tex.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D back(1, 1, TextureFormat::RGB24, false);
    ASSERT_TRUE(back.LoadImage(png.data(), png.size()));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(back.format(), TextureFormat::RGB24);
    // The two marked corners lie diagonally opposite, so a flip on either axis would show here.
    EXPECT_EQ(back.GetPixels32(), tex.GetPixels32());
}
