/*
 * Checks DiamondBoard by its results rather than by a drawn image: each call is followed by a look
 * at the board's material, its masks or its transforms. The fixture builds a board and its
 * textures, and the tests then call Init, with or without fillAnywhere, because that flag decides
 * whether a copy of the picture and an error plane exist. Writes go through the board and are read
 * back from the same textures the test handed in. One test needs a GL context, to see when changes
 * are uploaded. The last ones check the decoding of error texels and the digit atlas, which need
 * no board.
 */
#include "modes/diamond/DiamondBoard.h"
#include "modes/diamond/DiamondBoardDigits.h"

#include "../../engine/render/GlTestContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace glint;
using glintwork::DiamondBoard;

namespace {

// The value goes into alpha, the one channel an Alpha8 texture keeps, which is why the tests read
// the masks through .a.
std::shared_ptr<Texture2D> Mask(int w, int h, uint8_t value) {
    auto t = Texture2D::Create(w, h, TextureFormat::Alpha8, false);
    t->Fill({0, 0, 0, value});
    t->Apply(false);
    return t;
}

// Init is left to each test because the fillAnywhere choice differs, and one test checks what the
// constructor alone has written.
struct BoardFixture : ::testing::Test {
    // Width and height differ so that swapped axes show up. The scan cases further down spell out
    // the last column 23 and the last row 29, so a change here has to be carried over to them.
    static constexpr int W = 24, H = 30;
    // Declared first and so destroyed last: the textures and the board are released while the
    // engine still exists.
    Engine engine;
    GameObject* boardParent = nullptr;
    MeshRenderer* renderer = nullptr;
    std::unique_ptr<DiamondBoard> board;
    std::shared_ptr<Texture2D> picture, index, state, highlight, tint;

    void SetUp() override {
        boardParent = GameObject::Create("BoardTransform");
        renderer = DiamondBoard::CreateBoardMesh(boardParent);
        board = std::make_unique<DiamondBoard>(renderer);
        picture = Texture2D::Create(W, H, TextureFormat::RGBA32, false);
        // Red tells the column and green the row. The largest values are 23 * 10 = 230 and 29 * 8
        // = 232, so nothing wraps in a byte and no two cells share a colour.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                picture->SetPixel32(x, y, {uint8_t(x * 10), uint8_t(y * 8), 90, 255});
        picture->Apply(false);
        index = Mask(W, H, 0);
        state = Mask(W, H, 0);
        highlight = Mask(W, H, 0);
        // Tint starts at 255, unlike the other masks, because a scan of the cover tint writes 0
        // and would leave no trace on an empty mask.
        tint = Mask(W, H, 255);
    }
    void TearDown() override { engine.DestroyAll(); }
    void Init(bool fillAnywhere) {
        board->Init(DiamondBoard::LoadBoardMaterial(), picture, index, state, highlight, tint, 1, fillAnywhere);
    }
    Material& Mat() { return *board->material(); }
};

// Init is not called here, so the values read can only come from the constructor.
TEST_F(BoardFixture, ConstructionWritesTheStartValues) {
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::ShowPeel), 0.f);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::HasPlaneTex), 0.f);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::CoverTintFactor), 1.f);
    ASSERT_TRUE(Mat().HasProperty(DiamondBoard::HighlightAllPeels));
    // The stored alternative is looked at as well as the value, so a switch written as a float
    // fails even if it reads back as 1.
    EXPECT_TRUE(std::holds_alternative<int>(*Mat().properties().Find(DiamondBoard::HighlightAllPeels)));
    EXPECT_EQ(Mat().GetInt(DiamondBoard::HighlightAllPeels), 1);
    // The property names the shader reads, spelling included.
    EXPECT_EQ(PropertyName(DiamondBoard::HighlightIndex), "HightlightIndex");
    EXPECT_EQ(PropertyName(DiamondBoard::GridTex), "gridTex");
    EXPECT_EQ(PropertyName(DiamondBoard::GridTex2), "gridTex2");
}

