/*
 * Drives the settings page and the dialogs around it on a real preference file, then checks that
 * file, the profile, the game's sounds and the calls recorded by the fakes. A test usually runs
 * BuildAll, then SetupState to apply the stored values, and then changes a switch through a
 * handler, a toggle, the in-game dialog or the game screen. These routes end in the same page
 * fields, so the field and the saved key are compared after a change. The restart tests build
 * everything again over the saved file, and only SetupState brings the switches back into force
 * there.
 */
#include "SettingTestSupport.h"

#include "core/AndroidMethods.h"
#include "engine/render/Sprite.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/UIManager.h"

#include <gtest/gtest.h>

namespace glintwork::testing {
namespace {

// ---------------------------------------------------------------- launch state

struct DefaultsCase {
    const char* label;
    // Handed to SetupState. When nothing is stored, true makes pen, colour change and no-error
    // fill start on, while false makes them start off.
    bool noErrUser;
    // Keys written before SetupState runs. The store is emptied first, so a key left out of the
    // list tests its default.
    std::vector<std::pair<const char*, int>> stored;
    bool pen, autoChange, noErr;
    // canFillAnywhere before and after; hasFillAnywhere after.
    bool fillBefore, fillAfter, hasFillAfter;
};

// For an ordinary user SetupState derives the profile's fill-anywhere value as the opposite of the
// no-error switch and sets hasFillAnywhere: with noErrFill stored as 1, canFillAnywhere goes from
// true to false. For a no-error user both profile values stay as they were.
TEST_F(SettingTest, LaunchStateFromTheStoreAndTheUserKind) {
    const DefaultsCase cases[] = {
        {"fresh install", false, {}, false, false, false, false, true, true},
        {"no-error user, nothing stored", true, {}, true, true, true, false, false, false},
        // A no-error user keeps the profile's own fill-anywhere value whatever is stored.
        {"no-error user, switched off",
         true,
         {{"penOn", 0}, {"autoChange", 0}, {"noErrFill", 0}},
         false,
         false,
         false,
         true,
         true,
         false},
        {"ordinary user, no-error fill on",
         false,
         {{"noErrFill", 1}, {"autoChange", 1}},
         false,
         true,
         true,
         true,
         false,
         true},
    };
    for (const DefaultsCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one store, so keys from the row before have to go or they would pass for
        // this row's defaults.
        prefs->DeleteAll();
        for (auto& [k, v] : c.stored)
            prefs->SetInt(k, v);
        // The profile is set on purpose before SetupState: the fill value comes from the row, and
        // the colour-change flag starts as the opposite of what is expected, so it can only match
        // if SetupState writes it.
        user->canFillAnywhere = c.fillBefore;
        user->hasFillAnywhere = false;
        user->canAutoChangeColor = !c.autoChange;
        // Only the first row builds. Later rows run SetupState again on the same page, so it must
        // also overwrite fields and toggles that the row before left in another state.
        if (!page)
            BuildAll();
        page->SetupState(c.noErrUser);

        EXPECT_EQ(page->penOn, c.pen);
        EXPECT_EQ(page->autoChangeOn, c.autoChange);
        EXPECT_EQ(page->noErrOn, c.noErr);
        // No row stores these five keys, so they show their default, which is on for both kinds of
        // user.
        EXPECT_TRUE(page->musicOn && page->soundOn && page->vibrateOn && page->watermarkOn && page->thumbOn);
        EXPECT_EQ(user->canFillAnywhere, c.fillAfter);
        EXPECT_EQ(user->hasFillAnywhere, c.hasFillAfter);
        EXPECT_EQ(user->canAutoChangeColor, c.autoChange);
        // The toggles follow; the watermark toggle means "remove" and reads the other way.
        EXPECT_EQ(page->penToggle->isOn(), c.pen);
        EXPECT_EQ(page->autoChangeToggle->isOn(), c.autoChange);
        EXPECT_EQ(page->noErrFillToggle->isOn(), c.noErr);
        EXPECT_TRUE(page->musicToggle->isOn() && page->soundToggle->isOn() && page->vibrateToggle->isOn() &&
                    page->thumbToggle->isOn());
        EXPECT_FALSE(page->watermarkToggle->isOn());
        EXPECT_TRUE(page->removeWatermarkOff->activeSelf());
    }
}

// A stored 0 must win over the default of on. The keys are written before the page exists, as they
// would be at a real launch.
TEST_F(SettingTest, StoredOffSwitchesReadBackOffAtLaunch) {
    for (const char* k : {"music", "sound", "vibrate", "watermark", "showThumb"})
        prefs->SetInt(k, 0);
    BuildAll();
    page->SetupState(true);
    EXPECT_FALSE(page->musicOn || page->soundOn || page->vibrateOn || page->watermarkOn || page->thumbOn);
    // Stored watermark 0 means the watermark is removed, so the "remove" toggle is on and its off
    // marker is hidden.
    EXPECT_TRUE(page->watermarkToggle->isOn());
    EXPECT_FALSE(page->removeWatermarkOff->activeSelf());
    EXPECT_TRUE(game->audioBgm->mute());
}

// ---------------------------------------------------------------- changes

struct ChangeCase {
    const char* key;
    // A plain function rather than a member pointer: the sanitizer's type check misreads calls
    // through member-function pointers made from a test body.
    void (*handler)(SettingScene&, bool);
    // The page's own copy of the switch, read before and after the handler runs.
    bool SettingScene::*field;
    const char* userProperty;  // null: none
};

// Each row flips a switch from its launch value and then sends the same value again. The first
// call must change the field, reach the file and report at most one user property; the second must
// do nothing.
TEST_F(SettingTest, EveryChangeIsSavedAtOnceAndReportedOnce) {
    const ChangeCase cases[] = {
        {"music", [](SettingScene& s, bool on) { s.OnMusicStateChange(on); }, &SettingScene::musicOn, "latest_music"},
        {"sound", [](SettingScene& s, bool on) { s.OnSoundStateChange(on); }, &SettingScene::soundOn, "latest_sound"},
        {"vibrate", [](SettingScene& s, bool on) { s.OnVibrateStateChange(on); }, &SettingScene::vibrateOn,
         "latest_vibration"},
        {"penOn", [](SettingScene& s, bool on) { s.OnPenStateChange(on); }, &SettingScene::penOn, "latest_pen"},
        {"showThumb", [](SettingScene& s, bool on) { s.OnShowThumbChange(on); }, &SettingScene::thumbOn, nullptr},
        {"noErrFill", [](SettingScene& s, bool on) { s.OnNoFillErrChange(on); }, &SettingScene::noErrOn, nullptr},
        {"autoChange", [](SettingScene& s, bool on) { s.OnAutoChangeColorChange(on); }, &SettingScene::autoChangeOn,
         nullptr},
    };
    BuildAll();
    page->SetupState(false);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Taken from the page rather than written in the table, because the launch values differ:
        // music starts on and is turned off, penOn starts off and is turned on.
        const bool was = page->*c.field;
        c.handler(*page, !was);
        EXPECT_EQ(page->*c.field, !was);
        // In the file, not just in memory: a killed process keeps it.
        EXPECT_EQ(Saved(c.key), was ? 0 : 1);
        if (c.userProperty) {
            auto props = Events(c.userProperty);
            // Exactly one entry also shows that SetupState did not report the property while it
            // applied the stored values.
            ASSERT_EQ(props.size(), 1u);
            EXPECT_EQ(props.back(), was ? "off" : "on");
        }
        // The same value again changes nothing and reports nothing.
        const size_t eventsAfter = sdk->events.size();
        // The key is removed so that a second write would show: if the handler saved the unchanged
        // value, the key would be back.
        prefs->DeleteKey(c.key);
        c.handler(*page, !was);
        EXPECT_FALSE(prefs->HasKey(c.key));
        // Counts events of every name, so a report under some other key would be noticed too.
        EXPECT_EQ(sdk->events.size(), eventsAfter);
        // Puts back the value the page holds, so that store and page agree again for the next row.
        prefs->SetInt(c.key, was ? 0 : 1);
    }
}

// Follows the switches beyond the page into the pen, the thumbnail panel, the profile and the
// background music. Each is moved in both directions, so an effect that works one way only would
// fail.
TEST_F(SettingTest, SwitchesActOnTheGameAndTheProfile) {
    BuildAll();
    page->SetupState(false);
    // The pen is hidden through its parent object, so that is the object to watch.
    GameObject* penHolder = game->pen->parent()->gameObject();
    // Shown by hand first; otherwise the check after switching the pen off could pass without the
    // handler hiding anything.
    penHolder->SetActive(true);

    page->OnPenStateChange(true);
    EXPECT_TRUE(penHolder->activeSelf());  // the game shows it when a placement needs it
    page->OnPenStateChange(false);
    EXPECT_FALSE(penHolder->activeSelf());

    page->OnShowThumbChange(false);
    EXPECT_FALSE(thumbPanel->activeSelf());
    page->OnShowThumbChange(true);
    EXPECT_TRUE(thumbPanel->activeSelf());

    // The switch and the profile value are opposites: no-error fill on takes filling anywhere
    // away, and off gives it back.
    page->OnNoFillErrChange(true);
    EXPECT_FALSE(user->canFillAnywhere);
    page->OnNoFillErrChange(false);
    EXPECT_TRUE(user->canFillAnywhere);

    page->OnAutoChangeColorChange(true);
    EXPECT_TRUE(user->canAutoChangeColor);
    page->OnAutoChangeColorChange(false);
    EXPECT_FALSE(user->canAutoChangeColor);

    page->OnMusicStateChange(false);
    EXPECT_TRUE(game->audioBgm->mute());
    page->OnMusicStateChange(true);
    EXPECT_FALSE(game->audioBgm->mute());
}

TEST_F(SettingTest, WatermarkToggleMeansRemoveAndAlwaysApplies) {
    BuildAll();
    page->SetupState(false);
    ASSERT_TRUE(page->watermarkOn);

    // Goes through the toggle, so the inversion is covered from the tap to the file: toggle on
    // gives watermarkOn false and a stored 0.
    page->watermarkToggle->SetIsOn(true);  // the player asks to remove it
    EXPECT_FALSE(page->watermarkOn);
    EXPECT_EQ(Saved("watermark"), 0);
    EXPECT_FALSE(page->removeWatermarkOff->activeSelf());

    page->watermarkToggle->SetIsOn(false);
    EXPECT_TRUE(page->watermarkOn);
    EXPECT_EQ(Saved("watermark"), 1);
    EXPECT_TRUE(page->removeWatermarkOff->activeSelf());

    // No comparison first: the same value puts a stray state right again.
    page->removeWatermarkOff->SetActive(false);
    // watermarkOn is already true here, so a stored 1 after the call means that the handler writes
    // without looking at the old value, unlike the switches that skip an unchanged one.
    prefs->DeleteKey("watermark");
    // The argument means "remove", so false keeps the watermark and saves 1.
    page->OnRemoveWaterOnChange(false);
    EXPECT_TRUE(page->removeWatermarkOff->activeSelf());
    EXPECT_EQ(Saved("watermark"), 1);
}

// A change of the sound switch reaches four game sounds and three other modes, but a launch with
// sound off reaches only the game sounds and tetris. The test fixes that difference, so widening
// what SetupState applies will fail here.
TEST_F(SettingTest, SoundOffSurvivesARestartOnlyWhereTheLaunchAppliesIt) {
    BuildAll();
    page->SetupState(false);
    // Drops whatever SetupState sent to tetris, leaving just the change. The island and draw
    // records are not cleared, so their exact lists below also show that SetupState sent them
    // nothing.
    tetris->calls.clear();
    page->OnSoundStateChange(false);
    for (auto* s : SwitchedSounds())
        EXPECT_TRUE(s->mute()) << s->gameObject()->name();
    // Outside the switch.
    EXPECT_FALSE(game->audioEraser->mute());
    EXPECT_FALSE(game->audioUseProp->mute());
    EXPECT_FALSE(game->audioBgm->mute());
    EXPECT_EQ(island->calls, std::vector<std::string>{"island mute"});
    EXPECT_EQ(tetris->calls, std::vector<std::string>{"tetris mute"});
    EXPECT_EQ(draw->calls, std::vector<std::string>{"draw off"});

    RestartApp();
    // The recorders are made in SetUp and outlive RestartApp, unlike the game world, so they still
    // hold the calls from before the restart.
    island->calls.clear();
    tetris->calls.clear();
    draw->calls.clear();
    BuildAll();
    // The rebuilt sounds start unmuted, so the muting seen after SetupState is its own work and
    // not left over.
    for (auto* s : SwitchedSounds())
        ASSERT_FALSE(s->mute());
    page->SetupState(false);
    EXPECT_FALSE(page->soundOn);
    EXPECT_FALSE(page->soundToggle->isOn());
    for (auto* s : SwitchedSounds())
        EXPECT_TRUE(s->mute()) << s->gameObject()->name();
    EXPECT_EQ(tetris->calls, std::vector<std::string>{"tetris mute"});
    // The island builder and the draw puzzle follow only from the next change.
    EXPECT_TRUE(island->calls.empty());
    EXPECT_TRUE(draw->calls.empty());

    page->OnSoundStateChange(true);
    for (auto* s : SwitchedSounds())
        EXPECT_FALSE(s->mute());
    EXPECT_EQ(island->calls, std::vector<std::string>{"island unmute"});
    EXPECT_EQ(draw->calls, std::vector<std::string>{"draw on"});
    EXPECT_EQ(Saved("sound"), 1);
}

// Here the music source is looked at on both sides of SetupState: BuildAll alone leaves it playing
// although the file says off, and SetupState then mutes it and moves the toggle.
TEST_F(SettingTest, MusicOffSurvivesARestart) {
    BuildAll();
    page->SetupState(false);
    page->OnMusicStateChange(false);
    RestartApp();
    BuildAll();
    ASSERT_FALSE(game->audioBgm->mute());
    page->SetupState(false);
    EXPECT_TRUE(game->audioBgm->mute());
    EXPECT_FALSE(page->musicToggle->isOn());
}

// Each toggle is moved away from its launch value for an ordinary user (sound on, pen off,
// thumbnail on), so the fields and the file can change only if the toggle is wired to its handler.
TEST_F(SettingTest, PageTogglesReachTheHandlers) {
    BuildAll();
    page->SetupState(false);
    page->soundToggle->SetIsOn(false);
    page->penToggle->SetIsOn(true);
    page->thumbToggle->SetIsOn(false);
    EXPECT_FALSE(page->soundOn);
    EXPECT_TRUE(page->penOn);
    EXPECT_FALSE(page->thumbOn);
    EXPECT_EQ(Saved("sound"), 0);
    EXPECT_EQ(Saved("penOn"), 1);
    EXPECT_EQ(Saved("showThumb"), 0);
}

// ---------------------------------------------------------------- showing the page

TEST_F(SettingTest, ShowingThePageColoursTheTopBarAndReportsIt) {
    BuildAll();
    page->SetupState(false);
    // The badge state is asked for through this hook each time the page is shown. It is set before
    // the first showing and swapped before the second to see the badge go both ways.
    SettingNeighbours::settingBadgeActive = [] { return true; };
    // A change made elsewhere while the page was hidden shows when it opens.
    page->soundOn = false;
    page->gameObject()->SetActive(true);

    // The page keeps the bar's former colour in mainColor before painting the bar with subColor;
    // without that copy it could not restore the bar when hidden.
    EXPECT_EQ(page->mainColor, TOP_BAR);
    EXPECT_EQ(shell->topHolder->color(), page->subColor);
    EXPECT_NE(page->subColor, TOP_BAR);
    EXPECT_FALSE(page->soundToggle->isOn());
    EXPECT_TRUE(page->signInSettingBadge->activeSelf());
    auto clicks = Events("button_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["button_id"], "setup");
    EXPECT_EQ(shell->currentScene, page);

    // Hiding the page is enough to give the bar its colour back; no call to Back is needed.
    page->gameObject()->SetActive(false);
    EXPECT_EQ(shell->topHolder->color(), TOP_BAR);
    SettingNeighbours::settingBadgeActive = [] { return false; };
    page->gameObject()->SetActive(true);
    EXPECT_FALSE(page->signInSettingBadge->activeSelf());
}

// The device's back key and the button on the page share one path: the page closes and the home
// object, inactive until then, is shown.
TEST_F(SettingTest, BackPressesTheBackButtonWhichGoesHome) {
    BuildAll();
    page->SetupState(false);
    page->gameObject()->SetActive(true);
    ASSERT_NE(page->backButton, nullptr);
    EXPECT_EQ(page->backButton->gameObject()->name(), "Back");
    page->Back();
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(homeObj->activeSelf());
}

TEST_F(SettingTest, BackOverAHomePageThatStayedShownHandsItTheBackKey) {
    // The home object gets a scene component and is active before the settings page opens. Going
    // back therefore shows nothing new, yet currentScene must still move from the page to home, or
    // the next back key would go to a closed page.
    auto* home = homeObj->AddComponent<BaseScene>();
    homeObj->SetActive(true);
    BuildAll();
    page->gameObject()->SetActive(true);
    ASSERT_EQ(shell->currentScene, page);
    page->Back();
    EXPECT_EQ(shell->currentScene, home);
}

// ---------------------------------------------------------------- buttons

TEST_F(SettingTest, ButtonsReachTheDeviceAndTheSdk) {
    BuildAll();
    page->gameObject()->SetActive(true);
    // Showing the page has already sent a "setup" click, which would otherwise come first in the
    // ids collected below.
    sdk->events.clear();

    page->Rate();
    EXPECT_EQ(host->urls, std::vector<std::string>{AndroidMethods::STORE_URL});
    // The in-app review goes out over the native transport, while Rate opens the store address
    // through the host.
    page->InAppReview();
    EXPECT_EQ(transport->Of("rate").size(), 1u);
    page->Feedback();
    page->Policy();
    page->Terms();
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"feedback", "policy", "terms"}));
    std::vector<std::string> ids;
    for (auto& e : Events("button_click"))
        ids.push_back(e["button_id"]);
    // Rate and InAppReview report the same id, hence "rate" twice; Policy and Terms report no
    // click.
    EXPECT_EQ(ids, (std::vector<std::string>{"rate", "rate", "feedback"}));
    EXPECT_TRUE(transport->Of("showAdDebugger").empty());
}

