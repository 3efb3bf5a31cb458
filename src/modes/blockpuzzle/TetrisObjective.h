#pragma once
// The objective card shown when a level opens: the picture's thumbnail grows on a card, then
// flies into the screen's picture frame; then the run starts.
//
//   objective->Show(sprite, stateTexture, frameRect, [] { /* start */ });

#include "engine/core/Object.h"

#include <functional>
#include <memory>

namespace glint {
class Image;
class RectTransform;
class Sprite;
class Text;
class Texture2D;
}  // namespace glint

namespace glintwork {

class TetrisObjective : public glint::Component {
public:
    glint::Image* thumb = nullptr;  // its material takes "StateTex"
    glint::Text* title = nullptr;
    glint::RectTransform* contentRect = nullptr;
    // Under --dev the steps run at half their length.
    void Show(std::shared_ptr<glint::Sprite> sprite, std::shared_ptr<glint::Texture2D> stateTexture,
              glint::RectTransform* target, std::function<void()> done);
};

// The card under parent (full-screen, hidden until shown).
TetrisObjective* BuildTetrisObjective(glint::GameObject* parent);

}  // namespace glintwork
