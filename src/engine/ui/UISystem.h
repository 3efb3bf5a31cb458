#pragma once
// The UI's place in the frame loop. One per engine, made by the host (or a test):
//   Input phase:  scripted input (if any), Input::Update, the event system.
//   Layout phase: canvases fitted to the screen, then every canvas laid out.
//   Render phase: the draw list of all canvases handed to the draw hook (the render area's
//                 overlay, or a software rasteriser in tests).

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

#include <functional>
#include <memory>

namespace glint {

class InputScriptPlayer;
class Renderer;
class Mesh;
class MaterialPropertyBlock;
struct UiDrawList;

class UISystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem* Current();
    Engine& engine() { return engine_; }
    EventSystem& events() { return *events_; }

    // Plays scripted input through the same path as real events; replaces any previous one.
    void SetInputScript(std::unique_ptr<InputScriptPlayer> player);
    InputScriptPlayer* inputScript() const { return script_.get(); }

    // Called on the Render phase with the frame's UI draw list; nothing is built without one.
    void SetDrawHook(std::function<void(const UiDrawList&)> hook) { drawHook_ = std::move(hook); }
    // Draws the UI through the renderer's overlay hook (with a GL context) after the cameras.
    void AttachRenderer(Renderer& renderer, int order = 0);
    void DetachRenderer();
    // Draws a list with GL into the bound target (pixel projection set by the renderer).
    void DrawWithGl(const UiDrawList& list);
    // Builds the draw list of every canvas now (also used by screenshots and benchmarks).
    const UiDrawList& BuildDrawList();

    // Runs the layout of every canvas now.
    void UpdateLayout();

private:
    Engine& engine_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<InputScriptPlayer> script_;
    std::unique_ptr<UiDrawList> drawList_;
    std::function<void(const UiDrawList&)> drawHook_;
    int inputHandler_ = 0, layoutHandler_ = 0, renderHandler_ = 0;
    Renderer* renderer_ = nullptr;
    int overlay_ = 0;
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<MaterialPropertyBlock> block_;
    UISystem* previous_ = nullptr;
};

}  // namespace glint