TEST_F(SettingTest, TermsOpensTheAdDebuggerWhenThePropertySaysSo) {
    // Set before the page is built and shown, because enableAdDebugger must already be true by the
    // time Terms is pressed.
    host->properties["debug.velmora.addebugger"] = "1";
    BuildAll();
    page->gameObject()->SetActive(true);
    ASSERT_TRUE(page->enableAdDebugger);
    page->Terms();
    EXPECT_EQ(transport->Of("showAdDebugger").size(), 1u);
    // The debugger replaces the terms page; the SDK is not called as well.
    EXPECT_TRUE(sdk->calls.empty());
}

// ---------------------------------------------------------------- in-game dialog

TEST_F(SettingTest, InGameDialogShowsThePageValuesAndForwardsChanges) {
    BuildAll();
    page->SetupState(false);
    // Pen on and vibration off are the opposite of the launch values, so the dialog can show them
    // only by reading the page.
    page->OnPenStateChange(true);
    page->OnVibrateStateChange(false);
    modalSetting->Show();
    ASSERT_TRUE(modalSetting->window->on());
    EXPECT_TRUE(modalSetting->penToggle->isOn());
    EXPECT_FALSE(modalSetting->vibrateToggle->isOn());
    EXPECT_TRUE(modalSetting->soundToggle->isOn());
    EXPECT_FALSE(modalSetting->noErrFillToggle->isOn());

    // Ties a dialog toggle to the page field and the preference key it must end up in, so a toggle
    // wired to the wrong handler fails under its own key.
    struct Case {
        glint::Toggle* ModalSetting::*toggle;
        bool SettingScene::*field;
        const char* key;
    };
    const Case cases[] = {
        {&ModalSetting::soundToggle, &SettingScene::soundOn, "sound"},
        {&ModalSetting::musicToggle, &SettingScene::musicOn, "music"},
        {&ModalSetting::vibrateToggle, &SettingScene::vibrateOn, "vibrate"},
        {&ModalSetting::penToggle, &SettingScene::penOn, "penOn"},
        {&ModalSetting::thumbToggle, &SettingScene::thumbOn, "showThumb"},
        {&ModalSetting::autoChangeToggle, &SettingScene::autoChangeOn, "autoChange"},
        {&ModalSetting::noErrFillToggle, &SettingScene::noErrOn, "noErrFill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        glint::Toggle* t = modalSetting->*c.toggle;
        // Flips from what the dialog shows: pen is on here and saves 0, no-error fill is off and
        // saves 1.
        const bool to = !t->isOn();
        t->SetIsOn(to);
        EXPECT_EQ(page->*c.field, to);
        EXPECT_EQ(Saved(c.key), to ? 1 : 0);
    }
    EXPECT_TRUE(page->watermarkOn);  // the dialog has no watermark switch

    modalSetting->Hide();
    EXPECT_FALSE(modalSetting->window->on());
}

// Show has to decide afresh each time: refused during the tutorial, without the pen row in
// cross-stitch, and with the row again in the diamond game.
TEST_F(SettingTest, InGameDialogRefusesDuringTheStitchTutorialAndHasNoPenInStitch) {
    BuildAll();
    page->SetupState(true);
    stitch->tutorial = true;
    modalSetting->Show();
    EXPECT_FALSE(modalSetting->window->on());
    // A refused Show must not leave a window counted as open.
    EXPECT_FALSE(glint::Window::AnyOpen());

    stitch->tutorial = false;
    shell->gameType = SceneManager::GameType::Stitch;
    modalSetting->Show();
    ASSERT_TRUE(modalSetting->window->on());
    EXPECT_FALSE(modalSetting->penRow->activeSelf());
    // Only the pen row is missing; the rest of the dialog is visible.
    EXPECT_TRUE(modalSetting->soundToggle->gameObject()->activeInHierarchy());
    modalSetting->Hide();

    // The row was hidden by the Show before, so this one has to switch it on again and not just
    // leave it alone.
    shell->gameType = SceneManager::GameType::Diamond;
    modalSetting->Show();
    EXPECT_TRUE(modalSetting->penRow->activeInHierarchy());
}

// ---------------------------------------------------------------- rating

TEST_F(SettingTest, RatingPromptFirstShowingIsRemembered) {
    BuildAll();
    EXPECT_TRUE(modalRate->isFirstRate);
    modalRate->Show();
    EXPECT_FALSE(modalRate->isFirstRate);
    // The stored value runs opposite to the field: 1 means the prompt has been shown, and
    // isFirstRate then reads as false.
    EXPECT_EQ(Saved("isFirstRate"), 1);
    auto popups = Events("popup_window");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]["popup_id"], "rate");
    // Read back at the next launch.
    RestartApp();
    BuildAll();
    EXPECT_FALSE(modalRate->isFirstRate);
}

