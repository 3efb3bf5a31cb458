/*
 * Restarts an animation on track 0 from the setup pose; a one-shot hides its object when it
 * completes.
 */
#include "core/UtilsAnimation.h"

#include "engine/core/Log.h"
#include "engine/platform/SkeletonAnimation.h"

namespace glintwork::Utils {

void Play(glint::SkeletonAnimation* animation, const std::string& name, std::function<void()> complete, bool loop) {
    animation->gameObject()->SetActive(true);
    animation->skeleton().SetToSetupPose();
    animation->state().ClearTracks();
    glint::TrackEntry* entry = animation->state().SetAnimation(0, name, loop);
    // With an unknown name the object stays active and complete is never called; a looping
    // animation drops complete too.
    if (!entry) {
        glint::Log::WarningF("Play: no animation {} on {}", name, animation->gameObject()->name());
        return;
    }
    if (loop)
        return;
    // The object may be gone by completion; then only done runs.
    glint::Ref<glint::SkeletonAnimation> ref(animation);
    entry->onComplete.push_back([ref, complete = std::move(complete)](glint::TrackEntry&) {
        // Clearing the track may free this handler: keep what is needed first.
        auto done = complete;
        if (auto* a = ref.Get()) {
            a->state().ClearTrack(0);
            a->gameObject()->SetActive(false);
        }
        // Runs last, so done can start another Play on this object without it being cleared or
        // hidden afterwards.
        if (done)
            done();
    });
}

}  // namespace glintwork::Utils
