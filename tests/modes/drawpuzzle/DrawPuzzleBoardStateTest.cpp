// The board's textures: reveal and fade of numbers, dimming, highlights, the cover and complete
// masks, read back texel by texel.
#include "DrawPuzzleBoardTestSupport.h"

#include "modes/diamond/Game.h"

#include "engine/render/Components.h"

#include <algorithm>

namespace glintwork::testing {
namespace {

using Board = DrawPuzzleBoard;

bool Has(const Points& cells, Point p) {
    return std::find(cells.begin(), cells.end(), p) != cells.end();
}

// The start: which pairs of the five show their number, which are closed and pending.
TEST_F(BoardTest, StartRevealsTheBaseCountOfPairs) {
    struct Case {
        int initActiveNums;
        int shown;
    } cases[] = {
        {Board::NUM_HALF, 2},                          // the smaller half of 5
        {Board::NUM_ALL, 5},  {2, 2}, {0, 0}, {9, 5},  // more than the area has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initActiveNums);
        Open(Board5(), c.initActiveNums, 1);
        for (int i = 0; i < 5; ++i) {
            const auto& p = board->resolution.paths[size_t(i)];
            for (Point end : {Point{p.x1, p.y1}, Point{p.x2, p.y2}}) {
                bool shown = i < c.shown;
                EXPECT_EQ(Texel(board->numIdxTex, end), shown ? p.len - 1 : Board::NO_NUM) << i;
                EXPECT_EQ(Texel(board->stateTex, end), int(shown ? Connect::ZERO : Connect::ZERO_CLOSE)) << i;
                EXPECT_EQ(Has(board->pendingPoints, end), !shown) << i;
                EXPECT_EQ(board->IsValidPathEndPoint(end), shown) << i;
            }
        }
    }
}

// Each committed path reveals newNumStep more pairs, in list order, and fades them in.
TEST_F(BoardTest, CommittedPathsRevealAndFadeInTheNextPairs) {
    Open(Board5(), 2, 2);
    board->AddPath(Path(0), false);
    // Pairs 2 and 3 (C, D) are revealed: numbers, state ZERO, no longer pending.
    for (size_t i : {2u, 3u}) {
        const auto& p = board->resolution.paths[i];
        EXPECT_EQ(Texel(board->numIdxTex, p.x1, p.y1), p.len - 1);
        EXPECT_EQ(Texel(board->stateTex, p.x2, p.y2), int(Connect::ZERO));
        EXPECT_FALSE(Has(board->pendingPoints, {p.x1, p.y1}));
    }
    EXPECT_EQ(Texel(board->numIdxTex, 2, 2), Board::NO_NUM);  // pair E still waits
    ASSERT_TRUE(board->lastTweenState);
    StepSeconds(0.1f);
    int mid = Texel(board->numAnimateTex, 0, 3);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, Board::NUM_SHOWN);
    EXPECT_EQ(Texel(board->numAnimateTex, 1, 1), Board::NUM_SHOWN);  // an old number does not fade
    StepSeconds(0.3f);
    EXPECT_EQ(Texel(board->numAnimateTex, 0, 3), Board::NUM_SHOWN);
    EXPECT_EQ(Texel(board->numAnimateTex, 1, 2), Board::NUM_SHOWN);

