/*
 * Plays the opening card of a level and builds its nodes. BuildTetrisObjective leaves the card
 * hidden with its pointers set; Show resets it and starts a chain in which a finished tween starts
 * the next step: the card opens, the title fades in while the thumbnail pops up, and after a short
 * wait the thumbnail flies to the target. The callback done is carried through the whole chain and
 * runs once the card is hidden.
 */
#include "modes/blockpuzzle/TetrisObjective.h"

#include "core/DevSwitch.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

namespace glintwork {

using glint::Ease;
using glint::Vector3;

namespace {
// Measured from the card's middle, the thumbnail spans 240 down to -320 and the ribbon ends at
// 280, which leaves 40 between them.
constexpr float CARD_W = 840, CARD_H = 880, THUMB = 560;
}

// Returns at once; the rest happens in tween callbacks. If a part of the card is absent, done runs
// right away so the level still starts; if the card is destroyed mid-way, done is not run.
void TetrisObjective::Show(std::shared_ptr<glint::Sprite> sprite, std::shared_ptr<glint::Texture2D> stateTexture,
                           glint::RectTransform* target, std::function<void()> done) {
    gameObject()->SetActive(true);
    if (!thumb || !title || !contentRect) {
        gameObject()->SetActive(false);
        if (done)
            done();
        return;
    }
    // The thumbnail draws as the screen's frame does: the frame's reveal material with this state.
    glint::Image* frame = target ? target->gameObject()->GetComponent<glint::Image>() : nullptr;
    // A copy of the frame's material, so that setting StateTex below does not change the frame
    // itself.
    if (frame && frame->material)
        thumb->material = std::make_shared<glint::Material>(*frame->material);
    if (thumb->material && stateTexture)
        thumb->material->SetTexture("StateTex", stateTexture);
    thumb->SetSprite(std::move(sprite));
    glint::Color c = glint::Color::White();
    c.a = 0.f;
    title->SetColor(c);
    // An earlier run leaves the thumbnail shrunk at the target, so scale and place are set afresh.
    glint::Transform& tt = thumb->gameObject()->transform();
    tt.localScale = Vector3(0.f);
    tt.localPosition = Vector3(0.f, -40.f, 0.f);
    thumb->gameObject()->SetActive(false);
    // The full size is read before the height goes to zero, since it is the end value of the first
    // tween.
    const glint::Vector2 full = contentRect->sizeDelta();
    contentRect->SetSizeDelta({full.x, 0.f});
    // A factor on durations: the 0.3 second opening takes 0.15 under the switch.
    const float speed = DevSwitch::enabled ? 0.5f : 1.f;

    glint::Ref<TetrisObjective> self(this);
    glint::Ref<glint::GameObject> targetRef(target ? target->gameObject() : nullptr);
    // Each step checks the card is still there: the screen may be torn down mid-way.
    auto grow = glint::UITweens::SizeDelta(contentRect, full, 0.3f * speed);
    grow->SetEase(Ease::OutBack).SetTarget(gameObject());
    grow->OnComplete([self, speed, targetRef, done] {
        TetrisObjective* card = self.Get();
        if (!card)
            return;
        glint::UITweens::Fade(card->title, 1.f, 0.2f * speed)->SetTarget(card->gameObject());
        card->thumb->gameObject()->SetActive(true);
        auto pop = glint::Tweens::Scale(&card->thumb->gameObject()->transform(), 1.f, 0.3f * speed);
        pop->SetEase(Ease::Smooth).SetTarget(card->gameObject());
        pop->OnComplete([self, speed, targetRef, done] {
            TetrisObjective* card2 = self.Get();
            if (!card2)
                return;
            auto wait = glint::Tweens::DelayedCall(0.1f * speed, [self, speed, targetRef, done] {
                TetrisObjective* card3 = self.Get();
                if (!card3)
                    return;
                glint::Transform& t = card3->thumb->gameObject()->transform();
                auto* thumbRt = glint::RectTransform::Of(card3->thumb->gameObject());
                const float width = thumbRt ? thumbRt->rect().width : 0.f;
                glint::GameObject* dstObject = targetRef.Get();
                glint::RectTransform* dst = dstObject ? glint::RectTransform::Of(dstObject) : nullptr;
                // Matches the target's width: a frame 280 wide against the thumbnail's 560 gives
                // 0.5. Without a target the scale is 1 and the thumbnail stays where it is, yet
                // the step still takes its time and ends in done.
                const float scale = dst && width > 0.f ? dst->rect().width / width : 1.f;
                auto shrink = glint::Tweens::Scale(&t, scale, 0.4f * speed);
                shrink->SetEase(Ease::Smooth).SetTarget(card3->gameObject());
                const Vector3 to = dst ? dst->gameObject()->transform().position() : t.position();
                // Shrink and flight start together and last equally long, so waiting for the
                // flight alone is enough.
                auto fly = glint::Tweens::Move(&t, to, 0.4f * speed);
                fly->SetEase(Ease::OutBack).SetTarget(card3->gameObject());
                fly->OnComplete([self, done] {
                    TetrisObjective* card4 = self.Get();
                    if (!card4)
                        return;
                    // Hidden before done runs, so done may show the card again.
                    card4->gameObject()->SetActive(false);
                    if (done)
                        done();
                });
            });
            wait->SetTarget(card2->gameObject());
        });
    });
}

TetrisObjective* BuildTetrisObjective(glint::GameObject* parent) {
    glint::GameObject* root = style::Stretch("TetrisObjective", parent);
    auto* scrim = root->AddComponent<glint::Image>();
    scrim->SetColor(style::SCRIM);
    glint::GameObject* card = style::Card("Content", root, {0, 0}, {CARD_W, CARD_H});
    auto* objective = root->AddComponent<TetrisObjective>();
    objective->contentRect = glint::RectTransform::Of(card);
    // White on the brand ribbon across the card's top.
    glint::GameObject* ribbon = style::Node("Ribbon", card, {0, -80}, {CARD_W, 160}, {0.5f, 1.f});
    style::Sliced(ribbon, "card", style::CARD_RADIUS, style::BRAND)->raycastTarget = false;
    objective->title = style::PhraseLabel("Title", ribbon, "tetris_objective", style::DIALOG_TITLE, style::ON_BRAND,
                                          {0, 0}, {CARD_W - 2 * style::INSET, 120}, true);
    glint::GameObject* thumbObject = style::Node("Thumb", card, {0, -40}, {THUMB, THUMB});
    style::PhraseLabel("Hint", card, "tetris_objective_hint", style::CAPTION, style::TEXT_SECONDARY,
                       {0, -CARD_H / 2 + 70}, {CARD_W - 2 * style::INSET, 64}, false);
    objective->thumb = thumbObject->AddComponent<glint::Image>();
    objective->thumb->preserveAspect = true;
    objective->thumb->raycastTarget = false;
    root->SetActive(false);
    return objective;
}

}  // namespace glintwork
