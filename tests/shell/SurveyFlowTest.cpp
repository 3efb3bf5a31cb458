/*
 * Checks how the survey moves between pages, which answers add pages, and what record is left at
 * the end. Most tests parse the same five-question JSON into a fresh flow, write answers straight
 * into the current question and then call Next or Back. The third page is the one that changes the
 * list: its answers insert follow-up questions behind it, and stepping back onto it takes them out
 * again. The later tests cover the format rules of the parser and the shipped survey with its
 * English phrases.
 */
#include "shell/SurveyFlow.h"

#include "engine/core/FileUtil.h"
#include "engine/storage/Localization.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace glintwork {
namespace {

// Five pages: the third one branches, the last one is free text.
const char* FIXTURE = R"([
 {"que": "q1", "type": 0, "multiple": false, "ans": ["a1", "a2"], "index": 1},
 {"que": "q2", "type": 1, "multiple": false, "ans": ["b1", "b2", "b3"], "index": 2},
 {"que": "q3", "type": 2, "multiple": true, "ans": ["c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"], "index": 3},
 {"que": "q4", "type": 0, "multiple": false, "ans": ["d1", "d2"], "index": 11},
 {"que": "q5", "type": 3, "multiple": false, "ans": [], "index": 12}
])";

// Reads the question list in its present order, so inserted and removed follow-ups show up as a
// plain difference between key lists.
std::vector<std::string> Keys(const SurveyFlow& flow) {
    std::vector<std::string> out;
    for (const QueConfig& q : flow.Questions())
        out.push_back(q.que);
    return out;
}

// Answers the first two pages and stands on the branching one.
void ToBranch(SurveyFlow& flow) {
    // Start clears earlier answers, and Next refuses an unanswered page, so both pages get a
    // selection here. A failed ASSERT leaves just this helper; the calling test would go on.
    flow.Start();
    flow.Current().selections = {1};
    ASSERT_EQ(flow.Next(), SurveyFlow::Move::Page);
    flow.Current().selections = {0};
    ASSERT_EQ(flow.Next(), SurveyFlow::Move::Page);
    ASSERT_EQ(flow.QuestionIdx(), SurveyFlow::BRANCH_PAGE);
}

// Chosen position i from 0 to 6 adds the question sq6_(i+1); positions 7 and 8 add nothing. Thus
// {0, 3} gives sq6_1 and sq6_4, while {6, 7, 8} gives sq6_7 alone.
TEST(SurveyFlowTest, BranchAnswersInsertTheirFollowUpsAndBackTakesThemOut) {
    const std::vector<std::string> configured = {"q1", "q2", "q3", "q4", "q5"};
    struct Case {
        std::vector<int> chosen;
        std::vector<std::string> followUps;
    };
    for (const Case& c :
         {Case{{0, 3}, {"sq6_1", "sq6_4"}}, Case{{7}, {}}, Case{{6, 7, 8}, {"sq6_7"}},
          Case{{0, 1, 2, 3, 4, 5, 6, 7}, {"sq6_1", "sq6_2", "sq6_3", "sq6_4", "sq6_5", "sq6_6", "sq6_7"}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.chosen));
        SurveyFlow flow(SurveyFlow::Parse(FIXTURE));
        ToBranch(flow);
        flow.Current().selections = c.chosen;
        ASSERT_EQ(flow.Next(), SurveyFlow::Move::Page);

        std::vector<std::string> expected = {"q1", "q2", "q3"};
        expected.insert(expected.end(), c.followUps.begin(), c.followUps.end());
        expected.insert(expected.end(), {"q4", "q5"});
        EXPECT_EQ(Keys(flow), expected);
        EXPECT_EQ(flow.ExtraCount(), static_cast<int>(c.followUps.size()));
        EXPECT_EQ(flow.Current().que, c.followUps.empty() ? "q4" : c.followUps.front());
        // The page after the branch is the fourth, whatever was inserted, but the total grows: {0,
        // 3} makes seven questions and a progress of 4/7, {7} leaves five and 4/5.
        EXPECT_FLOAT_EQ(flow.Progress(), 4.0f / static_cast<float>(expected.size()));

        ASSERT_TRUE(flow.Back());
        EXPECT_EQ(flow.QuestionIdx(), SurveyFlow::BRANCH_PAGE);
        EXPECT_EQ(Keys(flow), configured);
        EXPECT_EQ(flow.ExtraCount(), 0);
    }
}

