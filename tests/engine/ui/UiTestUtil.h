#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace glint::test {

// An engine with the UI system on a fixed 60 Hz step, a 1080×1920 screen and a canvas that
// matches it one to one.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        Screen::SetSize(1080, 1920);
        Input::Reset();
        Input::SetWindowScale(1, 1);
        canvasObject = CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->UpdateScale();
    }
    void TearDown() override {
        engine.DestroyAll();
        Input::Reset();
    }
    RectTransform* Rt(GameObject* g) { return RectTransform::Of(g); }
    // A child rectangle at (x, y) from the parent's bottom-left corner.
    GameObject* Box(const char* name, GameObject* parent, Rect r) {
        GameObject* g = CreateUIObject(name, parent);
        auto* rt = Rt(g);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, r.y});
        return g;
    }
    Image* ImageBox(const char* name, GameObject* parent, Rect r) {
        return Box(name, parent, r)->AddComponent<Image>();
    }
    // Mouse events in screen pixels with y up, as the window would send them.
    void MouseDown(Vector2 p) { Mouse(SDL_MOUSEBUTTONDOWN, p); }
    void MouseUp(Vector2 p) { Mouse(SDL_MOUSEBUTTONUP, p); }
    void MouseMove(Vector2 p, bool held = true) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = static_cast<int>(Screen::height() - p.y);
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        Input::HandleSdlEvent(e);
    }
    void Mouse(Uint32 type, Vector2 p) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(Screen::height() - p.y);
        Input::HandleSdlEvent(e);
    }
    void Step(int n = 1) { engine.Run(n); }

    Engine engine;
    UISystem ui{engine};
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace glint::test
