/*
 * Small components that move, scale, show or hide their own object. The two flight components are
 * started by a call, advance in OnFrame by the engine's frame time and destroy their object on
 * arrival. The layout fixes act when created, started or enabled, and the visibility and pulse
 * components follow the enabled state. CompleteAnimation and AnimateEventHandler are driven by
 * method names arriving in OnMessage, which returns whether the name was known.
 */
#include "core/ui/Behaviours.h"

#include "core/Utils.h"
#include "core/UtilsAnimation.h"
#include "core/UtilsUi.h"

#include "engine/core/Engine.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/ui/Layout.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace glintwork {

using glint::Vector2;
using glint::Vector3;

namespace {
// Without an engine the step is 0, so a flight stands still instead of failing.
float DeltaTime(const glint::Component* c) {
    glint::Engine* e = c->gameObject() ? c->gameObject()->engine() : nullptr;
    return e ? e->time().deltaTime : 0.f;
}
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

// ---------------------------------------------------------------- CurvedTranslation

Vector3 CurvedTranslation::Bezier(const std::array<Vector3, 4>& p, float t) {
    float u = 1.f - t;
    return u * u * u * p[0] + 3.f * u * u * t * p[1] + 3.f * u * t * t * p[2] + t * t * t * p[3];
}

void CurvedTranslation::OnCreated() {
    targetObject = &transform();
}

// Both middle points are shifted sideways by 0.24 of the distance and down by half of it. From (0,
// 0) to (10, 0) from the right side, they are (2.4, -5) and (12.4, -5). The distance ignores z.
void CurvedTranslation::Play(Vector3 dstPos, bool fromRightSide, float almostEnd, std::function<void()> almostEndFn,
                             std::function<void()> endFn) {
    if (!targetObject)
        targetObject = &transform();
    Vector3 p0 = targetObject->position();
    float d = glm::length(Vector2(p0.x - dstPos.x, p0.y - dstPos.y));
    float s = fromRightSide ? 0.24f * d : -0.24f * d;
    controlPoints = {p0, Vector3(p0.x + s, p0.y - 0.5f * d, p0.z), Vector3(dstPos.x + s, dstPos.y - 0.5f * d, dstPos.z),
                     dstPos};
    almostEndPercent = almostEnd;
    almostEndAction = std::move(almostEndFn);
    endAction = std::move(endFn);
    start = true;
}

void CurvedTranslation::OnFrame() {
    if (!start || destroyed() || !targetObject)
        return;
    // Drawn before t advances, so the first frame shows the start point and t never exceeds 1
    // here.
    targetObject->SetPosition(Bezier(controlPoints, t));
    t += speed * DeltaTime(this);
    if (t > 1.f) {
        start = false;
        t = 0.f;
        // The end action runs while the object still exists. When one long frame carries t past
        // both marks, only this action runs.
        if (endAction)
            endAction();
        glint::GameObject::Destroy(gameObject());
    } else if (!isTriggerAlmostEnd && t >= almostEndPercent) {
        isTriggerAlmostEnd = true;
        if (almostEndAction)
            almostEndAction();
    }
}

// ---------------------------------------------------------------- CurvePositionTransition

Vector3 CurvePositionTransition::Slerp(Vector3 a, Vector3 b, float t) {
    float la = glm::length(a), lb = glm::length(b);
    // A vector without length has no direction to turn, so the points are blended in a straight
    // line.
    if (la < 1e-6f || lb < 1e-6f)
        return a + (b - a) * t;
    Vector3 na = a / la, nb = b / lb;
    // Rounding can push the product just past 1, where acos gives NaN.
    float dot = std::clamp(glm::dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot);
    Vector3 dir;
    // The sine of the angle is near zero for equal and for opposite directions, so neither may
    // reach the division in the last branch.
    if (theta < 1e-5f) {
        dir = glm::normalize(na + (nb - na) * t);
    } else if (std::fabs(theta - 3.14159265f) < 1e-5f) {
        // Opposite directions: turn about any axis across them.
        Vector3 axis = glm::cross(na, Vector3(0, 0, 1));
        // The first cross product vanishes when na lies along z; y is then certain to be across
        // it.
        if (glm::length(axis) < 1e-4f)
            axis = glm::cross(na, Vector3(0, 1, 0));
        axis = glm::normalize(axis);
        dir = glm::angleAxis(theta * t, axis) * na;
    } else {
        float st = std::sin(theta);
        dir = na * (std::sin((1.f - t) * theta) / st) + nb * (std::sin(t * theta) / st);
    }
    return dir * (la + (lb - la) * t);
}

void CurvePositionTransition::StartTransition(Vector3 dst, Vector3 scale, float seconds, bool spin) {
    dstPosition = dst;
    dstScale = scale;
    duration = seconds;
    rotate = spin;
    randomAngle = Utils::RandomValue() * 180.f;
    startPosition = transform().position();
    startScale = transform().localScale;
    start = true;
}

void CurvePositionTransition::OnFrame() {
    if (!start)
        return;
    // A duration of zero or less counts as finished, so the first frame is also the last.
    float p = duration > 0.f ? totalTime / duration : 1.f;
    // The centre lies half a unit below the midpoint, which makes the path bow upwards. From (-1,
    // 0) to (1, 0) the halfway point is about (0, 0.62).
    Vector3 centre = (startPosition + dstPosition) * 0.5f - Vector3(0.f, 0.5f, 0.f);
    // The position stops at 92% of the arc while the scale runs on to its end: with 2 seconds, the
    // movement ends after 1.84.
    transform().SetPosition(centre + Slerp(startPosition - centre, dstPosition - centre, std::min(p, 0.92f)));
    transform().localScale = startScale + (dstScale - startScale) * Clamp01(p);
    if (rotate) {
        Vector3 e = transform().localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            // fmod keeps the sign, so negative angles get a full turn added: -90 becomes 270.
            e[i] = std::fmod(e[i], 360.f);
            if (e[i] < 0.f)
                e[i] += 360.f;
        }
        // Added to the angle the object has now, so the turn builds up from frame to frame.
        e.y += Clamp01(p) * 180.f + randomAngle;
        transform().SetLocalEulerAngles(e);
    }
    totalTime += DeltaTime(this);
    // Tests the p drawn in this frame, so the full target scale is set before the object goes.
    if (p >= 1.f) {
        start = false;
        glint::GameObject::Destroy(gameObject());
    }
}