TEST_F(BoardFixture, InitBindsThePictureAndPlacesTheBoard) {
    // The parent is moved, turned and switched off first. Otherwise the checks below would pass
    // even if Init left the transform and the active flag alone.
    boardParent->transform().localPosition = {3, 4, 5};
    boardParent->transform().SetEulerAngles({20, 30, 0});
    boardParent->SetActive(false);
    Init(false);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::MainTex), picture);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::IndexTex), index);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::StateTex), state);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::HighlightMaskTex), highlight);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::CoverTintMask), tint);
    EXPECT_TRUE(Mat().GetTexture(DiamondBoard::DigitTex));
    EXPECT_EQ(Mat().GetInt(DiamondBoard::ShowNumber), 1);
    EXPECT_EQ(picture->filterMode(), FilterMode::Point);
    EXPECT_EQ(picture->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_EQ(boardParent->transform().position(), Vector3(0.f));
    EXPECT_NEAR(glm::length(boardParent->transform().eulerAngles()), 0.f, 1e-4f);
    EXPECT_TRUE(boardParent->activeSelf());
    EXPECT_EQ(renderer->transform().localPosition, Vector3(0, 0.012f, 0));
    // Depth is scaled by rows over columns, here 30 / 24 = 1.25.
    EXPECT_EQ(renderer->transform().localScale, Vector3(1, 1, float(H) / W));
    EXPECT_TRUE(renderer->gameObject()->activeSelf());
    // Without fillAnywhere neither the error mask nor the copy is made, so callers have to expect
    // null from both.
    EXPECT_FALSE(board->errorMask());
    EXPECT_FALSE(board->pictureCopy());
}

TEST_F(BoardFixture, FillAnywhereMakesTheCopyAndTheErrorPlane) {
    Init(true);
    auto copy = board->pictureCopy();
    ASSERT_TRUE(copy);
    // The material must show the copy, since wrong colours are painted into it while the
    // controller's picture stays as it was.
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::MainTex), copy);
    EXPECT_FALSE(copy->mipChain());
    EXPECT_EQ(copy->GetPixels32()[5].r, picture->GetPixels32()[5].r);
    ASSERT_TRUE(board->errorMask());
    EXPECT_EQ(board->errorMask()->filterMode(), FilterMode::Point);
    EXPECT_EQ(board->errorMask()->GetPixel32(3, 3).a, 0);

    GameObject* plane = board->errorPlaneObject();
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->name(), "ErrorPlane");
    // The height follows the size of a cell: 10 / W is one cell in board units, about 0.417 here,
    // which puts the plane at about 0.190. A picture with more columns has a lower plane.
    EXPECT_NEAR(plane->transform().localPosition.y, 0.0878f * (10.f / W) * 4.64f * 1.12f, 1e-6f);
    auto& planeMat = *plane->GetComponent<MeshRenderer>()->material();
    EXPECT_EQ(planeMat.GetTexture(DiamondBoard::CoverErrorMask), board->errorMask());

    // The size is that of an area as a fraction of the picture, here 8 / 24 and 15 / 30. It is
    // looked up on the plane's own material, not on the board's.
    board->SetCellSize({8.f / W, 15.f / H});
    EXPECT_EQ(planeMat.GetVector(DiamondBoard::CellSize), Vector4(8.f / W, 15.f / H, 0, 0));
    board->ActiveErrorPlane(true);
    EXPECT_TRUE(plane->activeSelf());
    board->ActiveErrorPlane(false);
    EXPECT_FALSE(plane->activeSelf());
}

