#pragma once
// Tween shortcuts for UI values on top of glint::Tweens; each tween targets the object, so it
// dies with it.
//
//   UITweens::AnchorPos(rt, {0, 120}, 0.3f)->SetEase(Ease::OutBack);
//   UITweens::Fade(group, 0.f, 0.2f)->OnComplete([=] { go->SetActive(false); });

#include "engine/core/Tween.h"

namespace glint {

class RectTransform;
class Graphic;
class CanvasGroup;
class Image;

namespace UITweens {
std::shared_ptr<ValueTween<Vector2>> AnchorPos(RectTransform* rt, Vector2 to, float duration);
std::shared_ptr<ValueTween<Vector2>> SizeDelta(RectTransform* rt, Vector2 to, float duration);
std::shared_ptr<ValueTween<Color>> ColorTo(Graphic* g, Color to, float duration);
std::shared_ptr<ValueTween<float>> Fade(Graphic* g, float alpha, float duration);
std::shared_ptr<ValueTween<float>> Fade(CanvasGroup* g, float alpha, float duration);
std::shared_ptr<ValueTween<float>> FillAmount(Image* image, float amount, float duration);
}  // namespace UITweens

}  // namespace glint
