#pragma once
// The offer to unlock a locked picture, a cross-stitch picture or an album for one rewarded
// video: the record's thumbnail, a title and a watch button usable only while a video is there.
// When the video pays, the record is unlocked, a picture opens for play (an album does not) and
// the caller's completion runs.
//
//   BuildModalUnlock(canvas);                         // with the other dialogs
//   ShellNeighbours::Unlock().Show(pic, nullptr);     // a locked picture cell
//
// Closing the dialog forgets the record; closing it for the video keeps it for the reward.

#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace glint {
class Button;
class Image;
class LocalizedText;
class Material;
class Window;
}  // namespace glint

namespace glintwork {

class Pic;

class ModalUnlock : public glint::Component, public IUnlockEntry {
public:
    static inline glint::Ref<ModalUnlock> instance;

    // ---- scene references (BuildModalUnlock sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Button> button;
    glint::Ref<glint::Image> image;
    glint::Ref<glint::LocalizedText> title;

    // ---- state
    std::shared_ptr<Pic> pic;
    bool autoRelease = true;
    std::function<void()> callback;
    std::string placementId;
    std::shared_ptr<glint::Material> defaultMaterial;

    void OnCreated() override;
    void OnDestroyed() override;

    // Callers do not wait: the dialog opens once the thumbnail is there (or failed, logged).
    void Show(const std::shared_ptr<Pic>& pic, std::function<void()> callback) override;
    glint::Task<void> ShowAsync(std::shared_ptr<Pic> pic, std::function<void()> callback);
    void OnWatchAd();
    void OnDismiss();
    // Runs the action 1 s later on the frame loop, as a video would.
    void FakeVideo(std::function<void()> action);

    // The material an album's thumbnail is drawn with.
    static std::shared_ptr<glint::Material> AlbumMaterial();

private:
    void OnRewarded(const std::shared_ptr<Pic>& watched);
    bool defaultMaterialKnown_ = false;
    int showSerial_ = 0;  // a later Show wins over an earlier one still loading
};

ModalUnlock* BuildModalUnlock(glint::GameObject* canvas);

}  // namespace glintwork
