/*
 * Fixture for tests of the home page and the pages beside it. SetUp puts fake neighbours in place
 * before a page exists, Build then makes the hidden page and its spotlight, and Show switches the
 * page on, so the calls must come in that order. The sign-in dialog, the newcomer pack and the
 * spotlight write to one shared log, which lets a test check the order across them. The missions
 * and piggy fakes only hold state that a test sets or reads.
 */
#pragma once
// The home page built as the app builds it, on the test catalogue at 540 x 960, with the
// neighbours it calls recorded: the tutorial spotlight, the sign-in dialog, the newcomer pack,
// the missions and the device's rewarded video.
//
//   Build();                       // BuildHomePage, page still hidden
//   Show();                        // the page becomes visible (OnEnabled runs)
//   Seconds(0.2f);
//   EXPECT_EQ(later->calls, ...);

#include "../core/Fakes.h"
#include "CellTestSupport.h"
#include "MaskTestSupport.h"

#include "core/Coroutines.h"
#include "shell/ContinueTip.h"
#include "shell/HomeBottomBar.h"
#include "shell/HomePage.h"
#include "shell/HomeScene.h"
#include "shell/ItemHome.h"
#include "shell/ShellNeighbours.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <string>
#include <vector>

namespace glintwork::testing {

// Shared by reference between the fakes and the fixture, so entries stand in the order the calls
// were made, whoever made them.
struct HomeCalls {
    std::vector<std::string> calls;
};

class FakeSign : public ISignEntry {
public:
    explicit FakeSign(HomeCalls& c) : log(c) {}
    HomeCalls& log;
    std::function<void()> closeAction;
    // The entry depends on whether a close callback came along: "sign with walk" means something
    // is to follow when the dialog closes, "sign" means nothing is.
    void Show(std::function<void()> close) override {
        log.calls.push_back(close ? "sign with walk" : "sign");
        closeAction = std::move(close);
    }
    // The player closes the dialog.
    void Close() {
        // The action is taken out before it runs, so an action that shows the dialog again keeps
        // its new callback, and a second Close does nothing.
        auto a = std::move(closeAction);
        closeAction = nullptr;
        if (a)
            a();
    }
};

class FakeNewComer : public INewComerEntry {
public:
    explicit FakeNewComer(HomeCalls& c) : log(c) {}
    HomeCalls& log;
    // canShow answers both CheckActive and CanShow. shown turns true with the first Show and stays
    // so unless a test resets it.
    bool startTime = true, shown = false, canShow = true;
    bool CheckActive(bool) override { return canShow; }
    bool CanShow() const override { return canShow; }
    void Show() override {
        log.calls.push_back("newcomer");
        shown = true;
    }
    void SetCheckShow() override { log.calls.push_back("newcomer start"); }
    bool HasStartTime() const override { return startTime; }
    bool HasShown() const override { return shown; }
    std::string GetRemindText() const override { return {}; }
};

class FakeMissions : public IMissionEntry {
public:
    // One flag stands for both a prize waiting and a prize on screen, so a test can't set the two
    // apart.
    bool prizeShowing = false;
    void EnsureInit() override {}
    bool HasPrizeToShow() const override { return prizeShowing; }
    void ShowMissionPrize(bool) override {}
    bool MissionPrizeIsShowing() const override { return prizeShowing; }
    void ShowMission() override {}
};

class FakePiggy : public IPiggyEntry {
public:
    bool milestone = false;
    // Counted here and not logged, so a piggy opening leaves no entry among the recorded calls.
    int shows = 0;
    bool CheckActive() override { return true; }
    bool CanShow() const override { return true; }
    void Show() override { ++shows; }
    std::string GetRemindText() const override { return {}; }
    bool IsReachMilestone() const override { return milestone; }
};

class HomeTest : public CellTest {
protected:
    static constexpr int W = 540, H = 960;

