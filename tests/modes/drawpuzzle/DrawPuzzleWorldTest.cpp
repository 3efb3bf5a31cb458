// The draw puzzle's objects in the new style's world: the camera's two poses, the controller
// with its board material and the controller as the host of the board's timers.
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"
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
