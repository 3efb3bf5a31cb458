/*
 * Runs the share sheet's life on screen and builds its widgets. Show slides the sheet up and keeps
 * the caller's close action; a tap on a tile swaps that action for the share, and Close slides the
 * sheet out before FinishClose runs whichever action is held. Two flags carry the state between
 * them: showing means taps and Back are accepted, closing_ means an action still waits for the
 * slide to end. The game's video type button is off from Show until Close.
 */
#include "shell/PopupShare.h"

#include "core/ui/HouseStyle.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;

namespace {

// Visible height of the sheet; the part below the screen hides its lower corners.
constexpr float VISIBLE_H = 600.f;
// REST_Y is negative, so this adds the hidden strip: 600 - (-76) = 676 units.
constexpr float SHEET_H = VISIBLE_H - PopupShare::REST_Y;
// Two tiles and their gap stay inside the page margins on a tall phone too (966 units wide).
constexpr float CHOICE_W = 400.f, CHOICE_H = 300.f;

// Choose falls back to this when share is empty. The game is looked up once the sheet has gone, so
// a game closed in the meantime costs only a log line.
void DefaultShare(const std::string& platform, bool isImage) {
    if (Game* g = Game::instance)
        g->Share(platform, isImage);
    else
        glint::Log::Warning("share chosen with no game open");
}

}  // namespace

void PopupShare::OnCreated() {
    GameNeighbours::shareSheet.Set(this);
}

void PopupShare::OnDestroyed() {
    // Another sheet may have taken the slot since; only this one's own registration is withdrawn.
    if (GameNeighbours::shareSheet.Get() == this)
        GameNeighbours::shareSheet.Reset();
}

float PopupShare::Height() const {
    // Both vertical anchors sit on the bottom edge, so the size delta's y is the full height.
    return sheet ? sheet->sizeDelta().y : SHEET_H;
}

void PopupShare::SetVideoTypeInteractable(bool on) {
    if (UIManager* ui = UIManager::instance; ui && ui->videoTypeButton)
        ui->videoTypeButton->SetInteractable(on);
}

void PopupShare::Show(const std::string& newPlatform, std::function<void()> newCloseAction) {
    // A sheet still sliding out finishes first, so its action is never lost.
    if (sheet)
        glint::Tweens::Kill(sheet->gameObject());
    // Must come before closeAction is replaced below, or the action still pending from the last
    // showing would be overwritten.
    if (closing_)
        FinishClose();
    SetVideoTypeInteractable(false);
    closeAction = std::move(newCloseAction);
    platform = newPlatform;
    gameObject()->SetActive(true);
    if (sheet) {
        // Starts wholly below the screen: -76 - 676 = -752, which puts the top edge at -76.
        sheet->SetAnchoredPosition({0.f, REST_Y - Height()});
        glint::UITweens::AnchorPos(sheet, {0.f, REST_Y}, SLIDE_SECONDS)->SetEase(glint::Ease::Smooth);
    }
    showing = true;
}

void PopupShare::Close() {
    // Cleared when the slide starts, not when it ends, so a second tap on a tile or the scrim
    // meanwhile is ignored.
    showing = false;
    closing_ = true;
    SetVideoTypeInteractable(true);
    if (!sheet) {
        FinishClose();
        return;
    }
    glint::Tweens::Kill(sheet->gameObject());
    // The popup may be destroyed during the slide, so the callback holds a Ref and checks it.
    glint::Ref<PopupShare> self(this);
    glint::UITweens::AnchorPos(sheet, {0.f, REST_Y - Height()}, SLIDE_SECONDS)
        ->SetEase(glint::Ease::Smooth)
        .OnComplete([self] {
            if (PopupShare* p = self.Get())
                p->FinishClose();
        });
}

void PopupShare::FinishClose() {
    closing_ = false;
    // Hidden before the action runs: done afterwards, it would switch off a sheet the action has
    // just shown again.
    gameObject()->SetActive(false);
    // Taken out first: the action may show the sheet again.
    std::function<void()> run = std::move(closeAction);
    closeAction = nullptr;
    if (run)
        run();
}

void PopupShare::Choose(bool isImage) {
    if (!showing)
        return;
    glint::Ref<PopupShare> self(this);
    const std::string target = platform;
    // Takes the place of the action given to Show, which does not run after a choice. Platform and
    // kind are copied at the tap; share itself is read only when this runs, after the slide.
    closeAction = [self, target, isImage] {
        PopupShare* p = self.Get();
        auto run = p && p->share ? p->share : DefaultShare;
        run(target, isImage);
    };
    Close();
}