    void SetUp() override {
        CellTest::SetUp();
        dao->Init(true);
        glint::Screen::SetSize(W, H);
        ui = std::make_unique<glint::UISystem>(*engine);
        helpers = glint::GameObject::Create("Helpers");
        helpers->AddComponent<Coroutines>();
        canvasRoot = glint::CreateUIObject("Canvas");
        auto* canvas = canvasRoot->AddComponent<glint::Canvas>();
        // 540 / 1080 and 960 / 1920 are both 0.5, so width and height agree at this size and the
        // match weight matters only for other screen heights.
        canvas->referenceResolution = {1080.f, 1920.f};
        canvas->matchWidthOrHeight = 0.5f;
        canvas->UpdateScale();

        sign = std::make_shared<FakeSign>(log);
        newcomer = std::make_shared<FakeNewComer>(log);
        missions = std::make_shared<FakeMissions>();
        piggy = std::make_shared<FakePiggy>();
        ShellNeighbours::sign.Set(sign);
        ShellNeighbours::newcomer.Set(newcomer);
        ShellNeighbours::missions.Set(missions);
        ShellNeighbours::piggy.Set(piggy);
        sdk = std::make_shared<FakeSdk>();
        // The resolver holds its own shared pointer, which keeps the fake alive until TearDown
        // replaces the resolver.
        SdkBridge::SetResolver([s = sdk] { return s.get(); });
        DeviceSwitch::onDevice = true;
    }

    void TearDown() override {
        // The canvas tree goes first, with the pages built under it, while the UI system and the
        // neighbours still exist for code that runs during destruction.
        for (auto** g : {&canvasRoot, &helpers})
            if (*g) {
                glint::GameObject::DestroyImmediate(*g);
                *g = nullptr;
            }
        ui.reset();
        ShellNeighbours::ResetAll();
        SdkBridge::SetResolver(nullptr);
        // These hooks are static and would otherwise carry over into the next test.
        HomeScene::hideSettingSignInBadge = nullptr;
        HomeScene::showSettingPage = nullptr;
        CellTest::TearDown();
    }

    void Build() {
        page = BuildHomePage(canvasRoot);
        home = page.scene;
        // The spotlight as the shell builds it, its openings recorded with the page's calls.
        spotlight = BuildModalMask(canvasRoot);
        AimAtHomeTabs(spotlight, page.bottomBar);
        spotlight->targets = std::make_shared<FakeMaskTargets>();
        // The listener holds a Ref, which turns false once the mask is destroyed. Type and step
        // are read when the window opens, so the entry names the state at that moment.
        glint::Ref<ModalMask> m(spotlight);
        spotlight->window->onOn.AddListener([this, m] {
            if (m)
                log.calls.push_back("mask " + std::to_string(static_cast<int>(m->type)) + " " +
                                    mask::StepName(m->step));
        });
    }
    void Show() {
        page.root->SetActive(true);
        Frames(2);
    }
    // Counts 60 frames to a second, and the half rounds to the nearest frame: 0.2 s gives 12.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    // The row objects of the page's list, in list order.
    std::vector<ItemHome*> Rows() const {
        // Inactive children and children without an ItemHome are left out, so an index here is not
        // a child index of the content object.
        std::vector<ItemHome*> out;
        auto* content = home->homeContainer->contentObject();
        for (int i = 0; i < content->childCount(); ++i)
            if (content->GetChild(i)->activeSelf())
                if (auto* r = content->GetChild(i)->GetComponent<ItemHome>())
                    out.push_back(r);
        return out;
    }
    // Reads through a fresh Preferences object on the file's path, so the answer is what was
    // written there and not what a live object holds in memory.
    int StoredPref(const char* key, int def) const {
        glint::Preferences fromFile(PrefsPath());
        return fromFile.GetInt(key, def);
    }
    std::shared_ptr<Pic> AddDaily(const std::string& name) {
        return AddPic(name, 20, 20, [](Pic& p) { p.Category = std::string("daily"); });
    }

    // Declared before the fakes that refer to it, so it is destroyed after the fixture's own
    // pointers to them.
    HomeCalls log;
    std::shared_ptr<FakeSign> sign;
    std::shared_ptr<FakeNewComer> newcomer;
    std::shared_ptr<FakeMissions> missions;
    std::shared_ptr<FakePiggy> piggy;
    std::shared_ptr<FakeSdk> sdk;
    std::unique_ptr<glint::UISystem> ui;
    glint::GameObject* helpers = nullptr;
    glint::GameObject* canvasRoot = nullptr;
    HomePage page;
    HomeScene* home = nullptr;
    ModalMask* spotlight = nullptr;
};

}  // namespace glintwork::testing
