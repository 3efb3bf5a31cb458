#pragma once
// The block-puzzle screen's small settings dialog: sound and music switches and one action
// button (the screen passes its restart).
//
//   ModelSettingTetris::instance->Show([this] { OnRestartClick(); });

#include "engine/core/Object.h"

#include <functional>

namespace glint {
class Toggle;
class Window;
}  // namespace glint

namespace glintwork {

class ModelSettingTetris : public glint::Component {
public:
    static inline ModelSettingTetris* instance = nullptr;

    glint::Toggle* soundToggle = nullptr;
    glint::Toggle* musicToggle = nullptr;
    glint::Window* window = nullptr;
    std::function<void()> action;

    void OnCreated() override;
    void OnDestroyed() override;
    void Show(std::function<void()> completion);
    void OnOn();
    void OnActionClick();
    void OnToggleChange(glint::Toggle* toggle);
};

// The dialog under canvas: its window off, toggles and button bound.
ModelSettingTetris* BuildModelSettingTetris(glint::GameObject* canvas);

}  // namespace glintwork