void PopupShare::OnImageClick() {
    Choose(true);
}

void PopupShare::OnVideoClick() {
    Choose(false);
}

bool PopupShare::CloseIfShow() {
    if (!showing)
        return false;
    Close();
    return true;
}

namespace {

// A large choice tile: an icon on a soft brand disc and a caption, on a tint of the sheet.
glint::Button* Choice(const char* name, GameObject* parent, const char* icon, const char* key, float x) {
    GameObject* tile = style::Node(name, parent, {x, -60.f}, {CHOICE_W, CHOICE_H});
    glint::Image* face = style::Sliced(tile, "card", style::CARD_RADIUS, style::Hex(0xF5F3FA));
    GameObject* halo = style::Node("Halo", tile, {0.f, 40.f}, {144.f, 144.f});
    style::Sliced(halo, "pill", 72.f, style::Hex(0x7B5CFF, 0.14f))->raycastTarget = false;
    style::IconImage("Icon", tile, icon, {0.f, 40.f}, 96.f);
    style::PhraseLabel("Label", tile, key, style::BUTTON, style::TEXT, {0.f, -90.f}, {CHOICE_W - 48.f, 64.f}, true);
    auto* b = tile->AddComponent<glint::Button>();
    b->targetGraphic = face;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    return b;
}

}  // namespace

PopupShare* BuildPopupShare(GameObject* canvas) {
    GameObject* root = style::Stretch("PopupShare", canvas);
    auto* popup = root->AddComponent<PopupShare>();
    glint::Ref<PopupShare> ref(popup);

    // The page behind dims; a tap on it closes the sheet as Back does.
    GameObject* scrim = style::Stretch("Scrim", root);
    scrim->AddComponent<glint::Image>()->SetColor(style::Hex(0x000000, 0.35f));
    scrim->AddComponent<glint::Button>()->onClick.AddListener([ref] {
        if (PopupShare* p = ref.Get())
            p->CloseIfShow();
    });

    GameObject* sheet = glint::CreateUIObject("Sheet", root, {0.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
    RectTransform* rt = RectTransform::Of(sheet);
    rt->SetPivot({0.5f, 0.f});
    rt->SetSizeDelta({0.f, SHEET_H});
    rt->SetAnchoredPosition({0.f, PopupShare::REST_Y - SHEET_H});
    GameObject* face = style::Stretch("Face", sheet);
    style::Sliced(face, "card", style::CARD_RADIUS, style::CARD);
    // Taps on the sheet stay on it.
    face->GetComponent<glint::Image>()->raycastTarget = true;
    popup->sheet = rt;

    // The visible part, above the hidden strip.
    GameObject* body = style::Stretch("Body", sheet, {0.f, -PopupShare::REST_Y}, {0.f, 0.f});
    GameObject* grip = style::Node("Grip", body, {0.f, -24.f}, {120.f, 12.f}, {0.5f, 1.f});
    style::Sliced(grip, "pill", 6.f, style::DISABLED)->raycastTarget = false;
    GameObject* titleBox = style::Node("TitleBox", body, {0.f, -112.f}, {800.f, 80.f}, {0.5f, 1.f});
    style::PhraseLabel("Title", titleBox, "share_sheet_title", style::DIALOG_TITLE, style::TEXT, {0.f, 0.f},
                       {800.f, 80.f}, true);
    glint::Button* close = style::IconButton("Close", body, "close", {-72.f, -96.f}, 96, false, {1.f, 1.f});
    close->onClick.AddListener([ref] {
        if (PopupShare* p = ref.Get())
            p->CloseIfShow();
    });

    // Half a tile plus half the gap: each tile's inner edge lies x - 200 = GAP / 2 from the centre
    // line.
    const float x = (CHOICE_W + style::GAP) / 2.f;
    glint::Button* image = Choice("Image", body, "photo", "share_image", -x);
    glint::Button* video = Choice("Video", body, "video", "share_video", x);
    image->onClick.AddListener([ref] {
        if (PopupShare* p = ref.Get())
            p->OnImageClick();
    });
    video->onClick.AddListener([ref] {
        if (PopupShare* p = ref.Get())
            p->OnVideoClick();
    });

    root->SetActive(false);
    // Sets the same pointer as OnCreated, so the sheet is registered here whether or not OnCreated
    // has run by now.
    GameNeighbours::shareSheet.Set(popup);
    return popup;
}

}  // namespace glintwork
