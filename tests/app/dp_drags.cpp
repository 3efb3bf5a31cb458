// Prints the input-script lines that open one area of a draw-puzzle picture and solve it by drags,
// for a --dev run (its boards come from the development seed) in a window of the given size. It
// sets the picture up as the game does, with the game's own controller and board, and reads the
// screen points of the solution's cells with the area zoomed in.
//
//   glint_dp_drags ADDRESS WIDTH HEIGHT LEVEL AREA_X AREA_Y SCREEN_W SCREEN_H > solve.script
//
// The first line taps the area on the zoomed-out board; then, per pair of the area, a press on
// one end, a move in small steps over every cell of its path and a release on the other end.
//
//   glint_dp_drags tools SCREEN_W SCREEN_H > tools.script
//
// The tools tutorial's centre area instead, generated as InitTutorial(2) does. By then the player
// has erased the wrong path and the hint has laid the pair through cell 7,8: only the drags of the
// other pairs are printed.
#include "core/DevSwitch.h"
#include "data/Pic.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameScreen.h"
#include "modes/drawpuzzle/DrawPuzzle.h"
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

namespace {

using glintwork::DrawPuzzle;
using Point = glint::Vector2Int;

int screenHeight = 0;

// Script positions are window pixels from the top.
glint::Vector2 ScreenOf(DrawPuzzle& puzzle, Point cell) {
    const glint::Vector2 p = puzzle.ClampCenter(cell);
    return {p.x, float(screenHeight) - p.y};
}

std::string Pos(glint::Vector2 p) {
    return std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
}

std::string At(DrawPuzzle& puzzle, Point cell) {
    return Pos(ScreenOf(puzzle, cell));
}

// A finger moves a cell in several frames, as a real drag does: a pan reads its steps.
constexpr int STEPS_PER_CELL = 8;

void PrintDrags(DrawPuzzle& puzzle, const glintwork::DrawPuzzleBoard::Pair& pair, const char*& wait) {
    if (!pair.positions || pair.positions->size() < 2)
        return;
    const auto& cells = *pair.positions;
    std::printf("after %s down %s\n", wait, At(puzzle, cells.front()).c_str());
    wait = "20f";
    for (size_t i = 1; i < cells.size(); ++i) {
        const glint::Vector2 a = ScreenOf(puzzle, cells[i - 1]), b = ScreenOf(puzzle, cells[i]);
        for (int k = 1; k <= STEPS_PER_CELL; ++k)
            std::printf("after 1f move %s\n", Pos(a + (b - a) * (float(k) / STEPS_PER_CELL)).c_str());
    }
    std::printf("after 2f up %s\n", At(puzzle, cells.back()).c_str());
}

// The tools tutorial's board as InitTutorial(2) sets it up: 3 x 3 areas, the outer eight done.
int ToolsTutorial(glint::Engine& engine, DrawPuzzle& puzzle) {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/ImageAssets/drawpuzzle/tutorial/tutorial_2.png";
    const auto bytes = glint::ReadBinaryFile(path);
    std::string error;
    auto texture =
        bytes ? glint::Texture2D::FromPng(bytes->data(), bytes->size(), &error, glint::TextureFormat::RGBA32) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "no tutorial picture %s %s\n", path.c_str(), error.c_str());
        return 1;
    }
    texture->name = "tutorial_2";
    puzzle.boardSize = {texture->width(), texture->height()};
    puzzle.gridSize = {3, 3};
    std::vector<Point> outer;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                outer.push_back({i, j});
    auto board = std::make_unique<glintwork::DrawPuzzleBoard>();
    auto init = board->Init(texture, puzzle.boardMaterial, puzzle.gridSize, &outer, 5,
                            glintwork::DrawPuzzleBoard::NUM_ALL, 0, std::nullopt, true, false);
    for (int i = 0; i < 4000 && !init.IsCompleted(); ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!init.IsCompleted() || !init.Result()) {
        std::fprintf(stderr, "the tools board did not set up\n");
        return 1;
    }
    puzzle.board = std::move(board);
    const Point area{1, 1}, hinted{7, 8};
    puzzle.currentArea = area;
    puzzle.ZoomIn();
    for (int i = 0; i < 60; ++i)
        engine.Step();
    auto found = puzzle.board->pathsDict.find(area);
    if (found == puzzle.board->pathsDict.end()) {
        std::fprintf(stderr, "the area has no pairs\n");
        return 1;
    }
    std::printf("# the tools tutorial's centre area: its pairs but the hinted one (7,8 at %s)\n",
                At(puzzle, hinted).c_str());
    const char* wait = "60f";
    for (const auto& pair : found->second) {
        if (pair.positions &&
            std::find(pair.positions->begin(), pair.positions->end(), hinted) != pair.positions->end())
            continue;
        PrintDrags(puzzle, pair, wait);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool tools = argc == 4 && std::string(argv[1]) == "tools";
    if (argc != 9 && !tools) {
        std::fprintf(stderr,
                     "usage: %s ADDRESS WIDTH HEIGHT LEVEL AREA_X AREA_Y SCREEN_W SCREEN_H\n"
                     "       %s tools SCREEN_W SCREEN_H\n",
                     argv[0], argv[0]);
        return 2;
    }
    const std::string address = argv[1];
    const int width = tools ? 0 : std::atoi(argv[2]), height = tools ? 0 : std::atoi(argv[3]);
    const int level = tools ? 0 : std::atoi(argv[4]);
    const Point area{tools ? 0 : std::atoi(argv[5]), tools ? 0 : std::atoi(argv[6])};
    const int sw = std::atoi(argv[tools ? 2 : 7]);
    screenHeight = std::atoi(argv[tools ? 3 : 8]);
    try {
        glint::Log::SetStderrLevel(glint::LogLevel::Warning);
        glint::Engine engine;
        engine.UseFakeClock(1 / 60.0);
        glint::Screen::SetSize(sw, screenHeight);
        // The tools tutorial is seeded as a player's run is; a --dev run's pictures by the dev seed.
        glintwork::DevSwitch::enabled = !tools;
        glintwork::Game* game = glintwork::BuildGameWorld(nullptr);
        DrawPuzzle* puzzle = glintwork::BuildDrawPuzzleWorld(game);
        if (!puzzle) {
            std::fprintf(stderr, "no draw-puzzle controller\n");
            return 1;
        }
        engine.Step();
        if (tools) {
            const int rc = ToolsTutorial(engine, *puzzle);
            engine.DestroyAll();
            return rc;
        }
        auto pic = std::make_shared<glintwork::Pic>();
        const size_t slash = address.find_last_of('/');
        std::string name = address.substr(slash == std::string::npos ? 0 : slash + 1);
        name = name.substr(0, name.find('.'));
        pic->Name = name;
        pic->ImageUri = address;
        pic->Width = width;
        pic->Height = height;
        pic->Random = level;
        pic->CreatedAt = 1;
        pic->UpdatedAt = 1;
        auto opening = puzzle->InitGame(pic);
        // Its image loads and its areas generate on workers: frames go on until they are done.
        for (int i = 0; i < 4000 && !opening.IsCompleted(); ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!opening.IsCompleted() || !opening.Result() || !puzzle->board) {
            std::fprintf(stderr, "the picture did not open (%s)\n",
                         !opening.IsCompleted() ? "still opening"
                         : puzzle->board        ? "refused"
                                                : "no board");
            return 1;
        }
        for (int i = 0; i < 30; ++i)
            engine.Step();
        const int aw = puzzle->areaW(), ah = puzzle->areaH();
        std::printf("# %s, area %d,%d: tap it, then draw its pairs\n", name.c_str(), area.x, area.y);
        std::printf("tap %s\n", At(*puzzle, {area.x * aw + aw / 2, area.y * ah + ah / 2}).c_str());
        puzzle->currentArea = area;
        puzzle->ZoomIn();
        for (int i = 0; i < 60; ++i)
            engine.Step();
        auto found = puzzle->board->pathsDict.find(area);
        if (found == puzzle->board->pathsDict.end()) {
            std::fprintf(stderr, "the area has no pairs\n");
            return 1;
        }
        // The zoom takes its time before the first drag.
        const char* wait = "80f";
        for (const auto& pair : found->second)
            PrintDrags(*puzzle, pair, wait);
        engine.DestroyAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
