/*
 * Holds the player's profile in memory, backed by the preference store: wallet, import prices,
 * gallery seats, sign-in days, owned styles, flags and the A/B group. Init loads it when the
 * component is created. A wallet change then goes to the field, to the store, and last to events,
 * views and analytics. Store, which the wallet and the flag setters share, skips fields replaced
 * by a developer override, so those changes live only in memory. Services are looked up at each
 * call, and an absent one just misses its notice.
 */
#include "data/UserAgent.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Text.h"
#include "core/Utils.h"
#include "data/AppPaths.h"
#include "data/Dao.h"
#include "data/Pic.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/StringUtil.h"

#include <fmt/format.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>

namespace glintwork {

using glint::Preferences;

namespace {
Preferences& Prefs() {
    return Preferences::Current();
}

// A failed save is only logged; the fields keep their new values in memory.
void SaveStore() {
    if (!Prefs().Save())
        glint::Log::Error("profile: the preference store could not be saved");
}

std::optional<int> ParseDecimal(std::string_view s) {
    return glint::str::ParseInt<int>(text::Trim(s), true);
}
}  // namespace

// ---------------------------------------------------------------- life cycle

void UserAgent::OnCreated() {
    instance = this;
    Facade::slots.userAgent.Set(this);
    // The lambda looks instance up on each call and captures nothing, so it can outlive this
    // component and then gives "".
    Utils::profileAbGroup = [] { return instance ? instance->abGroup : std::string(); };
    Init();
}

void UserAgent::OnStarted() {
    if (auto* a = DataServices::analytics.Get())
        a->SetUserProperty("latest_golds", coins);
}

void UserAgent::OnDestroyed() {
    // Another profile may have taken over instance by now, and only the current holder may clear
    // it.
    if (instance.Get() == this)
        instance.Reset();
}

void UserAgent::Init() {
    auto& p = Prefs();
    // Names left from an earlier Init would keep Store from saving those fields.
    overridden_.clear();
    coins = p.GetInt("coins", manyCoins ? 20000 : 300);
    props = p.GetInt("props", 1);
    diamonds = p.GetInt("diamonds", 0);
    bombs = p.GetInt("bombs", 2);
    signDays = p.GetInt("signDays", 0);
    lastSignTime = Utils::GetLong("lastSignTime", -1);
    importFreeCount = p.GetInt("importFreeCount", 1);
    isSurveyComplete = p.GetInt("isSurveyComplete", 0) == 1;
    // The style and frame names double as preference keys, so changing a name loses the ownership
    // saved under it.
    for (size_t i = 0; i < diamondOwns.size(); ++i)
        diamondOwns[i] = p.GetInt(diamondNames[i], 0) == 1;
    isUnlockAllWatchAdPic = p.GetInt("isUnlockAllWatchAdPic", 0) == 1;
    // Frame 0 is owned without a saved flag, which is why the loop starts at 1.
    frameOwns[0] = true;
    for (size_t i = 1; i < frameOwns.size(); ++i)
        frameOwns[i] = p.GetInt(frameNames[i], 0) == 1;
    // With nothing saved, the field keeps the value it already has.
    gallerySeat = p.GetInt("gallerySeat", gallerySeat);
    hasUseFillTool = p.GetInt("hasUseFillTool", 0) == 1;
    gameZoomBackTutorialCount = p.GetInt("gameZoomBackTutorialCount", 0);
    totalSpends = p.GetFloat("totalSpends", 0.f);
    hasBuySpecificCoins = p.GetInt("hasBuySpecificCoins", 0) == 1;
    completeRewardObtains.clear();
    for (int level : completeRewardLevels)
        completeRewardObtains[level] = p.GetInt(fmt::format("completeRewardObtain_{}", level), 0) == 1;

    // Developer overrides, in memory only.
    std::string items = Facade::platformMethods().GetSystemProperty("debug.velmora.items");
    if (!items.empty()) {
        // Text that does not parse leaves the loaded values in place, and they go on being saved.
        if (auto n = ParseDecimal(items)) {
            bombs = *n;
            props = *n;
            overridden_.insert({"bombs", "props"});
        }
    }
    // Comes after the property and so wins for props: a property of 7 with the switch on gives 7
    // bombs and 100 props.
    if (DevSwitch::enabled) {
        importFreeCount = 50;
        coins = 100000;
        props = 100;
        overridden_.insert({"importFreeCount", "coins", "props"});
    }
}

void UserAgent::Store(const std::string& key, int value) {
    // An overridden field plays with its override; the player's own value stays as saved.
    if (overridden_.count(key))
        return;
    Prefs().SetInt(key, value);
    // The save covers the whole store, so values set earlier without a save go out with it;
    // BuyGallerySeat relies on this.
    SaveStore();
}

// ---------------------------------------------------------------- wallet

int UserAgent::ApplyWalletChange(int& field, int count, const char* key) {
    // 64 bits hold the sum of any two ints, so it can be clamped instead of overflowing. A spend
    // above the balance is not refused: 300 with -500 gives 0, so callers check the balance first.
    int64_t v = static_cast<int64_t>(field) + count;
    if (v < 0)
        v = 0;
    if (v > INT_MAX)
        v = INT_MAX;
    field = static_cast<int>(v);
    Store(key, field);
    return field;
}

void UserAgent::ReportResource(const char* resource, int count, const std::string& reason) {
    auto* a = DataServices::analytics.Get();
    if (!a)
        return;
    // A count of 0 or less is reported as a use, with the sign removed. INT_MIN has no positive
    // counterpart in an int, so INT_MAX stands in for it.
    if (count >= 1)
        a->TrackResourcesInc(resource, reason, count);
    else
        a->TrackResourcesDec(resource, reason, count == INT_MIN ? INT_MAX : -count);
}

// Listeners get the clamped balance after it has been stored. Analytics receive both the balance,
// as a user property, and the change itself.
void UserAgent::AddCoins(int count, const std::string& reason) {
    int v = ApplyWalletChange(coins, count, "coins");
    OnCoinsChange.Raise(v);
    if (auto* a = DataServices::analytics.Get())
        a->SetUserProperty("latest_golds", v);
    ReportResource("golds", count, reason);
}

void UserAgent::AddProps(int count, const std::string& reason) {
    int v = ApplyWalletChange(props, count, "props");
    if (auto* g = DataServices::itemCountView.Get())
        g->UpdateItemCount(v);
    OnPropsChange.Raise(v);
    ReportResource("Magic_Wand", count, reason);
}

void UserAgent::AddBombs(int count, const std::string& reason) {
    int v = ApplyWalletChange(bombs, count, "bombs");
    // The view is given no count, so bombs must already hold the new value here.
    if (auto* s = DataServices::bombLabelView.Get())
        s->UpdateBombLabel();
    OnBombsChange.Raise(v);
    ReportResource("Bomb", count, reason);
}

void UserAgent::AddDiamonds(int count, const std::string& reason) {
    (void)reason;
    // Diamonds have an event but no analytics report, so the reason goes nowhere.
    int v = ApplyWalletChange(diamonds, count, "diamonds");
    OnDiamondsChange.Raise(v);
}

// ---------------------------------------------------------------- prices and spends

void UserAgent::UpdateImportPicCount(int size) {
    // The upper bounds are inclusive: 2500 costs 300, 2501 costs 400 and 7501 costs 600. This only
    // sets the field; GetImportPicPrice decides whether it applies.
    if (size <= 2500)
        importPicPrice = 300;
    else if (size <= 5000)
        importPicPrice = 400;
    else if (size <= 7500)
        importPicPrice = 500;
    else
        importPicPrice = 600;
}

int UserAgent::GetImportPicPrice() const {
    bool newAssets = false;
    if (auto* dao = Dao::instance.Get())
        newAssets = dao->IsUseNewAssets();
    // The price by size counts only while the catalogue uses the new assets; otherwise, or with no
    // catalogue, it is a flat 300.
    return newAssets ? importPicPrice : 300;
}

// The price is worked out at the moment of charging, so UpdateImportPicCount has to run for this
// picture's size first.
void UserAgent::ImportPic() {
    AddCoins(-GetImportPicPrice(), "import_pic");
}

void UserAgent::UseFreeImport() {
    if (importFreeCount <= 0)
        return;
    --importFreeCount;
    Store("importFreeCount", importFreeCount);
}

void UserAgent::BuyPic(int price) {
    // A price of 0 or less falls back to coinsPerPicMax, which Pic::Price also gives for pictures
    // outside an album.
    AddCoins(-(price <= 0 ? coinsPerPicMax : price), "buy_pic");
    if (auto* m = DataServices::missions.Get())
        m->BuyPic();
}

void UserAgent::BuyGallerySeat() {
    // The seat is written first, so that the coins' save carries both: never one without the other.
    ++gallerySeat;
    // SetInt rather than Store, because Store would save at once, before the coins are taken.
    Prefs().SetInt("gallerySeat", gallerySeat);
    AddCoins(-GALLERY_SEAT_PRICE, "buy_gallery_seat");
    if (Prefs().dirty())  // the coins are under a developer override
        SaveStore();
    if (auto* a = DataServices::analytics.Get())
        a->TrackGallerySeatUnlock();
    if (auto* m = DataServices::missions.Get())
        m->BuyGallerySeat();
}

// ---------------------------------------------------------------- gallery seats

void UserAgent::ReturnGallerySeat(Pic& pic) {
    // Only the seat comes back; no coins are refunded.
    ++gallerySeat;
    Store("gallerySeat", gallerySeat);
    if (auto* a = DataServices::analytics.Get())
        a->TrackGalleryRemove();
    // The row is changed before the page reloads below, so the reloaded list finds the picture
    // already out of the gallery.
    pic.Update([&] {
        pic.ShowAtGallery = false;
        pic.GalleryBg = 0;
        pic.GalleryFrame = 0;
    });
    // The path is empty when the name cannot be a file name, and then nothing is deleted. The
    // error_code overloads report a failure without throwing, so the reload still happens.
    std::string file = pic.GallerySnapshot();
    std::error_code ec;
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        if (!std::filesystem::remove(file, ec))
            glint::Log::WarningF("cannot delete gallery snapshot {}", file);
    }
    if (auto* s = DataServices::shell.Get())
        s->ReloadMyWorks();
}

