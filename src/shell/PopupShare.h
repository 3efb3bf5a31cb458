#pragma once
// The share sheet of a finished picture: it slides up from the bottom and offers the picture as
// an image or as its replay video. Closing it without a choice (Back, the scrim, the x) runs the
// close action it was shown with; a choice runs the share instead, once the sheet has slid out.
//
//   PopupShare* sheet = BuildPopupShare(canvas);     // registered as the game's share sheet
//   sheet->Show("Gallery", [] { /* touch back on */ });

#include "modes/diamond/GameNeighbours.h"

#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace glint {
class Button;
class RectTransform;
}  // namespace glint

namespace glintwork {

class PopupShare : public glint::Component, public IShareSheet {
public:
    // The resting anchored y of the sheet: its bottom edge sits this far below the screen.
    static constexpr float REST_Y = -76.f;
    static constexpr float SLIDE_SECONDS = 0.12f;

    glint::RectTransform* sheet = nullptr;
    bool showing = false;
    std::function<void()> closeAction;
    std::string platform;
    // What a choice does: Game::Share(platform, isImage) unless replaced (tests).
    std::function<void(const std::string& platform, bool isImage)> share;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(const std::string& platform, std::function<void()> closeAction) override;
    void Close();
    void OnImageClick();
    void OnVideoClick();
    bool CloseIfShow() override;
    bool IsShowing() const override { return showing; }

private:
    void Choose(bool isImage);
    void SetVideoTypeInteractable(bool on);
    void FinishClose();
    float Height() const;
    bool closing_ = false;
};

// Built hidden under canvas, named "PopupShare", and registered as GameNeighbours::shareSheet.
PopupShare* BuildPopupShare(glint::GameObject* canvas);

}  // namespace glintwork
