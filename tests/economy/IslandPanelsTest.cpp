// The island builder's widgets on the game page and the home page: what the builder finds and
// drives, and how the build view, the gallery and the home menu look at phone sizes. Set
// GLINT_SCREENSHOT_DIR to keep the pictures.
#include "IslandPanelTestSupport.h"
#include "RenderChecks.h"

#include "core/Group.h"
#include "core/ui/HouseStyle.h"
#include "economy/HolidayRules.h"
#include "economy/IslandCatalogue.h"
#include "economy/IslandGalleryRules.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ContinueTip.h"
#include "shell/HomeBottomBar.h"
#include "shell/HomePage.h"

#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace glintwork::testing {
namespace {

using glint::GameObject;
using glint::Rect;

// The result is in screen pixels with y growing upwards, so it can be compared with the screen
// size directly.
glint::Rect RectOf(GameObject* g) {
    return glint::RectTransform::Of(g)->WorldRect();
}

// Sets the key and not the string, so the label shows what the language table holds. The object
// needs a localized text beside its label.
void SetKey(glint::Text* t, const std::string& key) {
    t->gameObject()->GetComponent<glint::LocalizedText>()->SetKey(key);
}

TEST_F(IslandPanelTest, EveryWidgetIsThereAndHiddenAtStart) {
    // The widgets have different types, so the table keeps plain addresses; it can tell whether a
    // field is set and nothing more.
    const std::pair<const char*, const void*> fields[] = {
        {"islandTitle", page->islandTitle},
        {"islandProgress", page->islandProgress},
        {"islandButton", page->islandButton},
        {"islandLeanButton", page->islandLeanButton},
        {"islandDiaText", page->islandDiaText},
        {"islandButtonImage", page->islandButtonImage},
        {"islandGroup", page->islandGroup},
        {"processLabel", page->processLabel},
        {"islandMenuTitle", page->islandMenuTitle},
        {"islandBuildHand", page->islandBuildHand},
        {"islandPopupHint", page->islandPopupHint},
        {"islandCountdown", page->islandCountdown},
        {"islandGalleryButtonPrevious", page->islandGalleryButtonPrevious},
        {"islandGalleryButtonNext", page->islandGalleryButtonNext},
        {"islandGalleryBottomLeft", page->islandGalleryBottomLeft},
        {"islandComingSoon", page->islandComingSoon},
        {"giftCount", page->giftCount},
        {"sharePanel", page->sharePanel},
        {"islandHolidayEntrance", page->islandHolidayEntrance},
        {"diamondGiftPopup", page->diamondGiftPopup},
    };
    for (const auto& [name, field] : fields)
        EXPECT_NE(field, nullptr) << name;
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(IslandHolidayEntrance::Find(), entrance);
    ASSERT_NE(IslandHeaderProgress(page), nullptr);

    // The page is up as after a picture; nothing of the island shows until the builder asks.
    page->gameObject()->SetActive(true);
    engine->Run(1);
    for (glint::Graphic* g : panel->GetComponentsInChildren<glint::Graphic>()) {
        EXPECT_FALSE(Shown(g)) << g->gameObject()->name();
    }
    EXPECT_FALSE(page->islandGroup->IsActive());
    EXPECT_FALSE(entrance->modalHint->on());
}

TEST_F(IslandPanelTest, TheBuilderFindsWhatItMovesAndTheButtonsCallItsActions) {
    GameObject* spawn = page->islandButton->gameObject()->Find("Spawn");
    ASSERT_NE(spawn, nullptr) << "the gems' start point";
    GameObject* menu = Parent(page->islandMenuTitle);
    ASSERT_NE(menu, nullptr);
    // The children before "Close" are what a tall screen moves: the title and the arrows.
    std::vector<std::string> names;
    for (const auto& child : menu->children())
        names.push_back(child->name());
    // The same rule that the gallery applies on a tall screen picks the children here, so adding a
    // child before "Close", or reordering them, changes what moves and fails this test.
    const std::vector<std::string> moved(names.begin(), names.begin() + IslandGalleryRules::RectifiedChildren(names));
    EXPECT_EQ(moved, (std::vector<std::string>{page->islandMenuTitle->gameObject()->name(),
                                               page->islandGalleryButtonPrevious->gameObject()->name(),
                                               page->islandGalleryButtonNext->gameObject()->name()}));
    ASSERT_NE(menu->Find("Close"), nullptr);
    EXPECT_EQ(Parent(page->islandGalleryButtonPrevious), menu);
    EXPECT_EQ(Parent(page->islandGalleryButtonNext), menu);
    // These widgets are shown and hidden through a holder of their own. Placed directly in the
    // panel, switching their parent would switch the whole panel.
    EXPECT_NE(Parent(page->islandPopupHint), panel) << "the hint sits in its holder";
    EXPECT_NE(Parent(page->processLabel), panel) << "the label moves with its holder";
    EXPECT_NE(Parent(page->islandCountdown), panel);

    // Two close buttons, the menu's and the panel's own, lead to one action, and so do the two
    // build buttons; this is why both counts end at 2.
    menu->Find("Close")->GetComponent<glint::Button>()->onClick.Invoke();
    page->sharePanel->Find("Share")->GetComponent<glint::Button>()->onClick.Invoke();
    page->islandGalleryButtonPrevious->onClick.Invoke();
    page->islandGalleryButtonNext->onClick.Invoke();
    page->islandGalleryButtonNext->onClick.Invoke();
    page->islandButton->onClick.Invoke();
    page->islandLeanButton->onClick.Invoke();
    panel->Find("Close")->GetComponent<glint::Button>()->onClick.Invoke();
    // Comparing whole maps also catches an action that was called without being asked for.
    EXPECT_EQ(calls,
              (std::map<std::string, int>{{"close", 2}, {"share", 1}, {"previous", 1}, {"next", 2}, {"build", 2}}));

    // The build controls switch together; the build button is among them but also shows alone.
    page->gameObject()->SetActive(true);
    page->islandGroup->SetActive(true);
    EXPECT_TRUE(Shown(page->islandButton));
    EXPECT_TRUE(Shown(page->islandProgress));
    EXPECT_TRUE(Shown(page->islandDiaText));
    // Switching the group off and then the button on proves that the button does not sit under a
    // parent the group hides, which the gallery relies on.
    page->islandGroup->SetActive(false);
    EXPECT_FALSE(Shown(page->islandProgress));
    page->islandButton->gameObject()->SetActive(true);
    EXPECT_TRUE(Shown(page->islandButton)) << "the gallery's build button";
}

TEST_F(IslandPanelTest, TheHintAndTheGiftPopupShowWhatThePageSets) {
    page->gameObject()->SetActive(true);
    page->islandGroup->SetActive(true);
    // One call drives the hand and the bubble together, and the bubble's text comes from its key.
    page->SetIslandBuildHintVisible(true);
    engine->Run(1);
    EXPECT_TRUE(Shown(page->islandBuildHand));
    EXPECT_TRUE(Shown(page->islandPopupHint));
    EXPECT_EQ(page->islandPopupHint->text(), glint::Localization::Main().Get("long_press_accelerate"));
    page->SetIslandBuildHintVisible(false);
    EXPECT_FALSE(Shown(page->islandPopupHint));

    // The count is set on the header before the popup opens, and the popup must show that same
    // "x3" instead of a text of its own.
    page->giftCount->SetText("x3");
    page->OnDiamondGiftClick();
    engine->Run(1);
    ASSERT_TRUE(Shown(page->diamondGiftPopup));
    std::vector<std::string> texts;
    for (glint::Text* t : page->diamondGiftPopup->GetComponentsInChildren<glint::Text>())
        texts.push_back(t->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "x3"), texts.end()) << "the popup tells the island's reward";
    // It hangs under the header, clear of the build button.
    EXPECT_FALSE(Overlap(RectOf(page->diamondGiftPopup), RectOf(page->islandButton->gameObject())));
    // The same click handler closes the popup when it is open.
    page->OnDiamondGiftClick();
    EXPECT_FALSE(Shown(page->diamondGiftPopup));
}

