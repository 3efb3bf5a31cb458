#pragma once
// The questionnaire without its dialog: the questions of the survey text, the page being shown,
// the follow-up questions that the third question's answers insert after it, and the answer
// record sent when it is submitted. The dialog writes the page's answers into Current() and
// then asks Next() or Back() where to go:
//
//   SurveyFlow flow(SurveyFlow::Parse(text));   // throws SurveyFormatError
//   flow.Start();                               // page 0, every answer cleared
//   flow.Current().selections = {0, 3};
//   if (flow.Next() == SurveyFlow::Move::Submit) Send(flow.Options(), flow.Others());

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glintwork {

struct SurveyFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct QueConfig {
    static constexpr int TYPE_DEFAULT = 0;
    static constexpr int TYPE_GRID = 1;
    static constexpr int TYPE_LEFT = 2;
    static constexpr int TYPE_INPUT = 3;

    std::string que;               // phrase key of the question
    std::vector<std::string> ans;  // phrase keys of the answers; empty: free text
    int type = TYPE_DEFAULT;
    bool multiple = false;
    int index = 0;  // the key the answer is reported under
    std::optional<std::string> text;
    std::vector<int> selections;  // chosen positions, ascending

    bool IsOptional() const { return ans.empty(); }
    bool CanForward() const { return IsOptional() || !selections.empty(); }
};

class SurveyFlow {
public:
    // The question whose answers bring follow-ups, and the answers that have one.
    static constexpr int BRANCH_PAGE = 2;
    static constexpr int FOLLOW_UP_ANSWERS = 7;
    // Follow-ups report under FIRST_FOLLOW_UP_INDEX + answer position.
    static constexpr int FIRST_FOLLOW_UP_INDEX = 4;

    enum class Move { Stay, Page, Submit };

    // A JSON list of {"que", "type", "multiple", "ans", "index"}. Throws SurveyFormatError for a
    // missing key, a value of another type, a type the dialog cannot lay out, a free-text
    // question that is not an input (or an input with answers: it could never be passed), and
    // an index that repeats or falls among the follow-ups' (answers would overwrite each other).
    static std::vector<QueConfig> Parse(const std::string& text);
    static QueConfig FollowUp(int answer);

    explicit SurveyFlow(std::vector<QueConfig> questions);

    // Clears every answer and the inserted follow-ups; page 0.
    void Start();
    // After the page's answers are in Current(): Stay when it cannot be passed, else the next
    // page is current (Page) or the questionnaire is done (Submit).
    Move Next();
    // The previous page; false on page 0. Leaving the first follow-up takes them all out.
    bool Back();

    QueConfig& Current() { return ques_[questionIdx_]; }
    const std::vector<QueConfig>& Questions() const { return ques_; }
    int QuestionIdx() const { return questionIdx_; }
    int ExtraCount() const { return extraCount_; }
    bool IsLastPage() const { return questionIdx_ + 1 >= static_cast<int>(ques_.size()); }
    // (page + 1) / pages.
    float Progress() const;

    // {"<index>": letters of the chosen positions} over the questions with answers, as JSON.
    std::string Options() const;
    // {"<index>th": text or null} over the free-text questions, as JSON.
    std::string Others() const;
    // Position i → the letter 'A' + i, in the order given.
    static std::string Letters(const std::vector<int>& selections);

private:
    // Takes the inserted follow-ups out, keeping their answers with the cached ones.
    void RemoveExtras();

    std::vector<QueConfig> ques_;
    int questionIdx_ = 0;
    int extraCount_ = 0;
    // Follow-ups by answer, made once: their answers survive a pass in which they are not inserted.
    std::map<int, QueConfig> pendingExtras_;
};

}  // namespace glintwork
