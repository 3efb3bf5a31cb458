#pragma once
// The island gallery without widgets: which navigation and share controls show for a position,
// where the previous and next buttons lead, how a tall screen moves the gallery menu, and the
// screen rectangle the share snapshot captures. The builder applies the answers to the page.
//
//   auto c = IslandGalleryRules::Controls(index, hideAll, state);
//   previous->SetActive(c.previous); next->SetActive(c.next); sharePanel->SetActive(c.share);

#include <optional>
#include <string>
#include <vector>

namespace glintwork {

class IslandGalleryRules {
public:
    // A tall screen: (height / width) / (16 / 9) above this.
    static constexpr float TALL_RATIO = 1.1f;
    static constexpr float REFERENCE_ASPECT = 1.7777778f;
    static constexpr float MENU_FACTOR = 0.88f;
    static constexpr float SHARE_FACTOR = 0.6f;

    // What the controls read of the builder.
    struct State {
        int currentIslandIdx = 0;
        int islandCount = 0;
        int mainIslandCount = 0;  // islandCount less a pending holiday island
        int wallet = 0;           // island diamonds held
        int lastStep = 0;         // parts built of the active island
        int parts = 0;
    };
    struct Controls {
        bool previous = false, next = false, share = false;
        bool operator==(const Controls&) const = default;
    };
    static Controls UpdateGalleryControl(int index, bool hideAll, const State& s);

    // Where a step of the gallery leads; none when it is ignored.
    struct Step {
        int index = 0;
        bool comingSoon = false;       // past the last main island: no island is loaded
        bool showBuildButton = false;  // the position where the diamonds ran out
        bool operator==(const Step&) const = default;
    };
    static std::optional<Step> Forward(int showIslandIdx, int mainIslandCount, int showBuildButtonIndex, bool busy);
    static std::optional<Step> Backward(int showIslandIdx, int showBuildButtonIndex, bool busy);

    // The factors a tall screen applies to the menu's anchored y and the share panel's; none on
    // other screens.
    struct Rectify {
        float menu = 1, share = 1;
    };
    static std::optional<Rectify> RectifyGalleryMenu(int screenWidth, int screenHeight);
    // How many of the menu's children, in order, move: those before the first named "Close...".
    static size_t RectifiedChildren(const std::vector<std::string>& childNames);

    // The snapshot square's lower-left corner in screen pixels (origin at the bottom left), from
    // the screen position of the bottom-left marker; the square is centred on the screen.
    struct Point {
        float x = 0, y = 0;
    };
    static Point CalculateBoardBottomLeft(Point marker, int screenWidth, int screenHeight);

    // The captured rectangle: from the square's corner, as wide as the square and a third taller,
    // kept on the screen.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    static Rect SnapshotRect(Point marker, int screenWidth, int screenHeight);
};

}  // namespace glintwork