// ---------------------------------------------------------------- the look

class IslandPanelRenderTest : public IslandPanelTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        IslandPanelTest::SetUp();
        std::tie(width, height) = GetParam();
        // The size changes after the page is built, so the layout has to follow it; two frames run
        // below before anything is measured.
        glint::Screen::SetSize(width, height);
        page->gameObject()->SetActive(true);
        // The island view hides the picture's controls and shows the background.
        hud.ui->gameGroup->SetActive(false);
        hud.ui->bottomBarBg->SetActive(false);
        if (GameObject* top = page->gameObject()->Find("TopBand"))
            top->SetActive(false);
        engine->Run(2);
    }

    // Half a second passes before the picture is taken, so that what a test has just switched on
    // is drawn as it comes to rest.
    std::vector<glint::Color32> Shoot(const std::string& name) {
        Step(0.5f);
        return ShootUi(*ui, dir, name, width, height);
    }

    // The shown blocks lie on the screen and apart from each other.
    void ExpectApart(const std::vector<GameObject*>& blocks) {
        const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
        std::vector<GameObject*> shown;
        for (GameObject* b : blocks)
            if (Shown(b))
                shown.push_back(b);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(Inside(RectOf(shown[i]), screen)) << shown[i]->name() << " off the screen";
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(RectOf(shown[i]), RectOf(shown[j])))
                    << shown[i]->name() << " over " << shown[j]->name();
        }
    }

    // The two-line labels fit their boxes; every other label keeps to one line, legible and apart.
    void ExpectTidyPanel(GameObject* root, const std::vector<glint::Text*>& wrapped) {
        std::vector<std::string> kept;
        for (glint::Text* t : wrapped) {
            SCOPED_TRACE(t->gameObject()->name() + " \"" + t->text() + "\"");
            if (Shown(t) && !t->text().empty()) {
                EXPECT_LE(t->lineCount(), 2);
                // One unit is allowed for rounding between the text's height and its box.
                EXPECT_LE(t->preferredHeight(), t->rectTransform()->rect().height + 1) << "clipped";
                EXPECT_GE(t->fontSize(), 28);
            }
            // Hidden labels are kept and emptied too, so the indices match when the texts go back.
            kept.push_back(t->text());
            t->SetText("");
        }
        glintwork::testing::ExpectTidy(root, {.buttonsInside = true});
        for (size_t i = 0; i < wrapped.size(); ++i)
            wrapped[i]->SetText(kept[i]);
    }

    // Takes a point as fractions of the widget's rectangle, from its lower left. The picture's
    // rows run from the top, so y is turned over: at a height of 960, y = 0 reads row 959. The
    // point has to lie on the screen, since the index is not checked.
    glint::Color32 At(const std::vector<glint::Color32>& px, GameObject* g, float u, float v) const {
        const Rect r = RectOf(g);
        const int x = static_cast<int>(r.x + r.width * u), y = height - 1 - static_cast<int>(r.y + r.height * v);
        return px[static_cast<size_t>(y) * width + x];
    }

    // The build view as the builder opens it on a holiday island with a part under way.
    void ShowBuildState() {
        SetKey(page->islandTitle, "island_name_3");
        Parent(page->islandTitle)->SetActive(true);
        page->islandGroup->SetActive(true);
        page->islandProgress->SetFillAmount(0.45f);
        IslandHeaderProgress(page)->SetText("45%");
        page->islandButtonImage->SetFillAmount(0.7f);
        page->islandDiaText->SetText("2985");
        page->giftCount->SetText("x3");
        page->SetIslandBuildHintVisible(true);
        page->islandCountdown->SetText("9d 5h");
        Parent(page->islandCountdown)->SetActive(true);
        entrance->gameObject()->SetActive(true);
        entrance->newBadge->SetActive(true);
        entrance->text->SetText("9d 5h");
        Parent(page->processLabel)->SetActive(true);
        page->processLabel->SetText("100%");
    }

    int width = 0, height = 0;
};