TEST_F(BoardFixture, DisposeResetsAndANewInitBindsThePictureAgain) {
    Init(true);
    // Both pointers are taken before Dispose, so the textures can still be asked whether they were
    // destroyed once the board has let go of them.
    auto copy = board->pictureCopy();
    auto mask = board->errorMask();
    // Each property is moved off its start value first, so that the checks after Dispose see a
    // reset and not a value that never changed.
    board->SetHighlightIndex(4);
    board->SetGray(true);
    board->SetCoverTintFactor(0);
    board->SetHighlightAllPeels(false);
    boardParent->transform().SetEulerAngles({10, 0, 0});
    board->Dispose();
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::HighlightIndex), 0.f);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::Gray), 0.f);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::CoverTintFactor), 1.f);
    EXPECT_EQ(Mat().GetInt(DiamondBoard::HighlightAllPeels), 1);
    EXPECT_FALSE(renderer->gameObject()->activeSelf());
    EXPECT_FALSE(boardParent->activeSelf());
    EXPECT_NEAR(glm::length(boardParent->transform().localEulerAngles()), 0.f, 1e-4f);
    EXPECT_TRUE(copy->destroyed());
    EXPECT_TRUE(mask->destroyed());
    EXPECT_FALSE(picture->destroyed());  // the controller's textures stay its own
    EXPECT_FALSE(state->destroyed());

    // The same board is opened again in the other mode. MainTex pointed at the destroyed copy, so
    // it has to be bound to the picture anew.
    Init(false);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::MainTex), picture);
    EXPECT_FALSE(board->errorMask());
    EXPECT_FALSE(board->pictureCopy());
    board->UpdateCoverErrorMask({{0, 0, 4, 4}});  // no mask: nothing to write, no failure
    board->ClearCoverErrorMask({0, 0, 4, 4});
}

TEST_F(BoardFixture, PropertyWrites) {
    Init(false);
    // The index is kept as a float, -1 included, whereas ShowNumber is an int; the variant check
    // guards that difference.
    for (int index : {-1, 0, 7, 100}) {
        board->SetHighlightIndex(index);
        const auto* v = Mat().properties().Find(DiamondBoard::HighlightIndex);
        ASSERT_TRUE(v && std::holds_alternative<float>(*v)) << index;
        EXPECT_EQ(std::get<float>(*v), float(index));
    }
    board->SetShowNumber(false);
    EXPECT_EQ(Mat().GetInt(DiamondBoard::ShowNumber), 0);
    board->SetShowBg(false);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::ShowBg), 0.f);
    board->SetGray(true);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::Gray), 1.f);
    board->SetHighlightFade(0.2f);
    EXPECT_EQ(Mat().GetFloat(DiamondBoard::HighlightFade), 0.2f);
    board->SetPeelArea({0.25f, 0.5f, 0.75f, 1.f});
    EXPECT_EQ(Mat().GetVector(DiamondBoard::PeelArea), Vector4(0.25f, 0.5f, 0.75f, 1.f));
    // Seven texels a cell give strips of 168 x 1 for the columns and 1 x 210 for the bands. Their
    // order in the list decides the property: the first goes to GridTex, the second to GridTex2.
    auto cols = Mask(7 * W, 1, 255), bands = Mask(1, 7 * H, 255);
    board->UpdateGridTextures({cols, bands});
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::GridTex), cols);
    EXPECT_EQ(Mat().GetTexture(DiamondBoard::GridTex2), bands);
}

TEST_F(BoardFixture, TransformPointFollowsTheBoardTransform) {
    Init(false);
    // Set after Init, which moves the parent back to the origin. Scale comes before the offset: x
    // = 1 + 2 * 0.5 = 2, y = 2 + 0 = 2, z = 3 + 2 * -1 = 1.
    boardParent->transform().localPosition = {1, 2, 3};
    boardParent->transform().localScale = Vector3(2.f);
    Vector3 p = board->TransformPoint({0.5f, 0.f, -1.f});
    EXPECT_NEAR(p.x, 2.f, 1e-5f);
    EXPECT_NEAR(p.y, 2.f, 1e-5f);
    EXPECT_NEAR(p.z, 1.f, 1e-5f);
}

// Which texels of a W x H mask a scan of the given rectangles reaches.
struct ScanCase {
    const char* name;
    // Each is x, y, width, height in cells, with the far edge excluded.
    std::vector<Rect> rects;
    std::vector<Vector2Int> inside;
    std::vector<Vector2Int> outside;
};

