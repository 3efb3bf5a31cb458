#pragma once
// The decoration rules of a gallery picture, without the sheet: the colour palette, the three
// tab selections read from and turned into the stored frame and background, and the size of the
// gallery snapshot.
//
//   DecoRules r;
//   r.Read(pic.GalleryFrame(), pic.GalleryBg());     // 16767963 selects colour 1
//   r.Select(DecoRules::Tab::Wallpaper, 3);           // clears the colour
//   auto [frame, bg] = r.CurrentSetting();            // (frame, 3)

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glintwork {

class DecoRules {
public:
    enum class Tab { Frame = 0, Wallpaper = 1, Color = 2 };
    static constexpr int TAB_COUNT = 3;
    static constexpr int NONE = -1;
    static constexpr int COLOR_COUNT = 10;
    // A stored background of 1 to 9 names a wallpaper, so the list holds at most ten.
    static constexpr int MAX_WALLPAPERS = 10;
    static constexpr int SNAPSHOT_MAX = 1024;

    // The palette as RGB codes (0xRRGGBB); index 0 stands for no colour.
    static const std::vector<uint32_t>& Colors();
    // "#FFFFFF,#FFDBDB,..." -> codes; an entry that is no colour is left out (logged).
    static std::vector<uint32_t> ParseColors(std::string_view list);
    // "#" + the upper-case hexadecimal digits of a stored value, as the palette is searched.
    static std::string StoredColorCode(int galleryBg);
    // The palette index of a stored colour value, NONE when it is not in the palette.
    static int ColorIndexOf(int galleryBg);

    // The selections of a picture's stored decoration: a frame above 0; a wallpaper 1-9; a colour
    // of the palette. Anything else selects nothing.
    void Read(int galleryFrame, int galleryBg);
    int Selected(Tab tab) const { return selected_[static_cast<int>(tab)]; }
    // A wallpaper and a colour never stay selected together.
    void Select(Tab tab, int index);

    // (frame, background) to store: the frame selection (NONE when nothing is chosen); the
    // wallpaper above 0, else the colour above 0 as its RGB code, else 0.
    std::pair<int, int> CurrentSetting() const;

    // The colour painted behind the board: the selected one, else colour 0 (white).
    uint32_t PaintColor() const;
    // The wallpaper painted behind the board, NONE for none (wallpaper 0 has no full image).
    int PaintWallpaper() const;

    // Done writes the decoration only for a gallery picture whose stored values differ.
    static bool DoneWrites(bool showAtGallery, std::pair<int, int> stored, std::pair<int, int> current);
    // The lower-left square read from the screen, and the side it is stored at.
    static int SnapshotReadSide(int screenW, int screenH);
    static int SnapshotStoredSide(int readSide);

private:
    int selected_[TAB_COUNT] = {NONE, NONE, NONE};
};

}  // namespace glintwork
