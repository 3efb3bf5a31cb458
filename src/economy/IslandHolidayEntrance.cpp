/*
 * Connects the holiday calendar's decisions to the entrance button, its badges, the back button
 * and the closing hint. Init feeds the calendar once, and the methods that decide or record
 * something call it first. CheckHoliday stores its result in isActive, which Exit reads later, and
 * CheckActive builds on it to show the button. OnClick and Back form a pair around handleBack: the
 * first sets it and swaps the entrance for the back button, the second undoes both. Entering and
 * leaving the island itself is left to the callbacks.
 */
#include "economy/IslandHolidayEntrance.h"

#include "economy/IslandCatalogue.h"
#include "economy/IslandResourceManager.h"

#include "shell/HomeBottomBar.h"
#include "shell/SceneManager.h"

#include "core/Facade.h"
#include "core/Utils.h"
#include "core/ui/HouseStyle.h"
#include "data/AppPaths.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;

namespace {

void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}

}  // namespace

void IslandHolidayEntrance::OnCreated() {
    instance = glint::Ref<IslandHolidayEntrance>(this);
}

void IslandHolidayEntrance::OnDestroyed() {
    // An entrance created or registered later may already hold the slot, and the old one must not
    // clear it.
    if (instance.Get() == this)
        instance.Reset();
}

IslandHolidayEntrance* IslandHolidayEntrance::Find() {
    return instance.Get();
}

IslandCatalogue* IslandHolidayEntrance::Catalogue() const {
    if (catalogue)
        return catalogue;
    IslandResourceManager* res = Facade::islandResourceManager();
    return res ? &res->catalogue : nullptr;
}

bool IslandHolidayEntrance::checkXMas() const {
    const IslandCatalogue* c = Catalogue();
    return c && c->checkXMas;
}

GameObject* IslandHolidayEntrance::HomeBadge() const {
    HomeBottomBar* bar = homeBar;
    if (!bar && SceneManager::instance)
        bar = SceneManager::instance->homeBottomBar;
    return bar ? bar->islandNewBadge : nullptr;
}

void IslandHolidayEntrance::Init() {
    if (calendar.isInited)
        return;
    IslandCatalogue* c = Catalogue();
    if (!c) {
        // Nothing to reorder: the stored state is still read so the decisions hold.
        glint::Log::Warning("holiday entrance: no island catalogue; completed holiday islands keep their place");
        static IslandCatalogue none;
        c = &none;
    }
    const std::string preVersion = glint::Preferences::Current().GetString("preVersion", AppPaths::AppVersion());
    calendar.Init(*c, Utils::Now(), preVersion);
}

bool IslandHolidayEntrance::CheckHoliday() {
    Init();
    // Without the callback the holiday counts as not played.
    const bool played = isHolidayPlayed && isHolidayPlayed();
    const auto d = calendar.CheckHoliday(checkXMas(), played, Utils::ElapseDaySinceInstall(), Utils::Now(),
                                         Utils::CurrentTimeMillis());
    isActive = d.active;
    // The home badge is only switched on here; turning it off is left to HideBadges, so a false
    // showBadge leaves it as it is.
    if (d.showBadge)
        SetActive(HomeBadge(), true);
    return d.active;
}

bool IslandHolidayEntrance::CheckActive() {
    // CheckHoliday runs first because it initialises the calendar that IsCurrentComplete reads. A
    // false result leaves the button as it was and does not hide it.
    if (!CheckHoliday() || calendar.IsCurrentComplete(checkXMas()))
        return false;
    gameObject()->SetActive(true);
    SetActive(newBadge.Get(), !calendar.islandHolidayButtonClick);
    const std::string left = GetRemindText();
    if (glint::Text* t = text.Get())
        t->SetText(left);
    if (glint::Text* t = countdown.Get())
        t->SetText(left);
    return true;
}

void IslandHolidayEntrance::HideBadges() {
    SetActive(newBadge.Get(), false);
    SetActive(HomeBadge(), false);
}

void IslandHolidayEntrance::OnClick() {
    Init();
    if (calendar.RecordTap())
        HideBadges();
    // The flag and both buttons change before enterHoliday runs, so the callback already finds the
    // entrance in its holiday state and may call Back.
    handleBack = true;
    gameObject()->SetActive(false);
    SetActive(backButton.Get(), true);
    if (enterHoliday)
        enterHoliday();
    else
        glint::Log::Warning("holiday entrance: nothing opens the holiday island");
    const int64_t remind = GetRemindTime();
    // The hint is decided after the island has been entered, so declining it affects nothing
    // above. Its texts are set before TurnOn so that the window opens with the current time left.
    if (!calendar.TakeHint(remind, Utils::Now().DayOfYear()))
        return;
    if (glint::Text* body = modalHintText.Get()) {
        auto* localized = body->gameObject()->GetComponent<glint::LocalizedText>();
        if (!localized)
            localized = body->gameObject()->AddComponent<glint::LocalizedText>();
        localized->SetKey(HINT_KEY, {GetRemindText()});
    }
    glint::Window* w = modalHint.Get();
    if (!w)
        return;
    if (GameObject* title = w->gameObject()->Find("Card/Title"))
        if (auto* localized = title->GetComponent<glint::LocalizedText>())
            localized->SetKey(HolidayRules::Current(checkXMas()).nameKey);
    w->TurnOn();
}

bool IslandHolidayEntrance::Back() {
    // False tells the caller that this press was not used here, so it can handle the press itself.
    if (!handleBack)
        return false;
    SetActive(backButton.Get(), false);
    gameObject()->SetActive(true);
    // Cleared before the callback, so a nested Back returns false and does not leave twice.
    handleBack = false;
    if (backToMain)
        backToMain();
    return true;
}

void IslandHolidayEntrance::Exit() {
    // isActive is the answer of the last CheckHoliday, not a fresh look at the calendar.
    if (!isActive)
        return;
    gameObject()->SetActive(false);
    SetActive(backButton.Get(), false);
    handleBack = false;
}

void IslandHolidayEntrance::SetHolidayComplete() {
    Init();
    // Read before the calendar is told, so the badge decision rests on the state before
    // completion. After a tap, OnClick has already dealt with the badges.
    const bool tapped = calendar.islandHolidayButtonClick;
    calendar.SetHolidayComplete(checkXMas());
    if (!tapped)
        HideBadges();
}

int64_t IslandHolidayEntrance::GetRemindTime() const {
    return calendar.GetRemindTime(checkXMas(), Utils::CurrentTimeMillis());
}

std::string IslandHolidayEntrance::GetRemindText() const {
    return HolidayRules::RemindText(GetRemindTime());
}

GameObject* BuildIslandNewBadge(HomeBottomBar* bar) {
    if (!bar)
        return nullptr;
    const auto tabs = bar->Tabs();
    GameObject* tab = tabs.empty() ? bar->gameObject() : tabs.front()->gameObject();
    // The badge hangs on the tab's Bg node when there is one, and otherwise on the tab itself; a
    // bar without tabs carries it directly.
    GameObject* on = tab->Find("Bg");
    GameObject* badge = style::Node("islandNewBadge", on ? on : tab, {24, -16}, {32, 32}, {0, 1});
    style::Sliced(badge, "badge", 16, style::ALERT)->raycastTarget = false;
    badge->SetActive(false);
    bar->islandNewBadge = badge;
    return badge;
}

}  // namespace glintwork
