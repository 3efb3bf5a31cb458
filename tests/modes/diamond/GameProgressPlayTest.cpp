// Progress and the finished picture's reward on the game screen, played through the real layer
// and board from a catalogue picture.
#include "GameFixture.h"

#include "data/UserAgent.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/IDiamond.h"

namespace glintwork::testing {
namespace {

class TenthOfTheCells : public IIslandRewards {
public:
    int GetCountBySize(int total) const override { return total / 10; }
};

class GameProgressPlayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        EconomyServices::islandRewards.Set(islands);
    }
    void TearDown() override {
        EconomyServices::ResetAll();
        GameFixture::TearDown();
    }
    struct Wallet {
        int coins, props, diamonds;
        bool operator==(const Wallet&) const = default;
    };
    Wallet Now() const { return {user->coins, user->props, user->diamonds}; }
    void Remove(int x, int y) { game->diamond->UnPlant(game->boardSize.x - 1 - x, game->boardSize.y - 1 - y); }

    std::shared_ptr<TenthOfTheCells> islands = std::make_shared<TenthOfTheCells>();
};

TEST_F(GameProgressPlayTest, APictureFilledToTheEndIsCreditedOnceAndStoredComplete) {
    SetFillAnywhere(false);
    auto pic = AddPicture("quarters", 16, 24, QuartersOf(16, 24));
    ASSERT_TRUE(Open(pic));
    WaitForTouch();
    const Wallet before = Now();
    FillPixelRect(0, 0, 16, 12);
    EXPECT_FLOAT_EQ(game->itemInfo->progress, 0.5f);
    EXPECT_EQ(Now(), before);
    FillPixelRect(0, 12, 16, 24);
    ASSERT_TRUE(game->itemInfo->isComplete);
    // 16 wide: one part of 10 coins; one fill-tool charge; a tenth of 384 cells.
    EXPECT_EQ(Now(), (Wallet{before.coins + 10, before.props + 1, before.diamonds + 38}));
    StepSeconds(1.f);
    EXPECT_TRUE(Stored("quarters")->IsComplete());

    // A finished picture ignores what follows, and a new opening pays nothing again.
    Remove(0, 0);
    Leave();
    ASSERT_TRUE(Open(Stored("quarters")));
    StepSeconds(1.f);
    EXPECT_EQ(Now(), (Wallet{before.coins + 10, before.props + 1, before.diamonds + 38}));
}

TEST_F(GameProgressPlayTest, ATakenOffDiamondOfAFinishedColourReopensIt) {
    SetFillAnywhere(false);
    auto pic = AddPicture("quarters", 16, 24, QuartersOf(16, 24));
    ASSERT_TRUE(Open(pic));
    WaitForTouch();
    const glint::Color red = game->GetPixel(0, 0);
    FillPixelRect(0, 0, 8, 12);
    EXPECT_TRUE(game->doneColors.count(red));
    EXPECT_EQ(std::count(game->allColors.begin(), game->allColors.end(), red), 0);
    Remove(3, 3);
    EXPECT_FALSE(game->doneColors.count(red));
    EXPECT_EQ(game->allColors.back(), red);
    // Every other colour finished still leaves the picture open until that cell is filled.
    FillPixelRect(8, 0, 16, 24);
    FillPixelRect(0, 12, 8, 24);
    EXPECT_FALSE(game->itemInfo->isComplete);
    PlacePixel(3, 3);
    EXPECT_TRUE(game->itemInfo->isComplete);
}

TEST_F(GameProgressPlayTest, WrongDiamondsHoldTheProgressBackAndNeverFinishAColour) {
    SetFillAnywhere(true);
    auto pic = AddPicture("quarters", 16, 24, QuartersOf(16, 24));
    ASSERT_TRUE(Open(pic));
    WaitForTouch();
    const glint::Color red = game->GetPixel(0, 0);
    FillPixelRect(0, 0, 8, 11);  // red, all but its top row
    PlacePixel(0, 11, true);     // a wrong one on a red cell
    const float progress = game->itemInfo->progress;
    EXPECT_FALSE(game->doneColors.count(red));
    int wrongs = 0;
    for (const auto& [area, n] : game->wrongCounts)
        wrongs += n;
    EXPECT_EQ(wrongs, 1);
    EXPECT_NEAR(progress, (88.f + 1.f - 1.f) / 384.f, 1e-6f);
}

TEST_F(GameProgressPlayTest, AnAlbumPictureKeepsItsFreeFillsInItsRecord) {
    SetFillAnywhere(false);
    user->hasUseFillTool = true;
    user->props = 0;
    auto album = AddPicture("album", 16, 24, QuartersOf(16, 24), [](Pic& p) {
        p.Category = std::string("theme_test");
        p.Random = 2;
    });
    ASSERT_TRUE(Open(album));
    WaitForTouch();
    EXPECT_EQ(game->extraFillCount, 2);
    game->Peel({0, 0});
    StepSeconds(1.f);
    ASSERT_TRUE(game->canTap);
    game->OnToolFillClick();
    EXPECT_EQ(game->extraFillCount, 1);
    EXPECT_EQ(Stored("album")->Random(), 1);
    EXPECT_EQ(user->props, 0) << "a free use spends no charge";
    StepSeconds(2.f);
    Leave();
    ASSERT_TRUE(Open(Stored("album")));
    EXPECT_EQ(game->extraFillCount, 1);
    Leave();

    // A stored count above 3 is not honoured.
    ASSERT_TRUE(Open(AddPicture("generous", 16, 24, QuartersOf(16, 24), [](Pic& p) {
        p.Category = std::string("theme_test");
        p.Random = 5;
    })));
    EXPECT_EQ(game->extraFillCount, 0);
}

}  // namespace
}  // namespace glintwork::testing
