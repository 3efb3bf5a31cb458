/*
 * Builds each tween from a getter and a setter over one UI value and hands it to Tweens::Play with
 * the owning object as target. The setters test a Ref before writing, so a tween that outlives its
 * object writes nothing. Pointers passed in must not be null, as they are dereferenced at once.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace glint {

namespace UITweens {

namespace {
// Callers spell out T because it cannot be deduced from a lambda passed as std::function. The
// target is set before Play, so the tween is tied to its object from the start.
template <class T>
std::shared_ptr<ValueTween<T>> Start(GameObject* target, std::function<T()> get, std::function<void(const T&)> set,
                                     T to, float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration);
    t->SetTarget(target);
    return Tweens::Play(t);
}
}  // namespace

std::shared_ptr<ValueTween<Vector2>> AnchorPos(RectTransform* rt, Vector2 to, float duration) {
    // The Ref watches the game object, while the value goes through the plain rt pointer.
    Ref<GameObject> g(rt->gameObject());
    return Start<Vector2>(
        rt->gameObject(), [rt] { return rt->anchoredPosition(); },
        [rt, g](const Vector2& v) {
            if (g)
                rt->SetAnchoredPosition(v);
        },
        to, duration);
}

std::shared_ptr<ValueTween<Vector2>> SizeDelta(RectTransform* rt, Vector2 to, float duration) {
    Ref<GameObject> g(rt->gameObject());
    return Start<Vector2>(
        rt->gameObject(), [rt] { return rt->sizeDelta(); },
        [rt, g](const Vector2& v) {
            if (g)
                rt->SetSizeDelta(v);
        },
        to, duration);
}

std::shared_ptr<ValueTween<Color>> ColorTo(Graphic* gr, Color to, float duration) {
    Ref<Graphic> r(gr);
    return Start<Color>(
        gr->gameObject(), [r] { return r ? r->color() : Color(); },
        [r](const Color& c) {
            if (r)
                r->SetColor(c);
        },
        to, duration);
}

std::shared_ptr<ValueTween<float>> Fade(Graphic* gr, float alpha, float duration) {
    Ref<Graphic> r(gr);
    return Start<float>(
        gr->gameObject(), [r] { return r ? r->color().a : 0.f; },
        [r](const float& a) {
            if (!r)
                return;
            // The colour is read afresh at each step and only its alpha replaced, so a change of
            // red, green or blue made meanwhile is kept.
            Color c = r->color();
            c.a = a;
            r->SetColor(c);
        },
        alpha, duration);
}

// Changes the group's alpha, not the colours of its graphics; AppendCanvasToDrawList picks it up
// through CanvasGroup::EffectiveAlpha.
std::shared_ptr<ValueTween<float>> Fade(CanvasGroup* cg, float alpha, float duration) {
    Ref<CanvasGroup> r(cg);
    return Start<float>(
        cg->gameObject(), [r] { return r ? r->alpha : 0.f; },
        [r](const float& a) {
            if (r)
                r->alpha = a;
        },
        alpha, duration);
}

std::shared_ptr<ValueTween<float>> FillAmount(Image* image, float amount, float duration) {
    Ref<Image> r(image);
    return Start<float>(
        image->gameObject(), [r] { return r ? r->fillAmount() : 0.f; },
        [r](const float& a) {
            if (r)
                r->SetFillAmount(a);
        },
        amount, duration);
}

}  // namespace UITweens

}  // namespace glint
