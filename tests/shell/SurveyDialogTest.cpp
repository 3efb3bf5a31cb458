/*
 * Drives the survey dialogs through their real objects: the invitation, the question sheet and the
 * quit prompt are built into a test shell, and answers are given by switching toggles and pressing
 * next. The sheet's flow decides which page follows, so the tests read the current question key to
 * see where an answer led. Finishing the last page hands the reward to a fake dialog, which stands
 * in for the economy service and records what it was given. The cases cover the daily invitation,
 * a full submission, leaving early, typed text and the page layout.
 */
#include "ShellTestSupport.h"

#include "shell/ModalSurvey.h"

#include "core/DateTime.h"
#include "engine/core/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "modes/diamond/EconomyServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glintwork {
namespace {

using testing::ShellTest;

// Noon UTC of a date: the same day of the month in every usual time zone.
int64_t Noon(int year, int month, int day) {
    // The LL factors keep the product in 64 bits: some 20,000 days of 86,400,000 ms come to about
    // 1.7e12, far beyond a 32-bit int.
    return DateTime::DaysFromCivil(year, month, day) * 86400000LL + 12 * 3600000LL;
}

// Records the rewards it is handed, and whether the completion mark was already in the store.
struct FakeReward : IRewardDialog {
    struct Grant {
        int count;
        ObtainType type;
        std::string reason;
        // Read inside Show, because the mark and the reward both exist once the submission is over
        // and their order could no longer be told. 1 means the mark came first; a missing key
        // reads as 0.
        int completeInStore;
    };
    std::vector<Grant> grants;
    void Show(int count, ObtainType type, const std::string& reason, bool, std::function<void()>, int, int, bool,
              bool) override {
        grants.push_back({count, type, reason, glint::Preferences::Current().GetInt("isSurveyComplete", 0)});
    }
    void SetShowRateOnDismiss() override {}
};

class SurveyDialogTest : public ShellTest {
protected:
    // The order matters: BuildShell comes before the survey dialogs because they are built into
    // its scene, and the fake is registered before a test can finish a survey. A failed assert
    // here also keeps the test body from running with a null sheet.
    void SetUp() override {
        ShellTest::SetUp();
        BuildShell();
        BuildSurveyDialogs(scene);
        reward = std::make_shared<FakeReward>();
        EconomyServices::rewardDialog.Set(std::static_pointer_cast<IRewardDialog>(reward));
        ASSERT_TRUE(ModalSurvey::instance && ModalSurveySheet::instance && ModalSurveyQuit::instance);
        sheet = ModalSurveySheet::instance;
    }
    void TearDown() override {
        // The reward entry is static and would otherwise carry this test's fake into the next one.
        EconomyServices::ResetAll();
        ShellTest::TearDown();
    }
    // Turns on the toggles of the chosen answers on the page on show, then presses next.
    void Answer(std::vector<int> chosen) {
        // Indexes are zero-based, and at() throws on one the page does not have. Toggles that are
        // already on are left on, so on a revisited page the choices add to the earlier ones.
        for (int i : chosen)
            sheet->items().at(i)->GetComponent<glint::Toggle>()->SetIsOn(true);
        sheet->Next();
    }
    std::string CurrentKey() { return sheet->flow()->Current().que; }