// ---------------------------------------------------------------- layout fixes

std::optional<std::pair<float, float>> FitPad::ScaleFor(float aspect) {
    if (!(aspect > 0.5625f))
        return std::nullopt;
    float s = 0.5625f / aspect * (aspect > 0.7f ? 1.2f : 1.f);
    return std::make_pair(s, (s - 1.f) * 1920.f * 0.5f);
}

void FitPad::OnCreated() {
    int h = glint::Screen::height();
    if (h <= 0)
        return;
    auto fit = ScaleFor(static_cast<float>(glint::Screen::width()) / static_cast<float>(h));
    auto* rt = glint::RectTransform::Of(gameObject());
    if (!fit || !rt)
        return;
    rt->localScale = Vector3(fit->first);
    // The upper offset takes the negated top value; its horizontal part stays.
    rt->SetOffsetMax({rt->offsetMax().x, -fit->second});
}

// Limits the product of the parent's x scale and this one to 0.8, without ever enlarging: parent 2
// gives 0.4, parent 0.5 gives 1. It is worked out once, so later changes of the parent are not
// followed.
void KeepScale::OnStarted() {
    glint::Transform* parent = transform().parent();
    float px = parent ? parent->localScale.x : 1.f;
    float s = px > 0.f ? std::min(1.f, 0.8f / px) : 1.f;
    transform().localScale = Vector3(s);
}

// The first enabling records the position and later ones restore it, undoing any movement in
// between.
void FixAnchor::OnEnabled() {
    if (!rect)
        rect = glint::RectTransform::Of(gameObject());
    if (!rect)
        return;
    if (!isSet) {
        anchor = rect->anchoredPosition();
        isSet = true;
    } else {
        rect->SetAnchoredPosition(anchor);
    }
}

// ---------------------------------------------------------------- visibility and pulse

void VisibilityFollow::OnEnabled() {
    for (auto& o : objects)
        if (o)
            o->SetActive(true);
}

void VisibilityFollow::OnDisabled() {
    for (auto& o : objects)
        if (o)
            o->SetActive(false);
}

