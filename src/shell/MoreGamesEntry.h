#pragma once
// The home page's way to the other games: a titled strip at the foot of its rows with one card per
// game whose list page is in this build (the block puzzle's levels, the level game's list). A
// card opens its page in place of the home rows and tab bar; the page's Back brings them back.
//
//   MoreGamesEntry* entry = BuildMoreGamesEntry(list->contentObject());   // BuildHomePage
//   MoreGamesEntry::Close(page);                             // a list page's Back

#include "engine/core/Object.h"

namespace glint {
class Text;
}

namespace glintwork {

class MoreGamesEntry : public glint::Component {
public:
    // Header and cards, canvas units.
    static constexpr float HEADER_H = 88.f;
    static constexpr float CARD_H = 152.f;
    static constexpr float HEIGHT = HEADER_H + CARD_H + 24.f;
    // Room left under the strip: the island menu's card, docked above the tab bar, covers the
    // list's last 200 units.
    static constexpr float FOOT_CLEARANCE = 232.f;

    glint::GameObject* tetrisCard = nullptr;
    glint::GameObject* levelCard = nullptr;
    // Hidden on the two-card layout, where there is no room for them.
    glint::Text* tetrisSub = nullptr;
    glint::Text* levelSub = nullptr;

    void OnEnabled() override { Refresh(); }
    // Shows the cards whose page exists and lays them out; false (and hidden) when none does.
    bool Refresh();
    // The list pages of the manager, null when not in this build.
    static glint::GameObject* TetrisPage();
    static glint::GameObject* LevelPage();
    // A list page in place of the home rows and tab bar, and back. The rows also come back when
    // the page is switched off any other way (a list page's own Back that goes home).
    static void Open(glint::GameObject* page);
    static void Close(glint::GameObject* page);
};

// The strip in the home list's content, at its foot (the page makes room for it below the rows;
// rows above keep their places, so nothing the player knows moves).
MoreGamesEntry* BuildMoreGamesEntry(glint::GameObject* listContent);

}  // namespace glintwork
