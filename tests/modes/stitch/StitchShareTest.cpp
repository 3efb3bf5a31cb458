// The share square of a screen above the banner.
#include "modes/stitch/StitchShare.h"

#include <gtest/gtest.h>

#include <vector>

using glintwork::StitchShare::ShareSquare;
using glintwork::StitchShare::Square;

TEST(StitchShareSquare, AsWideAsTheScreenCentredAboveTheBannerAndClampedToTheScreen) {
    struct Case {
        const char* what;
        int w, h, banner;
        Square square;
    };
    const std::vector<Case> cases{
        {"tall phone, 150 px banner", 1080, 2340, 150, {0, 705, 1080}},
        {"no banner", 1080, 1920, 0, {0, 420, 1080}},
        {"square screen with a banner", 1000, 1000, 100, {50, 100, 900}},
        // A landscape window: the square takes the height above the banner, centred across.
        {"landscape", 1920, 1080, 0, {420, 0, 1080}},
        {"landscape with a banner", 1920, 1080, 80, {460, 80, 1000}},
        {"banner over the whole screen", 540, 960, 2000, {270, 960, 0}},
        {"no screen", 0, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Square q = ShareSquare(c.w, c.h, c.banner);
        EXPECT_EQ(q, c.square) << c.what << ": got " << q.x << ", " << q.y << ", " << q.size;
        EXPECT_GE(q.x, 0) << c.what;
        EXPECT_GE(q.y, 0) << c.what;
        EXPECT_LE(q.x + q.size, std::max(c.w, 0)) << c.what;
        EXPECT_LE(q.y + q.size, std::max(c.h, 0)) << c.what;
    }
}
