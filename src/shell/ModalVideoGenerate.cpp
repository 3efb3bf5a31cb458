/*
 * Shows the progress of a share video and passes a cancel on to whatever is recording. The
 * component registers itself as the game's IVideoProgress, so the game can drive Show,
 * UpdateProcess and Hide without knowing the dialog; Cancel goes the other way, back to the game
 * or to a replacement callback.
 */
#include "shell/ModalVideoGenerate.h"

#include "shell/CloseWindow.h"

#include "core/ui/HouseStyle.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"
#include "modes/diamond/Game.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;

void ModalVideoGenerate::OnCreated() {
    instance = this;
    GameNeighbours::videoProgress.Set(this);
}

void ModalVideoGenerate::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
    // The slot is emptied only if it still holds this dialog, so a successor's registration
    // survives.
    if (GameNeighbours::videoProgress.Get() == this)
        GameNeighbours::videoProgress.Reset();
}

void ModalVideoGenerate::Show() {
    // The bar is reset before the window opens, so the end state of an earlier video is not shown.
    UpdateProcess(0.f);
    if (window)
        window->TurnOn();
}

void ModalVideoGenerate::UpdateProcess(float value) {
    if (!process)
        return;
    const float v = std::clamp(value, 0.f, 1.f);
    process->SetFillAmount(v);
    // The bar grows as a whole pill from a dot at its left end, so its round ends never clip.
    if (auto* rt = glint::RectTransform::Of(process->gameObject())) {
        const glint::RectTransform* track = rt->parentRect();
        const float dot = track ? track->rect().height : 0.f;
        // The right edge sits at v of the track plus a share of the dot that shrinks as v grows.
        // With a track 40 high, the bar is 40 wide at 0, a quarter of the track plus 30 at 0.25,
        // and exactly the track at 1.
        rt->SetAnchors({0.f, 0.f}, {v, 1.f});
        rt->SetOffsetMin({0.f, 0.f});
        rt->SetOffsetMax({(1.f - v) * dot, 0.f});
    }
}

void ModalVideoGenerate::Hide() {
    if (window)
        window->TurnOff();
}

void ModalVideoGenerate::Cancel() {
    Hide();
    // A callback that has been set replaces the game's cancel entirely. The dialog is hidden first
    // in either case, even when no game is open.
    if (cancelRecording) {
        cancelRecording();
        return;
    }
    if (Game* g = Game::instance)
        g->CancelGenerateVideo();
    else
        glint::Log::Warning("video cancel with no game open");
}

ModalVideoGenerate* BuildModalVideoGenerate(GameObject* canvas) {
    const glint::Vector2 size{880, 580};
    // No x: closing would leave the recording running; the cancel button is the way out.
    style::Dialog d = style::DialogFrame("ModalVideoGenerate", canvas, "video_generate_title", size, false);
    style::PhraseLabel("content", d.card, "video_generate_body", style::BODY, style::TEXT_SECONDARY, {0, 70},
                       {size.x - 2 * (style::INSET + style::MARGIN), 100}, false);
    // The width leaves the same inset on both sides, and the height of 40 is also what
    // UpdateProcess takes as the dot's width.
    const glint::Vector2 barSize{size.x - 2 * (style::MARGIN + style::INSET), 40};
    GameObject* track = style::Node("processTrack", d.card, {0, -30}, barSize);
    style::Sliced(track, "pill", 20, style::DISABLED)->raycastTarget = false;
    GameObject* fill = style::Stretch("process", track);
    glint::Image* bar = style::Sliced(fill, "pill", 20, style::BRAND);
    bar->raycastTarget = false;
    glint::Button* cancel = style::PillButton("cancelButton", d.card, "cancel", style::BRAND, "", true, 480);
    glint::RectTransform::Of(cancel->gameObject())->SetAnchoredPosition({0, -size.y / 2 + style::MARGIN + 56});

    auto* modal = d.root->AddComponent<ModalVideoGenerate>();
    modal->window = d.window;
    modal->process = bar;
    modal->cancelButton = cancel;
    glint::Ref<ModalVideoGenerate> ref(modal);
    cancel->onClick.AddListener([ref] {
        if (ModalVideoGenerate* m = ref.Get())
            m->Cancel();
    });
    CloseWindowAtOnce(d.window);
    return modal;
}

}  // namespace glintwork
