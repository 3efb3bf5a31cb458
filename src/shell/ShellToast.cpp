/*
 * Draws a line of text on a canvas of its own and lets a per-frame component fade it and then
 * destroy it. Show drops the toast on display, builds the new object tree and stores its root in
 * the file-wide reference that Hide, Current and CurrentText all read. The text is also kept on
 * the fading component, which is where CurrentText finds it.
 */
#include "shell/ShellToast.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;

namespace {

constexpr float FADE = 0.12f;
constexpr float HEIGHT = 112.f;

glint::Ref<GameObject> gCurrent;

class ToastLife : public glint::Component {
public:
    float hold = 0.6f;
    float t = 0.f;
    std::string text;
    glint::CanvasGroup* group = nullptr;

    // Runs on unscaled time, so a changed time scale does not stretch the toast. With hold at 0.6
    // the alpha reaches 1 at 0.12 s, starts down at 0.72 s and is 0 at 0.84 s, when the root
    // object is destroyed.
    void OnFrame() override {
        glint::Engine* e = glint::Engine::Current();
        t += e ? e->time().unscaledDeltaTime : 0.f;
        const float end = FADE + hold + FADE;
        float a = 1.f;
        if (t < FADE)
            a = t / FADE;
        else if (t > FADE + hold)
            a = std::max(0.f, (end - t) / FADE);
        if (group)
            group->alpha = a;
        if (t >= end)
            GameObject::Destroy(gameObject());
    }
};

}  // namespace

void ShellToast::Show(const std::string& text, float seconds) {
    Hide();
    GameObject* root = glint::CreateUIObject("ShellToast");
    auto* canvas = root->AddComponent<glint::Canvas>();
    canvas->referenceResolution = {1080.f, 1920.f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 30000;
    canvas->UpdateScale();
    auto* group = root->AddComponent<glint::CanvasGroup>();
    group->alpha = 0.f;
    group->blocksRaycasts = false;
    group->interactable = false;

    // As wide as the line needs, within the page margins.
    glint::Text* probe = style::Label("Probe", root, text, style::BODY, style::ON_BRAND, {0, 0}, {2000, HEIGHT}, false);
    // The probe's 2000-wide box lets the line be measured before the pill exists; the width then
    // stays between 320 and the canvas width less both margins.
    const float width = std::clamp(probe->preferredWidth() + 2 * style::MARGIN, 320.f, 1080.f - 2 * style::MARGIN);
    GameObject::DestroyImmediate(probe->gameObject());

    GameObject* pill = style::Node("Pill", root, {0, 288}, {width, HEIGHT}, {0.5f, 0.f});
    style::Sliced(pill, "pill", HEIGHT / 2, style::Hex(0x2B2A3A, 0.92f))->raycastTarget = false;
    glint::Text* label = style::Label("Text", pill, text, style::BODY, style::ON_BRAND, {0, 0},
                                      {width - 2 * style::INSET, HEIGHT}, false);
    label->raycastTarget = false;

    auto* life = root->AddComponent<ToastLife>();
    life->hold = std::max(0.f, seconds);
    life->text = text;
    life->group = group;
    gCurrent = glint::Ref<GameObject>(root);
}

void ShellToast::Hide() {
    if (GameObject* g = gCurrent.Get())
        if (!g->destroyPending())
            GameObject::Destroy(g);
    gCurrent = {};
}

GameObject* ShellToast::Current() {
    // A toast counts as gone once its destruction is asked for, even if the reference still
    // resolves.
    GameObject* g = gCurrent.Get();
    return g && !g->destroyPending() ? g : nullptr;
}

std::string ShellToast::CurrentText() {
    GameObject* g = Current();
    auto* life = g ? g->GetComponent<ToastLife>() : nullptr;
    return life ? life->text : std::string();
}

}  // namespace glintwork
