#include "engine/ui/UISystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/InputScript.h"
#include "engine/ui/input/Screen.h"

namespace glint {

namespace {
UISystem* gCurrent = nullptr;
}

UISystem* UISystem::Current() {
    return gCurrent;
}

UISystem::UISystem(Engine& engine)
    : engine_(engine), events_(std::make_unique<EventSystem>(engine)), drawList_(std::make_unique<UiDrawList>()) {
    previous_ = gCurrent;
    gCurrent = this;
    EventSystem::SetCurrent(events_.get());
    inputHandler_ = engine_.AddPhaseHandler(FramePhase::Input, [this] {
        if (script_)
            script_->Tick(engine_);
        Input::Update(engine_.time().unscaledDeltaTime);
        events_->Process();
    });
    layoutHandler_ = engine_.AddPhaseHandler(FramePhase::Layout, [this] { UpdateLayout(); });
    renderHandler_ = engine_.AddPhaseHandler(FramePhase::Render, [this] {
        if (drawHook_)
            drawHook_(BuildDrawList());
    });
}

UISystem::~UISystem() {
    engine_.RemovePhaseHandler(inputHandler_);
    engine_.RemovePhaseHandler(layoutHandler_);
    engine_.RemovePhaseHandler(renderHandler_);
    if (EventSystem::current() == events_.get())
        EventSystem::SetCurrent(previous_ ? &previous_->events() : nullptr);
    if (gCurrent == this)
        gCurrent = previous_;
}

void UISystem::SetInputScript(std::unique_ptr<InputScriptPlayer> player) {
    script_ = std::move(player);
}

void UISystem::UpdateLayout() {
    for (Canvas* c : Canvas::SortedCanvases(engine_)) {
        if (c->isRootCanvas())
            c->UpdateScale();
        LayoutRebuilder::RebuildSubtree(c->rectTransform());
    }
}

const UiDrawList& UISystem::BuildDrawList() {
    drawList_->Clear();
    drawList_->screenWidth = Screen::width();
    drawList_->screenHeight = Screen::height();
    for (Canvas* c : Canvas::SortedCanvases(engine_))
        AppendCanvasToDrawList(*drawList_, c);
    return *drawList_;
}

}  // namespace glint
