/*
 * Runs UserAgent's wallet, shop, sign-in, gallery and override rules against a real preference
 * file, with fakes in place of the analytics, hooks, HUD and device. A call on the profile changes
 * its fields, usually the file, and often a fake's record, and the tests compare these with each
 * other. Stored reads the file through a store of its own, while Restart rebuilds the scene from
 * what was saved. The fixture registers its fakes in DataServices before a test opens the scene.
 */
#include "DataTestSupport.h"

#include "core/AndroidMethods.h"
#include "core/Facade.h"
#include "desktop/DesktopDeviceHost.h"

#include <fstream>

namespace glintwork::testing {
namespace {

// One analytics event in a comparable form. The defaults let an event without a resource be
// written by its name alone, as with seat_unlock, and still compare equal.
struct Tracked {
    std::string what;
    std::string resource = {};
    std::string reason = {};
    int count = 0;
    bool operator==(const Tracked&) const = default;
};
// Lets the test library print events in readable form when a comparison of event lists fails.
std::ostream& operator<<(std::ostream& os, const Tracked& t) {
    return os << t.what << "(" << t.resource << "," << t.reason << "," << t.count << ")";
}

// Records what the profile reports. All events share one list, so their order is kept and a test
// can look at the last one or at the whole list.
class FakeAnalytics : public IWalletAnalytics {
public:
    void TrackResourcesInc(const std::string& r, const std::string& why, int n) override {
        events.push_back({"res_get", r, why, n});
    }
    // The amount arrives as a positive number for a spend too: AddCoins(-500) is recorded here as
    // a use of 500.
    void TrackResourcesDec(const std::string& r, const std::string& why, int n) override {
        events.push_back({"res_use", r, why, n});
    }
    // A later value replaces the earlier one, so a test sees the latest balance and not its
    // history.
    void SetUserProperty(const std::string& key, const ParamValue& value) override { properties[key] = value; }
    void SetAbTest(const std::string& group) override { abTests.push_back(group); }
    void TrackGallerySeatUnlock() override { events.push_back({"seat_unlock"}); }
    void TrackGalleryRemove() override { events.push_back({"gallery_remove"}); }
    std::vector<Tracked> events;
    std::map<std::string, ParamValue> properties;
    std::vector<std::string> abTests;
};

// One object serves three interfaces, so the calls made through any of them land in a single list
// in the order they came.
struct Hooks : IMissionHooks, IAdPacing, IShellHooks {
    void BuyPic() override { calls.push_back("BuyPic"); }
    void BuyGallerySeat() override { calls.push_back("BuyGallerySeat"); }
    void AddMoreInterstitial() override { calls.push_back("AddMoreInterstitial"); }
    void ClearNewbieButton() override { calls.push_back("ClearNewbieButton"); }
    void ReloadMyWorks() override { calls.push_back("ReloadMyWorks"); }
    std::vector<std::string> calls;
};

// The game's HUD pieces that show wallet values.
struct Hud : glint::Component, IItemCountView, IBombLabelView {
    void UpdateItemCount(int count) override { items.push_back(count); }
    // No value is passed here, so only the number of calls can be checked.
    void UpdateBombLabel() override { ++bombLabels; }
    std::vector<int> items;
    int bombLabels = 0;
};

// The desktop device with debug properties of the test's own.
class FakeDevice : public DesktopDeviceHost {
public:
    // Can be changed while the host is installed; the tests restart the scene afterwards so that
    // the profile reads the new values.
    std::map<std::string, std::string> properties;
    bool available() override { return true; }
    std::string GetSystemProperty(const std::string& key) override {
        auto it = properties.find(key);
        return it == properties.end() ? "" : it->second;
    }
};

class UserAgentTest : public DataTest {
protected:
    void SetUp() override {
        // The base comes first, as it builds the engine and the preference store; the fakes are
        // then registered before any scene exists.
        DataTest::SetUp();
        analytics = std::make_shared<FakeAnalytics>();
        hooks = std::make_shared<Hooks>();
        DataServices::analytics.Set(analytics);
        // The same Hooks object goes into three slots, each cast to the interface that the slot
        // expects.
        DataServices::missions.Set(std::static_pointer_cast<IMissionHooks>(hooks));
        DataServices::adPacing.Set(std::static_pointer_cast<IAdPacing>(hooks));
        DataServices::shell.Set(std::static_pointer_cast<IShellHooks>(hooks));
    }
    void TearDown() override {
        // The host is held statically, so a FakeDevice left in place could answer in a later test.
        AndroidMethods::SetHost(nullptr);
        DataTest::TearDown();
    }
    // The value a restarted app would read.
    int Stored(const char* key, int def = -999) const { return glint::Preferences(PrefsPath()).GetInt(key, def); }

