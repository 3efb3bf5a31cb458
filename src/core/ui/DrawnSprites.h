#pragma once
// Small sprites drawn from signed-distance shapes at load (no image files): the shape helpers and
// the tutorial hand that the spotlight and the draw-puzzle page both show.
//
//   auto hand = drawn::HandSprite();
//   auto dot = drawn::Draw(64, 64, {0.5f, 0.5f}, [](glint::Vector2 p) { ... return colour; });
//
// Distances are in pixels, negative inside; texture y runs up.
#include "engine/core/Math.h"

#include <functional>
#include <memory>

namespace glint {
class Sprite;
}

namespace glintwork::drawn {

// Coverage of a shape edge at signed distance d, one pixel soft.
float Cover(float d);
float Capsule(glint::Vector2 p, glint::Vector2 a, glint::Vector2 b, float r);
float RoundBox(glint::Vector2 p, glint::Vector2 centre, glint::Vector2 half, float r);
// A w x h sprite whose pixel centres take at's colours.
std::shared_ptr<glint::Sprite> Draw(int w, int h, glint::Vector2 pivot,
                                    const std::function<glint::Color32(glint::Vector2)>& at);
// The fill over its outline, both with their coverage.
glint::Color32 Mix(glint::Color fill, glint::Color line, float inside, float edge);
// A pointing hand, finger up, its tip at the sprite's pivot.
std::shared_ptr<glint::Sprite> HandSprite();

}  // namespace glintwork::drawn
