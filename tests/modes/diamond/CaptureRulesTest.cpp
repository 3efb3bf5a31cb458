// The share capture's geometry: the board's corner points, the captured square on the screen,
// its size for an image and a video, and the watermark's place in the frame.
#include "modes/diamond/CaptureRules.h"

#include <gtest/gtest.h>

namespace glintwork {
namespace {

using glint::Vector2;
using glint::Vector3;

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(CaptureRules, CornerPointsLieJustPastTheLastCellAndNearTheCentre) {
    struct Case {
        int w, h;
        float scale;
        Vector3 p1, p2;
    };
    const float a = (10.f / 11.f) / 2.f;
    for (const Case& c : {
             // a = 1: P1 = (-4.5 + 9 + 0.5, -9 + 19 + 0.5), P2 = (-4.5 + 5 + 0.5, -9 + 10 + 0.5).
             Case{10, 20, 1.f, {5.f, 0.01f, 10.5f}, {1.f, 0.01f, 1.5f}},
             // An odd side: floor(11 / 2) = 5.
             Case{11, 11, 2.f, {a * 5.55f, 0.01f, a * 5.55f}, {a * 0.55f, 0.01f, a * 0.55f}},
         }) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " scale " << c.scale);
        auto [p1, p2] = CaptureRules::CornerPoints(c.w, c.h, c.scale);
        ExpectNear(p1, c.p1);
        ExpectNear(p2, c.p2);
    }
}

TEST(CaptureRules, CornerCentresTheSquareOnTheCentrePointAndStaysOnTheScreen) {
    struct Case {
        Vector2 c1, c2;
        Vector2 corner;
    };
    for (const Case& c : {
             // half = min(1080 - 80, 2340 - 300) / 2 = 500.
             Case{{40, 300}, {540, 1170}, {40, 670}},
             // The same half, limited by the height: min(1080 - 0, 2340 - 1540) / 2 = 400.
             Case{{0, 1540}, {540, 1170}, {140, 770}},
             // A centre nearer the edge than half: clamped to the screen.
             Case{{40, 300}, {300, 200}, {0, 0}},
         }) {
        SCOPED_TRACE(::testing::Message() << "c1 " << c.c1.x << "," << c.c1.y << " c2 " << c.c2.x << "," << c.c2.y);
        Vector2 corner = CaptureRules::Corner(c.c1, c.c2, 1080, 2340);
        EXPECT_FLOAT_EQ(corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(corner.y, c.corner.y);
    }
}

TEST(CaptureRules, SizeIsTheIntegerSquareAndAVideoKeepsAMultipleOf16) {
    struct Case {
        Vector2 corner;
        int screenW, screenH;
        int image, video;
    };
    for (const Case& c : {
             Case{{100, 500}, 1080, 2340, 880, 880},  // min(880, 1840), already a multiple of 16
             Case{{105, 500}, 1080, 2340, 870, 864},
             Case{{100.7f, 500}, 1080, 2340, 878, 864},                          // min(878.6, 1840): the integer part
             Case{{0, 900}, 540, 960, 60, 48},                                   // the height limits
             Case{{20, 500}, 530, 960, 460, 448}, Case{{3, 0}, 20, 960, 14, 0},  // too small for a video frame
             Case{{600, 0}, 540, 960, 0, 0},  // a corner past the middle: nothing, never negative
         }) {
        SCOPED_TRACE(::testing::Message()
                     << "corner " << c.corner.x << "," << c.corner.y << " on " << c.screenW << "x" << c.screenH);
        EXPECT_EQ(CaptureRules::Size(c.corner, c.screenW, c.screenH, false), c.image);
        EXPECT_EQ(CaptureRules::Size(c.corner, c.screenW, c.screenH, true), c.video);
    }
}

TEST(CaptureRules, RecentreKeepsTheSquareOnTheCentrePointWithinTheScreen) {
    struct Case {
        Vector2 c2;
        int size, screenW, screenH;
        Vector2 corner;
    };
    for (const Case& c : {
             // The width cut by the screen's sides: the height still centred on the board.
             Case{{90, 157}, 180, 180, 320, {0, 67}}, Case{{540, 1170}, 880, 1080, 2340, {100, 730}},
             Case{{100, 100}, 400, 1080, 2340, {0, 0}},         // past the bottom-left: against it
             Case{{1000, 2300}, 400, 1080, 2340, {680, 1940}},  // past the top-right: against it
         }) {
        SCOPED_TRACE(::testing::Message() << "c2 " << c.c2.x << "," << c.c2.y << " size " << c.size);
        Vector2 corner = CaptureRules::Recentre(c.c2, c.size, c.screenW, c.screenH);
        EXPECT_FLOAT_EQ(corner.x, c.corner.x);
        EXPECT_FLOAT_EQ(corner.y, c.corner.y);
    }
}

TEST(CaptureRules, WatermarkSitsAtTheRightOneHeightAboveTheBottom) {
    struct Case {
        int size, wmW, wmH;
        int left, right, top, bottom;
    };
    for (const Case& c : {
             Case{880, 200, 50, 680, 880, 780, 830},
             Case{512, 360, 64, 152, 512, 384, 448},
         }) {
        SCOPED_TRACE(c.size);
        ShareRectI r = CaptureRules::WatermarkRect(c.size, c.wmW, c.wmH);
        EXPECT_EQ(r.Left, c.left);
        EXPECT_EQ(r.Right, c.right);
        EXPECT_EQ(r.Top, c.top);
        EXPECT_EQ(r.Bottom, c.bottom);
    }
}

}  // namespace
}  // namespace glintwork