    std::shared_ptr<FakeAnalytics> analytics;
    std::shared_ptr<Hooks> hooks;
};

// The preference file does not exist yet, so these are the starting values that the later tests
// count from.
TEST_F(UserAgentTest, AFreshInstall) {
    OpenScene();
    EXPECT_EQ(UserAgent::instance.Get(), user);
    EXPECT_EQ(user->coins, 300);
    EXPECT_EQ(user->props, 1);
    EXPECT_EQ(user->bombs, 2);
    EXPECT_EQ(user->diamonds, 0);
    EXPECT_EQ(user->importFreeCount, 1);
    EXPECT_EQ(user->gallerySeat, 3);
    EXPECT_EQ(user->lastSignTime, -1);
    EXPECT_EQ(user->GetFrameOwnState(), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_TRUE(user->GetBuyDiamonds().empty());
    EXPECT_TRUE(user->CanSign());
    engine->Step();  // first frame: the analytics hear the balance
    EXPECT_EQ(analytics->properties["latest_golds"], 300);
}

TEST_F(UserAgentTest, TheLocatorFindsTheCatalogueAndTheProfileWhileTheyLive) {
    // Asked before, during and after the scene: the locator must give null again once the
    // components are destroyed, and not an old pointer.
    EXPECT_EQ(Facade::dao(), nullptr);
    EXPECT_EQ(Facade::userAgent(), nullptr);
    OpenScene();
    EXPECT_EQ(Facade::dao(), dao);
    EXPECT_EQ(Facade::userAgent(), user);
    CloseScene();
    EXPECT_EQ(Facade::dao(), nullptr);
    EXPECT_EQ(Facade::userAgent(), nullptr);
}

TEST_F(UserAgentTest, EveryWalletChangeIsClampedSavedAndReported) {
    OpenScene();
    struct Case {
        std::function<void()> change;
        const char* key;
        int stored;
        std::vector<Tracked> reported;
    };
    // The rows run in order on one wallet, each starting from the balance the last one left. The
    // first takes 500 from 300: the balance stops at 0, but the report carries the requested 500.
    // A change of 0 is reported as a use. Diamonds are saved without a report. The last row adds
    // INT32_MAX to 120 and must stop at INT32_MAX instead of overflowing.
    std::vector<Case> cases = {
        {[&] { user->AddCoins(-500, "buy_pic"); }, "coins", 0, {{"res_use", "golds", "buy_pic", 500}}},
        {[&] { user->AddCoins(0, "game"); }, "coins", 0, {{"res_use", "golds", "game", 0}}},
        {[&] { user->AddCoins(120, "mission"); }, "coins", 120, {{"res_get", "golds", "mission", 120}}},
        {[&] { user->AddProps(-3, "revive"); }, "props", 0, {{"res_use", "Magic_Wand", "revive", 3}}},
        {[&] { user->AddProps(4, "buy_prop"); }, "props", 4, {{"res_get", "Magic_Wand", "buy_prop", 4}}},
        {[&] { user->AddBombs(-1, "game"); }, "bombs", 1, {{"res_use", "Bomb", "game", 1}}},
        {[&] { user->AddDiamonds(-7, "island"); }, "diamonds", 0, {}},
        {[&] { user->AddDiamonds(30, "game"); }, "diamonds", 30, {}},
        {[&] { user->AddCoins(INT32_MAX, "achievement"); },
         "coins",
         INT32_MAX,
         {{"res_get", "golds", "achievement", INT32_MAX}}},
    };
    for (const auto& c : cases) {
        // Leaves only this row's events in the list, so it can be compared as a whole.
        analytics->events.clear();
        c.change();
        EXPECT_FALSE(prefs->dirty()) << c.key;  // saved at once
        EXPECT_EQ(Stored(c.key), c.stored) << c.key;
        EXPECT_EQ(analytics->events, c.reported) << c.key;
    }
    EXPECT_EQ(analytics->properties["latest_golds"], INT32_MAX);

    Restart();
    EXPECT_EQ(user->coins, INT32_MAX);
    EXPECT_EQ(user->props, 4);
    EXPECT_EQ(user->bombs, 1);
    EXPECT_EQ(user->diamonds, 30);
}

TEST_F(UserAgentTest, ViewsAndListenersHearChangesUntilTheyAreDestroyed) {
    OpenScene();
    auto* hudObject = glint::GameObject::Create("Hud");
    auto* hud = hudObject->AddComponent<Hud>();
    DataServices::itemCountView.Set(hud);
    DataServices::bombLabelView.Set(hud);
    std::vector<int> heard, heardByHud;
    // This listener removes itself while it is being called. It captures the id by reference
    // because the id is known only after Subscribe returns, which is before the first change.
    int selfRemoving = user->OnCoinsChange.Subscribe([&](int v) {
        heard.push_back(v);
        user->OnCoinsChange.Unsubscribe(selfRemoving);
    });
    // Passing the component ties the subscription to its life. It is also called after the
    // listener that removes itself, so that removal must not make the loop skip it.
    user->OnCoinsChange.Subscribe(hud, [&](int v) { heardByHud.push_back(v); });

    user->AddCoins(10, "game");
    user->AddCoins(10, "game");
    user->AddProps(2, "game");
    user->AddBombs(1, "game");
    // Coins go 300, 310, 320: the first listener hears one change and the second hears both. Props
    // go from 1 to 3.
    EXPECT_EQ(heard, (std::vector<int>{310}));
    EXPECT_EQ(heardByHud, (std::vector<int>{310, 320}));
    EXPECT_EQ(hud->items, (std::vector<int>{3}));
    EXPECT_EQ(hud->bombLabels, 1);

    glint::GameObject::Destroy(hudObject);
    engine->Step();  // destroyed at the end of the frame
    user->AddCoins(5, "game");
    user->AddProps(1, "game");
    user->AddBombs(1, "game");
    EXPECT_EQ(heardByHud.size(), 2u);
    // The first listener removed itself and the second went with its component, so none is left
    // without a further Unsubscribe.
    EXPECT_EQ(user->OnCoinsChange.Count(), 0u);
    EXPECT_FALSE(DataServices::itemCountView);
}

TEST_F(UserAgentTest, PricesAndSpends) {
    OpenScene();
    struct ImportCase {
        int size, price;
    };
    // Tests each limit from both sides: up to 2500 costs 300, up to 5000 costs 400, up to 7500
    // costs 500, and above that 600.
    for (auto c :
         std::vector<ImportCase>{{2500, 300}, {2501, 400}, {5000, 400}, {5001, 500}, {7500, 500}, {7501, 600}}) {
        user->UpdateImportPicCount(c.size);
        EXPECT_EQ(user->importPicPrice, c.price) << c.size;
    }
    // The last case left importPicPrice at 600, but on the old catalogue the flat 300 is returned
    // whatever was chosen.
    EXPECT_EQ(user->GetImportPicPrice(), 300);  // old catalogue
    user->importPicPrice = 0;
    dao->Init(true);
    EXPECT_EQ(user->GetImportPicPrice(), 0);  // new catalogue, nothing chosen yet
    // A size of 6000 falls in the 500 step, so 300 + 700 - 500 leaves 500 coins.
    user->UpdateImportPicCount(6000);
    user->AddCoins(700, "game");
    user->ImportPic();
    EXPECT_EQ(user->coins, 500);

    struct BuyCase {
        int price, charged;
    };
    // A price of 0 or below is charged as 300; a positive price is charged as given.
    for (auto c : std::vector<BuyCase>{{0, 300}, {-1, 300}, {250, 250}}) {
        // Adding the difference brings the wallet to exactly 1000, whatever the case before left
        // in it.
        user->AddCoins(1000 - user->coins, "game");
        hooks->calls.clear();
        user->BuyPic(c.price);
        EXPECT_EQ(user->coins, 1000 - c.charged) << c.price;
        EXPECT_EQ(hooks->calls, (std::vector<std::string>{"BuyPic"}));
    }

    user->UseFreeImport();
    // There is one free import at the start, so the second use must stop at 0 and not go to -1.
    user->UseFreeImport();
    EXPECT_EQ(user->importFreeCount, 0);

    // One coin short of the 200 that a seat costs; the next coin makes it affordable, and buying
    // then leaves 0.
    user->AddCoins(199 - user->coins, "game");
    EXPECT_FALSE(user->CanBuyGallerySeat());
    EXPECT_FALSE(user->CanBuyFrame());
    user->AddCoins(1, "game");
    EXPECT_TRUE(user->CanBuyGallerySeat());
    analytics->events.clear();
    hooks->calls.clear();
    user->BuyGallerySeat();
    EXPECT_EQ(user->coins, 0);
    EXPECT_EQ(user->gallerySeat, 4);
    EXPECT_EQ(analytics->events.back(), (Tracked{"seat_unlock"}));
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"BuyGallerySeat"}));
    prefs->Save();
    Restart();
    EXPECT_EQ(user->gallerySeat, 4);
    EXPECT_EQ(user->importFreeCount, 0);
}

