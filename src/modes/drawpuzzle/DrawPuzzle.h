#pragma once
// The draw-puzzle controller: one component in the game world, reached through
// DrawPuzzle::instance. So far it carries the scene-set board material and the main camera and
// hosts the board's timed routines (the two-cell hint's timer runs on it); opening and playing
// puzzles are still to come.
//
//   DrawPuzzle::instance->StartRoutine(Utils::ExecuteAfterTime(2.f, [] { ... }));

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>

namespace glint {
class Camera;
class Material;
}  // namespace glint

namespace glintwork {

class DrawPuzzle : public glint::Component {
public:
    // The tool in use.
    enum class Mode { NORMAL = 0, ERASER = 1, AUTO = 2 };

    static inline DrawPuzzle* instance = nullptr;
    // "No area" / "no cell".
    static constexpr glint::Vector2Int invalidValue{-100, -100};

    std::shared_ptr<glint::Material> boardMaterial;  // set when the world is built
    glint::Camera* cam = nullptr;                    // the main camera, taken at start
    Mode mode = Mode::NORMAL;
    bool touchEnable = true;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
};

}  // namespace glintwork
