#include "modes/drawpuzzle/DrawPuzzle.h"

#include "modes/drawpuzzle/DrawPuzzleNeighbours.h"

#include "engine/render/Camera.h"

namespace glintwork {

void DrawPuzzle::OnCreated() {
    instance = this;
    // The board's timers (the two-cell hint) run on this component.
    DrawPuzzleNeighbours::timerHost = glint::Ref<glint::Component>(this);
}

void DrawPuzzle::OnStarted() {
    cam = glint::Camera::main();
}

void DrawPuzzle::OnDestroyed() {
    // Routines still waiting on this component end with it (the engine stops them).
    if (instance == this)
        instance = nullptr;
    if (DrawPuzzleNeighbours::timerHost.Get() == this)
        DrawPuzzleNeighbours::timerHost.Reset();
}

}  // namespace glintwork
