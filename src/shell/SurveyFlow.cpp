/*
 * Checks a JSON question list, then walks it page by page while the list itself grows and shrinks.
 * Next splices the chosen follow-ups in behind the branch page, and RemoveExtras moves them back
 * to a cache with their answers. Inserted follow-ups occupy exactly the extraCount_ places after
 * BRANCH_PAGE, and the splicing and removal both rely on that. The two report methods read only
 * the questions in the list at that moment.
 */
#include "shell/SurveyFlow.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>

namespace glintwork {

namespace {

using nlohmann::json;

const json& Field(const json& obj, const char* key, size_t at) {
    auto it = obj.find(key);
    if (it == obj.end())
        throw SurveyFormatError(fmt::format("survey question {}: no \"{}\"", at, key));
    return *it;
}

[[noreturn]] void Wrong(const char* key, size_t at) {
    throw SurveyFormatError(fmt::format("survey question {}: \"{}\" has the wrong type", at, key));
}

}  // namespace

std::vector<QueConfig> SurveyFlow::Parse(const std::string& text) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so callers get
    // SurveyFormatError and not the library's own parse error.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded())
        throw SurveyFormatError("survey text is not JSON");
    if (!root.is_array())
        throw SurveyFormatError("survey text is not a list");
    std::vector<QueConfig> out;
    std::set<int> seen;
    for (size_t i = 0; i < root.size(); ++i) {
        const json& obj = root[i];
        if (!obj.is_object())
            throw SurveyFormatError(fmt::format("survey question {} is not an object", i));
        QueConfig q;
        const json& que = Field(obj, "que", i);
        if (!que.is_string())
            Wrong("que", i);
        q.que = que.get<std::string>();
        const json& type = Field(obj, "type", i);
        if (!type.is_number_integer())
            Wrong("type", i);
        q.type = type.get<int>();
        const json& multiple = Field(obj, "multiple", i);
        if (!multiple.is_boolean())
            Wrong("multiple", i);
        q.multiple = multiple.get<bool>();
        const json& ans = Field(obj, "ans", i);
        if (!ans.is_array())
            Wrong("ans", i);
        for (const json& a : ans) {
            if (!a.is_string())
                Wrong("ans", i);
            q.ans.push_back(a.get<std::string>());
        }
        const json& index = Field(obj, "index", i);
        if (!index.is_number_integer())
            Wrong("index", i);
        q.index = index.get<int>();

        if (q.type < QueConfig::TYPE_DEFAULT || q.type > QueConfig::TYPE_INPUT)
            throw SurveyFormatError(fmt::format("survey question {}: no layout {}", i, q.type));
        // Rejects both mismatches: no answers with types 0 to 2, and a list of answers with type
        // 3.
        if (q.IsOptional() != (q.type == QueConfig::TYPE_INPUT))
            throw SurveyFormatError(
                fmt::format("survey question {}: free text goes with the input layout and only with it", i));
        // The reserved range is 4 to 10: seven follow-ups starting at 4.
        if (q.index >= FIRST_FOLLOW_UP_INDEX && q.index < FIRST_FOLLOW_UP_INDEX + FOLLOW_UP_ANSWERS)
            throw SurveyFormatError(fmt::format("survey question {}: index {} belongs to a follow-up", i, q.index));
        if (!seen.insert(q.index).second)
            throw SurveyFormatError(fmt::format("survey question {}: index {} repeats", i, q.index));
        out.push_back(std::move(q));
    }
    return out;
}

// Answer 0 gives question "sq6_1" under index 4 with answers "sa6_1_1" to "sa6_1_6"; the closing
// "sa6_8" is the same for every follow-up.
QueConfig SurveyFlow::FollowUp(int answer) {
    QueConfig q;
    q.que = fmt::format("sq6_{}", answer + 1);
    q.type = QueConfig::TYPE_LEFT;
    q.multiple = true;
    q.index = answer + FIRST_FOLLOW_UP_INDEX;
    for (int j = 1; j <= 6; ++j)
        q.ans.push_back(fmt::format("sa6_{}_{}", answer + 1, j));
    q.ans.push_back("sa6_8");
    return q;
}