// Shared by the tint and the error scans, which must reach the same texels though they write
// opposite values. For example {8, 14, 8, 12} covers columns 8 to 15 and rows 14 to 25, so column
// 16 and row 26 are listed as outside. The fractional case spans 2.5 to 4.5 and so holds columns 3
// and 4 only.
const std::vector<ScanCase>& ScanCases() {
    static const std::vector<ScanCase> cases = {
        {"area 8,14,8,12",
         {{8, 14, 8, 12}},
         {{8, 14}, {15, 25}, {8, 25}, {15, 14}},
         {{16, 20}, {10, 26}, {7, 20}, {10, 13}}},
        {"two areas",
         {{0, 0, 8, 15}, {16, 15, 8, 15}},
         {{0, 0}, {7, 14}, {16, 15}, {23, 29}},
         {{8, 0}, {0, 15}, {15, 29}}},
        // A fractional edge holds the texels whose index lies in [x, x + width).
        {"fractional", {{2.5f, 0, 2, 1}}, {{3, 0}, {4, 0}}, {{2, 0}, {5, 0}, {3, 1}}},
        // Past the picture: only texels on the board, none wrapped onto the far side.
        {"past the edge", {{20, 26, 10, 10}}, {{23, 29}, {20, 26}}, {{0, 0}, {19, 29}, {23, 25}}},
    };
    return cases;
}

TEST_F(BoardFixture, CoverTintScans) {
    Init(false);
    for (const auto& c : ScanCases()) {
        // Refilled for each case, so a 0 can only come from this case's own scan.
        tint->Fill({0, 0, 0, 255});
        board->UpdateCoverTintMask(c.rects);
        for (auto p : c.inside)
            EXPECT_EQ(tint->GetPixel32(p.x, p.y).a, 0) << c.name << " at " << p.x << "," << p.y;
        for (auto p : c.outside)
            EXPECT_EQ(tint->GetPixel32(p.x, p.y).a, 255) << c.name << " at " << p.x << "," << p.y;
    }
}

// Init needs fillAnywhere here because the mask does not exist without it. Marks are 255 on a
// ground of 0, the reverse of the tint mask.
TEST_F(BoardFixture, CoverErrorScans) {
    Init(true);
    auto& mask = *board->errorMask();
    for (const auto& c : ScanCases()) {
        mask.Fill({0, 0, 0, 0});
        board->UpdateCoverErrorMask(c.rects);
        for (auto p : c.inside)
            EXPECT_EQ(mask.GetPixel32(p.x, p.y).a, 255) << c.name << " at " << p.x << "," << p.y;
        for (auto p : c.outside)
            EXPECT_EQ(mask.GetPixel32(p.x, p.y).a, 0) << c.name << " at " << p.x << "," << p.y;
    }
}

// Clearing rounds differently from the scans: x, y, width and height are each cut to whole numbers
// first. In the first case 2.7 and 3.9 become 2 and 3, so columns 2 to 4 are cleared, where the
// scans' rule would take 3 to 6.
TEST_F(BoardFixture, ClearCoverErrorMaskTruncatesTheRectangle) {
    Init(true);
    auto& mask = *board->errorMask();
    struct Case {
        Rect area;
        std::vector<Vector2Int> cleared, kept;
    };
    const Case cases[] = {
        // x from 2 to 2 + 3 - 1, y from 1 to 1 + 2 - 1.
        {{2.7f, 1.2f, 3.9f, 2.5f}, {{2, 1}, {4, 2}}, {{5, 1}, {2, 3}, {1, 1}, {2, 0}}},
        // Off the board's corner: the far edges keep their marks.
        {{-2, -2, 4, 4}, {{0, 0}, {1, 1}}, {{2, 0}, {W - 1, H - 1}, {W - 1, 0}, {0, H - 1}}},
    };
    for (const auto& c : cases) {
        // Everything is marked beforehand, so the kept texels also show that clearing does not
        // spill past the rectangle.
        mask.Fill({0, 0, 0, 255});
        board->ClearCoverErrorMask(c.area);
        for (auto p : c.cleared)
            EXPECT_EQ(mask.GetPixel32(p.x, p.y).a, 0) << p.x << "," << p.y;
        for (auto p : c.kept)
            EXPECT_EQ(mask.GetPixel32(p.x, p.y).a, 255) << p.x << "," << p.y;
    }
}