TEST_F(UserAgentTest, SignInOpensAtTheNextUtcMidnight) {
    constexpr int64_t minute = 60000;
    constexpr int64_t day = 86400000;
    const int64_t midnight = 1710028800000LL;  // 2024-03-10 00:00 UTC
    const int64_t newYear = 1704067200000LL;   // 2024-01-01 00:00 UTC
    OpenScene();
    // The cases jump backwards as well as forwards, from March to the end of December and back.
    // Resetting the clock state keeps the earlier time from affecting the next case.
    auto at = [&](int64_t t) {
        now = t;
        Utils::ResetClockState();
    };
    struct Case {
        int64_t signedAt, askedAt;
        bool canSign;
    };
    // The UTC day counts, not 24 hours: signing at 23:59 opens again one minute later. The last
    // row asks at a time before the signing and must be refused.
    std::vector<Case> cases = {
        {midnight + day - minute, midnight + day - 1000, false},  // 23:59 → 23:59:59
        {midnight + day - minute, midnight + day, true},          // → 00:00 next day
        {newYear - minute, newYear, true},                        // 31 December → 1 January
        {midnight + 5000, midnight + 1000, false},                // the clock went back
    };
    for (const auto& c : cases) {
        at(c.signedAt);
        user->SignIn();
        at(c.askedAt);
        EXPECT_EQ(user->CanSign(), c.canSign) << c.signedAt << " → " << c.askedAt;
    }
    // SignIn adds a day on each call without asking CanSign, so four cases make 4, although the
    // first two sign at the same moment.
    EXPECT_EQ(user->signDays, 4);
    prefs->Save();
    Restart();
    EXPECT_EQ(user->signDays, 4);
    EXPECT_EQ(user->lastSignTime, midnight + 5000);
}