SurveyFlow::SurveyFlow(std::vector<QueConfig> questions) : ques_(std::move(questions)) {
    // Current() indexes the list unchecked and Progress() divides by its size, so it must hold at
    // least one question.
    if (ques_.empty())
        throw SurveyFormatError("survey text has no questions");
}

void SurveyFlow::Start() {
    for (QueConfig& q : ques_) {
        q.text.reset();
        q.selections.clear();
    }
    RemoveExtras();
    questionIdx_ = 0;
}

SurveyFlow::Move SurveyFlow::Next() {
    QueConfig& q = Current();
    if (!q.CanForward())
        return Move::Stay;
    if (questionIdx_ == BRANCH_PAGE) {
        // Old follow-ups come out first, or passing this page again would insert them twice. With
        // {0, 3} chosen, follow-ups 0 and 3 land on pages 3 and 4. The reference q survives the
        // erase behind it but not necessarily the insert, so it must not be used after that.
        RemoveExtras();
        std::vector<QueConfig> extras;
        for (int k : q.selections) {
            if (k < 0 || k >= FOLLOW_UP_ANSWERS)
                continue;
            // A cached follow-up returns with its earlier answers; a new one is made only on first
            // choice.
            auto it = pendingExtras_.find(k);
            if (it == pendingExtras_.end())
                it = pendingExtras_.emplace(k, FollowUp(k)).first;
            extras.push_back(it->second);
        }
        extraCount_ = static_cast<int>(extras.size());
        ques_.insert(ques_.begin() + BRANCH_PAGE + 1, extras.begin(), extras.end());
    }
    // Tested after the splice: a branch page that ends the list leads on to its follow-ups instead
    // of submitting.
    if (IsLastPage())
        return Move::Submit;
    ++questionIdx_;
    return Move::Page;
}

bool SurveyFlow::Back() {
    if (questionIdx_ == 0)
        return false;
    // Going back between two follow-ups keeps them in; only the step onto the branch page removes
    // them.
    if (questionIdx_ == BRANCH_PAGE + 1)
        RemoveExtras();
    --questionIdx_;
    return true;
}

void SurveyFlow::RemoveExtras() {
    if (extraCount_ == 0)
        return;
    const auto first = ques_.begin() + BRANCH_PAGE + 1;
    // The index gives back the cache key: index 7 is answer 3.
    for (auto it = first; it != first + extraCount_; ++it)
        pendingExtras_[it->index - FIRST_FOLLOW_UP_INDEX] = std::move(*it);
    ques_.erase(first, first + extraCount_);
    extraCount_ = 0;
}

float SurveyFlow::Progress() const {
    // Follow-ups enlarge the divisor, so the value can drop: page 2 of 10 gives 0.3, then page 3
    // of 15 about 0.27.
    return static_cast<float>(questionIdx_ + 1) / static_cast<float>(ques_.size());
}

// {0, 3} gives "AD"; an empty selection gives an empty string.
std::string SurveyFlow::Letters(const std::vector<int>& selections) {
    std::string s;
    for (int i : selections)
        s.push_back(static_cast<char>('A' + i));
    return s;
}

std::string SurveyFlow::Options() const {
    json out = json::object();
    for (const QueConfig& q : ques_)
        if (!q.IsOptional())
            out[std::to_string(q.index)] = Letters(q.selections);
    return out.dump();
}

std::string SurveyFlow::Others() const {
    json out = json::object();
    // A question left without text is reported as null, so its key is still present.
    for (const QueConfig& q : ques_)
        if (q.IsOptional())
            out[std::to_string(q.index) + "th"] = q.text ? json(*q.text) : json(nullptr);
    return out.dump();
}

}  // namespace glintwork
