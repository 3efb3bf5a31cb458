#pragma once
// Small components that screens put on their objects: flights along curves, layout fixes for
// tall and wide screens, a pulsing scale, a sprite-swapping toggle group, animation-event hooks
// and visibility followers. Each is independent. Animation events reach them as messages
// (OnHide, OnDone, Active, DeActive) through GameObject::SendMessage.

#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glint {
class SkeletonAnimation;
}

namespace glintwork {

// Flies its object from where it is to a destination along a cubic Bezier curve that bows to one
// side and below both ends; the object is destroyed at the end.
class CurvedTranslation : public glint::Component {
public:
    glint::Transform* targetObject = nullptr;
    std::array<glint::Vector3, 4> controlPoints{};
    float speed = 2.2f;  // of the curve per second
    float t = 0.f;
    bool start = false;
    std::function<void()> endAction, almostEndAction;
    bool isTriggerAlmostEnd = false;
    float almostEndPercent = 0.f;

    void Play(glint::Vector3 dstPos, bool fromRightSide, float almostEndPercent, std::function<void()> almostEndAction,
              std::function<void()> endAction);

    void OnCreated() override;
    void OnFrame() override;

    static glint::Vector3 Bezier(const std::array<glint::Vector3, 4>& p, float t);
};

// Flies its object along an arc below the straight line to a destination while scaling it (and
// spinning it about y); it stops at 92 % of the arc and is destroyed once the duration is over.
class CurvePositionTransition : public glint::Component {
public:
    glint::Vector3 dstPosition{0.f}, dstScale{1.f}, startPosition{0.f}, startScale{1.f};
    float duration = 1.f;
    bool start = false;
    float totalTime = 0.f;
    bool rotate = false;
    float randomAngle = 0.f;

    void StartTransition(glint::Vector3 dstPosition, glint::Vector3 dstScale, float duration, bool rotate);
    void OnFrame() override;

    // Spherical interpolation of directions with the lengths blended linearly.
    static glint::Vector3 Slerp(glint::Vector3 a, glint::Vector3 b, float t);
};

// Shrinks its rectangle on screens wider than 9:16 and lowers its top accordingly.
class FitPad : public glint::Component {
public:
    void OnCreated() override;
    // The scale and the top value for an aspect (width / height); nothing for 9:16 and narrower.
    static std::optional<std::pair<float, float>> ScaleFor(float aspect);
};

// Keeps its object from growing with its parent: min(1, 0.8 / the parent's x scale).
class KeepScale : public glint::Component {
public:
    void OnStarted() override;
};

// Puts its rectangle back where it was first enabled, on every later enabling.
class FixAnchor : public glint::Component {
public:
    bool isSet = false;
    glint::RectTransform* rect = nullptr;
    glint::Vector2 anchor{0.f};
    void OnEnabled() override;
};

// Switches its objects on and off with itself.
class VisibilityFollow : public glint::Component {
public:
    std::vector<glint::Ref<glint::GameObject>> objects;
    void OnEnabled() override;
    void OnDisabled() override;
};

// A pulse: the scale grows to 1.1 and back in 0.4 s steps for as long as the object is active.
class BreatheScaleAnimation : public glint::Component {
public:
    bool b = false;      // false: the next step grows
    bool start = false;  // a step is running
    void Scale();
    void OnEnabled() override;
};

// Buttons that show an on-sprite for the selected one and off-sprites for the rest.
class ButtonToggleGroup : public glint::Component {
public:
    std::vector<std::shared_ptr<glint::Sprite>> onSprites, offSprites;
    std::vector<glint::Ref<glint::Image>> toggleImages;
    int selectIndex = 0;

    glint::UIEvent<int>& OnChange();
    void OnToggleChange(int index);

private:
    std::unique_ptr<glint::UIEvent<int>> onChange_;
};

// The two events of a completion animation: OnHide runs hideAction, OnDone runs doneAction and
// destroys the object.
class CompleteAnimation : public glint::Component {
public:
    std::function<void()> hideAction, doneAction;
    void SetCallback(std::function<void()> hideAction, std::function<void()> doneAction);
    void OnHide();
    void OnDone();
    bool OnMessage(std::string_view method, std::string_view arg) override;
};

// Animation events that switch a child of the object on or off by its index.
class AnimateEventHandler : public glint::Component {
public:
    void Active(int childIdx);
    void DeActive(int childIdx);
    bool OnMessage(std::string_view method, std::string_view arg) override;
};

// Recomputes the horizontal layout of its object after this frame (on creation and when asked).
class ForceUpdateLayoutGroup : public glint::Component {
public:
    void OnCreated() override { ForceUpdate(); }
    void ForceUpdate();
};

// Plays the skeleton animation "animation" of its object once on every enabling; the object is
// hidden when it completes.
class AutoPlaySinewAnim : public glint::Component {
public:
    glint::SkeletonAnimation* sg = nullptr;
    void OnCreated() override;
    void OnEnabled() override;
};

// Kept for the scenes that carry it; it does nothing.
class LimitDrag : public glint::Component {};

}  // namespace glintwork
