#pragma once
// One block image on the block-puzzle board: its own sprite, a temporary sprite for the clear
// preview and a shine flash for blocks just placed.
//
//   auto* b = obj->AddComponent<TetrisBlock>();  b->Init(sprite, 1.f);
//   b->SetTempSprite(pieceSprite);  ...  b->ClearTemp();

#include "engine/core/Object.h"

#include <memory>

namespace glint {
class Image;
class RectTransform;
class Sprite;
}  // namespace glint

namespace glintwork {

class TetrisBlock : public glint::Component {
public:
    static constexpr float SHINE_IN_SECONDS = 0.2f;
    static constexpr float SHINE_OUT_SECONDS = 0.1f;

    // Scene-set: the block image and the shine image over it (shine may be null).
    glint::Image* image = nullptr;
    glint::Image* shine = nullptr;
    float alpha = 1.f;
    std::shared_ptr<glint::Sprite> sprite;
    bool isInited = false;

    void OnCreated() override;

    // Before creation only stores sprite and alpha.
    void Init(std::shared_ptr<glint::Sprite> sprite, float alpha);
    void SetTempSprite(const std::shared_ptr<glint::Sprite>& temp);
    void ClearTemp();
    void Shiny();
    glint::RectTransform* rect() const;

    // The sprite the image shows now (the temporary one while tinted).
    std::shared_ptr<glint::Sprite> shownSprite() const;
};

}  // namespace glintwork
