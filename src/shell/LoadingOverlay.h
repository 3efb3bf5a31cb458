#pragma once
// The loading overlay over every page while a game builds: the page colours, a turning gem on a
// white card and "Loading...". It takes every touch while it is up. Built closed.
//
//   manager->loading = BuildLoadingOverlay(canvas);

#include "engine/core/Object.h"

namespace glintwork {

// Turns its object round at a steady pace and breathes a little (unscaled time: the overlay
// also turns while the game is paused).
class LoadingSpinner : public glint::Component {
public:
    float degreesPerSecond = 240.f;
    float t = 0.f;
    void OnEnabled() override;
    void OnFrame() override;
};

glint::GameObject* BuildLoadingOverlay(glint::GameObject* canvas);

}  // namespace glintwork
