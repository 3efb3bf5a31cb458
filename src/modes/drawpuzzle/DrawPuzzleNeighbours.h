#pragma once
// What the draw-puzzle board asks of the objects around it: the play controller, on whose
// component the two-cell hint timer runs, and the draw-puzzle page, which shows the tool hints.
// Each registers itself when it is created:
//
//   DrawPuzzleNeighbours::timerHost = glint::Ref<glint::Component>(this);  // DrawPuzzle::OnCreated
//   DrawPuzzleNeighbours::toolHints.Set(this);                             // DrawPuzzleScene::OnCreated
//
// With nothing registered no timer starts and no tool hint is asked for.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ServiceSlot.h"

#include <vector>

namespace glintwork {

// The tool hints of the draw-puzzle page.
class IDrawPuzzleToolHints {
public:
    virtual ~IDrawPuzzleToolHints() = default;
    // Stops any tool hint being shown or waiting.
    virtual void StopAnimateTool() = 0;
    // isEraser: the eraser hint; path: the solution path the auto tool shows, or none.
    virtual void AnimateTool(bool isEraser, const std::vector<glint::Vector2Int>* path) = 0;
};

class IDrawPuzzlePage;

struct DrawPuzzleNeighbours {
    // The controller's component (DrawPuzzle::instance).
    static inline glint::Ref<glint::Component> timerHost;
    static inline glint::ServiceSlot<IDrawPuzzleToolHints> toolHints;
    // The draw-puzzle page as the controller sees it (DrawPuzzlePage.h).
    static inline glint::ServiceSlot<IDrawPuzzlePage> page;

    static void ResetAll() {
        timerHost.Reset();
        toolHints.Reset();
        page.Reset();
    }
};

}  // namespace glintwork