    std::shared_ptr<FakeReward> reward;
    ModalSurveySheet* sheet = nullptr;
};

TEST_F(SurveyDialogTest, TheInvitationOpensOncePerDayOfTheMonth) {
    struct Visit {
        int64_t at;
        bool opens;
    };
    // The 5th of the next month counts as the day already invited.
    for (const Visit& v : {Visit{Noon(2026, 1, 5), true}, Visit{Noon(2026, 1, 5) + 3600000, false},
                           Visit{Noon(2026, 2, 5), false}, Visit{Noon(2026, 2, 6), true}}) {
        now = v.at;
        // Closing the window first makes its state afterwards the result of this visit's Check
        // alone.
        ModalSurvey::instance->window->TurnOff();
        ModalSurvey::instance->Check();
        EXPECT_EQ(ModalSurvey::instance->window->on(), v.opens) << v.at;
        // Expected on visits that stay closed too: the day limit holds back the window, not the
        // survey button.
        EXPECT_EQ(manager->lastNewbieButton, SceneManager::NEWBIE_BTN_SURVERY);
    }
    // The day is kept across a restart.
    EXPECT_EQ(glint::Preferences::Current().GetInt(ModalSurvey::KEY_LAST_SHOW_DAY, -1), 6);

    // The 7th differs from the stored 6th, so the day rule would let the window open; completion
    // alone must keep it shut and withdraw the button.
    user->SetSurveyComplete();
    ModalSurvey::instance->window->TurnOff();
    now = Noon(2026, 2, 7);
    ModalSurvey::instance->Check();
    EXPECT_FALSE(ModalSurvey::instance->window->on());
    EXPECT_EQ(manager->lastNewbieButton, -1);
}

TEST_F(SurveyDialogTest, ASubmittedSurveyPaysOnceThroughTheRewardDialogAndEndsTheOffer) {
    ModalSurvey::instance->Check();
    ModalSurvey::instance->OnClick();
    ASSERT_TRUE(sheet->window->on());
    EXPECT_EQ(CurrentKey(), "sq1");

    sheet->Next();  // nothing chosen
    EXPECT_EQ(CurrentKey(), "sq1");
    Answer({1});
    Answer({0});
    // Two choices on sq3 bring in two follow-up pages: index 0 leads to sq6_1 and index 3 to
    // sq6_4, visited in that order.
    Answer({0, 3});
    EXPECT_EQ(CurrentKey(), "sq6_1");
    sheet->Back();
    EXPECT_EQ(CurrentKey(), "sq3");
    EXPECT_TRUE(sheet->items().at(3)->GetComponent<glint::Toggle>()->isOn());
    // Nothing is chosen again here: the restored toggles count as the answer and lead forward to
    // sq6_1.
    sheet->Next();
    Answer({2});
    EXPECT_EQ(CurrentKey(), "sq6_4");
    Answer({6});
    Answer({1});
    ASSERT_TRUE(sheet->flow()->IsLastPage());
    sheet->Next();  // free text left empty

    EXPECT_FALSE(sheet->window->on());
    ASSERT_EQ(reward->grants.size(), 1u);
    EXPECT_EQ(reward->grants[0].count, ModalSurveySheet::REWARD_COINS);
    EXPECT_EQ(reward->grants[0].type, ObtainType::Coin);
    EXPECT_EQ(reward->grants[0].reason, "survey");
    // Marked complete before the owed reward is saved, so both land in one save.
    EXPECT_EQ(reward->grants[0].completeInStore, 1);
    EXPECT_TRUE(user->IsSurveyComplete());
    EXPECT_EQ(manager->lastNewbieButton, -1);
    // Choices are reported as letters, index 0 being A, so {0, 3} on the third question gives "AD"
    // and {6} on sq6_4 gives "G" under key 7. Pages that were not visited have no key. Comparing
    // parsed JSON ignores key order and spacing.
    EXPECT_EQ(nlohmann::json::parse(sheet->flow()->Options()),
              nlohmann::json::parse(R"({"1": "B", "2": "A", "3": "AD", "4": "C", "7": "G", "11": "B"})"));
    EXPECT_EQ(nlohmann::json::parse(sheet->flow()->Others()), nlohmann::json::parse(R"({"12th": null})"));
}

TEST_F(SurveyDialogTest, LeavingEarlyAsksFirstAndAReopenedSheetStartsOver) {
    sheet->Show();
    Answer({0});
    Answer({0});
    Answer({4});
    ASSERT_EQ(CurrentKey(), "sq6_5");

    sheet->Close();
    ASSERT_TRUE(ModalSurveyQuit::instance->window->on());
    ModalSurveyQuit::instance->window->TurnOff();  // kept open
    EXPECT_TRUE(sheet->window->on());
    // The first Close left the sheet open behind the prompt, so it can be closed again; this time
    // the quit is confirmed.
    sheet->Close();
    ModalSurveyQuit::instance->OnClickQuit();
    EXPECT_FALSE(sheet->window->on());
    EXPECT_TRUE(reward->grants.empty());
    EXPECT_FALSE(user->IsSurveyComplete());

    sheet->Show();
    EXPECT_EQ(sheet->flow()->QuestionIdx(), 0);
    EXPECT_EQ(sheet->flow()->ExtraCount(), 0);
    for (glint::GameObject* item : sheet->items())
        EXPECT_FALSE(item->GetComponent<glint::Toggle>()->isOn());
}

TEST_F(SurveyDialogTest, TypedTextIsReportedAndKeptWhenGoingBack) {
    sheet->Show();
    Answer({0});
    Answer({0});
    // Unlike index 4 above, index 7 brings in no follow-up page: one more answer reaches the text
    // input.
    Answer({7});
    Answer({0});
    ASSERT_EQ(sheet->flow()->Current().type, QueConfig::TYPE_INPUT);
    sheet->SetInputText("more cats");
    sheet->Back();
    sheet->Next();
    EXPECT_EQ(sheet->flow()->Current().text, "more cats");
    sheet->Next();
    EXPECT_EQ(nlohmann::json::parse(sheet->flow()->Others()), nlohmann::json::parse(R"({"12th": "more cats"})"));
}

// Every answer of each page lies on the card, above the buttons, without overlapping another.
TEST_F(SurveyDialogTest, EveryPageFitsOnTheCard) {
    sheet->Show();
    StepSeconds(0.5f);  // the window's opening scale
    const glint::Rect card = glint::RectTransform::Of(sheet->question->gameObject()->parent())->WorldRect();
    glint::GameObject* next = sheet->nextButtonText->gameObject()->parent();
    const glint::Rect button = glint::RectTransform::Of(next)->WorldRect();
    // Choosing indexes 0 to 6 together on the third page brings in the follow-up pages, so one
    // walk measures them as well.
    for (const std::vector<int>& answer :
         std::vector<std::vector<int>>{{0}, {0}, {0, 1, 2, 3, 4, 5, 6}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}}) {
        SCOPED_TRACE(CurrentKey());
        // Lets a frame pass after the page change before the rectangles are read.
        engine->Step();
        glint::Rect previous{};
        for (size_t i = 0; i < sheet->items().size(); ++i) {
            const glint::Rect r = glint::RectTransform::Of(sheet->items()[i])->WorldRect();
            EXPECT_GE(r.xMin(), card.xMin());
            EXPECT_LE(r.xMax(), card.xMax());
            EXPECT_LE(r.yMax(), card.yMax());
            EXPECT_GE(r.yMin(), button.yMax()) << "item " << i << " reaches the next button";
            // World y points up, so an item below its predecessor has its top at or under the
            // other's bottom. Grid pages are exempt because neighbours there can share a row.
            if (i > 0 && sheet->flow()->Current().type != QueConfig::TYPE_GRID) {
                EXPECT_LE(r.yMax(), previous.yMin()) << "item " << i << " overlaps the one before";
            }
            previous = r;
        }
        if (sheet->flow()->IsLastPage())
            break;
        Answer(answer);
    }
    EXPECT_EQ(CurrentKey(), "sq5");
}

}  // namespace
}  // namespace glintwork