TEST_P(IslandPanelRenderTest, TheBuildViewIsLegibleAndNothingOverlaps) {
    ShowBuildState();
    auto px = Shoot("island_build");
    ExpectTidyPanel(panel, {page->islandPopupHint});
    GameObject* header = panel->Find("IslandHeader");
    // The holders stand for their labels here, so a bubble or plate that touches its neighbour
    // fails even where the texts stay apart.
    ExpectApart({Parent(page->islandTitle), header, Parent(page->islandCountdown), page->islandHolidayEntrance,
                 Parent(page->islandPopupHint), page->islandButton->gameObject(), panel->Find("Close")});
    // Reading a pixel from an empty picture would run off its end, so the test stops here if there
    // is none.
    ASSERT_FALSE(px.empty());
    // A tolerance of 24 out of 255 for each channel leaves room for blending and smoothing.
    auto near = [](glint::Color32 a, glint::Color b) {
        return std::abs(a.r - int(b.r * 255)) < 24 && std::abs(a.g - int(b.g * 255)) < 24 &&
               std::abs(a.b - int(b.b * 255)) < 24;
    };
    GameObject* button = page->islandButton->gameObject();
    EXPECT_TRUE(near(At(px, button, 0.25f, 0.5f), style::BRAND)) << "the button's face";
    // The fill runs clockwise from the top: with 70 % left the ring is lit at half past one and
    // empty at nine.
    EXPECT_TRUE(near(At(px, button, 0.83f, 0.83f), style::REWARD));
    EXPECT_FALSE(near(At(px, button, 0.035f, 0.5f), style::REWARD));

    // Out of diamonds: the other hint in the same bubble.
    page->SetIslandBuildHintVisible(false);
    SetKey(page->islandPopupHint, "diamond_runout");
    Parent(page->islandPopupHint)->SetActive(true);
    page->islandDiaText->SetText("0");
    page->islandButtonImage->SetFillAmount(0);
    Shoot("island_runout");
    ExpectTidyPanel(panel, {page->islandPopupHint});
}

