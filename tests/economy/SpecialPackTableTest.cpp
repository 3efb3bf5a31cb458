/*
 * Checks three pieces of the shop: the fixed special pack table behind IAPManager, the ladder
 * position that Init reads from preferences, and the countdown text. The table tests need only
 * static calls, while the position test stores a value and builds a new manager for each case.
 */
#include "economy/Countdown.h"
#include "economy/IAPManager.h"

#include "EconomyTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace glintwork {
namespace {

using testing::EconomyTest;

TEST(SpecialPackTable, TheDiscountedThirdPackGivesWhatTheRegularOneGives) {
    EXPECT_EQ(IAPManager::GetSpecialPackSku(3), "novice_shop_3_off");
    EXPECT_EQ(IAPManager::GetSpecialPackAward(3), IAPManager::GetSpecialPackAward(2));
    EXPECT_EQ(IAPManager::GetSpecialPackAward(3), (std::pair<int, int>{6000, 20}));
    EXPECT_EQ(IAPManager::GetSpecialPackSku(6), "novice_shop_3_off_4");
    EXPECT_THROW(IAPManager::GetSpecialPackSku(7), std::out_of_range);
    EXPECT_THROW(IAPManager::GetSpecialPackAward(-1), std::out_of_range);
}

class SpecialPackIndexTest : public EconomyTest {};

TEST_F(SpecialPackIndexTest, TheStoredLadderPositionIsReadAtInitAndKeptInsideTheTable) {
    const struct {
        int stored;  // -100: none stored
        int read;
    } cases[] = {{-100, 3}, {5, 5}, {6, 6}, {9, 6}};
    for (const auto& c : cases) {
        if (c.stored != -100)
            prefs->SetInt(IAPManager::LAST_SPECIAL_KEY, c.stored);
        IAPManager store;
        store.Init();
        EXPECT_EQ(store.lastSpecialBoughtIdx, c.read) << "stored " << c.stored;
        EXPECT_NO_THROW(IAPManager::GetSpecialPackSku(store.lastSpecialBoughtIdx));
    }
}

TEST(CountdownText, HoursMinutesSecondsOfTheTimeLeft) {
    // Hours run past 99 instead of turning into days, part seconds are dropped (1,999 ms gives
    // 00:00:01) and negative time reads as zero.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{86'400'000, "Ends in: 24:00:00"}, {86'399'999, "Ends in: 23:59:59"},
                 {1'999, "Ends in: 00:00:01"},      {0, "Ends in: 00:00:00"},
                 {-5'000, "Ends in: 00:00:00"},     {100LL * 3'600'000 + 61'000, "Ends in: 100:01:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(CountdownText("Ends in", c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace glintwork
