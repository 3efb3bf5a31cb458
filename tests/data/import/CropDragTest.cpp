/*
 * Drags the crop frame's handles with simulated pointer events and holds three things to one
 * expected rectangle: the frame, the handles around it and the pixel block ComputeCrop reads off
 * it. Rectangles are measured from the crop area's centre, so a frame's left and bottom are often
 * negative. The scene tests pick a photo before they drag, because that pick opens the crop step.
 * The last test calls ResizeCrop directly, with ratios other than the square one, and needs no
 * scene.
 */
#include "ImportTestSupport.h"

#include "data/import/CropFrame.h"

namespace glintwork::testing {
namespace {

using glint::Vector2;

// Handles by keypad position: 1 bottom-left ... 9 top-right.
constexpr int BL = 1, B = 2, BR = 3, L = 4, R = 6, TL = 7, T = 8, TR = 9;

class CropDragTest : public ImportTest {
protected:
    // The crop area's centre on the screen (the page fills the 1080 x 1920 canvas; the area stands 400 above its
    // middle).
    static constexpr float CX = 540, CY = 960 + 400;

    // Keypad positions count from 1 and the array from 0, so TR (9) is slot 8.
    glint::ResizeHandle* Handle(int key) const { return scene->controlHandles[size_t(key - 1)]; }
    // Corners 0 and 2 are diagonal opposites, so their mean is the middle wherever the pivot lies.
    // A resize may move the pivot, which makes the rect's own position a poor measure here.
    static Vector2 Centre(glint::RectTransform* rt) {
        auto c = rt->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2.f - CX, (c[0].y + c[2].y) / 2.f - CY};
    }
    CropRect Frame() const {
        auto c = scene->resizeRect->GetWorldCorners();
        return {c[0].x - CX, c[0].y - CY, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    // Drags a handle from where it stands by (mx, my), in three pointer steps.
    void Drag(int key, float mx, float my) {
        glint::ResizeHandle* h = Handle(key);
        // Centre is relative to the crop area; adding CX and CY turns it back into the screen
        // position a pointer event carries.
        Vector2 at = Centre(glint::RectTransform::Of(h->gameObject())) + Vector2(CX, CY);
        glint::PointerEventData e;
        e.position = at;
        h->OnBeginDrag(e);
        // The fractions are of the whole move, measured from the start, not steps to be added up:
        // a drag of 100 visits 30, 70 and 100.
        for (float f : {0.3f, 0.7f, 1.f}) {
            e.position = at + Vector2(mx, my) * f;
            h->OnDrag(e);
        }
        h->OnEndDrag(e);
    }
    CropBlock Block() const {
        // Apply comes before the read of lastPaddingNormal, so that the padding belongs to the
        // frame as it stands after the latest drag.
        scene->fitRectTransform->Apply();
        return ImportScene::ComputeCrop(900, 600, scene->outRatio, scene->rotationCount,
                                        scene->fitRectTransform->lastPaddingNormal);
    }
    void ExpectTogether(const CropRect& want, const std::string& what) {
        CropRect f = Frame();
        EXPECT_NEAR(f.left, want.left, 0.01f) << what;
        EXPECT_NEAR(f.bottom, want.bottom, 0.01f) << what;
        EXPECT_NEAR(f.width, want.width, 0.01f) << what;
        EXPECT_NEAR(f.height, want.height, 0.01f) << what;
        // Every handle on its own place of the frame.
        for (int key = 1; key <= 9; ++key) {
            if (key == 5)
                continue;
            // Keys run row by row from the bottom: key 8 gives column 1, row 2, the middle of the
            // top edge. On a 200 x 200 frame at (-200, -200) that is (-100, 0).
            int col = (key - 1) % 3, row = (key - 1) / 3;
            Vector2 c = Centre(glint::RectTransform::Of(Handle(key)->gameObject()));
            EXPECT_NEAR(c.x, f.left + col * f.width / 2.f, 0.01f) << what << " handle " << key;
            EXPECT_NEAR(c.y, f.bottom + row * f.height / 2.f, 0.01f) << what << " handle " << key;
        }
        // The block under the frame: the photo (900 x 600) shows at 600 x 400 about the centre.
        CropBlock b = Block();
        // Adding 300 and 200 moves the origin to the photo's bottom-left corner, and 1.5 is 900 /
        // 600. The tolerance is a whole pixel because the block is in integers.
        EXPECT_NEAR(b.left, (want.left + 300) * 1.5f, 1) << what;
        EXPECT_NEAR(b.bottom, (want.bottom + 200) * 1.5f, 1) << what;
        EXPECT_NEAR(b.width, want.width * 1.5f, 1) << what;
        EXPECT_NEAR(b.height, want.height * 1.5f, 1) << what;
    }
};

// From a 200 x 200 frame in the photo's bottom-left quarter (the photo spans -300..300 by
// -200..200), each handle dragged in and out, past the photo's edges.
TEST_F(CropDragTest, EveryHandleEveryWayKeepsFrameHandlesAndBlockTogether) {
    struct Case {
        const char* what;
        int key;
        float mx, my;
        CropRect want;
    };
    // An edge handle keeps the opposite edge and resizes the other axis about its middle, shifted
    // where the photo ends. Right edge in by 100: the side becomes 100 and the bottom -200 + 50 =
    // -150. Right edge out by 50: the bottom would be -225, so it stays at -200. A corner keeps
    // the opposite corner; moved by (100, 50), it grows the square by the smaller amount, to 250.
    const Case cases[] = {
        {"right edge out a little", R, 50, 0, {-200, -200, 250, 250}},
        {"right edge out past the photo", R, 1000, 0, {-200, -200, 400, 400}},
        {"right edge in", R, -100, 0, {-200, -150, 100, 100}},
        {"right edge in to the least size", R, -190, 0, {-200, -130, 60, 60}},
        {"left edge out past the photo", L, -1000, 0, {-300, -200, 300, 300}},
        {"left edge in", L, 100, 0, {-100, -150, 100, 100}},
        {"top edge out past the photo", T, 0, 1000, {-300, -200, 400, 400}},
        {"top edge in", T, 0, -100, {-150, -200, 100, 100}},
        {"bottom edge out past the photo", B, 0, -1000, {-200, -200, 200, 200}},
        {"bottom edge in", B, 0, 100, {-150, -100, 100, 100}},
        {"top-right corner out a little", TR, 100, 50, {-200, -200, 250, 250}},
        {"top-right corner out past the photo", TR, 1000, 1000, {-200, -200, 400, 400}},
        {"top-right corner in", TR, -120, -120, {-200, -200, 80, 80}},
        {"top-left corner out past the photo", TL, -1000, 1000, {-300, -200, 300, 300}},
        {"top-left corner in", TL, 100, -100, {-100, -200, 100, 100}},
        {"bottom-left corner out past the photo", BL, -1000, -1000, {-200, -200, 200, 200}},
        {"bottom-left corner in", BL, 100, 100, {-100, -100, 100, 100}},
        {"bottom-right corner out past the photo", BR, 1000, -1000, {-200, -200, 200, 200}},
        {"bottom-right corner in", BR, -100, 100, {-200, -100, 100, 100}},
    };
    std::string photo = Photo("p.png", 900, 600, Gradient);
    for (const Case& c : cases) {
        Pick(photo);
        ASSERT_EQ(scene->panelIndex, 1);
        Drag(TR, -200, -200);  // the full-height 400 x 400 frame down to the bottom-left quarter
        ExpectTogether({-200, -200, 200, 200}, std::string("set-up for ") + c.what);
        Drag(c.key, c.mx, c.my);
        ExpectTogether(c.want, c.what);
        // A second drag starts from where the first left the frame.
        Drag(TR, 0, 0);
        ExpectTogether(c.want, std::string(c.what) + ", then a still drag");
        // Leaves the crop step, so the next round's pick starts from the first panel again.
        scene->PreviousStep();
    }
}

TEST_F(CropDragTest, TheCropReadsTheDraggedFrameAlsoAfterBack) {
    Pick(Photo("p.png", 900, 600, Gradient));
    Drag(TR, -200, -200);
    Drag(R, 1000, 0);  // to (-200, -200) .. (200, 200)
    // Left is (-200 + 300) * 1.5 = 150, bottom (-200 + 200) * 1.5 = 0, and the side 400 * 1.5 =
    // 600.
    const CropBlock want{150, 0, 600, 600};
    EXPECT_EQ(Block(), want);
    scene->NextStep();
    ASSERT_EQ(scene->panelIndex, 2);
    scene->PreviousStep();
    ASSERT_EQ(scene->panelIndex, 1);
    ExpectTogether({-200, -200, 400, 400}, "back on the crop step");
    Drag(L, 100, 0);
    // The right edge stays at 200 and the left moves to -100, so the side is 300; the height
    // shrinks about its middle, putting the bottom at -200 + 50 = -150.
    ExpectTogether({-100, -150, 300, 300}, "dragged again after back");
}

TEST(CropRectTest, OtherRatiosStayInsideAndKeepTheirShape) {
    const CropRect bound{-300, -200, 600, 400};
    struct Case {
        const char* what;
        CropRect start;
        float ratio;
        // The sign names the edge that moves: 1 for right or top, -1 for left or bottom, 0 for
        // neither on that axis.
        int dx, dy;
        float mx, my;
        CropRect want;
    };
    // First case: the left edge stays at -200 and the right stops at 300, so the width is 500 and
    // the height 500 / 2 = 250. About the old middle of -50 that puts the bottom at -175. In the
    // least-size case the limit of 60 binds the shorter side, giving 60 x 120.
    const Case cases[] = {
        {"wide frame, right edge out past the photo",
         {-200, -100, 200, 100},
         2.f,
         1,
         0,
         1000,
         0,
         {-200, -175, 500, 250}},
        {"wide frame, top edge out, stopped by the photo's width",
         {-100, -100, 200, 100},
         2.f,
         0,
         1,
         0,
         1000,
         {-300, -100, 600, 300}},
        {"tall frame, corner out past the photo",
         {-100, -200, 100, 200},
         0.5f,
         1,
         1,
         1000,
         1000,
         {-100, -200, 200, 400}},
        {"tall frame, corner in below the least size",
         {-100, -200, 100, 200},
         0.5f,
         -1,
         -1,
         1000,
         1000,
         {-60, -120, 60, 120}},
        {"no ratio is a square", {-100, -100, 100, 100}, 0.f, 1, 1, 50, 50, {-100, -100, 150, 150}},
    };
    for (const Case& c : cases) {
        CropRect r = ResizeCrop(c.start, bound, c.ratio, c.dx, c.dy, c.mx, c.my, 60);
        EXPECT_EQ(r, c.want) << c.what;
        EXPECT_GE(r.left, bound.left) << c.what;
        EXPECT_GE(r.bottom, bound.bottom) << c.what;
        EXPECT_LE(r.Right(), bound.Right()) << c.what;
        EXPECT_LE(r.Top(), bound.Top()) << c.what;
    }
}

}  // namespace
}  // namespace glintwork::testing