TEST_F(UserAgentTest, ZoomBackHintCountStopsBeingStoredAtTwo) {
    OpenScene();
    for (int i = 0; i < 3; ++i)
        user->IncreaseGameZoomBackTutorialCount();
    // The count in memory goes on to 3 while the file stops at 2. After the restart 2 is read
    // back, which is already enough to hide the hint.
    EXPECT_EQ(user->gameZoomBackTutorialCount, 3);
    EXPECT_EQ(Stored("gameZoomBackTutorialCount"), 2);
    Restart();
    EXPECT_EQ(user->gameZoomBackTutorialCount, 2);
    EXPECT_FALSE(user->CanShowGameZoomBackTutorial());
}

TEST_F(UserAgentTest, AbGroupLetters) {
    OpenScene();
    struct Case {
        const char* group;
        bool skipTrack;
        bool interstitials;
        bool morePacing;
    };
    // The last letter decides, in either case: C and b switch the interstitials off, and C also
    // asks for more pacing. A name that ends in the underscore, or the group a, leaves both alone.
    for (const auto& c : std::vector<Case>{{"Ad_20240904_C", false, false, true},
                                           {"Ad_20240904_b", false, false, false},
                                           {"Ad_20240904_", false, true, false},
                                           {"a", true, true, false}}) {
        // Set again for each case, so that a false afterwards can only come from SetAbGroup.
        user->hasInterstitialWhenPlaying = true;
        hooks->calls.clear();
        analytics->abTests.clear();
        user->SetAbGroup(c.group, c.skipTrack);
        EXPECT_EQ(user->GetAbGroup(), c.group);
        EXPECT_EQ(user->hasInterstitialWhenPlaying, c.interstitials) << c.group;
        EXPECT_EQ(!hooks->calls.empty(), c.morePacing) << c.group;
        EXPECT_EQ(analytics->abTests.empty(), c.skipTrack) << c.group;
    }
    // The loop ended with group a, and that is what the helper answers from here.
    EXPECT_TRUE(Utils::IsDefaultGroup());  // the profile answers for the core helpers
}