// The third argument of SetState goes to the state mask and the fourth to the copy of the picture.
// The steps build on each other, so their order matters.
TEST_F(BoardFixture, StateCellsAndTheCopyOfThePicture) {
    Init(true);
    auto copy = board->pictureCopy();
    const Color32 before = copy->GetPixel32(3, 4);
    board->SetState(3, 4, Color(1, 1, 1, 1), Color(0, 0, 0, 0));
    EXPECT_EQ(board->GetState(3, 4), 1.f);
    EXPECT_EQ(copy->GetPixel32(3, 4), before);  // an all-zero colour never paints the copy
    board->SetState(3, 4, Color(1, 1, 1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(copy->GetPixel32(3, 4), Color32(255, 0, 0, 255));
    board->SetState(3, 4, Color(0, 0, 0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(board->GetState(3, 4), 0.f);  // removed
    // Outside the board nothing wraps onto another cell.
    board->SetState(W, 0, Color(1, 1, 1, 1), Color(0, 0, 1, 1));
    EXPECT_EQ(board->GetState(0, 0), 0.f);
    EXPECT_EQ(copy->GetPixel32(0, 0), picture->GetPixel32(0, 0));

    // PrepareShare sets the cells to filled; two opposite corners are sampled. It also gives
    // ClearState something to remove.
    board->PrepareShare();
    EXPECT_EQ(board->GetState(0, 0), 1.f);
    EXPECT_EQ(board->GetState(W - 1, H - 1), 1.f);
    board->ClearState();
    EXPECT_EQ(board->GetState(W - 1, H - 1), 0.f);
}

// Here the material shows the controller's own picture, so a colour passed to SetState must change
// the state alone.
TEST_F(BoardFixture, OutsideFillAnywhereThePictureIsNeverWritten) {
    Init(false);
    const auto pixels = picture->GetPixels32();
    board->SetState(3, 4, Color(1, 1, 1, 1), Color(1, 0, 0, 1));
    board->ApplyChange();
    EXPECT_EQ(board->GetState(3, 4), 1.f);
    EXPECT_EQ(picture->GetPixels32(), pixels);
}

TEST(DiamondBoardUploads, ChangesReachTheGpuOnlyWhenAsked) {
    GLINT_REQUIRE_GL();
    Engine engine;
    auto* parent = GameObject::Create("BoardTransform");
    DiamondBoard board(DiamondBoard::CreateBoardMesh(parent));
    auto picture = Texture2D::Create(16, 16, TextureFormat::RGBA32, false);
    auto state = Mask(16, 16, 0), tint = Mask(16, 16, 255);
    // Handles are requested before any change, so that uploadPending below speaks of the changes
    // made here and not of a texture's first upload.
    for (auto& t : {picture, state, tint})
        t->NativeHandle();
    board.Init(DiamondBoard::LoadBoardMaterial(), picture, Mask(16, 16, 0), state, Mask(16, 16, 0), tint, 1, true);
    // The copy comes into being in Init, so its handle cannot be requested along with the others
    // above.
    board.pictureCopy()->NativeHandle();

    board.SetState(1, 1, Color(1, 1, 1, 1), Color(1, 0, 0, 1));
    EXPECT_TRUE(state->uploadPending());  // one upload per batch, at ApplyChange
    board.ApplyChange();
    EXPECT_FALSE(state->uploadPending());
    EXPECT_FALSE(board.pictureCopy()->uploadPending());

    tint->SetPixel32(0, 0, {0, 0, 0, 128});  // pending, not uploaded
    board.UpdateCoverTintMask({});
    EXPECT_TRUE(tint->uploadPending());  // an empty list leaves the mask and its upload alone
    EXPECT_EQ(tint->GetPixel32(0, 0).a, 128);
    // Unlike SetState, a mask update uploads by itself, without ApplyChange, and the texel left
    // pending above goes up with it.
    board.UpdateCoverTintMask({{8, 0, 8, 16}});
    EXPECT_FALSE(tint->uploadPending());
    board.UpdateCoverErrorMask({{0, 0, 8, 16}});
    EXPECT_FALSE(board.errorMask()->uploadPending());
    engine.DestroyAll();
}

// Alpha holds a palette position counted from one, with 0 for no error: 1 gives palette[0] and 3
// gives palette[2]. With three colours, 4 and 255 point past the end and give no colour.
TEST(DiamondBoardErrorTexel, PalettePositionsPastThePaletteAreNoError) {
    const std::vector<Color> palette = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    int warnings = 0;
    // The hook writes to a local variable by reference, so it must be unsubscribed before the test
    // returns.
    int hook = Log::Subscribe([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    struct Case {
        uint8_t alpha;
        std::optional<Color> want;
    };
    const Case cases[] = {{0, std::nullopt}, {1, palette[0]}, {3, palette[2]}, {4, std::nullopt}, {255, std::nullopt}};
    for (const auto& c : cases) {
        auto got = glintwork::DecodeErrorTexel(c.alpha, palette);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << int(c.alpha);
        if (got) {
            EXPECT_EQ(got->b, c.want->b) << int(c.alpha);
        }
    }
    // One warning each for 4 and 255; the plain 0 is silent. The empty palette is tried after this
    // count and so is not part of it.
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(glintwork::DecodeErrorTexel(1, {}));
    Log::Unsubscribe(hook);
}

TEST(DiamondBoardDigits, SquaredDistanceIsExact) {
    // Marks at (1, 1) and (6, 2) on an 8 x 4 grid.
    const int w = 8, h = 4;
    std::vector<bool> marked(w * h);
    // Cells are stored row by row, which puts the marks at 1 * 8 + 1 = 9 and 2 * 8 + 6 = 22.
    marked[1 * w + 1] = marked[2 * w + 6] = true;
    auto d = glintwork::BoardDigits::SquaredDistance(marked, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The expected value is the smaller squared distance to the two marks. At (3, 1) that
            // is min(4, 10) = 4 from the first, at (4, 2) it is min(10, 4) = 4 from the second.
            // Such small whole numbers are exact in a float, so equality is a fair test.
            float a = float((x - 1) * (x - 1) + (y - 1) * (y - 1)), b = float((x - 6) * (x - 6) + (y - 2) * (y - 2));
            EXPECT_EQ(d[y * w + x], std::min(a, b)) << x << "," << y;
        }
    // Nothing marked: every cell far away, not a number made up from rounding.
    auto none = glintwork::BoardDigits::SquaredDistance(std::vector<bool>(w * h), w, h);
    // Two cells of this grid are at most 7 * 7 + 3 * 3 = 58 apart, so a value this large cannot be
    // mistaken for a real distance.
    EXPECT_GT(none[0], 1e9f);
}

// The atlas is one row of ten cells, digit 0 at the left, so a digit's texels start at column
// digit * CELL_W.
TEST(DiamondBoardDigits, EveryDigitHasInkInsideItsCell) {
    using namespace glintwork::BoardDigits;
    auto atlas = Atlas();
    ASSERT_EQ(atlas->width(), CELL_W * 10);
    ASSERT_EQ(atlas->height(), CELL_H);
    std::vector<std::vector<uint8_t>> cells;
    for (int digit = 0; digit < 10; ++digit) {
        int ink = 0, edgeInk = 0;
        std::vector<uint8_t> cell;
        for (int y = 0; y < CELL_H; ++y)
            for (int x = 0; x < CELL_W; ++x) {
                uint8_t a = atlas->GetPixel32(digit * CELL_W + x, y).a;
                cell.push_back(a);
                // Only texels more than half opaque count as ink; the margin check below is
                // stricter and already objects to faint ones above 40.
                ink += a > 127;
                if (x < 2 || y < 2 || x >= CELL_W - 2 || y >= CELL_H - 2)
                    edgeInk += a > 40;  // the margin keeps neighbours apart under filtering
            }
        EXPECT_GT(ink, 150) << digit;
        EXPECT_EQ(edgeInk, 0) << digit;
        // Each digit is compared with those before it, so all 45 pairs are covered and a glyph
        // drawn twice is found.
        for (const auto& other : cells)
            EXPECT_NE(other, cell) << digit;
        cells.push_back(cell);
    }
}

}  // namespace
