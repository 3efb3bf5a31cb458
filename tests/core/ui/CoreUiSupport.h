#pragma once
// An engine on a fixed 60 Hz step with a 1080x1920 screen and a canvas that matches it one to one.

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

namespace glintwork::testing {

class CoreUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.UseFakeClock(1 / 60.0);
        glint::Screen::SetSize(1080, 1920);
        glint::Input::Reset();
        canvasObject = glint::CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<glint::Canvas>();
        canvas->UpdateScale();
    }
    void TearDown() override {
        engine.DestroyAll();
        glint::Input::Reset();
    }
    static glint::RectTransform* Rt(glint::GameObject* g) { return glint::RectTransform::Of(g); }
    // A child rectangle at (x, y) from the parent's bottom-left corner.
    glint::GameObject* Box(const char* name, glint::GameObject* parent, glint::Rect r) {
        glint::GameObject* g = glint::CreateUIObject(name, parent);
        auto* rt = Rt(g);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({r.width, r.height});
        rt->SetAnchoredPosition({r.x, r.y});
        return g;
    }
    void Step(int n = 1) { engine.Run(n); }
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.f + 0.5f)); }

    glint::Engine engine;
    glint::UISystem ui{engine};
    glint::GameObject* canvasObject = nullptr;
    glint::Canvas* canvas = nullptr;
};

}  // namespace glintwork::testing