TEST_P(IslandPanelRenderTest, TheGalleryAndTheComingSoonViewAreLegible) {
    GameObject* menu = Parent(page->islandMenuTitle);
    menu->SetActive(true);
    SetKey(page->islandMenuTitle, "island_name_3");
    page->islandGalleryButtonPrevious->gameObject()->SetActive(true);
    page->islandGalleryButtonNext->gameObject()->SetActive(true);
    page->sharePanel->SetActive(true);
    Shoot("island_gallery");
    ExpectTidy(panel, {.buttonsInside = true});
    // Hidden entries are skipped by the check, so the list already names the blocks that the later
    // states bring in.
    const std::vector<GameObject*> blocks = {page->islandMenuTitle->gameObject(),
                                             menu->Find("Close"),
                                             page->islandGalleryButtonPrevious->gameObject(),
                                             page->islandGalleryButtonNext->gameObject(),
                                             page->sharePanel,
                                             page->islandComingSoon,
                                             page->islandLeanButton->gameObject()};
    ExpectApart(blocks);
    // The snapshot square's marker is at the screen's left edge, below its middle.
    const Rect marker = RectOf(page->islandGalleryBottomLeft);
    EXPECT_NEAR(marker.x + marker.width / 2, 0, 1);
    EXPECT_LT(marker.y, height / 2.f);
    // The snapshot square begins at the marker, so anything reaching above it would stand in the
    // shared picture.
    EXPECT_LT(RectOf(page->sharePanel).y + RectOf(page->sharePanel).height, marker.y + 1)
        << "the share button stays under the island square";

    // A tall screen moves the menu as the builder does at launch; it still fits.
    if (auto r = IslandGalleryRules::RectifyGalleryMenu(width, height)) {
        std::vector<std::string> names;
        for (const auto& child : menu->children())
            names.push_back(child->name());
        const size_t moved = IslandGalleryRules::RectifiedChildren(names);
        for (size_t i = 0; i < moved; ++i) {
            auto* rt = glint::RectTransform::Of(menu->GetChild(static_cast<int>(i)));
            // The anchored y alone is scaled, so the widgets keep their place across the screen.
            // Running this twice would multiply the factor again.
            rt->SetAnchoredPosition({rt->anchoredPosition().x, rt->anchoredPosition().y * r->menu});
        }
        auto* share = glint::RectTransform::Of(page->sharePanel);
        share->SetAnchoredPosition({share->anchoredPosition().x, share->anchoredPosition().y * r->share});
        Shoot("island_gallery_tall");
        ExpectTidy(panel, {.buttonsInside = true});
        ExpectApart(blocks);
    }

    // Out of diamonds on this island: the build buttons join; past the last island: coming soon.
    page->islandLeanButton->gameObject()->SetActive(true);
    page->sharePanel->SetActive(false);
    page->islandButton->gameObject()->SetActive(true);
    Shoot("island_gallery_build");
    ExpectTidy(panel, {.buttonsInside = true});
    ExpectApart(blocks);

    // The buttons and the next arrow go away before the last view appears, as there is nothing to
    // build there and no further position.
    page->islandButton->gameObject()->SetActive(false);
    page->islandLeanButton->gameObject()->SetActive(false);
    page->islandGalleryButtonNext->gameObject()->SetActive(false);
    SetKey(page->islandMenuTitle, "coming_soon");
    page->islandComingSoon->SetActive(true);
    Shoot("island_coming_soon");
    ExpectTidy(panel, {.buttonsInside = true});
    ExpectApart(blocks);
}

TEST_P(IslandPanelRenderTest, TheHolidayHintIsLegible) {
    // A winter event with 2 days 23 hours left (the clock's March is outside both windows).
    Utils::SetLong(HolidayRules::WINTER.startTimeKey, Utils::CurrentTimeMillis() - 7 * 86400000LL - 3600000LL);
    // The entrance gets the address of this local, so it may be used up to the end of this test
    // and not later.
    IslandCatalogue catalogue;
    catalogue.checkXMas = true;
    entrance->catalogue = &catalogue;
    // Counting as played takes the new player's waiting time out of the test, whatever install
    // time is stored.
    entrance->isHolidayPlayed = [] { return true; };
    entrance->enterHoliday = [] {};
    ASSERT_TRUE(entrance->CheckActive());
    // The tap opens the hint because under three days are left. The picture below also runs the
    // half second it needs to settle.
    entrance->OnClick();
    Shoot("island_holiday_hint");
    GameObject* card = entrance->modalHint->gameObject()->Find("Card");
    ASSERT_TRUE(entrance->modalHint->on());
    glint::Text* body = entrance->modalHintText.Get();
    EXPECT_NE(body->text().find("2d 23h"), std::string::npos);
    // The body is the one label here allowed two lines; the title and the buttons have to keep to
    // one.
    ExpectTidyPanel(card, {body});
    ExpectApart({card->Find("Title"), card->Find("Icon"), card->Find("Body"), card->Find("Ok"), card->Find("Close")});
}

