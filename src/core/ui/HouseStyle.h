#pragma once
// The house look in one place, so pages built apart look like one game: the colours, the icon
// atlas and rounded panels, the heading face and the few builders every page and dialog is made
// of. Units are those of the 1080 x 1920 reference canvas.
//
//   auto* title = style::Label("Title", bar, "Settings", style::TITLE, style::TEXT, {0, 0}, {600, 96}, true);
//   glint::Button* ok = style::PillButton("Ok", card, "Got it", style::BRAND, "", false);
//   style::Dialog d = style::DialogFrame("ModalRate", canvas, "Enjoying the game?", {880, 760});

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace glint {
class Sprite;
class Font;
class Image;
class Button;
class Window;
class RectTransform;
}  // namespace glint

namespace glintwork::style {

constexpr glint::Color Hex(uint32_t rgb, float a = 1.f) {
    return glint::Color((rgb >> 16 & 0xFF) / 255.f, (rgb >> 8 & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, a);
}

inline constexpr glint::Color PAGE_TOP = Hex(0xFFF8F1);
inline constexpr glint::Color PAGE_BOTTOM = Hex(0xFDEFF4);
inline constexpr glint::Color CARD = Hex(0xFFFFFF);
inline constexpr glint::Color SHADOW = Hex(0x000000, 0.08f);
inline constexpr glint::Color SCRIM = Hex(0x000000, 0.5f);
inline constexpr glint::Color BRAND = Hex(0x7B5CFF);
inline constexpr glint::Color BRAND_PRESSED = Hex(0x6346E8);
inline constexpr glint::Color REWARD = Hex(0xFFB020);
inline constexpr glint::Color REWARD_BG = Hex(0xFFF3D6);
inline constexpr glint::Color SUCCESS = Hex(0x2EC27E);
inline constexpr glint::Color ALERT = Hex(0xFF5A6A);
inline constexpr glint::Color TEXT = Hex(0x2B2A3A);
inline constexpr glint::Color TEXT_SECONDARY = Hex(0x8C8AA0);
inline constexpr glint::Color ON_BRAND = Hex(0xFFFFFF);
inline constexpr glint::Color DISABLED = Hex(0xD9D7E3);
inline constexpr glint::Color DISABLED_TEXT = Hex(0xA7A5B8);

// Type sizes.
inline constexpr int TITLE = 64, DIALOG_TITLE = 56, BUTTON = 48, BODY = 40, CAPTION = 32, SMALLEST = 28;
// Space.
inline constexpr float MARGIN = 48, GAP = 32, INSET = 24, CARD_RADIUS = 40, THUMB_RADIUS = 24;
inline constexpr float PRIMARY_H = 132, SECONDARY_H = 112, BUTTON_W = 640, MIN_TAP = 96;

// A sprite of the icon atlas (assets/ui/icons.png), null when missing (logged once).
std::shared_ptr<glint::Sprite> Icon(const std::string& name);
// A rounded panel of assets/ui/nineslice ("card", "pill", "panel", "badge", ...); a plain
// rounded rectangle when the file is missing (logged once).
std::shared_ptr<glint::Sprite> Panel(const std::string& name);
// A white disc, or a ring when inner (its inner radius as a share of the outer) is above 0, soft
// over one texel; tinted by its image. Radial fills need a whole picture, not a nine-slice.
std::shared_ptr<glint::Sprite> DiscSprite(float inner);
// Quicksand Bold when installed, else the bundled bold face.
std::shared_ptr<glint::Font> HeadingFont();

// A rectangle anchored at one point of its parent (pivot at its centre).
glint::GameObject* Node(const char* name, glint::GameObject* parent, glint::Vector2 pos, glint::Vector2 size,
                        glint::Vector2 anchor = {0.5f, 0.5f});
// A rectangle stretched over its parent, inset by the offsets.
glint::GameObject* Stretch(const char* name, glint::GameObject* parent, glint::Vector2 offMin = {0, 0},
                           glint::Vector2 offMax = {0, 0});
// A nine-slice image of a panel drawn with corner radius `radius` (units).
glint::Image* Sliced(glint::GameObject* g, const std::string& panel, float radius, glint::Color c);
// An atlas icon (not a tap target), kept at its aspect.
glint::Image* IconImage(const char* name, glint::GameObject* parent, const std::string& icon, glint::Vector2 pos,
                        float size);
// A label; heading = Quicksand bold. Not a tap target.
glint::Text* Label(const char* name, glint::GameObject* parent, const std::string& text, int size, glint::Color c,
                   glint::Vector2 pos, glint::Vector2 box, bool heading,
                   glint::TextAnchor align = glint::TextAnchor::MiddleCenter);
// A phrase of the current language for text set in code; fallback when the table lacks the key.
std::string PhraseOr(const std::string& key, const char* fallback);
// The same label showing a phrase of the current language (follows language changes).
glint::Text* PhraseLabel(const char* name, glint::GameObject* parent, const std::string& key, int size, glint::Color c,
                         glint::Vector2 pos, glint::Vector2 box, bool heading,
                         glint::TextAnchor align = glint::TextAnchor::MiddleCenter);
// A pill button anchored at its parent's centre: primary (132 high, filled, white heading) or
// secondary (112 high, plain brand text). Presses scale to 0.94. `key` is a phrase key; an
// icon name puts that icon before the caption. The caption label is the child "Label".
glint::Button* PillButton(const char* name, glint::GameObject* parent, const std::string& key, glint::Color fill,
                          const std::string& icon, bool secondary, float width = BUTTON_W);
// A round icon button (a white disc with the icon, or the bare icon when disc is false), at least 96.
glint::Button* IconButton(const char* name, glint::GameObject* parent, const std::string& icon, glint::Vector2 pos,
                          float size = 112, bool disc = true, glint::Vector2 anchor = {0.5f, 0.5f});
// A white rounded card with its soft shadow, anchored at its parent's centre.
glint::GameObject* Card(const char* name, glint::GameObject* parent, glint::Vector2 pos, glint::Vector2 size,
                        float radius = CARD_RADIUS);
// The page background (the vertical gradient) as the first child of a page, under everything.
glint::Image* PageBackground(glint::GameObject* page);

// A dialog: the root object (named `name`, stretched, active) holds a glint::Window ("Window") with
// the 50 % scrim, and the card popping in its middle: the title (a phrase key) at the top, a close
// button (x) at the top right that turns the window off. Build the body into `card`.
struct Dialog {
    glint::GameObject* root = nullptr;
    glint::Window* window = nullptr;
    glint::GameObject* card = nullptr;
    glint::Text* title = nullptr;
    glint::Button* close = nullptr;
};
Dialog DialogFrame(const char* name, glint::GameObject* parent, const std::string& titleKey, glint::Vector2 cardSize,
                   bool closeButton = true);

}  // namespace glintwork::style