// ---------------------------------------------------------------- sign-in

void UserAgent::SignIn(bool save) {
    // CanSign is not asked here, so a second call on the same day counts another day.
    ++signDays;
    Prefs().SetInt("signDays", signDays);
    lastSignTime = Utils::ElapsedRealtime();
    Utils::SetLong("lastSignTime", lastSignTime);
    // Without the save, the new day count waits in the store until something else saves it.
    if (save)
        SaveStore();
}

bool UserAgent::CanSign() const {
    int64_t now = Utils::ElapsedRealtime();
    // If the clock was set back, signing stays blocked until it passes the last sign-in. Below
    // this point last is the earlier of the two.
    if (lastSignTime >= now)
        return false;
    DateTime last = DateTime::FromUnixMillis(lastSignTime);
    DateTime today = DateTime::FromUnixMillis(now);
    // Day numbers restart each year, so the year is compared too: day 365 to day 1 passes on the
    // year, day 59 to day 60 on the day. The same day fails both tests.
    return last.Year() < today.Year() || last.DayOfYear() < today.DayOfYear();
}

// ---------------------------------------------------------------- owned styles and frames

std::vector<std::string> UserAgent::GetBuyDiamonds() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < diamondOwns.size(); ++i)
        if (diamondOwns[i])
            out.push_back(diamondNames[i]);
    return out;
}

