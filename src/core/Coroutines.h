#pragma once
// The runner of deferred actions and per-frame number tweens of the main scene.
// Frame posts, cancelable timed posts and tweens run on this component and end at StopAll (or
// when its object is deactivated). Timed posts that are not cancelable run on the page manager,
// which StopAll does not reach.

#include "engine/core/Object.h"

#include <functional>

namespace glintwork {

class Coroutines : public glint::Component {
public:
    static inline glint::Ref<Coroutines> instance;

    // The component that runs non-cancelable timed posts: the page manager registers itself
    // when it is created. Until then (or once it is gone) a hidden object of our own runs them.
    static void SetPageManager(glint::Component* host);
    static glint::Component* PageManagerHost();

    // At the end of the current frame.
    void Post(std::function<void()> action);
    // After the end of a frame, frames times; frames <= 0 runs it now, inside the call.
    void Post(std::function<void()> action, int frames);
    // After delay seconds of scaled game time.
    void Post(std::function<void()> action, float delay, bool cancelable);
    // Ends every routine of this component: frame posts, cancelable timed posts and tweens.
    void StopAll();
    // callback(start + (end - start) * smooth(t)) every frame until t passes 1.
    void Tween(float start, float end, float seconds, std::function<void(float)> callback);

    void OnCreated() override;
    void OnDestroyed() override;
};

}  // namespace glintwork
