// The game page's back routing on a real opened picture: the mode uses a plain back press while
// zoomed into an area, a home press leaves at once.
#include "GameFixture.h"

#include "core/Group.h"
#include "modes/diamond/ui/UIManager.h"

namespace glintwork::testing {
namespace {

class UIManagerBackTest : public GameFixture {
protected:
    // An opened picture zoomed into its first area.
    void OpenZoomed() {
        auto pic = AddPicture("cherry", 16, 24, GameFixture::QuartersOf(16, 24));
        ASSERT_TRUE(Open(pic));
        WaitForTouch();
        game->Peel({0, 0});
        StepSeconds(1.5f);
        ASSERT_TRUE(game->canTap) << "not zoomed into the area";
    }
    UIManager* Ui() const { return hud.ui; }
};

// A share sheet that is open until closed.
class OpenSheet : public IShareSheet {
public:
    bool showing = true;
    int closes = 0;
    void Show(const std::string&, std::function<void()>) override { showing = true; }
    bool CloseIfShow() override {
        if (!showing)
            return false;
        showing = false;
        ++closes;
        return true;
    }
    bool IsShowing() const override { return showing; }
};

TEST_F(UIManagerBackTest, APlainBackZoomsOutFirstAndLeavesFromTheOverview) {
    ASSERT_NO_FATAL_FAILURE(OpenZoomed());
    Ui()->OnBackClick(false);
    StepSeconds(1.5f);
    EXPECT_EQ(shell->Count("ShowHome"), 0);
    EXPECT_FALSE(game->canTap) << "still zoomed in";

    Ui()->OnBackClick(false);
    StepSeconds(0.5f);
    EXPECT_EQ(shell->Count("ShowHome"), 1);
    EXPECT_TRUE(Ui()->gameGroup->IsActive());
    EXPECT_FALSE(Ui()->toolFillButton->activeSelf());
}

TEST_F(UIManagerBackTest, HomeLeavesAtOnceEvenWhileZoomedIn) {
    ASSERT_NO_FATAL_FAILURE(OpenZoomed());
    Ui()->OnBackClick(true);
    StepSeconds(0.5f);
    EXPECT_EQ(shell->Count("ShowHome"), 1);
    EXPECT_FALSE(Ui()->toolFillButton->activeSelf());
    EXPECT_FALSE(Ui()->toolFitButton->activeSelf());
}

TEST_F(UIManagerBackTest, AnOpenShareSheetTakesTheBackPressFirst) {
    auto pic = AddPicture("cherry", 16, 24, GameFixture::QuartersOf(16, 24));
    ASSERT_TRUE(Open(pic));
    WaitForTouch();
    auto sheet = std::make_shared<OpenSheet>();
    GameNeighbours::shareSheet.Set(sheet);
    for (bool goHome : {false, true}) {
        SCOPED_TRACE(goHome ? "home" : "back");
        sheet->showing = true;
        Ui()->OnBackClick(goHome);
        StepSeconds(0.5f);
        EXPECT_FALSE(sheet->showing);
        EXPECT_EQ(shell->Count("ShowHome"), 0);
    }
    // Closed: the next press leaves the page.
    Ui()->OnBackClick(false);
    StepSeconds(0.5f);
    EXPECT_EQ(sheet->closes, 2);
    EXPECT_EQ(shell->Count("ShowHome"), 1);
}

}  // namespace
}  // namespace glintwork::testing