TEST(SurveyFlowTest, BackFromALaterFollowUpKeepsThemAndChangedBranchAnswersReplaceThem) {
    SurveyFlow flow(SurveyFlow::Parse(FIXTURE));
    ToBranch(flow);
    flow.Current().selections = {0, 3};
    flow.Next();
    // The follow-up needs an answer of its own, or Next would stay on it and sq6_4 would not be
    // reached.
    flow.Current().selections = {2};
    ASSERT_EQ(flow.Next(), SurveyFlow::Move::Page);
    ASSERT_EQ(flow.Current().que, "sq6_4");
    ASSERT_TRUE(flow.Back());
    EXPECT_EQ(flow.Current().que, "sq6_1");
    EXPECT_EQ(flow.ExtraCount(), 2);

    // This second step back lands on the branching page and removes both follow-ups. The next pass
    // therefore builds the list from {3, 5} alone, without the old sq6_1.
    ASSERT_TRUE(flow.Back());
    flow.Current().selections = {3, 5};
    flow.Next();
    EXPECT_EQ(Keys(flow), (std::vector<std::string>{"q1", "q2", "q3", "sq6_4", "sq6_6", "q4", "q5"}));
}

TEST(SurveyFlowTest, FollowUpsKeepTheirAnswersUntilAFreshPassClearsThem) {
    SurveyFlow flow(SurveyFlow::Parse(FIXTURE));
    ToBranch(flow);
    flow.Current().selections = {0};
    flow.Next();
    flow.Current().selections = {1, 6};
    // Back removes sq6_1 from the list while it holds {1, 6}. The branch answer {0} is still set,
    // so Next inserts the same question again, and its answers must have survived outside the
    // list.
    flow.Back();
    flow.Next();
    EXPECT_EQ(flow.Current().selections, (std::vector<int>{1, 6}));

    // Reopened on the follow-up: it is in the list, so it is cleared and taken out.
    flow.Start();
    EXPECT_EQ(flow.QuestionIdx(), 0);
    EXPECT_EQ(Keys(flow), (std::vector<std::string>{"q1", "q2", "q3", "q4", "q5"}));
    for (const QueConfig& q : flow.Questions()) {
        EXPECT_TRUE(q.selections.empty()) << q.que;
        EXPECT_FALSE(q.text) << q.que;
    }
    // Choosing the same branch answer brings sq6_1 back, which shows that Start cleared the stored
    // follow-up and did not just drop it from the list.
    ToBranch(flow);
    flow.Current().selections = {0};
    flow.Next();
    EXPECT_TRUE(flow.Current().selections.empty());
}

TEST(SurveyFlowTest, AQuestionWithAnswersNeedsOneAndFreeTextMayStayEmpty) {
    SurveyFlow flow(SurveyFlow::Parse(FIXTURE));
    flow.Start();
    EXPECT_EQ(flow.Next(), SurveyFlow::Move::Stay);
    EXPECT_EQ(flow.QuestionIdx(), 0);
    EXPECT_FALSE(flow.Back());
    EXPECT_EQ(flow.QuestionIdx(), 0);

    // Starts a fresh pass, then empties the branch answer: a refused Next must not insert
    // follow-ups either.
    ToBranch(flow);
    flow.Current().selections = {};
    EXPECT_EQ(flow.Next(), SurveyFlow::Move::Stay);
    EXPECT_EQ(flow.ExtraCount(), 0);
    flow.Current().selections = {7};
    ASSERT_EQ(flow.Next(), SurveyFlow::Move::Page);
    flow.Current().selections = {1};
    ASSERT_EQ(flow.Next(), SurveyFlow::Move::Page);
    ASSERT_TRUE(flow.IsLastPage());
    EXPECT_EQ(flow.Next(), SurveyFlow::Move::Submit);
    // Free text that was not entered is recorded as null, not as an empty string. Its key is the
    // question's index with "th" appended, here 12.
    EXPECT_EQ(nlohmann::json::parse(flow.Others()), nlohmann::json::parse(R"({"12th": null})"));
}

// Positions become letters from A, so 0 is A, 2 is C and 8 is I. Each answered question is filed
// under its configured index, not its page number.
TEST(SurveyFlowTest, TheRecordLettersTheChosenPositionsUnderEachIndex) {
    EXPECT_EQ(SurveyFlow::Letters({0, 2}), "AC");
    EXPECT_EQ(SurveyFlow::Letters({}), "");

    SurveyFlow flow(SurveyFlow::Parse(FIXTURE));
    ToBranch(flow);
    // Position 2 inserts sq6_3 and position 8 inserts nothing. The follow-up's index is its
    // zero-based number plus 4, which is why its answers {0, 6} appear as "AG" under "6".
    flow.Current().selections = {2, 8};
    flow.Next();
    flow.Current().selections = {0, 6};
    flow.Next();
    flow.Current().selections = {1};
    flow.Next();
    flow.Current().text = "more, \"quoted\" cats";
    ASSERT_EQ(flow.Next(), SurveyFlow::Move::Submit);
    // Both sides are parsed before comparing, so key order and spacing do not matter. The
    // free-text question has no entry here; it goes to the other record.
    EXPECT_EQ(nlohmann::json::parse(flow.Options()),
              nlohmann::json::parse(R"({"1": "B", "2": "A", "3": "CI", "6": "AG", "11": "B"})"));
    EXPECT_EQ(nlohmann::json::parse(flow.Others()), nlohmann::json::parse(R"({"12th": "more, \"quoted\" cats"})"));
}

