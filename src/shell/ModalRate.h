#pragma once
// The five-star rating prompt. A tap on a star fills the stars up to it and brings the rate
// button; four or five stars go to the in-app review, fewer to feedback. Once the button was used
// ("hasClickRate") the modes stop asking.

#include "engine/core/Object.h"

#include <array>
#include <memory>
#include <vector>

namespace glint {
class Button;
class Image;
class Sprite;
class Window;
}  // namespace glint

namespace glintwork {

class ModalRate : public glint::Component {
public:
    static inline ModalRate* instance = nullptr;
    static constexpr const char* KEY_FIRST_RATE = "isFirstRate";
    static constexpr const char* KEY_HAS_CLICK_RATE = "hasClickRate";

    glint::Window* window = nullptr;
    // [0] filled, [1] empty.
    std::array<std::shared_ptr<glint::Sprite>, 2> starSprites;
    glint::GameObject* starContainer = nullptr;
    glint::GameObject* tapToRate = nullptr;
    glint::GameObject* rateButton = nullptr;
    glint::GameObject* hand = nullptr;
    // The images under starContainer, in order (found at creation).
    std::vector<glint::Image*> stars;
    // The tapped star, 0-based; -1 before any tap.
    int star = -1;
    // True until the prompt has been shown once.
    bool isFirstRate = true;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;

    void Show();
    void OnStarClick(int index);
    void OnClick();

private:
    void StopIdle();
    bool idle_ = false;
    float idleTime_ = 0.f;
};

// The prompt under canvas: its root active, the window off, each star bound to its index.
ModalRate* BuildModalRate(glint::GameObject* canvas);

}  // namespace glintwork
