#pragma once
// Where the island view's camera stands and where its light comes from, from the island world's
// origin. The view borrows the board's camera, lens and all; the island's render test and
// benchmark set up the same camera and light.

#include "engine/core/Math.h"

namespace glintwork::IslandView {

// Far enough back for a 6-unit wide island to fit a portrait screen with the board's narrow
// lens, a little above it.
inline const glint::Vector3 CAMERA_POSITION{0.f, 5.f, 19.f};
inline const glint::Vector3 CAMERA_TARGET{0.f, -0.4f, 0.f};
// The board camera's lens.
inline constexpr float FIELD_OF_VIEW = 30.f, NEAR_CLIP = 1.f, FAR_CLIP = 500.f;
// From the upper left, on the camera's side.
inline const glint::Vector3 LIGHT_EULER{40.f, 150.f, 0.f};

}  // namespace glintwork::IslandView