TEST_F(SettingTest, ThreeStarsGoToFeedbackFourToTheInAppReview) {
    struct Case {
        int index;
        bool review;
    };
    // Indexes count from zero, so 2 is three stars and 3 is four stars, the two sides of the
    // limit; 0 and 4 are the ends.
    for (Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.index);
        if (!modalRate)
            BuildAll();
        // The rows share one dialog and one store, so the key and the recorded calls are cleared
        // to keep a row from resting on the one before.
        prefs->DeleteKey("hasClickRate");
        sdk->calls.clear();
        transport->calls.clear();
        modalRate->Show();
        ASSERT_EQ(modalRate->stars.size(), 5u);
        // From the second row on this also checks that Show undoes the last choice, since the star
        // click had shown the button and hidden the hint.
        EXPECT_FALSE(modalRate->rateButton->activeSelf());
        EXPECT_TRUE(modalRate->tapToRate->activeSelf());

        modalRate->OnStarClick(c.index);
        EXPECT_EQ(modalRate->star, c.index);
        EXPECT_TRUE(modalRate->rateButton->activeSelf());
        EXPECT_FALSE(modalRate->tapToRate->activeSelf());
        EXPECT_FALSE(modalRate->hand->activeSelf());
        // Stars up to the chosen one get sprite 0 and the rest sprite 1: for index 2, stars 0 to 2
        // are filled and 3 and 4 are empty.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(modalRate->stars[i]->sprite(), modalRate->starSprites[i <= c.index ? 0 : 1]) << i;

        modalRate->rateButton->GetComponent<glint::Button>()->Press();
        EXPECT_FALSE(modalRate->window->on());
        // The two routes exclude each other: a high rating sends one review request and no
        // feedback, a low one the reverse.
        EXPECT_EQ(transport->Of("rate").size(), c.review ? 1u : 0u);
        EXPECT_EQ(sdk->calls, c.review ? std::vector<std::string>{} : std::vector<std::string>{"feedback"});
        EXPECT_EQ(Saved("hasClickRate"), 1);
    }
}

