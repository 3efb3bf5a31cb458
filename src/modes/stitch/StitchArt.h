#pragma once
// The cross-stitch mode's own art (assets/ui/stitch, drawn by tools/make_content.py
// --stitch-only): the bomb button's idle and armed icons and the zoom hint.
//
//   bombImage->SetSprite(StitchArt::Load(StitchArt::BOMB_ARMED));
//   GameObject* hint = StitchArt::BuildZoomHint(gamePage);   // inactive
#include <memory>
#include <string>

namespace glint {
class GameObject;
class Sprite;
}  // namespace glint

namespace glintwork::StitchArt {

constexpr const char* BOMB_IDLE = "bomb.png";
constexpr const char* BOMB_ARMED = "bomb_armed.png";
constexpr const char* ZOOM_HINT = "zoom_hint.png";

// Loaded once per file and shared; null (logged) when the file is missing.
std::shared_ptr<glint::Sprite> Load(const std::string& file);

// The zoom hint over the board's middle: the pinch picture and a line of text. Inactive; it lets
// touches through to the board.
glint::GameObject* BuildZoomHint(glint::GameObject* parent);

}  // namespace glintwork::StitchArt
