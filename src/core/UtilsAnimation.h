#pragma once
// The play step of UI skeletal animations.

#include <functional>
#include <string>

namespace glint {
class SkeletonAnimation;
}

namespace glintwork::Utils {

// Shows the animation's object and plays name on track 0 from the set-up pose. A one-shot play
// hides the object when it completes and then runs complete; a looping one never completes.
void Play(glint::SkeletonAnimation* animation, const std::string& name, std::function<void()> complete, bool loop);

}  // namespace glintwork::Utils
