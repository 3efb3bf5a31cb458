/*
 * Puts a board into its starting state from nothing but a listed solution, so that tests can
 * expect exact values in exact cells. SetUp prepares the engine and the shared hooks; a test then
 * calls Open, as often as it wants a fresh board, before it uses Path or reads texels. Open goes
 * from picture colours to solution grids, then to cell states, and last hides the pairs not shown
 * yet, with later steps overwriting earlier ones. TearDown clears the hooks, which are static and
 * would otherwise outlast the fixture.
 */
#pragma once
// A draw-puzzle board set up from a hand-made solution, without Init's camera, material and
// generation: the textures hold what Init would write (states, colours, numbers, the reveal).
// The fixture also runs an engine with a fake clock, a component for the two-cell hint timer,
// a recorder of the page's tool hints and of the analytics user properties.
//
//   Open(Board5(), DrawPuzzleBoard::NUM_HALF, 1);
//   board->AddPath(Path(0), false);
//   EXPECT_EQ(Texel(board->numIdxTex, 0, 0), 3);

#include "core/DevSwitch.h"
#include "core/SdkBridge.h"
#include "core/Utils.h"
#include "core/UtilsTexture.h"
#include "core/sdk/EventTracker.h"
#include "modes/drawpuzzle/DrawPuzzleBoard.h"
#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::testing {

using Point = DrawPuzzleBoard::Point;
using Points = DrawPuzzleBoard::Points;
using Connect = DrawPuzzleBoard::Connect;

// A solution of a w x h picture in one or more areas: pairs in reveal order (ids 1, 2, ...).
struct Fixture {
    int width = 0, height = 0;
    Point grid{1, 1};
    std::vector<Points> pairs;
    Points singles;
    std::vector<glint::Color32> pairColours;  // one per pair
    glint::Color32 singleColour{40, 40, 40, 255};
};

// 4 x 4, one area: A (len 4), B and C (len 3), then the two-cell pairs D and E; singles (3, 1), (3, 3).
inline Fixture Board5() {
    // The cells add up to 4 + 3 + 3 + 2 + 2 + 2 = 16, so the pairs and singles fill the whole
    // picture without overlap.
    Fixture f;
    f.width = 4;
    f.height = 4;
    f.pairs = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
        {{0, 1}, {1, 1}, {2, 1}},
        {{0, 3}, {1, 3}, {2, 3}},
        {{0, 2}, {1, 2}},
        {{2, 2}, {3, 2}},
    };
    f.singles = {{3, 1}, {3, 3}};
    // C and D are light enough to pass NUMBER_BLACK_LUMINANCE and the other three are not, so both
    // number colours occur on this board.
    f.pairColours = {{200, 0, 0, 255}, {0, 0, 128, 255}, {255, 255, 255, 255}, {255, 255, 128, 255}, {0, 160, 0, 255}};
    return f;
}

class RecordingHints : public IDrawPuzzleToolHints {
public:
    int stops = 0;
    int eraserHints = 0;
    void StopAnimateTool() override { ++stops; }
    // Adds 1 for an eraser hint and 0 for any other, so hints for other tools leave no trace here.
    void AnimateTool(bool isEraser, const std::vector<glint::Vector2Int>*) override { eraserHints += isEraser; }
};

class RecordingSdk : public ISdkBridge {
public:
    std::vector<std::pair<std::string, ParamValue>> properties;
    std::string GetOnlineParam(const std::string&) override { return {}; }
    bool HasAd(AdType) override { return false; }
    // The result callback is never called, so code that waits for an ad's outcome gets none.
    void ShowAd(AdType, std::function<void(AdResult)>) override {}
    void HideBanner() override {}
    void SetUserProperty(EventEndPoint, const std::string& key, const ParamValue& value) override {
        // The end point is not kept, so a property sent to two end points appears twice, in the
        // order of the calls.
        properties.emplace_back(key, value);
    }
    void TrackEvent(EventEndPoint, const std::string&, const Parameters&) override {}
    int GetBannerHeight() override { return 0; }
    void ShowPrivatePolicy() override {}
    void ShowTerms() override {}
    void ShowFeedback() override {}
};