TEST_F(UserAgentTest, DeveloperOverridesStayInMemory) {
    auto device = std::make_shared<FakeDevice>();
    AndroidMethods::SetHost(device);
    prefs->SetInt("bombs", 9);
    prefs->Save();
    // A number replaces bombs and props alike. Text that is no number is ignored: bombs come from
    // the file as 9, and props, never stored, start at 1.
    for (const auto& [value, expected] : std::vector<std::pair<std::string, int>>{{"5", 5}, {"five", 9}}) {
        device->properties["debug.velmora.items"] = value;
        Restart();
        EXPECT_EQ(user->bombs, expected) << value;
        EXPECT_EQ(user->props, expected == 9 ? 1 : expected) << value;
        EXPECT_EQ(Stored("bombs"), 9);
    }
    DevSwitch::enabled = true;
    Restart();
    EXPECT_EQ(user->coins, 100000);
    EXPECT_EQ(user->props, 100);
    EXPECT_EQ(user->importFreeCount, 50);
    // The key is still missing from the file, so the large balance exists in memory only.
    EXPECT_EQ(Stored("coins"), -999);
}

TEST_F(UserAgentTest, DevelopmentOverridesNeverReachTheSavedProfile) {
    auto device = std::make_shared<FakeDevice>();
    AndroidMethods::SetHost(device);
    // Both overrides are on. The switch decides the props, 100 and then 101, and the property
    // decides the bombs, 5 and then 4.
    device->properties["debug.velmora.items"] = "5";
    DevSwitch::enabled = true;
    OpenScene();
    user->UseFreeImport();
    user->AddCoins(-300, "import_pic");
    user->AddProps(1, "game");
    user->AddBombs(-1, "game");
    user->AddDiamonds(3, "game");
    EXPECT_EQ(user->importFreeCount, 49);
    EXPECT_EQ(user->coins, 99700);
    EXPECT_EQ(user->props, 101);
    EXPECT_EQ(user->bombs, 4);
    // These four were overridden at the start, so even a real change to them must leave no key in
    // the file.
    for (const char* key : {"importFreeCount", "coins", "props", "bombs"})
        EXPECT_EQ(Stored(key), -999) << key;
    EXPECT_EQ(Stored("diamonds"), 3);  // not overridden: saved as always

    prefs->Save();  // as at a clean exit
    // With both overrides off, the restart depends on the file alone: the starting values return,
    // and only the 3 diamonds were kept.
    DevSwitch::enabled = false;
    device->properties.clear();
    Restart();
    EXPECT_EQ(user->importFreeCount, 1);
    EXPECT_EQ(user->coins, 300);
    EXPECT_EQ(user->props, 1);
    EXPECT_EQ(user->bombs, 2);
    EXPECT_EQ(user->diamonds, 3);
}

TEST_F(UserAgentTest, EveryProfileChangeIsOnDiskAtOnce) {
    OpenScene();
    auto pic = std::make_shared<Pic>();
    pic->Name = std::string("cat");
    pic->ShowAtGallery = true;
    dao->Insert(pic);
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* key;
        int stored;
    };
    // The rows share one profile, so the seat count goes from 3 to 4 by buying and to 5 by
    // returning. Each row names one key that must already be in the file when its call returns.
    const std::vector<Case> cases = {
        {"free import used", [&] { user->UseFreeImport(); }, "importFreeCount", 0},
        {"gallery seat bought", [&] { user->BuyGallerySeat(); }, "gallerySeat", 4},
        {"gallery seat returned", [&] { user->ReturnGallerySeat(*pic); }, "gallerySeat", 5},
        {"signed in", [&] { user->SignIn(); }, "signDays", 1},
        {"diamond style owned", [&] { user->SetDiamondOwn(1); }, "diamond1", 1},
        {"frame owned", [&] { user->SetFrameOwn(2); }, "frame2", 1},
        {"fill tool used", [&] { user->SetHasUseFillTool(); }, "hasUseFillTool", 1},
        {"video pictures unlocked", [&] { user->SetUnlockAllWatchAdPic(); }, "isUnlockAllWatchAdPic", 1},
        {"completion reward taken", [&] { user->SetCompleteRewardObtain(5); }, "completeRewardObtain_5", 1},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_FALSE(prefs->dirty()) << c.what;
        EXPECT_EQ(Stored(c.key), c.stored) << c.what;
    }
    const int64_t signedAt = user->lastSignTime;

    Restart();  // killed: nothing saved at exit
    EXPECT_EQ(user->importFreeCount, 0);
    // The seat bought in the table cost 200 of the 300 coins, and that spend was saved as well.
    EXPECT_EQ(user->coins, 100);
    EXPECT_EQ(user->gallerySeat, 5);
    EXPECT_EQ(user->signDays, 1);
    EXPECT_EQ(user->lastSignTime, signedAt);
    EXPECT_FALSE(user->CanSign());
    EXPECT_EQ(user->GetBuyDiamonds(), (std::vector<std::string>{"diamond1"}));
    EXPECT_TRUE(user->GetFrameOwnState()[2]);
    EXPECT_TRUE(user->HasUseFillTool());
    EXPECT_TRUE(user->IsUnlockAllWatchAdPic());
    EXPECT_FALSE(user->CanShowCompleteRewarded(5));
}

