#pragma once
// An engine on a fixed 60 Hz step with a screen and a canvas of the 1080 x 1920 reference size,
// for the game page's widgets.

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <gtest/gtest.h>

namespace glintwork::testing {

class GamePageUiTest : public ::testing::Test {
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
    void Step(int frames = 1) { engine.Run(frames); }
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.f + 0.5f)); }

    glint::Engine engine;
    glint::UISystem ui{engine};
    glint::GameObject* canvasObject = nullptr;
    glint::Canvas* canvas = nullptr;
};

}  // namespace glintwork::testing
