#pragma once
// The block puzzle's sprites, drawn at load (no image files) and kept for the app's life: the
// block stickers of the seven colours, the fail cross, the cleared-line strips, the sparkle where
// a flight lands, the combo digits and badge, and the cheer words' plates.
//
//   auto red = TetrisArt::Get("sticker_red");      // the cell atlas's names
//   auto seven = TetrisArt::Get("com7");
#include <memory>
#include <string>

namespace glint {
class Sprite;
}

namespace glintwork::TetrisArt {

// "sticker_red", "sticker_orange", "sticker_yellow", "sticker_green", "sticker_cyan",
// "sticker_blue", "sticker_purple", "x", "strip_h", "strip_v", "xingxing", "com0".."com9",
// "combo_bg", "cheer_bg", "cell_bg", "cheer0".."cheer4" (more stars for more lines, the last
// for an all clear); null for any other name.
std::shared_ptr<glint::Sprite> Get(const std::string& name);

}  // namespace glintwork::TetrisArt
