/*
 * Runs the quantizer on real PNG files and judges it by reading the output path back. The first
 * test checks that the result keeps its size and has no more distinct colours than asked; the
 * second checks that a failing run reports an error and leaves nothing at the output path. Both
 * work in a temporary folder of their own, so they share no files.
 */
#include "engine/platform/ColorQuantizer.h"

#include "PlatformTestUtil.h"
#include "engine/core/FileUtil.h"

#include <filesystem>
#include <set>

using namespace glint;

namespace {
// Packs the four bytes of a pixel into one key and lets the set drop repeats, so pixels that
// differ only in alpha count as two colours.
size_t CountColors(const ImageRgba& img) {
    std::set<uint32_t> colors;
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4)
        colors.insert(uint32_t(img.pixels[i]) << 24 | uint32_t(img.pixels[i + 1]) << 16 |
                      uint32_t(img.pixels[i + 2]) << 8 | img.pixels[i + 3]);
    return colors.size();
}
}  // namespace

TEST(ColorQuantizer, ReducesToAtMostTheAskedColoursEvenWithAwkwardPaths) {
    test::TempDir dir;
    // A name with a space, a quote and a leading '-' would break a shell command line.
    std::filesystem::create_directories(dir / "my photos");
    std::string src = dir / "my photos/-it's.png";
    std::string dst = dir / "my photos/out \"1\".png";
    ASSERT_TRUE(SavePng(src, test::Gradient(64, 48)));
    // Without more than 256 colours in the source, the upper bounds below could hold with no
    // reduction done.
    ASSERT_GT(CountColors(LoadImageFile(src).image), 256u);

    for (int colors : {2, 16, 32}) {
        SCOPED_TRACE(colors);
        ColorQuantizer q;
        QuantizeResult r = q.Quantize(src, dst, colors);
        ASSERT_TRUE(r.ok) << r.error;
        auto out = LoadImageFile(dst);
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.image.width, 64);
        EXPECT_EQ(out.image.height, 48);
        EXPECT_LE(CountColors(out.image), size_t(colors));
        // Rules out a blank picture, which would meet the upper bound with one colour.
        EXPECT_GE(CountColors(out.image), 2u);
    }
}

TEST(ColorQuantizer, FailuresAreReportedAndLeaveNoStaleOutput) {
    test::TempDir dir;
    std::string good = dir / "good.png", bad = dir / "bad.png", dst = dir / "out.png";
    ASSERT_TRUE(SavePng(good, test::Gradient(16, 16)));
    WriteFileAtomic(bad, "this is not a png");

    struct Case {
        const char* name;
        std::string program, src;
        int colors;
    };
    const Case cases[] = {
        {"missing program", "/nonexistent/pngquant", good, 16},
        {"program not on PATH", "glint-no-such-quantizer", good, 16},
        {"corrupt input", "pngquant", bad, 16},
        {"missing input", "pngquant", dir / "none.png", 16},
        {"too few colours", "pngquant", good, 1},
        {"too many colours", "pngquant", good, 257},
        {"program that produces nothing", "true", good, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a file at the output path before the run, so its absence afterwards shows that the
        // failing call removed it.
        WriteFileAtomic(dst, "output of an earlier run");
        ColorQuantizer::Options o;
        o.program = c.program;
        QuantizeResult r = ColorQuantizer(o).Quantize(c.src, dst, c.colors);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(FileExists(dst));
    }
}
