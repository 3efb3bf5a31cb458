#include "ImportTestSupport.h"

namespace glintwork::testing {
namespace {

using glint::Vector2;
using glint::Vector4;

class CropFrameTest : public ImportTest {
protected:
    // The crop area's centre on the screen (the page fills the 1080 x 1920 canvas; the area stands 400 above its
    // middle).
    static constexpr float CX = 540, CY = 960 + 400;

    glint::RectTransform* frame() const { return scene->resizeRect; }
    Vector2 FrameSize() const { return frame()->sizeDelta(); }
    // The frame's edges in the crop area's space: left, bottom, right, top.
    Vector4 Edges() const {
        auto c = frame()->GetWorldCorners();
        return {c[0].x - CX, c[0].y - CY, c[2].x - CX, c[2].y - CY};
    }
    void Drag(glint::Component* handle, Vector2 from, Vector2 to) {
        glint::PointerEventData e;
        e.position = from;
        dynamic_cast<glint::IBeginDragHandler*>(handle)->OnBeginDrag(e);
        e.position = to;
        dynamic_cast<glint::IDragHandler*>(handle)->OnDrag(e);
        dynamic_cast<glint::IEndDragHandler*>(handle)->OnEndDrag(e);
    }
};

TEST_F(CropFrameTest, RefitsToEachRatioInsideThePhoto) {
    Pick(Photo("p.png", 900, 600, Gradient));  // loaded whole: at most 1024 a side
    ASSERT_EQ(scene->panelIndex, 1);
    EXPECT_EQ(scene->bound.width, 600);
    EXPECT_EQ(scene->bound.height, 400);
    struct Case {
        float ratio;
        Vector2 size;
    };
    for (const Case& c : {Case{1.f, {400, 400}}, Case{2.f, {600, 300}}, Case{0.5f, {200, 400}}}) {
        scene->OnAspectRatioChange(c.ratio);
        EXPECT_EQ(FrameSize(), c.size) << c.ratio;
        Vector4 e = Edges();
        EXPECT_NEAR(e.x + e.z, 0, 1e-3f) << "centred";
        EXPECT_NEAR(e.y + e.w, 0, 1e-3f) << "centred";
    }
    scene->OnAspectRatioChange(1.f);
    scene->OnRotateClick();
    EXPECT_EQ(scene->bound.width, 400);
    EXPECT_EQ(scene->bound.height, 600);
    EXPECT_EQ(FrameSize(), Vector2(400, 400));
    // The corner handles cannot grow the frame past the refitted size.
    EXPECT_EQ(scene->controlHandles[8]->maxWidth, 400);
    EXPECT_EQ(scene->controlHandles[8]->maxHeight, 400);
    EXPECT_EQ(scene->controlHandles[7]->maxHeight, 0) << "edge handles are not clamped";
    scene->OnAspectRatioChange(2.f);
    EXPECT_EQ(FrameSize(), Vector2(400, 200));
}

TEST_F(CropFrameTest, HandlesKeepTheOppositeSideAndTheRatio) {
    Pick(Photo("p.png", 900, 600, Gradient));  // loaded whole: at most 1024 a side
    // The right handle (keypad 6): the left edge stays.
    Vector4 before = Edges();
    Drag(scene->controlHandles[5], {CX + 200, CY}, {CX + 100, CY});
    EXPECT_EQ(frame()->pivot(), Vector2(0.f, 0.5f));
    EXPECT_EQ(scene->lastResizeHandleIndex, 6);
    EXPECT_EQ(FrameSize(), Vector2(300, 300));
    Vector4 e = Edges();
    EXPECT_NEAR(e.x, before.x, 1e-3f);
    EXPECT_NEAR(e.z, before.x + 300, 1e-3f);

    // The top-left corner (keypad 7): the bottom-right corner stays.
    before = Edges();
    Drag(scene->controlHandles[6], {CX + before.x, CY + before.w}, {CX + before.x + 100, CY + before.w - 100});
    EXPECT_EQ(frame()->pivot(), Vector2(1.f, 0.f));
    EXPECT_EQ(scene->lastResizeHandleIndex, 7);
    EXPECT_EQ(FrameSize(), Vector2(200, 200));
    e = Edges();
    EXPECT_NEAR(e.z, before.z, 1e-3f);
    EXPECT_NEAR(e.y, before.y, 1e-3f);
}

TEST_F(CropFrameTest, TheFrameNeverLeavesThePhoto) {
    Pick(Photo("p.png", 900, 600, Gradient));  // loaded whole: at most 1024 a side
    Drag(scene->dragHandle, {CX, CY}, {CX + 500, CY + 20});
    Vector4 e = Edges();
    EXPECT_NEAR(e.z, 300, 1e-3f) << "right edge on the photo's right edge";
    EXPECT_NEAR(e.w, 200, 1e-3f) << "top edge on the photo's top edge";

    // A frame taller than the photo: low exceeds high; below low gives low, anything else high.
    scene->OnAspectRatioChange(1.2f);
    EXPECT_EQ(scene->FixAspect({500, 500}), Vector2(600, 500));
    frame()->SetSizeDelta({600, 500});
    frame()->SetPivot({0.5f, 0.5f});
    // low = -200 + 250 = 50, high = 200 - 250 = -50.
    EXPECT_EQ(scene->FixBound({0, -80}).y, 50);
    EXPECT_EQ(scene->FixBound({0, 60}).y, -50);
    EXPECT_EQ(scene->FixBound({0, 40}).y, 50);
    EXPECT_EQ(scene->FixBound({0, 40}).x, 0);

    // Read off such a frame, the block still lies inside the photo.
    CropBlock b = ImportScene::ComputeCrop(1200, 800, 1.2f, 0, {0.f, 1 / 12.f, 1.f, 11 / 12.f});
    EXPECT_GE(b.left, 0);
    EXPECT_GE(b.bottom, 0);
    EXPECT_LE(b.left + b.width, 1200);
    EXPECT_LE(b.bottom + b.height, 800);
}

TEST_F(CropFrameTest, EndOfResizeLimitsTheOppositeHandles) {
    Pick(Photo("p.png", 900, 600, Gradient));                        // loaded whole: at most 1024 a side
    Drag(scene->controlHandles[5], {CX + 200, CY}, {CX + 100, CY});  // right edge now at 100
    scene->OnEndResize0(scene->controlHandles[5]);
    // The left column may not push the frame's left edge past the area's left side.
    EXPECT_NEAR(scene->controlHandles[0]->maxWidth, 400, 1e-3f);
    EXPECT_NEAR(scene->controlHandles[3]->maxWidth, 400, 1e-3f);
    EXPECT_NEAR(scene->controlHandles[6]->maxWidth, 400, 1e-3f);
}

TEST_F(CropFrameTest, CropBlocks) {
    struct Case {
        const char* what;
        int W, H;
        float r;
        int q;
        Vector4 pad;
        CropBlock block;
        std::pair<int, int> out;
    };
    const float s = 1 / 6.f;
    for (const Case& c : {
             Case{"1024x768, 1:1, the photo's full height, centred",
                  1024,
                  768,
                  1.f,
                  0,
                  {0.125f, 0.125f, 0.875f, 0.875f},
                  {128, 0, 768, 768},
                  {100, 100}},
             Case{"a crop of at most 100 a side is kept",
                  90,
                  60,
                  1.f,
                  0,
                  {s, s, 1 - s, 1 - s},
                  {15, 0, 60, 60},
                  {60, 60}},
             Case{"ratio 1.5 over 150 px", 150, 100, 1.5f, 0, {0.f, s, 1.f, 1 - s}, {0, 0, 150, 100}, {100, 67}},
             Case{"a quarter turn, centred", 1200, 800, 1.f, 1, {s, s, 1 - s, 1 - s}, {200, 0, 800, 800}, {100, 100}},
             Case{"a quarter turn, frame at the top",
                  1200,
                  800,
                  1.f,
                  1,
                  {s, 0.f, 1 - s, 2 / 3.f},
                  {400, 0, 800, 800},
                  {100, 100}},
             Case{"a half turn, frame at the left",
                  1200,
                  800,
                  1.f,
                  2,
                  {0.f, s, 2 / 3.f, 1 - s},
                  {400, 0, 800, 800},
                  {100, 100}},
             Case{"a single pixel photo", 1, 1, 1.f, 0, {0, 0, 1, 1}, {0, 0, 1, 1}, {16, 16}},
         }) {
        EXPECT_EQ(ImportScene::ComputeCrop(c.W, c.H, c.r, c.q, c.pad), c.block) << c.what;
        EXPECT_EQ(ImportScene::OutputSize(c.block.width, c.block.height, c.r), c.out) << c.what;
    }
}

TEST_F(CropFrameTest, AQuarterTurnCropsWhatIsShown) {
    // Left half red, right half blue; turned a quarter (anticlockwise), the left half is at the
    // bottom of what the frame shows.
    Pick(Photo("halves.png", 32, 16,
               [](int x, int) { return x < 16 ? glint::Color32(255, 0, 0, 255) : glint::Color32(0, 0, 255, 255); }));
    scene->OnRotateClick();
    EXPECT_EQ(scene->bound.width, 300);
    EXPECT_EQ(scene->bound.height, 600);
    scene->NextStep();
    ASSERT_TRUE(scene->texture);
    EXPECT_EQ(scene->texture->width(), 16);
    EXPECT_EQ(scene->texture->height(), 16);
    EXPECT_EQ(scene->texture->GetPixel32(8, 2), glint::Color32(255, 0, 0, 255));
    EXPECT_EQ(scene->texture->GetPixel32(8, 13), glint::Color32(0, 0, 255, 255));
}

}  // namespace
}  // namespace glintwork::testing
