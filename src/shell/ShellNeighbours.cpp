#include "shell/ShellNeighbours.h"

#include "shell/CloseWindow.h"
#include "shell/SceneManager.h"

#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"

namespace glintwork {

namespace {

using glint::Log;

// Shell tests run without the economy's island builder: nothing to build, never open.
struct NoIsland : IIslandEntry {
    void SetOldOrder(int order) override { Log::InfoF("island: old order {}; no island builder in this scene", order); }
    void Setup() override { Log::Info("island: no island builder in this scene"); }
    // Complete but not active: no island is left to finish and none is open.
    bool IsAllComplete() const override { return true; }
    bool IsActive() const override { return false; }
    void QuickStart() override { Log::Info("island: quick start asked for; no island builder in this scene"); }
    void SetSoundMuted(bool) override {}
    bool HolidayBack() override { return false; }
};

struct NoMissions : IMissionEntry {
    void EnsureInit() override {}
    // No prize is ever pending or showing, so a caller that checks for one passes straight on.
    bool HasPrizeToShow() const override { return false; }
    void ShowMissionPrize(bool) override { Log::Info("missions: prize dialog asked for; no missions in this scene"); }
    bool MissionPrizeIsShowing() const override { return false; }
    void ShowMission() override { Log::Info("missions: dialog asked for; no missions in this scene"); }
};

// Without the economy's sign-in (shell tests) the home page goes on as if it had closed.
struct NoSign : ISignEntry {
    void Show(std::function<void()> closeAction) override {
        Log::Info("sign-in: no sign-in dialog in this scene");
        // The action may be empty, and calling an empty std::function throws.
        if (closeAction)
            closeAction();
    }
};

struct NoShop : IShopEntry {
    // Forwards to the other form, so both requests end in the same log line; the scene is not
    // used.
    void ShowFromScene(BaseScene*) override { Show(""); }
    void Show(const std::string& section) override {
        Log::InfoF("shop: asked for at {}; no shop in this scene", section);
    }
};

struct NoUnlock : IUnlockEntry {
    void Show(const std::shared_ptr<Pic>&, std::function<void()>) override {
        Log::Info("unlock: no unlock dialog in this scene; the picture stays locked");
    }
};

// Without the dialog the balance decides at once against the price to pay.
struct NoConfirmBuy : IConfirmBuyEntry {
    void Show(std::shared_ptr<glint::Sprite>, std::vector<int> prices, std::function<void()> okAction, Type) override {
        // back() on an empty vector is undefined, so no price means no purchase.
        if (prices.empty())
            return;
        // Without a user agent the balance counts as 0, which covers no price above 0.
        const int coins = UserAgent::instance ? UserAgent::instance->coins : 0;
        // The last entry is the one to pay, whether there are one or two. With prices {300, 200}
        // and 250 coins the purchase goes through, as 250 is not below 200; exactly 200 coins
        // would do as well.
        if (coins < prices.back()) {
            Log::InfoF("spend confirmation: no dialog; {} coins, {} asked: nothing bought", coins, prices.back());
            return;
        }
        Log::Info("spend confirmation: no dialog; the coins cover the price");
        // Nothing is subtracted here, because the action takes the coins itself.
        if (okAction)
            okAction();
    }
};

// Shell tests run without the economy's newcomer ladder: never open, nothing to wait for.
struct NoNewComer : INewComerEntry {
    bool CheckActive(bool) override { return false; }
    bool CanShow() const override { return false; }
    void Show() override {}
    void SetCheckShow() override {}
    bool HasStartTime() const override { return true; }
    bool HasShown() const override { return false; }
    std::string GetRemindText() const override { return {}; }
};

// The calls not overridden here fall to the interface's own defaults: an empty task list and no
// cells.
struct NoAchievements : IAchievementEntry {
    void CheckNewDay(int64_t) override {}
    void BuyTheme() override { Log::Info("achievements: an album bought; no achievements yet"); }
};

// Shell tests run without the economy's store front.
struct NoStore : IStoreEntry {
    void Init() override { Log::Info("store: no store front registered; nothing to sell"); }
};

template <class I, class D>
I& Or(const glint::ServiceSlot<I>& slot) {
    static D fallback;
    if (I* i = slot.Get())
        return *i;
    return fallback;
}

}  // namespace

// The draw puzzle's tools tutorial comes with that mode.
void IDrawPuzzleEntry::ShowToolsTutorial() {
    glint::Log::Info("draw puzzle: the tools tutorial is not there yet");
}

IIslandEntry& ShellNeighbours::Island() {
    return Or<IIslandEntry, NoIsland>(island);
}
IMissionEntry& ShellNeighbours::Missions() {
    return Or<IMissionEntry, NoMissions>(missions);
}
ISignEntry& ShellNeighbours::Sign() {
    return Or<ISignEntry, NoSign>(sign);
}
IShopEntry& ShellNeighbours::Shop() {
    return Or<IShopEntry, NoShop>(shop);
}
IUnlockEntry& ShellNeighbours::Unlock() {
    return Or<IUnlockEntry, NoUnlock>(unlock);
}
IConfirmBuyEntry& ShellNeighbours::ConfirmBuy() {
    return Or<IConfirmBuyEntry, NoConfirmBuy>(confirmBuy);
}
INewComerEntry& ShellNeighbours::NewComer() {
    return Or<INewComerEntry, NoNewComer>(newcomer);
}
IAchievementEntry& ShellNeighbours::Achievements() {
    return Or<IAchievementEntry, NoAchievements>(achievements);
}
IStoreEntry& ShellNeighbours::Store() {
    return Or<IStoreEntry, NoStore>(store);
}

// The slots are static and outlive any scene. A slot added to the struct needs its line here too,
// or it would keep its old registration through a reset.
void ShellNeighbours::ResetAll() {
    diamond.Reset();
    stitch.Reset();
    stitchTutorial.Reset();
    level.Reset();
    drawPuzzle.Reset();
    drawPuzzleTools.Reset();
    tetris.Reset();
    island.Reset();
    missions.Reset();
    sign.Reset();
    shop.Reset();
    unlock.Reset();
    confirmBuy.Reset();
    newcomer.Reset();
    piggy.Reset();
    achievements.Reset();
    store.Reset();
}

}  // namespace glintwork
