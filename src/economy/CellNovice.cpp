/*
 * Paints one step of the newcomer ladder and plays its change to obtained. Bind copies the step's
 * data and its two flags, then repaints everything from them: counts, button, colours and at most
 * one mark. Unlock and SetDone later repaint only the button and the mark. PaintButton reads
 * isLock and isObtained, so the flags have to be right before it runs. A tap is handed to the
 * dialog together with the cell itself.
 */
#include "economy/CellNovice.h"

#include "economy/IAPManager.h"
#include "economy/ModalNewComer.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::GameObject;

namespace {

void SetScale(GameObject* g, float s) {
    if (g)
        g->transform().localScale = glint::Vector3(s, s, 1.f);
}

glint::TweenPtr ScaleTo(GameObject* g, float to, float seconds) {
    auto t = glint::Tweens::Scale(&g->transform(), to, seconds);
    t->SetEase(glint::Ease::Smooth).SetTarget(g);
    return t;
}

// Gives null for an index outside the list, so a type without an entry keeps its old sprite or
// falls back to a house colour. The pointer leads into the vector and is good only until the
// vector changes.
template <class T>
const T* At(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

std::string CellNovice::ButtonLabel(const CellData& data) {
    switch (data.type) {
        case NewComerLadder::TYPE_FREE:
            // "free" is the daily category's phrase; the step says "Free".
            return style::PhraseOr("novice_free", "Free");
        case NewComerLadder::TYPE_AD:
            return style::PhraseOr("watch_video", "Watch video");
        default: {
            // Every type other than free and video is treated as a purchase. Without a store, or
            // before it has products, the label is empty and nothing is logged.
            IAPManager* store = IAPManager::Get();
            if (!store || !store->HasProducts())
                return "";
            std::string price = store->LocalizedPrice(data.sku);
            if (price.empty())
                glint::Log::WarningF("newcomer pack: the store does not list {}; no price on its step", data.sku);
            return price;
        }
    }
}

void CellNovice::SetCountLine(const glint::Ref<glint::Text>& label, int count) {
    glint::Text* t = label.Get();
    if (!t)
        return;
    t->SetText("x" + std::to_string(count));
    // Hides the whole group around the label at 0 or below, so the label needs a parent that holds
    // this count alone.
    if (GameObject* parent = t->gameObject()->parent())
        parent->SetActive(count > 0);
}

void CellNovice::Bind(const CellData& row, bool locked, bool obtained) {
    data = row;
    isLock = locked;
    isObtained = obtained;
    SetCountLine(coinText, data.coinCount);
    SetCountLine(propText, data.propCount);
    // One kind alone sits in the middle of the card.
    if (coinText && propText) {
        // With both kinds the coins go to -84 and the props to 84. Otherwise both go to 0, where
        // they cannot overlap because SetCountLine has hidden at least one.
        const bool both = data.coinCount > 0 && data.propCount > 0;
        GameObject* coins = coinText->gameObject()->parent();
        GameObject* props = propText->gameObject()->parent();
        if (coins && props) {
            const float x = both ? COUNT_X : 0.f;
            coins->transform().localPosition.x = -x;
            props->transform().localPosition.x = x;
        }
    }
    // AnimateObtained leaves the button at scale 0 and the done object showing, so a cell bound
    // again needs both put back.
    if (glint::Button* b = button.Get()) {
        b->gameObject()->SetActive(true);
        SetScale(b->gameObject(), 1.f);
    }
    if (GameObject* d = done.Get())
        d->SetActive(false);
    if (glint::Image* face = buttonImage.Get()) {
        if (const auto* s = At(buttonSprites, data.type))
            face->SetSprite(*s);
    }
    if (glint::Text* label = buttonText.Get()) {
        if (const auto* c = At(textColors, data.type))
            label->SetColor(*c);
        label->SetText(ButtonLabel(data));
    }
    // Has the last word on the label's colour; without a button image it returns early and the
    // colour set above stays.
    PaintButton();

    // Obtained wins over locked. A locked step uses its type as the sprite index, an open video
    // step gets the video mark, and an open step of another type has no mark.
    if (isObtained)
        ShowMark(DONE_SPRITE_IDX, DONE_SCALE);
    else if (data.type == NewComerLadder::TYPE_AD && !isLock)
        ShowMark(AD_SPRITE_IDX, AD_SCALE);
    else if (isLock)
        ShowMark(data.type, 1.f);
    else if (glint::Image* lock = lockImage.Get())
        lock->gameObject()->SetActive(false);
}

void CellNovice::PaintButton() {
    glint::Image* face = buttonImage.Get();
    if (!face)
        return;
    // A step that cannot be taken now looks it; a bought pack can be bought again.
    const bool muted = (isLock && !isObtained) || (isObtained && data.type != NewComerLadder::TYPE_PURCHASE);
    const glint::Color* c = At(buttonColors, data.type);
    // An obtained free or video step is muted even when unlocked, while an obtained purchase keeps
    // its colour even if isLock is still true.
    face->SetColor(muted ? style::DISABLED : c ? *c : style::BRAND);
    if (glint::Text* label = buttonText.Get()) {
        const glint::Color* tc = At(textColors, data.type);
        label->SetColor(muted ? style::DISABLED_TEXT : tc ? *tc : style::ON_BRAND);
    }
}

void CellNovice::ShowMark(int spriteIdx, float scale) {
    glint::Image* lock = lockImage.Get();
    if (!lock)
        return;
    if (const auto* s = At(lockSprites, spriteIdx))
        lock->SetSprite(*s);
    lock->gameObject()->SetActive(true);
    SetScale(lock->gameObject(), scale);
}

void CellNovice::OnClick() {
    if (ModalNewComer* dialog = ModalNewComer::instance.Get())
        dialog->OnCellClick(*this);
}

// Picks the mark by type alone without looking at isObtained, so it is meant for a step not yet
// obtained.
void CellNovice::Unlock() {
    isLock = false;
    if (data.type == NewComerLadder::TYPE_AD)
        ShowMark(AD_SPRITE_IDX, AD_SCALE);
    else if (glint::Image* lock = lockImage.Get())
        lock->gameObject()->SetActive(false);
    PaintButton();
}

// Swaps the end state of AnimateObtained for the lasting look: button back at full size, done mark
// on the lock image. It does not set isObtained; SetObtained has to come first for PaintButton to
// mute the button.
void CellNovice::SetDone() {
    if (GameObject* d = done.Get())
        d->SetActive(false);
    if (glint::Button* b = button.Get()) {
        b->gameObject()->SetActive(true);
        SetScale(b->gameObject(), 1.f);
    }
    ShowMark(DONE_SPRITE_IDX, DONE_SCALE);
    PaintButton();
}

// Shrinks the button to 0, then grows the done mark from 0 to 1, 0.1 s each. complete also runs
// when the button or mark is absent, or the mark is gone after the first half, so a caller waiting
// for it can go on.
void CellNovice::AnimateObtained(std::function<void()> complete) {
    glint::Button* b = button.Get();
    GameObject* mark = done.Get();
    if (!b || !mark) {
        if (complete)
            complete();
        return;
    }
    glint::Ref<GameObject> markRef(mark);
    ScaleTo(b->gameObject(), 0.f, MARK_SECONDS)->OnComplete([markRef, complete = std::move(complete)] {
        GameObject* m = markRef.Get();
        if (!m) {
            if (complete)
                complete();
            return;
        }
        SetScale(m, 0.f);
        m->SetActive(true);
        ScaleTo(m, 1.f, MARK_SECONDS)->OnComplete(complete);
    });
}

}  // namespace glintwork
