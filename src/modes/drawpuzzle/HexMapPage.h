#pragma once
// Builds the hex chapter map page in the house look: the page background, a top bar with the
// wallet and the shop, and the list of chapters, each a title over its honeycomb with its
// popup. The page object is "HexMap".
//
// In the new style the map is the home page: the main scene builds it at the home page's place
// on the canvas and makes it the page shell's home (BuildHexMapHome), so Back, ShowHome and
// every return from a picture land on it; it also makes the thumbnails' HexResourceManager.
//
//   HexMapPage map = BuildHexMapPage(canvas);
//   BuildHexMapHome(canvas, shell.manager);   // both steps, for the new style's main scene

#include <memory>

namespace glint {
class GameObject;
}

namespace glintwork {

class HexContainer;
class HexResourceManager;
class HexSprites;
class SceneManager;

struct HexMapPage {
    HexContainer* page = nullptr;
    HexResourceManager* resources = nullptr;  // BuildHexMapHome only
    std::shared_ptr<const HexSprites> sprites;
};

// The eleven looks from the content tool's atlas (LOCK, LV1..LV5, LV1P..LV5P, and the highlight
// ring as the twelfth sprite); shared by all cells. Missing files leave empty sprites (logged).
std::shared_ptr<const HexSprites> LoadHexSprites();

// The page under parent, inactive.
HexMapPage BuildHexMapPage(glint::GameObject* parent);

// The new style's home: the map page beside the classic home root (just above it), made the
// shell's home page in its place. The classic page stays built and is never shown.
HexMapPage BuildHexMapHome(glint::GameObject* canvas, SceneManager* manager);

}  // namespace glintwork