// Each call runs one half of the pulse, 0.4 seconds to 1.1 or back to 1, and b picks which. The
// completion starts the next half, and the chain ends once the object is inactive.
void BreatheScaleAnimation::Scale() {
    if (!gameObject()->activeInHierarchy())
        return;
    bool grow = !b;
    b = !b;
    start = true;
    // The tween may finish after the component is gone, so the callback holds a checked reference
    // instead of this.
    glint::Ref<BreatheScaleAnimation> self(this);
    glint::Tweens::Scale(&transform(), grow ? Vector3(1.1f) : Vector3(1.f), 0.4f)
        ->SetEase(glint::Ease::Smooth)
        .SetTarget(gameObject())
        .OnComplete([self] {
            auto* me = self.Get();
            if (!me)
                return;
            me->start = false;
            if (me->gameObject()->activeInHierarchy())
                me->Scale();
        });
}

void BreatheScaleAnimation::OnEnabled() {
    // A tween still running from before the object was disabled will carry the chain on itself; a
    // second one would pull at the same scale.
    if (!start)
        Scale();
}

// ---------------------------------------------------------------- toggles and events

glint::UIEvent<int>& ButtonToggleGroup::OnChange() {
    if (!onChange_)
        onChange_ = std::make_unique<glint::UIEvent<int>>();
    return *onChange_;
}

// Going from 0 to 2 gives image 2 its on sprite and image 0 its off sprite. An index without an
// image or sprite is skipped there, but still becomes the selection and is reported.
void ButtonToggleGroup::OnToggleChange(int index) {
    if (index == selectIndex)
        return;
    auto setSprite = [&](int i, const std::vector<std::shared_ptr<glint::Sprite>>& sprites) {
        if (i < 0 || size_t(i) >= toggleImages.size() || size_t(i) >= sprites.size())
            return;
        if (auto* img = toggleImages[size_t(i)].Get())
            img->SetSprite(sprites[size_t(i)]);
    };
    setSprite(index, onSprites);
    setSprite(selectIndex, offSprites);
    // Set before the event, so listeners already see the new selection.
    selectIndex = index;
    OnChange().Invoke(index);
}

void CompleteAnimation::SetCallback(std::function<void()> hide, std::function<void()> done) {
    hideAction = std::move(hide);
    doneAction = std::move(done);
}

void CompleteAnimation::OnHide() {
    if (hideAction)
        hideAction();
}

// The callback comes before the destruction, so it can still use the object.
void CompleteAnimation::OnDone() {
    if (doneAction)
        doneAction();
    glint::GameObject::Destroy(gameObject());
}

bool CompleteAnimation::OnMessage(std::string_view method, std::string_view) {
    if (method == "OnHide") {
        OnHide();
        return true;
    }
    if (method == "OnDone") {
        OnDone();
        return true;
    }
    return false;
}

void AnimateEventHandler::Active(int childIdx) {
    if (glint::GameObject* c = gameObject()->GetChild(childIdx))
        c->SetActive(true);
}

void AnimateEventHandler::DeActive(int childIdx) {
    if (glint::GameObject* c = gameObject()->GetChild(childIdx))
        c->SetActive(false);
}

bool AnimateEventHandler::OnMessage(std::string_view method, std::string_view arg) {
    if (method != "Active" && method != "DeActive")
        return false;
    int idx = -1;
    auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), idx);
    // Only the leading number is read, so "2x" means child 2. A text without one, or a number too
    // large for int, is logged and still counts as handled because the method name was known.
    if (ec != std::errc()) {
        glint::Log::WarningF("AnimateEventHandler: {} needs a child index, got \"{}\"", method, arg);
        return true;
    }
    method == "Active" ? Active(idx) : DeActive(idx);
    return true;
}

void ForceUpdateLayoutGroup::ForceUpdate() {
    if (auto* group = GetComponent<glint::HorizontalLayoutGroup>())
        Utils::ForceUpdate(group);
}

void AutoPlaySinewAnim::OnCreated() {
    sg = GetComponent<glint::SkeletonAnimation>();
}

// Plays again on each enabling; without a skeleton on the object nothing happens.
void AutoPlaySinewAnim::OnEnabled() {
    if (sg)
        Utils::Play(sg, "animation", nullptr, false);
}

}  // namespace glintwork
