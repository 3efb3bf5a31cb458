/*
 * Takes an unfinished work from the Dao, loads its picture in the background, fills the tip and
 * runs the slide in, the wait and the slide out. Loading and waiting outlive the call that started
 * them, so serial_ ties them together: a newer Show or a tap raises it, and a load or timer
 * holding an older number does nothing. OnCreated has to measure startX and endX before the first
 * slide.
 */
#include "shell/ContinueTip.h"

#include "shell/CellMaterials.h"
#include "shell/SceneManager.h"

#include "core/AssetLoadManager.h"
#include "core/Coroutines.h"
#include "core/UtilsTexture.h"
#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

using glint::RectTransform;

// Rounds down so that 100% appears only from a progress of 1: 0.999 gives 99.9 and shows 99%.
// Nothing is clamped, so 1.5 would show 150%.
std::string ContinueTip::PercentText(float progress) {
    const int percent = static_cast<int>(std::floor(progress * 100.f));
    return std::to_string(percent) + "%";
}

// Measures the resting place once. A second run after Show has moved the tip would take the moved
// position for the resting one. At rest at x -20 and 300 wide, endX is -20 and startX 280.
void ContinueTip::OnCreated() {
    if (created_)
        return;
    created_ = true;
    if (auto* rt = RectTransform::Of(gameObject())) {
        endX = rt->anchoredPosition().x;
        startX = endX + rt->rect().width;
    }
}

void ContinueTip::OnDestroyed() {
    ReleaseOwned();
}

void ContinueTip::ReleaseOwned() {
    if (ownedState_)
        ownedState_->Destroy();
    ownedState_.reset();
    ownedMaterial_.reset();
}

void ContinueTip::ShowIfAvailable() {
    Dao* dao = Dao::instance.Get();
    if (!dao)
        return;
    auto work = dao->FindWorkToContinue();
    if (!work || work->IsTutorial())
        return;
    pic = work;
    Show(work).Forget();
}

glint::Task<void> ContinueTip::Show(std::shared_ptr<Pic> p) {
    if (!p)
        co_return;
    const uint64_t serial = ++serial_;
    pic = p;
    // The tip can be destroyed while the picture loads, so this handle is tested first after the
    // await, before serial_ is read.
    glint::Ref<ContinueTip> self(this);
    AssetLoadManager::TexturePtr texture;
    try {
        if (p->IsCustom())
            texture = co_await AssetLoadManager::LoadTextureFromFile("file://" + p->ImageUri2());
        else
            texture = co_await AssetLoadManager::LoadTextureAddressable(p->ImageUriText());
    } catch (const std::exception& e) {
        glint::Log::WarningF("ContinueTip: the picture {} cannot be shown: {}", p->NameText(), e.what());
        co_return;
    }
    if (!self || serial != serial_ || !texture)
        co_return;

    // The saved progress over the picture, as the picture cells show it.
    ReleaseOwned();
    CellMaterials& m = CellMaterials::Shared();
    std::shared_ptr<glint::Material> material = m.grayRoundHomeMaterial;
    if (const auto& bytes = p->IndexBytes()) {
        auto state = glint::Texture2D::Create(std::max(1, p->Width()), std::max(1, p->Height()),
                                              glint::TextureFormat::Alpha8, false, true);
        std::string error;
        if (m.fitAspectRoundMaterial && state->LoadImage(bytes->data(), bytes->size(), &error)) {
            state->SetFilterMode(glint::FilterMode::Point);
            state->SetWrapMode(glint::TextureWrapMode::Clamp);
            state->Apply(false);
            // A private copy: setting StateTex on the shared material would put this work's
            // progress on whatever else draws with it.
            ownedMaterial_ = std::make_shared<glint::Material>(*m.fitAspectRoundMaterial);
            ownedMaterial_->SetTexture("StateTex", state);
            ownedState_ = std::move(state);
            material = ownedMaterial_;
        } else {
            glint::Log::WarningF("ContinueTip {}: the saved state cannot be read: {}", p->NameText(), error);
            state->Destroy();
        }
    }
    if (image) {
        image->SetSprite(Utils::ToSprite(texture));
        image->material = material;
    }
    if (text)
        text->SetText(PercentText(p->Progress()));

    gameObject()->SetActive(true);
    // startX must be known before the lines below use it; created_ makes a repeated call harmless.
    OnCreated();
    if (auto* rt = RectTransform::Of(gameObject()))
        rt->SetAnchoredPosition({startX, rt->anchoredPosition().y});
    Slide(endX, false);
    auto later = [self, serial] {
        if (ContinueTip* tip = self.Get())
            if (tip->serial_ == serial && tip->gameObject()->activeSelf())
                tip->Slide(tip->startX, true);
    };
    // Counted from the start of the slide in: 0.2 of the 5.2 goes to sliding, about 5 to resting.
    // Without Coroutines nothing is posted and the tip stays until tapped.
    if (Coroutines* co = Coroutines::instance.Get())
        co->Post(later, HIDE_AFTER, false);
}

void ContinueTip::Slide(float to, bool hideAtEnd) {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt)
        return;
    // A slide still running would fight the new one over the same position.
    glint::Engine::Current()->tweens().Kill(gameObject());
    auto t = glint::UITweens::AnchorPos(rt, {to, rt->anchoredPosition().y}, SLIDE_SECONDS);
    t->SetEase(glint::Ease::Smooth);
    if (hideAtEnd) {
        glint::Ref<glint::GameObject> g(gameObject());
        t->OnComplete([g] {
            if (g)
                g->SetActive(false);
        });
    }
}

void ContinueTip::OnClick() {
    StopAllRoutines();
    glint::Engine::Current()->tweens().Kill(gameObject());
    // Outdates a load in flight and the posted slide out, so neither brings back nor moves the tip
    // after the tap.
    ++serial_;
    gameObject()->SetActive(false);
    auto p = std::move(pic);
    pic.reset();
    if (!p)
        return;
    if (SceneManager* manager = SceneManager::instance)
        manager->ShowGame(p);
    else
        glint::Log::Warning("ContinueTip: no page shell to open " + p->NameText());
}

}  // namespace glintwork
