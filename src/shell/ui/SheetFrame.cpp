/*
 * Builds the parts of a bottom sheet under a given root and returns pointers to them. The sheet
 * starts parked below the screen with its Back guard off; raising it, turning the guard on and
 * connecting the scrim and close buttons are left to the caller.
 */
#include "shell/ui/SheetFrame.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

SheetFrame BuildSheetFrame(GameObject* root, float height, const char* titleKey, glint::Color scrimColour,
                           bool shadow) {
    SheetFrame f;
    f.scrim = style::Stretch("Scrim", root);
    f.scrim->AddComponent<glint::Image>()->SetColor(scrimColour);
    f.scrimButton = f.scrim->AddComponent<glint::Button>();
    GameObject* guard = style::Stretch("BackGuard", root);
    f.backGuard = guard->AddComponent<glint::Window>();
    // Set before TurnOff, so that the guard is switched off without a transition.
    f.backGuard->transition = false;
    f.backGuard->TurnOff();

    f.panel = glint::CreateUIObject("Sheet", root, {0.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
    f.rt = RectTransform::Of(f.panel);
    // With the pivot at the bottom edge, an anchored y of 0 is the fully raised position.
    f.rt->SetPivot({0.5f, 0.f});
    f.rt->SetSizeDelta({0.f, height});
    // A 900 high sheet parks at -900, or at -908 with a shadow, which would otherwise peek over
    // the screen's edge.
    f.rt->SetAnchoredPosition({0.f, -height - (shadow ? SheetFrame::SHADOW_RISE : 0.f)});
    if (shadow) {
        GameObject* s = style::Stretch("Shadow", f.panel, {0.f, -60.f}, {0.f, SheetFrame::SHADOW_RISE});
        style::Sliced(s, "card", style::CARD_RADIUS, style::Hex(0x000000, 0.08f))->raycastTarget = false;
    }
    // Reaches 60 below the panel to keep the lower rounded corners out of sight when raised. It
    // takes raycasts, so a tap on the card does not fall through to the scrim's button.
    GameObject* face = style::Stretch("Face", f.panel, {0.f, -60.f}, {0.f, 0.f});
    style::Sliced(face, "card", style::CARD_RADIUS, style::CARD)->raycastTarget = true;
    GameObject* grip = style::Node("Grip", f.panel, {0.f, -24.f}, {120.f, 12.f}, {0.5f, 1.f});
    style::Sliced(grip, "pill", 6.f, style::DISABLED)->raycastTarget = false;
    style::PhraseLabel("Title", style::Node("TitleBox", f.panel, {0.f, -96.f}, {700.f, 80.f}, {0.5f, 1.f}), titleKey,
                       style::DIALOG_TITLE, style::TEXT, {0.f, 0.f}, {700.f, 80.f}, true);
    f.close = style::IconButton("closeButton", f.panel, "close", {-72.f, -96.f}, 96, false, {1.f, 1.f});
    return f;
}

}  // namespace glintwork