// The star check in the rating test compares sprites, so it would pass for any split if both
// entries were the same sprite. Both are asserted to exist first, because a missing one would also
// count as different.
TEST_F(SettingTest, EmptyStarsDifferFromFilledOnes) {
    BuildAll();
    ASSERT_TRUE(modalRate->starSprites[0]);
    ASSERT_TRUE(modalRate->starSprites[1]);
    EXPECT_NE(modalRate->starSprites[0], modalRate->starSprites[1]);
    EXPECT_EQ(modalRate->starSprites[1]->rect().width, modalRate->starSprites[0]->rect().width);
}

// ---------------------------------------------------------------- permission

TEST_F(SettingTest, PermissionPromptOpensTheAppSettings) {
    BuildAll();
    modalPermission->Show();
    ASSERT_TRUE(modalPermission->window->on());
    // The button is found by its path below the dialog, so renaming or moving one of these nodes
    // breaks this test.
    modalPermission->gameObject()->Find("Window/Card/Open")->GetComponent<glint::Button>()->Press();
    EXPECT_FALSE(modalPermission->window->on());
    EXPECT_EQ(host->lastIntent.action, "android.settings.APPLICATION_DETAILS_SETTINGS");
    // Android's details screen takes the app to show from a package: address, so the intent must
    // carry the application id as well as the action.
    EXPECT_EQ(host->lastIntent.data, "package:com.glintwork.app");
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

// The game screen's own switches are the settings page's: the page's state, the file, the report
// and the sounds follow one change, however it was made.
TEST_F(SettingTest, TheGameScreensSwitchesGoThroughTheSettingsPage) {
    BuildAll();
    page->SetupState(false);
    // Gives the game screen its way to the shell, and through it to the settings page whose fields
    // are checked below.
    GameNeighbours::shell.Set(shell);
    auto* hud = glint::CreateUIObject("Hud", canvasObject)->AddComponent<UIManager>();

    hud->OnMusicStageChange(false);
    EXPECT_FALSE(page->musicOn);
    EXPECT_EQ(Saved("music"), 0);
    // One report only: the game screen must not send its own beside the page's.
    EXPECT_EQ(Events("latest_music").size(), 1u);
    hud->OnSoundStageChange(false);
    EXPECT_FALSE(page->soundOn);
    for (glint::AudioSource* s : SwitchedSounds())
        EXPECT_TRUE(s->mute());
    hud->OnPenStageChange(true);
    EXPECT_TRUE(page->penOn);
    EXPECT_EQ(Saved("penOn"), 1);
    // Cleared here because the fixture's TearDown destroys the shell, and the reference must not
    // outlast it.
    GameNeighbours::shell.Reset();
}

}  // namespace
}  // namespace glintwork::testing
