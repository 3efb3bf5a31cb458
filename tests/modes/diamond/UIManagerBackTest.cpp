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

}  // namespace
}  // namespace glintwork::testing
