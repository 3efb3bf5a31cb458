/*
 * Keeps a block's own sprite apart from the one its image shows, so a preview can be laid on and
 * taken off again. Init may come before OnCreated, which then applies the stored values.
 * SetTempSprite changes the image alone, and ClearTemp puts the stored sprite back.
 */
#include "modes/blockpuzzle/TetrisBlock.h"

#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace glintwork {

void TetrisBlock::OnCreated() {
    if (!image)
        image = gameObject()->GetComponent<glint::Image>();
    if (image) {
        image->SetSprite(sprite);
        image->SetColor({1, 1, 1, alpha});
    }
    isInited = true;
}

void TetrisBlock::Init(std::shared_ptr<glint::Sprite> s, float a) {
    sprite = std::move(s);
    alpha = a;
    if (!isInited)
        return;
    if (!image)
        image = gameObject()->GetComponent<glint::Image>();
    if (image) {
        image->SetSprite(sprite);
        image->SetColor({1, 1, 1, alpha});
    }
}

void TetrisBlock::SetTempSprite(const std::shared_ptr<glint::Sprite>& temp) {
    if (destroyed() || !image)
        return;
    image->SetSprite(temp);
}

void TetrisBlock::ClearTemp() {
    if (destroyed() || !image)
        return;
    image->SetSprite(sprite);
}

void TetrisBlock::Shiny() {
    if (destroyed() || !shine)
        return;
    // Made transparent before it is activated, so the overlay does not appear at the strength it
    // had last.
    shine->SetColor({1, 1, 1, 0});
    shine->gameObject()->SetActive(true);
    glint::Image* s = shine;
    auto seq = glint::Tweens::NewSequence();
    auto in = glint::UITweens::Fade(s, 1.f, SHINE_IN_SECONDS);
    in->SetEase(glint::Ease::Smooth);
    auto out = glint::UITweens::Fade(s, 0.f, SHINE_OUT_SECONDS);
    out->SetEase(glint::Ease::Smooth);
    seq->Append(in);
    // After 0.2 s in and 0.1 s out the shine object stays active but invisible, ready for the next
    // flash.
    seq->Append(out);
    seq->SetTarget(s->gameObject());
    glint::Tweens::Play(seq);
}

glint::RectTransform* TetrisBlock::rect() const {
    return glint::RectTransform::Of(gameObject());
}

std::shared_ptr<glint::Sprite> TetrisBlock::shownSprite() const {
    return image ? image->sprite() : sprite;
}

}  // namespace glintwork
