#pragma once
// Development-only components that no screen uses: a scene switcher on the keys A and B, a mouse
// drag that moves its own object, and a click counter.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace glint {
class Camera;
}

namespace glintwork {

// Key A loads the scene "Dia"; key B unloads unused assets and loads the scene "Empty".
class Test : public glint::Component {
public:
    void OnFrame() override;
};

// Moves its object with the mouse while the left button is held.
class D : public glint::Component {
public:
    void OnFrame() override;

private:
    bool dragging_ = false;
    glint::Vector2 last_{0.f};
};

class Demo : public glint::Component {
public:
    glint::Camera* mainCamera = nullptr;
    int clicks = 0;
    void OnCreated() override;
    // Counts the click and writes the count into the label.
    void OnClick(glint::Text* label);
    void OnClick2() {}
};

}  // namespace glintwork