TEST_F(UserAgentTest, ReturningAGallerySeat) {
    OpenScene();
    auto pic = std::make_shared<Pic>();
    pic->Name = std::string("cat");
    pic->ShowAtGallery = true;
    pic->GalleryBg = 4;
    pic->GalleryFrame = 2;
    dao->Insert(pic);
    std::string snapshot = pic->GallerySnapshot();
    // Puts a real file at the snapshot path, so that its removal can be seen. Asking for the path
    // has already made the gallery folder.
    std::ofstream(snapshot) << "png";
    // Moves the clock so that the stamp checked below must come from the return itself.
    now += 1000;
    user->ReturnGallerySeat(*pic);
    EXPECT_FALSE(pic->ShowAtGallery());
    EXPECT_EQ(pic->GalleryBg(), 0);
    EXPECT_EQ(pic->GalleryFrame(), 0);
    EXPECT_EQ(pic->UpdatedAt(), now);
    EXPECT_FALSE(fs::exists(snapshot));
    EXPECT_EQ(user->gallerySeat, 4);
    EXPECT_EQ(analytics->events.back(), (Tracked{"gallery_remove"}));
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"ReloadMyWorks"}));
    user->ReturnGallerySeat(*pic);  // no file any more: nothing to delete
    // The missing file is no error, and the count still rises by one on this second call.
    EXPECT_EQ(user->gallerySeat, 5);
}

TEST_F(UserAgentTest, FlagsThatPersist) {
    OpenScene();
    user->SetSurveyComplete();
    EXPECT_EQ(Stored("isSurveyComplete"), 1);
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"ClearNewbieButton"}));
    user->SetHasUseFillTool();
    user->SetUnlockAllWatchAdPic();
    user->SetDiamondOwn(2);
    user->SetFrameOwn(3);
    user->SetCompleteRewardObtain(3);
    // Reward 3 is refused because it was taken and 5 is still open. 4 is refused although nobody
    // took it, so not every number has a reward.
    EXPECT_FALSE(user->CanShowCompleteRewarded(3));
    EXPECT_TRUE(user->CanShowCompleteRewarded(5));
    EXPECT_FALSE(user->CanShowCompleteRewarded(4));
    prefs->Save();
    Restart();
    EXPECT_TRUE(user->IsSurveyComplete());
    EXPECT_TRUE(user->HasUseFillTool());
    EXPECT_TRUE(user->IsUnlockAllWatchAdPic());
    // The index passed to SetDiamondOwn is not always the number in the name: index 2 is listed as
    // diamond9, while index 1 is diamond1.
    EXPECT_EQ(user->GetBuyDiamonds(), (std::vector<std::string>{"diamond9"}));
    EXPECT_TRUE(user->GetFrameOwnState()[3]);
    EXPECT_FALSE(user->CanShowCompleteRewarded(3));
    // Set after the scene was opened, so the value is read when the question is asked. 3.8.1
    // counts as since 3.8 but not as since 3.9.0.
    prefs->SetString("preVersion", "3.8.1");
    EXPECT_TRUE(user->IsNewUserSince("3.8"));
    EXPECT_FALSE(user->IsNewUserSince("3.9.0"));
}

}  // namespace
}  // namespace glintwork::testing
