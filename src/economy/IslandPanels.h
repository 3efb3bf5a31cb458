#pragma once
// The island builder's widgets: the home page's island menu sheet and the game page's island
// panel (build controls, gallery menu, share panel, coming-soon view, the holiday entrance). They
// are built hidden; the island builder shows the parts each state needs and fills them in.
//
//   IslandPanelActions actions;                 // kept by the builder, outlives the page
//   actions.close = [this] { OnCloseClick(); };
//   BuildIslandPanel(gameScene, &actions);      // sets the page's island fields
//   IslandHomeMenu menu = BuildHomeIslandMenu(home.root);

#include "engine/core/Object.h"

#include <functional>

namespace glint {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace glint

namespace glintwork {

class GameScene;

// The home page's island menu sheet: a card above the tab bar whose sheet grows to the whole
// screen when the gallery opens.
struct IslandHomeMenu {
    glint::GameObject* holder = nullptr;  // the sheet's object (shown on the home page)
    glint::RectTransform* bottomSheet = nullptr;
    glint::CanvasGroup* sheetGroup = nullptr;
    glint::Image* currentIsland = nullptr;   // thumbnail
    glint::Text* islandTitle = nullptr;      // LocalizedText key set by the builder
    glint::Image* islandProgress = nullptr;  // filled image
    glint::Text* mainProgressLabel = nullptr;
    // The percent beside the game page's island progress bar, which also shows the holiday
    // island's progress: BuildHomeIslandMenu leaves it null, IslandHeaderProgress(page) finds it.
    glint::Text* headerProgressLabel = nullptr;
    glint::Button* showIslands = nullptr;  // opens the gallery
};

// Starts hidden; anchored at the foot of the page, under the tab bar's top edge. While it shows,
// the home list ends above it and the continue tip floats over it. Also gives the home tab bar
// its islandNewBadge when it has none.
IslandHomeMenu BuildHomeIslandMenu(glint::GameObject* homePageRoot);

// What the panel's buttons call; the builder sets them. Unset ones do nothing.
struct IslandPanelActions {
    std::function<void()> close, share, previous, next, buildButtonDown;
};

// Builds the game page's island panel and sets GameScene's island fields (islandTitle,
// islandProgress, islandButton, islandLeanButton, islandDiaText, islandButtonImage, islandGroup,
// processLabel, islandMenuTitle, islandBuildHand, islandPopupHint, islandCountdown,
// islandGalleryButtonPrevious/Next, islandGalleryBottomLeft, islandComingSoon, giftCount,
// sharePanel, islandHolidayEntrance, diamondGiftPopup when the page has none); all start hidden.
// islandGroup switches the build view's header (progress, percent, reward), its close button and
// islandButton, which also shows alone in the gallery. The builder shows the holders itself: the
// title's (islandTitle's parent), the hint's (islandPopupHint's), the countdown's
// (islandCountdown's), the percent label's (processLabel's, moved over the island) and the
// gallery menu (islandMenuTitle's parent: the title, the arrows, then "Close"; the children
// before "Close" are those a tall screen moves). actions outlives the page.
void BuildIslandPanel(GameScene* page, IslandPanelActions* actions);

// The percent label beside the game page's islandProgress (null before BuildIslandPanel).
glint::Text* IslandHeaderProgress(GameScene* page);

// The objects of the panel that the fields do not reach directly.
namespace IslandPanelNames {
inline constexpr const char* ROOT = "IslandPanel";
inline constexpr const char* TITLE_HOLDER = "IslandTitleHolder";
inline constexpr const char* MENU_HOLDER = "IslandMenuHolder";
inline constexpr const char* HINT_HOLDER = "IslandHintHolder";
inline constexpr const char* COUNTDOWN_HOLDER = "IslandCountdownHolder";
inline constexpr const char* PROCESS_HOLDER = "IslandProcessHolder";
inline constexpr const char* HEADER_PROGRESS = "headerProgress";
}  // namespace IslandPanelNames

}  // namespace glintwork