void UserAgent::SetDiamondOwn(int index) {
    // An index outside the list is ignored, and nothing is stored.
    if (index < 0 || index >= static_cast<int>(diamondOwns.size()))
        return;
    diamondOwns[index] = true;
    Store(diamondNames[index], 1);
}

void UserAgent::SetFrameOwn(int index) {
    if (index < 0 || index >= static_cast<int>(frameOwns.size()))
        return;
    frameOwns[index] = true;
    Store(frameNames[index], 1);
}

// ---------------------------------------------------------------- flags

void UserAgent::SetHasUseFillTool() {
    // Repeated calls return here and cost no further save.
    if (hasUseFillTool)
        return;
    hasUseFillTool = true;
    Store("hasUseFillTool", 1);
}

void UserAgent::SetUnlockAllWatchAdPic() {
    if (isUnlockAllWatchAdPic)
        return;
    isUnlockAllWatchAdPic = true;
    Store("isUnlockAllWatchAdPic", 1);
}

void UserAgent::SetSurveyComplete() {
    // There is no early return, so a repeated call saves and clears the button again.
    isSurveyComplete = true;
    Store("isSurveyComplete", 1);
    if (auto* s = DataServices::shell.Get())
        s->ClearNewbieButton();
}

void UserAgent::IncreaseGameZoomBackTutorialCount() {
    // The first two calls save 1 and 2. From the third on the count grows only in memory, and the
    // saved value stays at 2.
    int before = gameZoomBackTutorialCount++;
    if (before <= 1)
        Store("gameZoomBackTutorialCount", gameZoomBackTutorialCount);
}

// ---------------------------------------------------------------- A/B group

void UserAgent::SetAbGroup(const std::string& group, bool skipTrack) {
    // The group is kept in memory only; Utils::profileAbGroup reads it from here.
    abGroup = group;
    if (!skipTrack)
        if (auto* a = DataServices::analytics.Get())
            a->SetAbTest(group);
    char letter = Utils::ExtractGroup(group);
    // Groups b and c both turn off interstitials during play, and c also asks the pacing service
    // for more. Any other letter leaves the flag as it is.
    if (letter == 'c') {
        hasInterstitialWhenPlaying = false;
        if (auto* r = DataServices::adPacing.Get())
            r->AddMoreInterstitial();
    } else if (letter == 'b') {
        hasInterstitialWhenPlaying = false;
    }
}

// ---------------------------------------------------------------- unused but kept

bool UserAgent::CanShowCompleteRewarded(int level) const {
    bool listed = false;
    for (int l : completeRewardLevels)
        listed = listed || l == level;
    if (!listed)
        return false;
    auto it = completeRewardObtains.find(level);
    // A listed level with no entry counts as not yet obtained.
    return it == completeRewardObtains.end() || !it->second;
}

void UserAgent::SetCompleteRewardObtain(int level) {
    completeRewardObtains[level] = true;
    // Init builds the same key when it loads the listed levels, so the two formats must stay
    // equal.
    Store(fmt::format("completeRewardObtain_{}", level), 1);
}

bool UserAgent::IsNewUserSince(const std::string& version) const {
    try {
        // With no "preVersion" saved, the running app's version is compared instead, and an equal
        // version counts as new.
        return Utils::CompareVersion(Prefs().GetString("preVersion", AppPaths::AppVersion()), version) >= 0;
    } catch (const FormatException&) {
        // A version text that cannot be read gives false, so the exception does not reach the
        // caller.
        return false;
    }
}

}  // namespace glintwork