    // The next path reveals E only; the last reveals nothing more.
    board->AddPath(Path(1), false);
    EXPECT_EQ(Texel(board->numIdxTex, 3, 2), 1);
    EXPECT_TRUE(board->pendingPoints.empty());
}

// A path that reveals nothing neither starts a tween nor stops the running one.
TEST_F(BoardTest, PathRevealingNothingKeepsTheRunningFade) {
    Open(Board5(), 4, 1);
    board->AddPath(Path(0), false);  // reveals E
    auto running = board->lastTweenState;
    ASSERT_TRUE(running);
    board->AddPath(Path(1), false);
    EXPECT_EQ(board->lastTweenState, running);
    EXPECT_TRUE(running->IsActive());

    Open(Board5(), 9, 1);
    board->AddPath(Path(0), false);
    EXPECT_FALSE(board->lastTweenState);
    EXPECT_EQ(Texel(board->numAnimateTex, 2, 2), Board::NUM_SHOWN);
}

// newNumStep 0 never reveals beyond the start; skipping the reveal leaves the pairs pending.
TEST_F(BoardTest, RevealStepZeroOrSkippedRevealsNothing) {
    struct Case {
        int step;
        bool skip;
    } cases[] = {{0, false}, {3, true}};
    for (const Case& c : cases) {
        Open(Board5(), 1, c.step);
        board->AddPath(Path(0), c.skip);
        board->AddPath(Path(1), c.skip);
        EXPECT_EQ(board->pendingPoints.size(), 8u);
        EXPECT_FALSE(board->lastTweenState);
    }
}

// A committed path dims the numbers at its ends; taking it back restores them.
TEST_F(BoardTest, PathEndsDimAndRestore) {
    Open(Board5(), Board::NUM_ALL, 0);
    board->AddPath(Path(0), false);
    EXPECT_EQ(Texel(board->numAnimateTex, 0, 0), Board::NUM_DIMMED);
    EXPECT_EQ(Texel(board->numAnimateTex, 3, 0), Board::NUM_DIMMED);
    EXPECT_EQ(Texel(board->numAnimateTex, 1, 0), Board::NUM_SHOWN);
    board->RemovePath(board->GetPath({1, 0}));
    EXPECT_EQ(Texel(board->numAnimateTex, 0, 0), Board::NUM_SHOWN);
    EXPECT_EQ(Texel(board->numAnimateTex, 3, 0), Board::NUM_SHOWN);
}

// Init's number colours as the fixture sets them: black on light pairs, white on dark ones.
TEST_F(BoardTest, NumberColourFollowsThePairsLuminance) {
    Open(Board5(), Board::NUM_ALL, 0);
    const auto& numColor = board->textures[3];
    struct Case {
        Point end;
        int value;
    } cases[] = {{{0, 0}, 255}, {{0, 1}, 255}, {{0, 3}, 0}, {{2, 3}, 0}, {{0, 2}, 0}, {{2, 2}, 255}, {{3, 1}, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(Texel(numColor, c.end), c.value) << c.end.x << "," << c.end.y;
}

// Highlight per tool: ERASER and AUTO add to the mask, any other mode clears it.
TEST_F(BoardTest, HighlightModesAddOrClear) {
    Open(Board5(), 3, 0);
    board->AddPath(Path(0), true);
    Points pathA = Path(0);
    // Revealed ends that no path uses: B and C (D and E are pending, A is taken).
    Points autoCells = {{0, 1}, {2, 1}, {0, 3}, {2, 3}};

    board->Highlight(Board::MODE_AUTO);
    Points lit = CellsWith(board->highlightMaskTex, 255);
    std::sort(lit.begin(), lit.end(), PointLess());
    Points expected = autoCells;
    std::sort(expected.begin(), expected.end(), PointLess());
    EXPECT_EQ(lit, expected);

    board->Highlight(Board::MODE_ERASER);  // keeps the AUTO cells
    expected.insert(expected.end(), pathA.begin(), pathA.end());
    std::sort(expected.begin(), expected.end(), PointLess());
    lit = CellsWith(board->highlightMaskTex, 255);
    std::sort(lit.begin(), lit.end(), PointLess());
    EXPECT_EQ(lit, expected);

    board->Highlight(Board::MODE_NORMAL);
    EXPECT_TRUE(CellsWith(board->highlightMaskTex, 255).empty());
}

// The cover texel of an area: negatives write 0, only exactly -1 makes the area current.
TEST_F(BoardTest, UpdateCurrentAreaWritesCoverAndMovesOnlyAtMinusOne) {
    Fixture f = Board5();
    f.grid = {2, 2};
    struct Case {
        float a;
        int texel;
        bool current;
    } cases[] = {{-1.f, 0, true}, {-0.5f, 0, false}, {-2.f, 0, false}, {0.5f, 128, false}, {1.f, 255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        Open(f, Board::NUM_ALL, 0);
        board->UpdateCurrentArea({1, 0}, c.a);
        EXPECT_EQ(Texel(board->coverMaskTex, 1, 0), c.texel);
        EXPECT_EQ(Texel(board->coverMaskTex, 0, 0), 255);
        EXPECT_EQ(board->currentArea, (c.current ? Point{1, 0} : Point{0, 0}));
    }
}

TEST_F(BoardTest, ClearAreaFillsTheCoverMask) {
    Open(Board5(), Board::NUM_ALL, 0);
    board->UpdateCurrentArea({0, 0}, -1.f);
    board->ClearArea({255, 255, 255, 255}, false);
    EXPECT_EQ(Texel(board->coverMaskTex, 0, 0), 255);
    board->ClearArea({0, 0, 0, 0}, true);
    EXPECT_EQ(Texel(board->coverMaskTex, 0, 0), 0);
}

// CompleteArea takes rectangles of either sign; SetComplete shows the whole picture.
TEST_F(BoardTest, CompleteMaskOverRectanglesAndWholePicture) {
    struct Case {
        glint::RectInt rect;
        Points inside;
    } cases[] = {
        {{1, 1, 2, 1}, {{1, 1}, {2, 1}}},
        {{3, 3, -2, -1}, {{1, 2}, {2, 2}}},
        {{0, 0, 0, 3}, {}},
    };
    for (const Case& c : cases) {
        Open(Board5(), Board::NUM_ALL, 0);
        board->CompleteArea(c.rect);
        Points got = CellsWith(board->completeMaskTex, 255);
        std::sort(got.begin(), got.end(), PointLess());
        Points want = c.inside;
        std::sort(want.begin(), want.end(), PointLess());
        EXPECT_EQ(got, want);
    }
    Open(Board5(), Board::NUM_ALL, 0);
    EXPECT_EQ(board->colorTex->GetPixel32(1, 0), glint::Color32(255, 255, 255, 255));  // inner path cell
    board->SetComplete();
    EXPECT_EQ(CellsWith(board->completeMaskTex, 255).size(), 16u);
    EXPECT_EQ(board->colorTex->GetPixels32(), board->srcColors);
}

// Init's fills over listed areas: a colour, or the picture's own colours.
TEST_F(BoardTest, FillsCoverEveryCellOfTheListedAreas) {
    Fixture f = Board5();
    f.grid = {2, 2};
    Open(f, Board::NUM_ALL, 0);
    const glint::Color32 mark{1, 2, 3, 4}, blank{0, 0, 0, 0};
    std::vector<glint::Color32> colours(16, blank);
    board->FillColors(colours, {{1, 0}, {0, 1}}, board->cellSize, mark);
    std::vector<glint::Color32> sources(16, blank);
    board->FillSrcColors(sources, {{1, 1}}, board->cellSize);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            size_t i = size_t(x + y * 4);
            bool marked = (x >= 2 && y < 2) || (x < 2 && y >= 2);
            EXPECT_EQ(colours[i], marked ? mark : blank) << x << "," << y;
            EXPECT_EQ(sources[i], x >= 2 && y >= 2 ? board->srcColors[i] : blank) << x << "," << y;
        }
}

TEST_F(BoardTest, UpdateStateWritesStateAndColour) {
    Open(Board5(), Board::NUM_ALL, 0);
    board->UpdateState(1, 0, Connect::LR, glint::Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(Texel(board->stateTex, 1, 0), int(Connect::LR));
    EXPECT_EQ(board->colorTex->GetPixel32(1, 0), glint::Color32(255, 0, 0, 255));
    EXPECT_EQ(board->GetColor({0, 0}), glint::Color32(200, 0, 0, 255).ToColor());
}

// The timer of the two-cell hint and CancelTempHighlight: false leaves it, true stops it even
// with nothing lit.
TEST_F(BoardTest, CancelTempHighlightStopsTheTimerOnlyWhenAsked) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        Open(Board5(), Board::NUM_ALL, 0);
        for (size_t i : {0u, 1u, 2u})
            board->AddPath(Path(i), false);
        ASSERT_TRUE(board->pendingTimer);
        ASSERT_TRUE(board->tempHighlightPositions.empty());
        board->CancelTempHighlight(cancel);
        EXPECT_EQ(board->pendingTimer == nullptr, cancel);
        StepSeconds(2.5f);
        EXPECT_EQ(CellsWith(board->highlightMaskTex, 255).size(), cancel ? 0u : 4u);
        // Lit cells go dark again; the fired timer is gone.
        board->CancelTempHighlight(false);
        EXPECT_TRUE(CellsWith(board->highlightMaskTex, 255).empty());
        EXPECT_FALSE(board->pendingTimer);
    }
}

TEST_F(BoardTest, DashlineSpritesOnlyForTwoSidedPieces) {
    DashlineSprites dashes;
    for (int i = 0; i < 6; ++i)
        dashes.sprites.push_back(glint::Sprite::FromTexture(glint::Texture2D::Create(2, 2)));
    for (int v = 0; v <= 12; ++v) {
        auto c = Connect(v);
        auto it = std::find(dashes.sequence.begin(), dashes.sequence.end(), c);
        bool twoSided = v >= int(Connect::TR);
        EXPECT_EQ(dashes.GetSprite(c) != nullptr, twoSided) << v;
        if (twoSided) {
            EXPECT_EQ(dashes.GetSprite(c), dashes.sprites[size_t(it - dashes.sequence.begin())]) << v;
        }
    }
    EXPECT_EQ(dashes.sequence.front(), Connect::TR);
    EXPECT_EQ(dashes.sequence.back(), Connect::LR);
    EXPECT_FALSE(DashlineSprites().GetSprite(Connect::TB));  // no sprites set
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

// On the diamond mode's board mesh: "_ShowDetail" on its material, and Dispose leaves the board
// root hidden with its pose reset.
TEST_F(BoardTest, ShowDetailAndDisposeOnTheBoardMesh) {
    auto* root = glint::GameObject::Create("Board");
    auto* mesh = glint::GameObject::Create("Plane", root)->AddComponent<glint::MeshRenderer>();
    auto* game = glint::GameObject::Create("Game")->AddComponent<Game>();
    game->boardRenderer = mesh;
    auto material = std::make_shared<glint::Material>(nullptr);
    mesh->SetSharedMaterial(material);
    Open(Board5(), DrawPuzzleBoard::NUM_ALL, 0);

    for (bool show : {true, false}) {
        board->SetShowDetail(show);
        EXPECT_EQ(material->GetInt("_ShowDetail"), show ? 1 : 0);
    }
    root->transform().localPosition = {1.f, 2.f, 3.f};
    root->transform().localScale = glint::Vector3(4.f);
    root->transform().localRotation = glint::QuaternionFromEuler({0.f, 30.f, 0.f});
    board->Dispose();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(root->transform().localPosition, glint::Vector3(0.f));
    EXPECT_EQ(root->transform().localScale, glint::Vector3(1.f));
    EXPECT_EQ(root->transform().localRotation, glint::Quaternion(1.f, 0.f, 0.f, 0.f));
}

}  // namespace
}  // namespace glintwork::testing