// The argument counts from zero while the keys count from one: 3 gives sq6_4. The seventh answer,
// sa6_8, is shared and carries no question number.
TEST(SurveyFlowTest, FollowUpsAreListQuestionsOfSixAnswersAndTheCommonLast) {
    const QueConfig q = SurveyFlow::FollowUp(3);
    EXPECT_EQ(q.que, "sq6_4");
    EXPECT_EQ(q.type, QueConfig::TYPE_LEFT);
    EXPECT_TRUE(q.multiple);
    EXPECT_EQ(q.index, 7);
    EXPECT_EQ(q.ans,
              (std::vector<std::string>{"sa6_4_1", "sa6_4_2", "sa6_4_3", "sa6_4_4", "sa6_4_5", "sa6_4_6", "sa6_8"}));
}

TEST(SurveyFlowTest, BadSurveyTextsAreRefused) {
    // An object body without braces and index, so each case below can add the index it wants to
    // test.
    const std::string ok = R"("que": "q", "type": 0, "multiple": false, "ans": ["a"])";
    for (const std::string& text : std::vector<std::string>{
             "not json",
             R"({"que": "q"})",
             "[{" + ok + "}]",  // no index
             R"([{"type": 0, "multiple": false, "ans": ["a"], "index": 1}])",
             R"([{"que": 3, "type": 0, "multiple": false, "ans": ["a"], "index": 1}])",
             R"([{"que": "q", "type": 0, "multiple": 0, "ans": ["a"], "index": 1}])",
             R"([{"que": "q", "type": 0, "multiple": false, "ans": "a", "index": 1}])",
             R"([{"que": "q", "type": 0, "multiple": false, "ans": [1], "index": 1}])",
             R"([{"que": "q", "type": 0, "multiple": false, "ans": ["a"], "index": "1"}])",
             R"([{"que": "q", "type": 4, "multiple": false, "ans": ["a"], "index": 1}])",
             R"([{"que": "q", "type": 3, "multiple": false, "ans": ["a"], "index": 1}])",
             R"([{"que": "q", "type": 0, "multiple": false, "ans": [], "index": 1}])",
             "[{" + ok + R"(, "index": 4}])",
             "[{" + ok + R"(, "index": 10}])",
             "[{" + ok + R"(, "index": 1}, {)" + ok + R"(, "index": 1}])",
         }) {
        EXPECT_THROW(SurveyFlow::Parse(text), SurveyFormatError) << text;
    }
    // Follow-ups take the indexes 4 to 10, so a configured question may use 3 or 11, the nearest
    // values on either side.
    EXPECT_EQ(SurveyFlow::Parse("[{" + ok + R"(, "index": 3}, {)" + ok + R"(, "index": 11}])").size(), 2u);
    EXPECT_THROW(SurveyFlow(SurveyFlow::Parse("[]")), SurveyFormatError);
}

// The shipped survey: it parses, branches on eight or more answers, and every key it can show
// (follow-ups included) has an English phrase.
TEST(SurveyFlowTest, TheShippedSurveyIsCompleteInEnglish) {
    const std::string dir = std::string(GLINT_ASSETS_DIR) + "/config/";
    const std::vector<QueConfig> ques = SurveyFlow::Parse(glint::ReadTextFile(dir + "survey.json").value());
    // At least one question must come after the branching page, so the branch is not the last
    // page.
    ASSERT_GT(ques.size(), static_cast<size_t>(SurveyFlow::BRANCH_PAGE + 1));
    EXPECT_GE(ques[SurveyFlow::BRANCH_PAGE].ans.size(), 8u);

    std::set<std::string> phrases;
    for (const auto& row : glint::Localization::ParseCsv(glint::ReadTextFile(dir + "Lang/en.csv").value(), "en.csv"))
        if (row.size() >= 2 && !row[1].empty())
            phrases.insert(row[0]);
    // Follow-ups are built in code and do not appear in survey.json, so they are added here to
    // have their phrases checked too.
    std::vector<QueConfig> shown = ques;
    for (int k = 0; k < SurveyFlow::FOLLOW_UP_ANSWERS; ++k)
        shown.push_back(SurveyFlow::FollowUp(k));
    // Missing keys are collected first, so one failure names them all.
    std::vector<std::string> missing;
    for (const char* key : {"survey", "next_step", "survey_submit"})
        if (!phrases.count(key))
            missing.push_back(key);
    for (const QueConfig& q : shown) {
        if (!phrases.count(q.que))
            missing.push_back(q.que);
        for (const std::string& a : q.ans)
            if (!phrases.count(a))
                missing.push_back(a);
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace glintwork
