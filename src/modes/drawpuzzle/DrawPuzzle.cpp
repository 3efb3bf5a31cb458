#include "modes/drawpuzzle/DrawPuzzle.h"

#include "engine/render/Camera.h"

namespace glintwork {

void DrawPuzzle::OnCreated() {
    instance = this;
}

void DrawPuzzle::OnStarted() {
    cam = glint::Camera::main();
}

void DrawPuzzle::OnDestroyed() {
    // Routines still waiting on this component end with it (the engine stops them).
    if (instance == this)
        instance = nullptr;
}

}  // namespace glintwork
