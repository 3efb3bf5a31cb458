// The draw puzzle's objects in the new style's world: the camera's two poses, the controller
// with its board material, the controller as the host of the board's timers, and the first-run
// stand-in opening the tools-tutorial board.
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
#include "modes/drawpuzzle/DrawPuzzleTutorialStandIn.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "core/Utils.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "shell/ShellNeighbours.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace glint;
using namespace glintwork;

namespace {

struct DrawPuzzleWorld : ::testing::Test {
    Engine engine;
    Game* game = nullptr;
    DrawPuzzle* puzzle = nullptr;

    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        game = BuildGameWorld(GameObject::Create("World"));
        ASSERT_TRUE(game && game->cam);
        puzzle = BuildDrawPuzzleWorld(game);
        ASSERT_TRUE(puzzle);
        engine.Step();
    }
    void TearDown() override {
        engine.DestroyAll();
        DrawPuzzleNeighbours::ResetAll();
        ShellNeighbours::ResetAll();
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i)
            engine.Step();
    }
};

TEST_F(DrawPuzzleWorld, TheCameraHoldsTheBoardPoseAndTheFinishedPose) {
    GameObject* camObject = game->cam->gameObject();
    GameObject* orth = camObject->Find("Orth");
    GameObject* origin = camObject->Find("Origin");
    ASSERT_TRUE(orth);
    ASSERT_TRUE(origin);
    // "Orth" looks straight down on the board, the picture upright as in the rest pose.
    Transform& t = orth->transform();
    const Vector3 forward = t.localRotation * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.y, -1.f, 1e-4f);
    EXPECT_GT(t.localPosition.y, 1.f);
    const Vector3 up = t.localRotation * Vector3(0, 1, 0),
                  restUp = origin->transform().localRotation * Vector3(0, 1, 0);
    EXPECT_NEAR(glm::dot(up, restUp), 1.f, 1e-4f);
}

TEST_F(DrawPuzzleWorld, TheControllerIsReachableWithItsBoardMaterial) {
    EXPECT_EQ(DrawPuzzle::instance, puzzle);
    EXPECT_EQ(puzzle->cam, game->cam);
    ASSERT_TRUE(puzzle->boardMaterial);
    EXPECT_EQ(puzzle->boardMaterial->shader()->name(), "drawpuzzle_board");
    EXPECT_TRUE(puzzle->boardMaterial->GetTexture(Shader::PropertyToID("_DigitTex")));
    // The board plane it draws on is the game's, under the board root.
    EXPECT_TRUE(game->boardRenderer);
}

TEST_F(DrawPuzzleWorld, TimersRunOnTheControllerAndEndWithIt) {
    // The board finds the controller as the host of its timers.
    EXPECT_EQ(DrawPuzzleNeighbours::timerHost.Get(), puzzle);
    int fired = 0;
    puzzle->StartRoutine(Utils::ExecuteAfterTime(2.f, [&] { ++fired; }));
    Run(1.9f);
    EXPECT_EQ(fired, 0);
    Run(0.2f);
    EXPECT_EQ(fired, 1);

    puzzle->StartRoutine(Utils::ExecuteAfterTime(2.f, [&] { ++fired; }));
    GameObject::Destroy(puzzle->gameObject());
    Run(2.5f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(DrawPuzzle::instance, nullptr);
    EXPECT_EQ(DrawPuzzleNeighbours::timerHost.Get(), nullptr);
}

}  // namespace

TEST_F(DrawPuzzleWorld, TheFirstRunOpensTheToolsTutorialBoardWithItsWrongPath) {
    // What a diamond board leaves behind: its mesh switched off and stretched to its picture.
    GameObject* mesh = game->boardRenderer->gameObject();
    mesh->SetActive(false);
    mesh->transform().localScale = {1.f, 1.f, 1.6f};

    IDrawPuzzleEntry* entry = ShellNeighbours::drawPuzzle.Get();
    ASSERT_TRUE(entry);
    entry->ShowTutorial();
    auto* standIn = puzzle->gameObject()->GetComponent<DrawPuzzleTutorialStandIn>();
    ASSERT_TRUE(standIn);
    // The areas generate on the workers and merge on the main thread.
    for (int i = 0; i < 600 && !(standIn->board() && !standIn->board()->drawPaths.empty()); ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DrawPuzzleBoard* board = standIn->board();
    ASSERT_TRUE(board);
    ASSERT_EQ(board->drawPaths.size(), 1u);

    using P = DrawPuzzleBoard::Point;
    using C = DrawPuzzleBoard::Connect;
    EXPECT_EQ(*board->drawPaths[0], (DrawPuzzleBoard::Points{{5, 9}, {5, 8}, {6, 8}, {7, 8}}));
    EXPECT_EQ(board->currentArea, (P{1, 1}));
    EXPECT_EQ(board->gridSize, (P{3, 3}));
    auto state = board->stateTex->rawTextureData();
    const int w = board->stateTex->width();
    const std::pair<P, C> pieces[] = {{{5, 9}, C::B}, {{5, 8}, C::TR}, {{6, 8}, C::LR}, {{7, 8}, C::L}};
    for (const auto& [cell, piece] : pieces)
        EXPECT_EQ(state[size_t(cell.x + cell.y * w)], uint8_t(piece)) << cell.x << "," << cell.y;
    // Only the centre area is open; the others are finished and show the picture.
    auto cover = board->coverMaskTex->rawTextureData();
    EXPECT_EQ(cover[1 + 1 * 3], 0);
    auto complete = board->completeMaskTex->rawTextureData();
    EXPECT_EQ(complete[size_t(0 + 0 * w)], 255);
    EXPECT_EQ(complete[size_t(7 + 7 * w)], 0);

    EXPECT_TRUE(mesh->activeSelf());
    EXPECT_EQ(mesh->transform().localScale, Vector3(1.f, 1.f, 1.f));
    EXPECT_EQ(game->boardRenderer->sharedMaterial(), puzzle->boardMaterial);
}

TEST_F(DrawPuzzleWorld, TheStandInOpensNoOtherPuzzle) {
    IDrawPuzzleEntry* entry = ShellNeighbours::drawPuzzle.Get();
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->InitGame(nullptr));
    // Gone with the world.
    GameObject::Destroy(puzzle->gameObject());
    engine.Step();
    EXPECT_EQ(ShellNeighbours::drawPuzzle.Get(), nullptr);
}
