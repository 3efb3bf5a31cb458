/*
 * Parses the island configuration and answers questions about each island through one shared order
 * list. A display position is clamped and mapped by ReIdx to a configuration index, Config turns
 * that into an entry or null, and the getters fall back to a neutral value on null. Load fills the
 * entries and picks the holiday, SetOldOrder then adapts order and entries to a cohort, and the
 * holiday calls add to the order last. That sequence matters: cohort swaps reach just the entries
 * already loaded, and cohorts 2 and 3 replace the order outright.
 */
#include "economy/IslandCatalogue.h"

#include "engine/core/StringUtil.h"

#include "shell/SplashScene.h"

#include "economy/HolidayRules.h"

#include <fmt/format.h>

#include <algorithm>

namespace glintwork {

namespace {

using glint::JsonValue;
namespace Json = glint::Json;

// Numbers are read whole at 64 bits and narrowed as the first version did.
int ReadInt(const JsonValue& v, std::string_view what) {
    // A value beyond 32 bits wraps instead of failing: 4294967297 becomes 1.
    return static_cast<int>(static_cast<int32_t>(Json::AsInt(v, what)));
}

std::vector<int> ReadInts(const JsonValue& v, std::string_view what) {
    const JsonValue& arr = Json::AsArray(v, what);
    std::vector<int> out;
    out.reserve(arr.size());
    for (size_t i = 0; i < arr.size(); ++i)
        out.push_back(ReadInt(arr[i], fmt::format("{}[{}]", what, i)));
    return out;
}

// A missing key and an explicit null both give no value, but an empty array gives a present, empty
// list. The swap for old cohorts tells these apart: an empty alternative still replaces the field.
IslandConfig::Ints OptionalInts(const JsonValue& obj, std::string_view key) {
    const JsonValue* v = Json::Find(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    return ReadInts(*v, key);
}

}  // namespace

std::optional<glint::Color> ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    text.remove_prefix(1);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::nullopt;
    // Alpha starts at 255, so the forms with three channels come out opaque.
    std::array<int, 4> c{0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    for (size_t i = 0; i < channels; ++i) {
        if (shortForm) {
            const int d = glint::str::HexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            // Times 17 doubles the digit, as the short form means: 8 gives 136 (0x88) and F gives
            // 255.
            c[i] = d * 17;
        } else {
            const int hi = glint::str::HexDigit(text[2 * i]), lo = glint::str::HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            c[i] = hi * 16 + lo;
        }
    }
    return glint::Color(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, c[3] / 255.f);
}

IslandConfig IslandConfig::FromConfigObject(const JsonValue& value) {
    const JsonValue& obj = Json::AsObject(value, "island");
    IslandConfig c;
    c.animateIdx = OptionalInts(obj, "animateIdx");
    c.animateIdx2 = OptionalInts(obj, "animateIdx2");
    c.animateIdx3 = OptionalInts(obj, "animateIdx3");
    c.sequence = OptionalInts(obj, "sequence");
    c.sequence2 = OptionalInts(obj, "sequence2");
    c.sequence3 = OptionalInts(obj, "sequence3");
    if (const JsonValue* colors = Json::Find(obj, "bgColor"); colors && !colors->is_null()) {
        const JsonValue& arr = Json::AsArray(*colors, "bgColor");
        std::vector<glint::Color> out;
        for (size_t i = 0; i < arr.size(); ++i) {
            const std::string& hex = Json::AsString(arr[i], fmt::format("bgColor[{}]", i));
            // The configuration stores its colours without '#'. A malformed one becomes clear
            // rather than being dropped, so the gradient keeps its number of colours.
            out.push_back(ParseHtmlColor("#" + hex).value_or(glint::Color::Clear()));
        }
        c.bgColor = std::move(out);
    }
    c.diamonds = ReadInts(Json::Get(obj, "diamonds"), "diamonds");
    c.diamonds2 = OptionalInts(obj, "diamonds2");
    c.diamonds3 = OptionalInts(obj, "diamonds3");
    // The key must exist, but a value that isn't a string, such as null, just leaves the island
    // unnamed.
    if (const JsonValue& name = Json::Get(obj, "translateName"); name.is_string())
        c.translateName = name.get<std::string>();
    c.bgIdx = ReadInt(Json::Get(obj, "bgIdx"), "bgIdx");
    c.shadow = ReadInt(Json::Get(obj, "shadow"), "shadow");
    c.reward = ReadInt(Json::Get(obj, "reward"), "reward");
    return c;
}

// Overwrites the main arrays in place, so the defaults come back only by loading again. Cohorts 0
// and 1 swap no costs or sequences here because GetDiamonds and GetSequence answer those through
// isFirst5Island.
void IslandConfig::UseOldAnimateIdx(int oldIndex) {
    auto swapIn = [](auto& field, const Ints& alt) {
        if (alt)
            field = *alt;
    };
    switch (oldIndex) {
        case 0:
        case 1:
            swapIn(animateIdx, animateIdx2);
            break;
        case 2:
            swapIn(diamonds, diamonds2);
            swapIn(sequence, sequence2);
            break;
        case 3:
            swapIn(diamonds, diamonds3);
            swapIn(animateIdx, animateIdx3);
            swapIn(sequence, sequence3);
            break;
        default:
            break;
    }
}

const std::vector<int>& IslandCatalogue::DefaultOrder() {
    static const std::vector<int> order{8, 4, 10, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 16, 17, 18};
    return order;
}

IslandCatalogue::IslandCatalogue() : reIndex_(DefaultOrder()) {}

std::string IslandCatalogue::Load(std::string_view configText, const DateTime& now, int64_t xmasStart,
                                  int64_t nowMillis) {
    // Entries are replaced but the order list is kept, so a second Load loses the cohort's swaps
    // while its order stays.
    configs_.clear();
    std::string error;
    try {
        const JsonValue root = Json::Parse(configText, "island configuration");
        const JsonValue& arr = Json::AsArray(root, "island configuration");
        for (size_t i = 0; i < arr.size(); ++i) {
            try {
                configs_.push_back(IslandConfig::FromConfigObject(arr[i]));
            } catch (const glint::JsonError& e) {
                // Puts the entry's index before the message and leaves the loop through the outer
                // catch. If entry 7 is faulty, entries 0 to 6 remain.
                throw glint::JsonError(fmt::format("island {}: {}", i, e.what()));
            }
        }
    } catch (const glint::JsonError& e) {
        error = e.what();
    }
    // Chosen even after a faulty entry, so a pending holiday never names an unset island.
    checkXMas = CheckXMas(now, xmasStart, nowMillis);
    currentHolidayIdx = checkXMas ? XMAS_IDX : HALLOWEEN_IDX;
    return error;
}

bool IslandCatalogue::CheckXMas(const DateTime& now, int64_t xmasStart, int64_t nowMillis) {
    if (HolidayRules::LocalAfter(now, 12, 1))
        return true;
    // A start of 0 means no event, so it must not reach the remaining-time test.
    return xmasStart > 0 && HolidayRules::RemindTime(xmasStart, nowMillis) > HolidayRules::LEAST_ACTIVE_MS;
}

std::optional<int> IslandCatalogue::CohortOf(std::string_view v) {
    // One mapping for the launch and the catalogue.
    return SplashScene::OldIslandOrder(v);
}

void IslandCatalogue::SetOldOrder(int oldIdx) {
    if (oldIdx < 0 || oldIdx > 3)
        return;
    if (oldIdx <= 1) {
        std::vector<int> order = oldIdx == 0 ? std::vector<int>{3, 0, 4, 1, 2} : std::vector<int>{4, 0, 3, 1, 2};
        // Indices 0 to 4 already lead the list; the rest follow in their present order. From the
        // default order, cohort 0 gives 3, 0, 4, 1, 2, 8, 10, 12, 5 and so on, still 18 islands.
        for (int idx : reIndex_)
            if (idx >= 5)
                order.push_back(idx);
        reIndex_ = std::move(order);
    } else if (oldIdx == 2) {
        // The default with 8 and 10 exchanged.
        reIndex_ = {10, 4, 8, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 16, 17, 18};
    } else {
        // The default with 10 moved back to follow 7.
        reIndex_ = {4, 8, 12, 0, 5, 6, 3, 9, 11, 1, 13, 14, 2, 7, 10, 16, 17, 18};
    }
    isFirst5Island = oldIdx < 2;
    for (IslandConfig& c : configs_)
        c.UseOldAnimateIdx(oldIdx);
}

// Appends without looking for an existing entry, so call it once per holiday. The pending island
// takes the last position.
void IslandCatalogue::AddPendingHoliday() {
    reIndex_.push_back(currentHolidayIdx);
}

// Removing the old entry first keeps a pending holiday from appearing twice. Positions before it
// move up by one: with 15 pending at position 18, it goes to 0 and the island at 0 goes to 1.
// Positions held by callers must follow.
void IslandCatalogue::AddCompleteHolidayIslands(int holidayIdx) {
    if (auto it = std::find(reIndex_.begin(), reIndex_.end(), holidayIdx); it != reIndex_.end())
        reIndex_.erase(it);
    reIndex_.insert(reIndex_.begin(), holidayIdx);
}

int IslandCatalogue::ReIdx(int index) const {
    // Clamping needs a non-empty list, since the upper bound would otherwise be -1.
    if (reIndex_.empty())
        return 0;
    const int clamped = std::clamp(index, 0, islandCount() - 1);
    return reIndex_[static_cast<size_t>(clamped)];
}

// The order can name entries that a stopped Load never reached, hence the range check. The pointer
// goes into configs_, so don't keep it across a Load.
const IslandConfig* IslandCatalogue::Config(int index) const {
    const int idx = ReIdx(index);
    return idx >= 0 && idx < static_cast<int>(configs_.size()) ? &configs_[static_cast<size_t>(idx)] : nullptr;
}

int IslandCatalogue::GetParts(int index) const {
    const IslandConfig* c = Config(index);
    return c && c->animateIdx ? static_cast<int>(c->animateIdx->size()) : 0;
}

int IslandCatalogue::GetDiamonds(int index, int step) const {
    // Tests the display position, not the configuration index. Step 3 costs 800 + 200 * 3 = 1400.
    if (isFirst5Island && index < FIRST5_COUNT)
        return FIRST5_BASE + FIRST5_STEP * step;
    const IslandConfig* c = Config(index);
    // The empty check also protects the size minus one below, which would wrap around.
    if (!c || c->diamonds.empty())
        return 0;
    const size_t last = c->diamonds.size() - 1;
    // With costs 100 and 200, step 5 costs 200 and step -1 costs 100.
    return c->diamonds[std::min(static_cast<size_t>(std::max(step, 0)), last)];
}

const std::vector<int>* IslandCatalogue::GetSequence(int index) const {
    // Applies at every position, not just the first five; null means child i is built at step i.
    if (isFirst5Island)
        return nullptr;
    const IslandConfig* c = Config(index);
    return c && c->sequence ? &*c->sequence : nullptr;
}

const std::vector<int>& IslandCatalogue::GetAnimateIdx(int index) const {
    // A static empty list keeps the returned reference valid when there is no entry.
    static const std::vector<int> none;
    const IslandConfig* c = Config(index);
    return c && c->animateIdx ? *c->animateIdx : none;
}

std::string IslandCatalogue::GetTranslateName(int index) const {
    // Only the upper end is tested, so a negative position gives the first island's name, unlike
    // GetBgColor, which treats it as a mystery island.
    if (index >= islandCount())
        return "coming_soon";
    const IslandConfig* c = Config(index);
    return c && c->translateName ? *c->translateName : std::string();
}

std::optional<std::vector<glint::Color>> IslandCatalogue::GetBgColor(int index) const {
    if (index < 0 || index >= islandCount())
        return std::vector<glint::Color>(MYSTERY_BG_COLOR.begin(), MYSTERY_BG_COLOR.end());
    const IslandConfig* c = Config(index);
    return c ? c->bgColor : std::nullopt;
}

// False outside the order, even though GetBgColor returns the mystery gradient there; it tells
// whether the entry itself has colours.
bool IslandCatalogue::HasBgColor(int index) const {
    if (index < 0 || index >= islandCount())
        return false;
    const IslandConfig* c = Config(index);
    return c && c->bgColor.has_value();
}

int IslandCatalogue::GetShadow(int index) const {
    const IslandConfig* c = Config(index);
    return c ? c->shadow : 0;
}

int IslandCatalogue::GetReward(int index) const {
    const IslandConfig* c = Config(index);
    return c ? c->reward : 0;
}

int IslandCatalogue::GetBgIdx(int index) const {
    const IslandConfig* c = Config(index);
    return c ? c->bgIdx : 0;
}

}  // namespace glintwork
