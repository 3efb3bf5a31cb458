#pragma once
// The watch-instead offers the interstitial pacing opens before an interstitial: a rewarded
// video buys a few minutes without interstitials. ModalRidAd2 (the new style) only offers the
// minutes; ModalRidAd (the older one) adds coins and plays the video by itself when its
// countdown runs out. Declining shows the interstitial (notWatchAction) at once.
//
//   BuildModalRidAd(canvas);
//   BuildModalRidAd2(canvas);     // both register in SdkNeighbours::ridAd / ::ridAd2
//
// The offer's pacing state (ridCloseTime, isRidCloseYes, the ad-free window) lives in
// RemoteControl; without one the dialogs still show and play, and record nothing.

#include "core/sdk/Neighbours.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace glint {
class Button;
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class ModalRidAd2 : public glint::Component, public IWatchInsteadDialog {
public:
    static inline glint::Ref<ModalRidAd2> instance;

    // ---- scene references (BuildModalRidAd2 sets them)
    glint::Ref<glint::Text> watchText;  // the minutes line
    glint::Ref<glint::Window> leanWindow;
    glint::Ref<glint::Button> button;

    // ---- state
    std::function<void()> notWatchAction;

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(std::function<void()> notWatchAction) override;
    void WatchAd();
    void Cancel();

private:
    void OnWatched();
};

class ModalRidAd : public glint::Component, public IWatchInsteadDialog {
public:
    static inline glint::Ref<ModalRidAd> instance;

    // ---- scene references (BuildModalRidAd sets them)
    glint::Ref<glint::Text> coinText, watchText, noAdText;
    glint::Ref<glint::Button> button;
    glint::Ref<glint::Window> leanWindow;

    // ---- state
    std::function<void()> notWatchAction;
    std::shared_ptr<glint::CancellationTokenSource> cts;
    int count = 0;  // seconds left on the countdown

    void OnCreated() override;
    void OnDestroyed() override;

    void Show(std::function<void()> notWatchAction) override;
    void WatchAd();
    void Cancel();
    // Stops the countdown.
    void Dispose();
    bool CountingDown() const { return cts && !cts->IsCancellationRequested(); }

private:
    void Fill();
    void SetWatchLabel();
    glint::Task<void> CountDown(std::shared_ptr<glint::CancellationTokenSource> source);
    void OnWatched(int coins);
    // WatchAd ran for this showing: the interstitial is given up and the close was recorded.
    bool watchChosen_ = false;
};

ModalRidAd2* BuildModalRidAd2(glint::GameObject* canvas);
ModalRidAd* BuildModalRidAd(glint::GameObject* canvas);

}  // namespace glintwork
