/*
 * Compares a rendered image with a stored PNG pixel by pixel, or rewrites that PNG when asked to,
 * and describes the first mismatch for the test log.
 */
#include "GlTestContext.h"

#include "engine/core/FileUtil.h"

#include <cstdlib>

namespace glint::test {

::testing::AssertionResult MatchesGolden(const PngImage& img, const std::string& name, int tolerance, int maxOff) {
    const std::string path = std::string(GLINT_TEST_DATA_DIR) + "/golden_" + name + ".png";
    // Only the variable's presence counts, so even "0" turns it on. Such a run succeeds without
    // comparing anything.
    if (std::getenv("GLINT_UPDATE_GOLDENS")) {
        auto png = PngCodec::Encode(img.pixels.data(), img.width, img.height, img.format);
        if (!WriteFileAtomic(path, png.data(), png.size()))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "golden written";
    }
    auto bytes = ReadBinaryFile(path);
    if (!bytes)
        return ::testing::AssertionFailure() << "no golden " << path << " (run with GLINT_UPDATE_GOLDENS=1 to make it)";
    PngImage want;
    std::string err;
    // Decoding into the image's own format gives both buffers the same layout, so one byte index
    // serves both.
    if (!PngCodec::Decode(bytes->data(), bytes->size(), want, &err, img.format))
        return ::testing::AssertionFailure() << err;
    // Must come before the loop, which indexes both buffers with img's dimensions.
    if (want.width != img.width || want.height != img.height)
        return ::testing::AssertionFailure()
               << "size " << img.width << "x" << img.height << ", golden " << want.width << "x" << want.height;
    const int bpp = BytesPerPixel(img.format);
    int off = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            size_t i = (size_t(y) * img.width + x) * bpp;
            // The largest channel difference, so a pixel counts once: differences of 2, 5 and 1
            // give 5, one pixel off at tolerance 3.
            int d = 0;
            for (int c = 0; c < bpp; ++c)
                d = std::max(d, std::abs(int(img.pixels[i + c]) - int(want.pixels[i + c])));
            worst = std::max(worst, d);
            if (d > tolerance) {
                // The counter is tested before it grows, so only the first bad pixel's position is
                // kept.
                if (off++ == 0)
                    firstX = x, firstY = y;
            }
        }
    if (off > maxOff)
        return ::testing::AssertionFailure() << off << " pixels differ by more than " << tolerance << " (worst "
                                             << worst << ", first at " << firstX << "," << firstY << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace glint::test
