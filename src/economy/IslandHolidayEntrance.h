#pragma once
// The game page's entrance to the holiday island: a round button with the event's countdown and
// a "new" badge, the back button shown while the holiday island is on screen, and the hint that
// the event ends soon. The calendar (HolidayCalendar) keeps the stored state; the island builder
// wires the switches.
//
//   auto* entrance = IslandHolidayEntrance::Find();
//   entrance->enterHoliday = [this] { InitHoliday(); };
//   entrance->backToMain = [this] { BackToMain(); };
//   entrance->isHolidayPlayed = [this] { return IsHolidayPlayed(); };
//   if (entrance->CheckHoliday()) { /* register the pending holiday island */ }

#include "economy/HolidayCalendar.h"

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace glint {
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class HomeBottomBar;
class IslandCatalogue;

class IslandHolidayEntrance : public glint::Component {
public:
    static inline glint::Ref<IslandHolidayEntrance> instance;
    static constexpr const char* HINT_KEY = "island_holiday_hint";

    // ---- scene references (BuildIslandPanel sets them)
    glint::Ref<glint::Text> text;  // the countdown on the button
    glint::Ref<glint::GameObject> newBadge;
    glint::Ref<glint::GameObject> backButton;
    glint::Ref<glint::Window> modalHint;
    glint::Ref<glint::Text> modalHintText;  // the hint's body, with the time left
    glint::Ref<glint::Text> countdown;      // the game page's islandCountdown

    bool handleBack = false;
    bool isActive = false;
    HolidayCalendar calendar;

    // ---- wiring (the island builder sets them)
    std::function<void()> enterHoliday;  // IslandBuilder::InitHoliday
    std::function<void()> backToMain;    // IslandBuilder::BackToMain
    std::function<bool()> isHolidayPlayed;
    // The catalogue the completed holiday islands are moved in; null: the resource manager's.
    IslandCatalogue* catalogue = nullptr;
    // The home tab bar carrying islandNewBadge; null: the scene manager's.
    HomeBottomBar* homeBar = nullptr;

    void OnCreated() override;
    void OnDestroyed() override;

    // The game page's entrance, or null.
    static IslandHolidayEntrance* Find();

    // Whether the current holiday's event runs; starts one when due and shows the home badge
    // while the entrance has not been tapped in it.
    bool CheckHoliday();
    // CheckHoliday, and when the event runs for an unfinished island: the button with its
    // countdown and badge.
    bool CheckActive();
    // To the holiday island; the first tap of an event clears the badges, and with under three
    // days left the hint opens once a day.
    void OnClick();
    // Back to the main island; true when the holiday island was on screen.
    bool Back();
    // Hides the button and the back button while an event runs.
    void Exit();
    void SetHolidayComplete();
    // Milliseconds left in the current holiday's event; negative once over.
    int64_t GetRemindTime() const;
    std::string GetRemindText() const;
    bool checkXMas() const;

private:
    void Init();
    void HideBadges();
    IslandCatalogue* Catalogue() const;
    glint::GameObject* HomeBadge() const;
};

// A badge on the home tab bar's first tab (hidden), set as its islandNewBadge.
glint::GameObject* BuildIslandNewBadge(HomeBottomBar* bar);

}  // namespace glintwork
