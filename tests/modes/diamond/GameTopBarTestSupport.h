#pragma once
// The core widgets' engine, screen and canvas, for the game page's widgets too.

#include "../../core/ui/CoreUiSupport.h"

namespace glintwork::testing {

class GamePageUiTest : public CoreUiTest {
protected:
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.f + 0.5f)); }
};

}  // namespace glintwork::testing
