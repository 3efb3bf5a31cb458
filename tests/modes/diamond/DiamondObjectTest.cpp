/*
 * Drives a diamond layer through its life, from Init through placing, removing, area fills,
 * merging and zooming to Dispose, against a board and a game that record what they are told. A
 * placement goes in as a diamond cell and comes out as a named object in the container, a state on
 * the board and a change reported to the game; merging turns such objects into larger meshes under
 * a second parent. Diamond cells are turned half round against picture pixels: cell (dx, dy) is
 * pixel (w - 1 - dx, h - 1 - dy). Tweens, fill waves and removed objects need frames to run before
 * their results can be checked.
 */
#include "DiamondFakes.h"

#include "modes/diamond/DiamondNeighbours.h"

namespace glintwork::testing {
namespace {

using glint::Color32;
using glint::GameObject;
using glint::Rect;
using glint::Vector2Int;
using glint::Vector3;

TEST_F(DiamondLayerTest, InitCutsTheAreasAndHandsTheBoardItsGridTextures) {
    Picture(40, 40);
    Init();
    EXPECT_TRUE(layer->inited());
    // Areas of this picture are 8 x 14 cells, and the last row takes what is left: 40 / 8 gives 5
    // columns, and rows of 14, 14 and 12 make up the height of 40.
    EXPECT_EQ(layer->GetCellCounts(), Vector2Int(5, 3));
    EXPECT_EQ(layer->CalculateRect({4, 2}), (Rect{32, 28, 8, 12}));
    EXPECT_EQ(layer->FindAreaOffset({39, 27}), Vector2Int(4, 1));
    // A position outside the picture falls back to area (0, 0), so the result alone does not tell
    // a miss from a hit in that area.
    EXPECT_EQ(layer->FindAreaOffset({40, 40}), Vector2Int(0, 0));
    ASSERT_EQ(board.grids.size(), 2u);
    // The grid textures have seven texels a cell, 40 * 7 = 280. A clear texel marks an area
    // border, at 8 * 7 = 56 across and 14 * 7 = 98 up.
    EXPECT_EQ(board.grids[0]->width(), 280);
    EXPECT_EQ(board.grids[0]->height(), 1);
    EXPECT_EQ(board.grids[1]->height(), 280);
    EXPECT_EQ(board.grids[0]->GetPixel32(56, 0).a, 0);
    EXPECT_EQ(board.grids[0]->GetPixel32(57, 0).a, 255);
    EXPECT_EQ(board.grids[1]->GetPixel32(0, 98).a, 0);
    EXPECT_FLOAT_EQ(initScale, 1.f);
    EXPECT_FLOAT_EQ(zoomScale, 1.5f * 2.82f);
    // A merged mesh is limited to 60000 vertices, so the batch size depends on the template and is
    // rounded down by the integer division.
    EXPECT_EQ(layer->combineMeshPerCount(), 60000 / layer->diaMesh()->vertexCount());
    EXPECT_EQ(layer->chosenTemplate(), 0);
}

TEST_F(DiamondLayerTest, InitRefusesPicturesItCannotRecord) {
    MakeLayer({Gems::Normal(), Gems::Light()});
    steps = std::make_shared<std::vector<uint16_t>>();
    // A step is stored as x + y * width in 16 bits. This picture has 90000 cells, more than the
    // 65536 that such an index can tell apart.
    game->picture = glint::Texture2D::Create(300, 300, glint::TextureFormat::RGBA32, false);
    EXPECT_THROW(layer->Init(game->picture, nullptr, nullptr, steps, true, false, false, false, initScale, zoomScale),
                 DiamondPictureError);
    EXPECT_THROW(layer->Init(nullptr, nullptr, nullptr, steps, true, false, false, false, initScale, zoomScale),
                 DiamondPictureError);
    EXPECT_FALSE(layer->inited());
    EXPECT_EQ(layer->boardSize(), Vector2Int(0, 0));
    // 256 x 256 is the largest square whose cells all have a 16-bit index.
    Picture(256, 256, 2);
    // The last cell gets the index 255 + 255 * 256 = 65535, which is just the highest value of a
    // uint16_t.
    Init();
    EXPECT_TRUE(layer->inited());
}

TEST_F(DiamondLayerTest, LowMemoryOrALowEndDeviceChoosesTheLightDiamond) {
    struct LowMemory : glint::Component, ISharedResourceFacts {
        bool IsLowMemory() const override { return true; }
    };
    auto* low = GameObject::Create("SharedResource")->AddComponent<LowMemory>();
    DiamondNeighbours::sharedResource.Set(low);
    Picture(16, 16);
    Init();
    EXPECT_EQ(layer->chosenTemplate(), 1);
    EXPECT_LT(layer->diaMesh()->vertexCount(), Gems::NormalMesh()->vertexCount());
    // The low-memory answer is withdrawn and the layer dropped, so the second choice rests on the
    // reported memory size of 2048 instead.
    DiamondNeighbours::sharedResource.Reset();
    layer.reset();
    Utils::systemMemorySize = [] { return 2048; };
    Init();
    EXPECT_EQ(layer->chosenTemplate(), 1);
}

TEST_F(DiamondLayerTest, PlacementsAreRecordedOnlyWhenCorrectOnAnUnfinishedPictureAfterInit) {
    Picture(20, 20);
    state->SetPixel32(19 - 4, 19 - 2, {0, 0, 0, 255});  // saved: diamond cell (4, 2)
    Init();
    // The saved diamond is back, unrecorded, unwritten, at full size and batch.
    EXPECT_TRUE(layer->IsOccupied(4, 2));
    EXPECT_TRUE(steps->empty());
    EXPECT_EQ(board.setStateCalls, 0);
    ASSERT_EQ(game->changes.size(), 1u);
    EXPECT_TRUE(game->changes[0].batch);
    GameObject* saved = game->container->GetChild(0);
    EXPECT_FLOAT_EQ(saved->transform().localScale.x, DiamondScales::Diamond(20));
    EXPECT_EQ(saved->childCount(), 0);

    layer->Plant(5, 3, false);
    layer->Plant(6, 3, true);
    // Only the correct placement leaves a step, 5 + 3 * 20 = 65. The wrong one still fills its
    // board cell and is still reported, with the current colour.
    EXPECT_EQ(*steps, (std::vector<uint16_t>{uint16_t(5 + 3 * 20)}));
    EXPECT_EQ(board.GetState(19 - 5, 19 - 3), 1.f);
    EXPECT_EQ(board.GetState(19 - 6, 19 - 3), 1.f);
    ASSERT_EQ(game->changes.size(), 3u);
    EXPECT_EQ(game->changes[1].pos, Vector2Int(5, 3));
    EXPECT_EQ(game->changes[1].delta, 1);
    EXPECT_TRUE(game->changes[2].wrong);
    EXPECT_EQ(game->changes[2].color, game->current);

    layer->Dispose();
    // With the picture opened as complete, even a correct placement leaves no step.
    Init(/*complete=*/true);
    layer->Plant(1, 1, false);
    EXPECT_TRUE(steps->empty());
}

TEST_F(DiamondLayerTest, DiamondsAreNamedByPaletteWrongFlagAndCell) {
    Picture(20, 20);
    Init(false, /*anywhere=*/true);
    // Diamond cell (12, 7) is pixel (7, 12): palette entry 7 % 4 = 3.
    layer->Plant(12, 7, false);
    // The name is made of the palette entry, the wrong flag and the cell's two coordinates, in
    // that order.
    GameObject* d = game->Diamond("3-0-12-7");
    ASSERT_NE(d, nullptr);
    auto colours = d->GetComponent<glint::MeshFilter>()->sharedMesh->colors32();
    Color32 expected = Color32::From(game->palette[3]);
    // The alpha of the vertex colour carries the wrong flag, 0 for a correct diamond and 255 for a
    // wrong one, so it is not taken from the palette.
    expected.a = 0;
    EXPECT_EQ(colours[0], expected);
    // A wrong diamond without a colour takes the current one; outside the palette it is -1.
    layer->Plant(0, 0, true);
    GameObject* wrong = game->Diamond("-1-1-0-0");
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->GetComponent<glint::MeshFilter>()->sharedMesh->colors32()[0].a, 255);
    // Its removal still reports its own colour.
    layer->UnPlant(0, 0);
    ASSERT_EQ(game->changes.back().delta, -1);
    EXPECT_TRUE(game->changes.back().wrong);
    EXPECT_EQ(Color32::From(game->changes.back().color).r, Color32::From(game->current).r);
    EXPECT_FALSE(layer->IsOccupied(0, 0));
    // World placement: the board-local cell centre, turned half round.
    Vector3 p = d->transform().localPosition;
    // The board is 10 units wide, so 20 cells are 0.5 each. Cell (12, 7) lies at x = 0.5 * 2.5 =
    // 1.25 and z = 0.5 * -2.5 = -1.25 from the centre.
    EXPECT_NEAR(p.x, 0.5f * (12 - 10 + 0.5f), 1e-5f);
    EXPECT_NEAR(p.z, 0.5f * (7 - 10 + 0.5f), 1e-5f);
    EXPECT_NEAR(pen->transform().localPosition.y, 0.5f, 1e-6f);
}

TEST_F(DiamondLayerTest, UnPlantFindsTheDiamondOfExactlyThatCell) {
    Picture(120, 120);
    Init();
    // The names of these two diamonds both end in "12-7", so a search that compared only the end
    // of the name could take the one at 112 away.
    layer->Plant(112, 7, true);
    layer->Plant(12, 7, true);
    game->changes.clear();
    layer->UnPlant(12, 7);
    // The removed object leaves the container with the frame, so the count has to wait for it.
    engine.Step();
    EXPECT_EQ(game->Diamonds(), 1);
    EXPECT_NE(game->Diamond(game->container->GetChild(0)->name()), nullptr);
    EXPECT_EQ(DiamondName::Parse(game->container->GetChild(0)->name())->dx, 112);
    ASSERT_EQ(game->changes.size(), 1u);
    EXPECT_EQ(board.GetState(120 - 1 - 12, 120 - 1 - 7), 0.f);
    // Nothing there any more: only the occupied key goes, the controller hears nothing.
    layer->UnPlant(12, 7);
    EXPECT_EQ(game->changes.size(), 1u);
}

TEST_F(DiamondLayerTest, SparklesOnEveryThirdCellAndCoverTintOncePerArea) {
    Picture(40, 40);
    Init();
    layer->Plant(39 - 3, 39 - 6, false);  // pixel (3, 6)
    layer->Plant(39 - 3, 39 - 5, false);  // pixel (3, 5), same area
    GameObject* with = game->container->GetChild(0);
    GameObject* without = game->container->GetChild(1);
    EXPECT_EQ(with->childCount(), 1);
    EXPECT_EQ(without->childCount(), 0);
    EXPECT_EQ(board.tintCalls, 1);
    // Both pixels lie in the first area of 8 x 14, which is listed once and had its cover tinted
    // once, however many diamonds it gets.
    EXPECT_EQ(layer->dirtyRects(), (std::vector<CellRect>{{0, 0, 8, 14}}));
    // The scale-in starts at a tenth and ends at the full scale.
    const float s = DiamondScales::Diamond(40);
    EXPECT_NEAR(with->transform().localScale.x, 0.1f * s, 1e-6f);
    engine.Run(20);
    EXPECT_NEAR(with->transform().localScale.x, s, 1e-6f);
    engine.Run(20);
    EXPECT_EQ(with->childCount(), 0);  // the sparkle has gone
}

TEST_F(DiamondLayerTest, AreaFillPlacesItsWaveFrameByFrame) {
    Picture(20, 20);
    Init();
    layer->Plant(19 - 1, 19 - 9, false);  // pixel (1, 9) already has a diamond
    game->changes.clear();
    layer->PlantArea({0, 0, 10, 10});
    // Frame 0 (at once): the start corner (0, 9) only.
    ASSERT_EQ(game->changes.size(), 1u);
    // The start corner, pixel (0, 9), is diamond cell (19 - 0, 19 - 9) = (19, 10).
    EXPECT_EQ(game->changes[0].pos, Vector2Int(19, 10));
    EXPECT_FALSE(game->changes[0].batch);
    engine.Step();  // frame 1: nothing (the next step is due at 2.4)
    EXPECT_EQ(game->changes.size(), 1u);
    engine.Step();  // frame 2: the cell below the start corner
    // Pixel (1, 9) also borders the start corner but already holds a diamond, so the count grows
    // by one only.
    EXPECT_EQ(game->changes.size(), 2u);
    engine.Run(60);
    // The rectangle has 100 cells. One was filled before the changes were cleared, which leaves 99
    // changes here but 100 recorded steps.
    EXPECT_EQ(game->changes.size(), 99u);
    EXPECT_EQ(layer->runningAreaFills(), 0);
    EXPECT_EQ(steps->size(), 100u);
    EXPECT_TRUE(layer->IsAreaAllFill({0, 0}));
    // Areas are 8 x 10 here, so the 10 x 10 fill covers area (0, 0) and only two columns of its
    // neighbour.
    EXPECT_FALSE(layer->IsAreaAllFill({1, 0}));
}

TEST_F(DiamondLayerTest, AreaFillRefillsCellsWhoseWrongDiamondTheGameTookOff) {
    Picture(20, 20);
    Init();
    layer->Plant(19 - 1, 19 - 9, true);  // a wrong diamond at pixel (1, 9)
    // The wand clears the area's mistakes itself: the board cell empties and the object goes.
    board.SetState(1, 9, glint::Color::Clear(), glint::Color::Clear());
    // Neither this nor the board change goes through UnPlant, so the layer is not told that the
    // cell is free. If the fill skipped cells on its own occupied record alone, pixel (1, 9) would
    // stay empty and 99 changes would follow, not 100.
    GameObject::Destroy(game->container->GetChild(0));
    engine.Step();
    game->changes.clear();
    layer->PlantArea({0, 0, 10, 10});
    engine.Run(60);
    EXPECT_EQ(game->changes.size(), 100u);
    EXPECT_TRUE(layer->IsAreaAllFill({0, 0}));
}

TEST_F(DiamondLayerTest, APlacementDuringTheWaveIsNotPlacedTwice) {
    Picture(20, 20);
    Init();
    layer->PlantArea({0, 0, 10, 10});
    // Pixel (9, 0) is the corner opposite the wave's start at (0, 9). The wave has to check the
    // cell when it gets there, not only when it begins; otherwise the count would reach 101.
    layer->Plant(19 - 9, 19 - 0, false);  // the wave's last cell, placed by the player first
    engine.Run(60);
    EXPECT_EQ(game->changes.size(), 100u);
    EXPECT_EQ(steps->size(), 100u);
}

TEST_F(DiamondLayerTest, DisposeStopsARunningAreaFill) {
    Picture(20, 20);
    Init();
    layer->PlantArea({0, 0, 10, 10});
    engine.Run(5);
    ASSERT_GT(game->changes.size(), 1u);
    ASSERT_EQ(layer->runningAreaFills(), 1);
    layer->Dispose();
    const size_t seen = game->changes.size();
    engine.Run(60);
    // A wave that outlived Dispose would go on adding changes here, or would write its old cells
    // into the next picture below.
    EXPECT_EQ(game->changes.size(), seen);
    EXPECT_EQ(game->container->childCount(), 0);
    EXPECT_FALSE(layer->IsOccupied(19, 10));
    // The next picture starts clean.
    Picture(16, 16);
    Init();
    engine.Run(60);
    EXPECT_EQ(game->changes.size(), seen);
}

TEST_F(DiamondLayerTest, MergesOnceTheContainerHoldsABatch) {
    Picture(20, 20);
    MakeLayer({TemplateOfVertices(600), TemplateOfVertices(600)});
    Init();
    // Templates of 600 vertices make the batch a round number: 60000 / 600 = 100 diamonds a mesh.
    ASSERT_EQ(layer->combineMeshPerCount(), 100);
    auto place = [&](int n) {
        for (int i = 0; i < n; ++i)
            layer->Plant(i % 20, i / 20, false);
    };
    place(99);
    // One diamond short of a batch, the check merges nothing and the 99 stay single objects.
    layer->CheckCombine();
    EXPECT_EQ(game->combined->childCount(), 0);
    EXPECT_EQ(game->Diamonds(), 99);
    layer->Dispose();
    engine.Step();
    Init();
    place(250);
    bool zoomed = false;
    // Zooming in also merges. With 250 diamonds the batch size has been passed, and the remainder
    // of 50 goes into a smaller third mesh instead of staying single.
    layer->ZoomIn(layer->CalculateRect({0, 0}), [&] { zoomed = true; });
    engine.Run(30);
    ASSERT_TRUE(zoomed);
    EXPECT_EQ(game->Diamonds(), 0);
    ASSERT_EQ(game->combined->childCount(), 3);
    std::vector<int> sizes;
    for (auto& m : game->combined->children()) {
        auto mesh = m->GetComponent<glint::MeshFilter>()->sharedMesh;
        sizes.push_back(mesh->vertexCount() / 600);
        EXPECT_EQ(mesh->colors32()[0].a, 0);
    }
    EXPECT_EQ(sizes, (std::vector<int>{100, 100, 50}));
    EXPECT_TRUE(layer->IsOccupied(0, 0));
    // A merged diamond cannot be taken away one by one.
    game->changes.clear();
    // The cell still counts as occupied after the merge, but it has no object of its own any more,
    // so nothing is removed and the game hears nothing.
    layer->UnPlant(0, 0);
    EXPECT_TRUE(game->changes.empty());
}

TEST_F(DiamondLayerTest, FillAnywhereMergesOnlyCompleteAreasWithoutWrongDiamonds) {
    Picture(16, 16);  // two areas of 8 x 16
    MakeLayer({TemplateOfVertices(600), TemplateOfVertices(600)});
    Init(false, /*anywhere=*/true);
    // Fill area (0, 0) (pixels x 0..7) with one wrong diamond; area (1, 0) left half empty.
    for (int px = 0; px < 12; ++px)
        for (int py = 0; py < 16; ++py)
            layer->Plant(15 - px, 15 - py, px == 0 && py == 0);
    game->errors[{0, 0}] = 1;
    // The first area is full but has an error, and the second has only 4 of its 8 columns filled,
    // so neither may merge.
    layer->CombineDoneMeshes();
    EXPECT_EQ(game->combined->childCount(), 0);
    EXPECT_EQ(layer->errorRects(), (std::vector<CellRect>{{0, 0, 8, 16}}));
    // The wrong one replaced by a correct one: the area's correct diamonds merge.
    layer->UnPlant(15, 15);
    layer->Plant(15, 15, false);
    game->errors.clear();
    engine.Step();
    layer->CombineDoneMeshes();
    // 128 correct diamonds at 100 a mesh; the half-empty area's stay single.
    ASSERT_EQ(game->combined->childCount(), 2);
    // The first mesh takes 100 of the 128 diamonds and the second the other 28. The neighbouring
    // area keeps its 4 * 16 = 64 single ones.
    EXPECT_EQ(game->combined->GetChild(1)->GetComponent<glint::MeshFilter>()->sharedMesh->vertexCount(), 28 * 600);
    engine.Step();
    EXPECT_EQ(game->Diamonds(), 64);
    layer->ClearErrorArea(layer->CalculateRect({0, 0}));
    EXPECT_TRUE(layer->errorRects().empty());
    EXPECT_EQ(board.clearErrorCalls, 1);
}

TEST_F(DiamondLayerTest, TheCompletePictureBecomesMergedMeshes) {
    Picture(50, 50);
    MakeLayer({TemplateOfVertices(600), TemplateOfVertices(600)});
    Init(/*complete=*/true);
    layer->CreateCompleteMesh();
    // A picture of 50 * 50 = 2500 cells at 100 diamonds a mesh gives 25 meshes.
    EXPECT_EQ(game->combined->childCount(), 25);
}

TEST_F(DiamondLayerTest, ZoomInBringsTheAreaCentreToTheOrigin) {
    Picture(20, 20);
    Init();
    Rect area = layer->CalculateRect({2, 1});  // (16, 10, 4, 10)
    bool done = false;
    layer->ZoomIn(area, [&] { done = true; });
    // At 60 frames a second, 0.32 s is 19.2 frames: the move is still running after 19 and has
    // ended by 21.
    engine.Run(19);  // 0.32 s for a picture narrower than 40
    EXPECT_FALSE(done);
    engine.Run(2);
    ASSERT_TRUE(done);
    // The area's centre is pixel (18, 15). On a board 10 units wide and turned half round, that is
    // local (5 - 9, 5 - 7.5) = (-4, -2.5). Moving the board by the negative of this, times the
    // zoom, puts the centre at the origin.
    const float z = zoomScale, rx = 5 - 10 * 18.f / 20, ry = 5 - 10 * 15.f / 20;
    auto& t = game->board->transform();
    EXPECT_NEAR(t.localScale.x, z, 1e-4f);
    EXPECT_NEAR(t.localPosition.x, -z * rx, 1e-4f);
    EXPECT_NEAR(t.localPosition.z, -z * ry, 1e-4f);
    ASSERT_FALSE(board.fades.empty());
    EXPECT_NEAR(board.fades.back(), 1.f, 1e-5f);
    EXPECT_EQ(engine.Find("ZoomTarget"), nullptr);

    // Back to the neighbourhood, close enough: scale and position stay, only the tilt goes.
    t.localRotation = glint::QuaternionFromEuler({10, 0, 0});
    bool back = false;
    // The board already stands at the zoomed scale, so this return ends within two frames instead
    // of taking the full zoom time.
    layer->ZoomBack(true, true, [&] { back = true; });
    engine.Run(2);
    EXPECT_TRUE(back);
    EXPECT_NEAR(t.localScale.x, z, 1e-4f);
    EXPECT_NEAR(glm::dot(t.localRotation, glint::Quaternion(1, 0, 0, 0)), 1.f, 1e-5f);
    // All the way back.
    back = false;
    layer->ZoomBack(false, false, [&] { back = true; });
    engine.Run(21);
    EXPECT_TRUE(back);
    EXPECT_NEAR(t.localScale.x, initScale, 1e-4f);
    EXPECT_NEAR(glm::length(t.localPosition), 0.f, 1e-4f);
}

TEST_F(DiamondLayerTest, SavedProgressReplaysExactlyFullCellsAndTheirErrors) {
    Picture(16, 16);
    // Saved states are stored by picture pixel, while the error texture further down is addressed
    // by diamond cell, which is why only its coordinates are turned round.
    state->SetPixel32(0, 0, {0, 0, 0, 255});
    state->SetPixel32(1, 0, {0, 0, 0, 254});  // 0.996: not a full cell
    state->SetPixel32(9, 3, {0, 0, 0, 255});
    auto errors = glint::Texture2D::Create(16, 16, glint::TextureFormat::Alpha8, false);
    errors->Fill({0, 0, 0, 0});
    errors->SetPixel32(15 - 9, 15 - 3, {0, 0, 0, 3});   // wrong, palette entry 2
    errors->SetPixel32(15 - 0, 15 - 0, {0, 0, 0, 99});  // past the palette: taken as correct
    game->tutorial = true;
    Init(false, /*anywhere=*/true, errors);
    EXPECT_TRUE(layer->IsOccupied(15, 15));
    EXPECT_NE(game->Diamond("0-0-15-15"), nullptr);
    EXPECT_FALSE(layer->IsOccupied(14, 15));
    // The stored error value is one more than the palette entry, so 3 means entry 2. Pixel (9, 3)
    // is diamond cell (15 - 9, 15 - 3) = (6, 12), and the 1 in the name marks it as wrong.
    ASSERT_NE(game->Diamond(std::to_string(2) + "-1-6-12"), nullptr);
    EXPECT_EQ(layer->dirtyRects().size(), 2u);
    EXPECT_EQ(layer->errorRects(), (std::vector<CellRect>{{8, 0, 8, 16}}));
    EXPECT_EQ(board.errorPlane, std::vector<bool>{false});
    EXPECT_EQ(game->errorDictUpdates, 1);
    // The cell size is an area's share of the picture: 8 / 16 = 0.5 across and 16 / 16 = 1 up.
    EXPECT_EQ(board.cellSize, glint::Vector2(0.5f, 1.f));
    EXPECT_TRUE(steps->empty());
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

TEST_F(DiamondLayerTest, CancelAnimateStopsTheRunnersTweensButNotTheZoomMove) {
    Picture(40, 40);
    Init();
    bool done = false;
    layer->ZoomIn(layer->CalculateRect({1, 1}), [&] { done = true; });
    engine.Run(3);
    // The number of fades so far is kept, because a stopped tween shows only in the count not
    // growing over the next 30 frames.
    const size_t fades = board.fades.size();
    ASSERT_GT(fades, 0u);
    layer->CancelAnimate();
    EXPECT_FALSE(layer->isAnimating());
    engine.Run(30);
    EXPECT_EQ(board.fades.size(), fades);
    // The move still reaches its end and calls back after the cancel, so code waiting for the zoom
    // is not left hanging.
    EXPECT_TRUE(done);
    EXPECT_NEAR(game->board->transform().localScale.x, zoomScale, 1e-4f);
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

TEST_F(DiamondLayerTest, MergedCellsAreMarkedForTheFarLook) {
    Picture(20, 20);
    Init();
    const int batch = layer->combineMeshPerCount();
    ASSERT_GT(batch, 40);
    for (int i = 0; i < 40; ++i)
        layer->Plant(i % 20, i / 20, false);  // pixel rows 19 and 18
    // Forty diamonds are fewer than a batch, yet this call merges them, unlike the check that
    // waits for a full batch. They fit in one mesh, hence one child.
    layer->CombineDoneMeshes();
    ASSERT_EQ(game->combined->childCount(), 1);
    GameObject* far = game->combined->GetChild(0)->Find("FarDiamonds");
    ASSERT_NE(far, nullptr);
    auto tex = std::dynamic_pointer_cast<glint::Texture2D>(
        far->GetComponent<glint::MeshRenderer>()->sharedMaterial()->GetTexture("ColorTex"));
    ASSERT_NE(tex, nullptr);
    // The far look's texture has one texel for each picture pixel, with alpha 255 where a diamond
    // has been merged and 0 elsewhere. Diamond rows 0 and 1 are pixel rows 19 and 18, so row 17
    // stays clear.
    EXPECT_EQ(tex->GetPixel32(5, 19).a, 255);
    EXPECT_EQ(tex->GetPixel32(5, 18).a, 255);
    EXPECT_EQ(tex->GetPixel32(5, 17).a, 0);
    Color32 expected = Color32::From(game->palette[5 % 4]);
    EXPECT_EQ(tex->GetPixel32(5, 19).r, expected.r);
    // Emptying the merged meshes takes their far look with them; the next merge starts afresh.
    layer->Dispose();
    engine.Step();
    Init();
    layer->Plant(0, 0, false);
    layer->CombineDoneMeshes();
    GameObject* again = game->combined->GetChild(0)->Find("FarDiamonds");
    ASSERT_NE(again, nullptr);
    auto fresh = std::dynamic_pointer_cast<glint::Texture2D>(
        again->GetComponent<glint::MeshRenderer>()->sharedMaterial()->GetTexture("ColorTex"));
    // This pixel was marked before Dispose, so a texture carried over would still show it. Only
    // diamond cell (0, 0), pixel (19, 19), has been merged since.
    EXPECT_EQ(fresh->GetPixel32(5, 19).a, 0);
    EXPECT_EQ(fresh->GetPixel32(19, 19).a, 255);
}

}  // namespace
}  // namespace glintwork::testing