TEST_P(IslandPanelRenderTest, TheHomeMenuSitsAboveTheTabBarAndGrowsIntoASheet) {
    // The game page shares the canvas, so it is hidden to keep it out of the pictures.
    page->gameObject()->SetActive(false);
    HomePage home = BuildHomePage(canvasObject);
    IslandHomeMenu menu = BuildHomeIslandMenu(home.root);
    ASSERT_NE(menu.holder, nullptr);
    // The fields are cast to plain addresses so that one list can hold their different types.
    for (const void* field :
         {static_cast<const void*>(menu.bottomSheet), static_cast<const void*>(menu.sheetGroup),
          static_cast<const void*>(menu.currentIsland), static_cast<const void*>(menu.islandTitle),
          static_cast<const void*>(menu.islandProgress), static_cast<const void*>(menu.mainProgressLabel),
          static_cast<const void*>(menu.showIslands)})
        EXPECT_NE(field, nullptr);
    EXPECT_FALSE(menu.holder->activeSelf());
    ASSERT_NE(home.bottomBar->islandNewBadge, nullptr) << "the holiday's badge on the tab bar";
    EXPECT_FALSE(home.bottomBar->islandNewBadge->activeSelf());
    home.root->SetActive(true);
    // The holder starts hidden and has to be switched on along with the home page before the card
    // can be measured.
    menu.holder->SetActive(true);
    SetKey(menu.islandTitle, "island_name_3");
    menu.islandProgress->SetFillAmount(0.45f);
    menu.mainProgressLabel->SetText("45%");
    Shoot("island_home_menu");
    ExpectTidy(menu.holder, {.buttonsInside = true});
    // The card shows above the tab bar, clear of it.
    GameObject* bar = home.bottomBar->gameObject();
    GameObject* card = menu.holder->Find("Card");
    ASSERT_NE(card, nullptr);
    // With y growing upwards, this puts the card's lower edge at or above the bar's upper edge,
    // with one pixel allowed for rounding. The list below is held to the card in the same way.
    EXPECT_GE(RectOf(card).y, RectOf(bar).y + RectOf(bar).height - 1);
    // The list ends above the card, and the continue tip floats clear of it.
    EXPECT_GE(RectOf(home.root->Find("HomeList")).y, RectOf(card).y + RectOf(card).height - 1);
    GameObject* tip = home.continueTip->gameObject();
    tip->SetActive(true);
    EXPECT_FALSE(Overlap(RectOf(card), RectOf(tip)));
    Shoot("island_home_menu_tip");
    tip->SetActive(false);

    // Opening the gallery grows the sheet to the screen; the card rides up with its top.
    auto* canvas = canvasObject->GetComponent<glint::Canvas>();
    // The scale has to be brought up to date before it is read, or the division below could use
    // that of another screen size.
    canvas->UpdateScale();
    const float scale = canvas->scaleFactor();
    // The sheet is sized in canvas units and the screen in pixels. With a scale of 0.5, for
    // example, a height of 960 pixels needs 1920 units.
    menu.bottomSheet->SetSizeDelta({menu.bottomSheet->sizeDelta().x, height / scale});
    Shoot("island_home_sheet");
    // The top edge of the sheet has to meet the top of the screen within two pixels, and the card
    // has to stay inside the grown sheet.
    EXPECT_NEAR(RectOf(menu.holder).y + RectOf(menu.holder).height, height, 2);
    EXPECT_TRUE(Inside(RectOf(card), RectOf(menu.holder)));
    ExpectTidy(menu.holder, {.buttonsInside = true});
}

// One size stays below the limit for moving the menu and the other passes it, so both layouts are
// drawn. The test names use the height alone, so another size needs a height of its own to keep
// the names distinct.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, IslandPanelRenderTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{540, 1200}),
                         [](const auto& info) { return "h" + std::to_string(info.param.second); });

}  // namespace
}  // namespace glintwork::testing