class TimerHost : public glint::Component {};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        engine.SetPreferences(&prefs);
        DeviceSwitch::onDevice = true;
        // The tracker makes the SDK object, which installs itself: ours goes in after.
        glint::GameObject::Create("EventTracker")->AddComponent<EventTracker>();
        SdkBridge::SetResolver([this] { return static_cast<ISdkBridge*>(&sdk); });
        host = glint::GameObject::Create("DrawPuzzle")->AddComponent<TimerHost>();
        DrawPuzzleNeighbours::timerHost = glint::Ref<glint::Component>(host);
        DrawPuzzleNeighbours::toolHints.Set(hints);
        engine.Run(1);
    }
    void TearDown() override {
        // The board goes first, while the engine and the timer's host still exist. The resolver
        // set in SetUp captures this fixture, so it must be cleared before the fixture is gone.
        board.reset();
        engine.DestroyAll();
        DrawPuzzleNeighbours::ResetAll();
        SdkBridge::SetResolver(nullptr);
    }

    static std::shared_ptr<glint::Texture2D> Alpha(int w, int h, uint8_t v) {
        auto t = glint::Texture2D::Create(w, h, glint::TextureFormat::Alpha8, false);
        t->SetFilterMode(glint::FilterMode::Point);
        t->SetWrapMode(glint::TextureWrapMode::Clamp);
        // Alpha8 stores only the alpha channel, so v is the value that Texel reads back and the
        // 255s have no effect.
        t->Fill({255, 255, 255, v});
        t->Apply(false);
        return t;
    }

    // What Init leaves on a board for a given solution (one area per fixture area).
    void Open(const Fixture& f, int initActiveNums, int newNumStep, bool isTutorial = false) {
        board = std::make_unique<DrawPuzzleBoard>();
        DrawPuzzleBoard& b = *board;
        int w = f.width, h = f.height;
        b.initActiveNums = initActiveNums;
        b.newNumStep = newNumStep;
        b.isTutorial = isTutorial;
        b.gridSize = f.grid;
        // The grid must divide the picture evenly. With width 5 and two columns the cell width
        // would be 2, and x = 4 would fall into a column 2 that the grid does not have.
        b.cellSize = {w / f.grid.x, h / f.grid.y};
        b.srcColors.assign(size_t(w * h), glint::Color32(120, 120, 120, 255));
        for (Point s : f.singles)
            b.srcColors[size_t(s.x + s.y * w)] = f.singleColour;
        // Colours repeat when there are fewer of them than pairs, but a fixture with pairs needs
        // at least one, or the modulo divides by zero.
        for (size_t i = 0; i < f.pairs.size(); ++i)
            for (Point c : f.pairs[i])
                b.srcColors[size_t(c.x + c.y * w)] = f.pairColours[i % f.pairColours.size()];

        auto picture = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
        picture->SetPixels32(b.srcColors);
        b.colorTex = Utils::Clone(*picture);
        b.stateTex = Alpha(w, h, 0);
        auto numColorTex = Alpha(w, h, 255);
        b.numIdxTex = Alpha(w, h, DrawPuzzleBoard::NO_NUM);
        b.numAnimateTex = Alpha(w, h, DrawPuzzleBoard::NUM_SHOWN);
        b.coverMaskTex = Alpha(f.grid.x, f.grid.y, 255);
        b.completeMaskTex = Alpha(w, h, 0);
        b.highlightMaskTex = Alpha(w, h, 0);
        // The number colours have no board member of their own here and are reached as
        // textures[3], so the order of this list matters to the tests.
        b.textures = {b.stateTex,     b.colorTex,      b.numIdxTex,       numColorTex,
                      b.coverMaskTex, b.numAnimateTex, b.completeMaskTex, b.highlightMaskTex};

        // These grids are indexed [x][y], unlike the pixel arrays, which use x + y * w. Ids start
        // at 1 because 0 marks a cell without a pair, and the state loop below relies on that.
        auto& r = b.resolution;
        r.solved.assign(size_t(w), std::vector<int>(size_t(h), 0));
        r.unsolved = r.solved;
        r.singles = f.singles;
        for (size_t i = 0; i < f.pairs.size(); ++i) {
            int id = int(i) + 1;
            auto pair = DrawPuzzleGenerator::Pair::FromPath(std::make_shared<Points>(f.pairs[i]), id, false);
            for (Point c : f.pairs[i])
                r.solved[size_t(c.x)][size_t(c.y)] = id;
            r.unsolved[size_t(pair.x1)][size_t(pair.y1)] = id;
            r.unsolved[size_t(pair.x2)][size_t(pair.y2)] = id;
            r.paths.push_back(pair);
            // The first end alone decides the area. With Board5 on a 2 x 2 grid, cells are 2 x 2
            // and C goes to area (0, 1) although it runs on to x = 2.
            Point area{pair.x1 / b.cellSize.x, pair.y1 / b.cellSize.y};
            b.pathsDict[area].push_back(pair);
        }

        std::vector<glint::Color32> colours = b.srcColors;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                // Only pair ends keep their picture colour; cells inside a path start white, as
                // nothing is drawn there yet.
                bool end = r.unsolved[size_t(x)][size_t(y)] != 0;
                PutState(x, y, end ? Connect::ZERO : Connect::BG);
                if (!end)
                    colours[size_t(x + y * w)] = {255, 255, 255, 255};
            }
        // Singles are not pair ends, so the loop above has just made them white background. This
        // pass has to follow it to close them and bring their colour back.
        for (Point s : f.singles) {
            PutState(s.x, s.y, Connect::ZERO_CLOSE);
            colours[size_t(s.x + s.y * w)] = b.srcColors[size_t(s.x + s.y * w)];
        }
        b.colorTex->SetPixels32(colours);
        for (const auto& p : r.paths)
            if (Utils::GetColorLuminance(b.srcColors[size_t(p.x1 + p.y1 * w)].ToColor()) >
                DrawPuzzleBoard::NUMBER_BLACK_LUMINANCE) {
                numColorTex->SetPixel32(p.x1, p.y1, {255, 255, 255, 0});
                numColorTex->SetPixel32(p.x2, p.y2, {255, 255, 255, 0});
            }
        for (const auto& [area, pairs] : b.pathsDict) {
            // The count applies to each area separately and is capped at its number of pairs: 9
            // asked for with five pairs shows 5, and NUM_HALF shows 2.
            int a = std::min(int(pairs.size()), b.BaseActiveCount(int(pairs.size())));
            for (int i = 0; i < int(pairs.size()); ++i) {
                const auto& p = pairs[size_t(i)];
                if (i < a) {
                    // The texel holds the length less one, so a path of four cells stores 3.
                    b.numIdxTex->SetPixel32(p.x1, p.y1, {255, 255, 255, uint8_t(p.len - 1)});
                    b.numIdxTex->SetPixel32(p.x2, p.y2, {255, 255, 255, uint8_t(p.len - 1)});
                } else {
                    // A hidden pair keeps NO_NUM, and its ends change from ZERO to ZERO_CLOSE.
                    // With two of Board5's five pairs shown, six points are pending.
                    b.pendingPoints.push_back({p.x1, p.y1});
                    b.pendingPoints.push_back({p.x2, p.y2});
                    PutState(p.x1, p.y1, Connect::ZERO_CLOSE);
                    PutState(p.x2, p.y2, Connect::ZERO_CLOSE);
                }
            }
        }
        for (auto& t : b.textures)
            t->Apply(false);
    }

    // Writes without Apply, so Open applies all textures once at its end. The board and its
    // stateTex must already exist.
    void PutState(int x, int y, Connect c) { board->stateTex->SetPixel32(x, y, {255, 255, 255, uint8_t(c)}); }

    static int Texel(const std::shared_ptr<glint::Texture2D>& t, int x, int y) {
        // Reads one byte per texel, so it fits the Alpha8 textures but not colorTex. On a texture
        // 4 wide, (2, 3) is byte 14. Coordinates are not checked.
        return t->GetRawTextureData()[size_t(x + y * t->width())];
    }
    static int Texel(const std::shared_ptr<glint::Texture2D>& t, Point p) { return Texel(t, p.x, p.y); }
    // Every cell of an Alpha8 texture holding v.
    static Points CellsWith(const std::shared_ptr<glint::Texture2D>& t, int v) {
        // Cells come out row by row, so a test that compares them with a list in another order has
        // to sort both.
        Points out;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x)
                if (Texel(t, x, y) == v)
                    out.push_back({x, y});
        return out;
    }
    // The solution path of pair i of the fixture, or reversed.
    Points Path(size_t i, bool reversed = false) const {
        // Works on a copy, so reversing it leaves the board's solution as it was.
        Points p = *board->resolution.paths[i].positions;
        if (reversed)
            std::reverse(p.begin(), p.end());
        return p;
    }
    // The factor 60 must match the fake clock's step in SetUp: 0.1 seconds become 6 frames and 2.5
    // seconds become 150.
    void StepSeconds(float s) { engine.Run(int(std::lround(s * 60.f))); }

    // Declared before the engine, which is given a pointer to it, so that it is destroyed after
    // the engine.
    glint::Preferences prefs;
    glint::Engine engine;
    RecordingSdk sdk;
    TimerHost* host = nullptr;
    std::shared_ptr<RecordingHints> hints = std::make_shared<RecordingHints>();
    std::unique_ptr<DrawPuzzleBoard> board;
};

}  // namespace glintwork::testing
