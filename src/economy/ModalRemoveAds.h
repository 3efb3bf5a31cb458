#pragma once
// Play without ads earned by rewarded videos: ModalRemoveAds shows how far the player is towards
// a day without ads and towards none for good, with a button that plays a video;
// ModalCongratulation tells the player a goal was reached. Nothing in the game opens them yet,
// and the videos watched here earn nothing by themselves.
//
//   BuildModalRemoveAds(canvas);        // with the other dialogs, closed
//   BuildModalCongratulation(canvas);
//   removeAds->window->TurnOn();        // fills itself as it opens
//   ModalCongratulation::instance->Show(true);

#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace glint {
class Button;
class CancellationTokenSource;
class Image;
class Sprite;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalRemoveAds : public glint::Component {
public:
    // The video placement of the dialog's button.
    static constexpr const char* PLACEMENT = "remove_advertising";

    // ---- scene references (BuildModalRemoveAds sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> todayText, todayText2, foreverText, foreverText2;
    // The bars' fills: anchored at their left edge, their width is the progress.
    glint::Ref<glint::Image> todayProgress, foreverProgress;
    glint::Ref<glint::Button> button;

    // ---- state
    float progressMaxWidth = 0, progressHeight = 0;
    std::shared_ptr<glint::CancellationTokenSource> cts;

    void OnCreated() override;
    void OnDestroyed() override;

    // Fills the texts and bars from the online goals and the counted videos; runs as the window opens.
    void UpdateState();
    // The video button.
    void ShowVideo();
    void Dispose();
};

class ModalCongratulation : public glint::Component {
public:
    static inline glint::Ref<ModalCongratulation> instance;

    // ---- scene references (BuildModalCongratulation sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Image> image;
    // Entry 0 for a day without ads, 1 for good.
    std::vector<std::shared_ptr<glint::Sprite>> sprites;
    glint::Ref<glint::Text> detailText;

    // ---- state
    bool oneday = false;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(bool oneday);
    // Fills the dialog for oneday; runs as the window opens.
    void UpdateState();
};

// Build the dialogs under the canvas, closed.
ModalRemoveAds* BuildModalRemoveAds(glint::GameObject* canvas);
ModalCongratulation* BuildModalCongratulation(glint::GameObject* canvas);

}  // namespace glintwork
