/*
 * Keeps a player's place on a ladder of reward rows and works out what the dialog should show and
 * animate. The place is one number, lastObtainIdx: the last row taken, or -1 for none, so the open
 * row is the one after it. Init must load the rows before slots can be shown or steps claimed. A
 * claim is planned from the number before the step, then the step is counted, and after the last
 * row the ladder starts over. A pack bought while the dialog is open is counted at once, and its
 * old number is kept so that the animation can be planned later.
 */
#include "economy/NewComerLadder.h"

#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "economy/TimeLeftText.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace glintwork {

using glint::Log;

namespace {

constexpr int SECOND_LADDER_DAYS = 14;

int RowInt(const nlohmann::json& row, const char* key, size_t number) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer())
        throw std::runtime_error(fmt::format("ladder row {}: \"{}\" is not an integer", number, key));
    const int64_t v = it->get<int64_t>();
    if (v < 0 || v > INT32_MAX)
        throw std::runtime_error(fmt::format("ladder row {}: \"{}\" {} is out of range", number, key, v));
    return static_cast<int>(v);
}

void TrackStepCount(int count) {
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackNewComer(count);
}

}  // namespace

NewComerLadder::NewComerLadder(glint::Preferences& prefs) : prefs_(prefs) {
    lastObtainIdx = prefs_.GetInt(KEY_LAST_OBTAIN_IDX, -1);
    // Only the lower bound can be checked here; the upper one needs the number of rows, which Init
    // learns.
    if (lastObtainIdx < -1) {
        Log::WarningF("newcomer: saved step {} is below -1, starting over", lastObtainIdx);
        lastObtainIdx = -1;
    }
    lastBoughtNoviceSku = prefs_.GetString(KEY_LAST_BOUGHT_SKU, "");
    newComerLastActiveDays = prefs_.GetInt(KEY_LAST_ACTIVE_DAYS, 0);
}

std::vector<NewComerLadder::CellData> NewComerLadder::Parse(std::string_view json) {
    // With exceptions off, malformed text yields a discarded value, which is not an array, so the
    // test below catches bad JSON as well as a wrong top-level type.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_array())
        throw std::runtime_error("the newcomer ladder is not a JSON list");
    std::vector<CellData> rows;
    rows.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& r = doc[i];
        const size_t number = i + 1;
        if (!r.is_object())
            throw std::runtime_error(fmt::format("ladder row {} is not an object", number));
        CellData d;
        d.coinCount = RowInt(r, "coin", number);
        d.propCount = RowInt(r, "prop", number);
        d.type = RowInt(r, "type", number);
        // RowInt has refused negative numbers already, so the upper bound is enough.
        if (d.type > TYPE_PURCHASE)
            throw std::runtime_error(fmt::format("ladder row {}: unknown type {}", number, d.type));
        auto sku = r.find("sku");
        // An absent or null id gets a name from the row's position: the fourth row becomes
        // novice_4. Moving rows therefore changes these ids. An empty text is refused instead of
        // being replaced.
        if (sku != r.end() && !sku->is_null()) {
            if (!sku->is_string() || sku->get<std::string>().empty())
                throw std::runtime_error(fmt::format("ladder row {}: \"sku\" is not a product id", number));
            d.sku = sku->get<std::string>();
        } else {
            d.sku = fmt::format("novice_{}", number);
        }
        rows.push_back(std::move(d));
    }
    return rows;
}

bool NewComerLadder::UseSecondLadder(const std::string& lastBoughtSku, int64_t installTime, int daysSinceInstall) {
    return !lastBoughtSku.empty() && installTime > 0 && daysSinceInstall >= SECOND_LADDER_DAYS;
}

std::string NewComerLadder::ReadConfig(const char* asset) {
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/" + asset;
    if (auto text = glint::ReadTextFile(path))
        return *text;
    Log::ErrorF("newcomer: cannot read {}", path);
    return "";
}

bool NewComerLadder::Init(std::string_view config, std::string_view config2, int64_t installTime,
                          int daysSinceInstall) {
    // The ladder is chosen once per object; later calls change nothing. After a failure inited_
    // stays false, so a further call tries again.
    if (inited_)
        return true;
    const bool second = UseSecondLadder(lastBoughtNoviceSku, installTime, daysSinceInstall);
    try {
        cellDatas_ = Parse(second ? config2 : config);
    } catch (const std::exception& e) {
        Log::ErrorF("newcomer: {} ({})", e.what(), second ? CONFIG2_ASSET : CONFIG_ASSET);
        cellDatas_.clear();
        return false;
    }
    // ShownSlots fills all six slots, so a shorter ladder is refused as a whole.
    if (size() < SLOTS) {
        Log::ErrorF("newcomer: {} has {} rows, the dialog shows {}", second ? CONFIG2_ASSET : CONFIG_ASSET, size(),
                    SLOTS);
        cellDatas_.clear();
        return false;
    }
    inited_ = true;
    // A count past the last row (a pack bought before the ladder was loaded, or a saved step of the
    // other, longer ladder) would leave no open step until the next period.
    if (lastObtainIdx >= size() - 1) {
        Log::WarningF("newcomer: saved step {} is past the last of {} rows, starting over", lastObtainIdx, size());
        StartOver();
        Save();
    }
    return true;
}

bool NewComerLadder::IsOpen(int64_t remindMs) {
    return remindMs > Utils::EPSILON_TIME;
}

std::string NewComerLadder::RemindText(int64_t remindMs) {
    return TimeLeftText(remindMs);
}

int64_t NewComerLadder::RemindMs() {
    return Utils::GetRemindTimeInDateRange(PERIOD_DAYS, 0, OPEN_DAYS);
}

bool NewComerLadder::SetStartTime(bool open, int daysSinceInstall) {
    bool reset = false;
    // With the reset day at 0, a start on day 14 resets and stores 14; day 18 of the same opening
    // gives 4 and leaves the progress alone. Even after a reset as late as day 18, day 28 gives 10
    // and resets again.
    if (open && daysSinceInstall - newComerLastActiveDays > RESET_AFTER_DAYS) {
        newComerLastActiveDays = daysSinceInstall;
        prefs_.SetInt(KEY_LAST_ACTIVE_DAYS, daysSinceInstall);
        boughtBefore_.reset();
        StartOver();
        Save();
        reset = true;
    }
    isStartTimeSet = true;
    return reset;
}

std::vector<NewComerLadder::Slot> NewComerLadder::ShownSlots() const {
    if (!inited_ || size() < SLOTS)
        return {};
    // The window starts at the open row until the last six rows are reached, then stands still.
    // With 10 rows, lastObtainIdx 3 gives rows 4 to 9; at 4 the sum is 10, so the start stays at 4
    // and row 4 is shown as obtained.
    const int first = lastObtainIdx + SLOTS < size() ? lastObtainIdx + 1 : size() - SLOTS;
    std::vector<Slot> slots(SLOTS);
    for (int k = 0; k < SLOTS; ++k) {
        const int row = first + k;
        // Everything but the next row is locked, rows already taken included; the obtained flag
        // separates those from rows still to come.
        slots[k] = {row, row != lastObtainIdx + 1, lastObtainIdx >= row};
    }
    return slots;
}

NewComerLadder::Grant NewComerLadder::GrantOf(const CellData& row) {
    switch (row.type) {
        case TYPE_FREE:
            if (row.coinCount > 0)
                return {row.coinCount, 0, ObtainType::Coin};
            if (row.propCount > 0)
                return {row.propCount, 0, ObtainType::Prop};
            return {};
        case TYPE_AD:
            return {row.coinCount, row.propCount, ObtainType::CoinProp};
        default:
            return {};
    }
}

NewComerLadder::Claim NewComerLadder::Plan(int before, int idx, int childCount) const {
    Claim c;
    const int n = size();
    // A row remains beyond the six shown: it slides in, and the cell now first (the next row) opens.
    c.slide = before < n - (SLOTS + 1);
    // With 10 rows and nothing taken, rows 0 to 5 are shown and row 6 comes in. The last slide is
    // at before = 2, which brings in row 9.
    if (c.slide)
        c.newRow = before + SLOTS + 1;
    const bool counts = before <= n - 1;
    // After a slide the next row has moved up into the slot just taken; without one it is a slot
    // further down.
    const int unlock = c.slide ? idx : idx + 1;
    if (counts && unlock >= 0 && unlock < childCount)
        c.unlockSlot = unlock;
    // With 10 rows this is reached at before = 8, when row 9 is being taken. Nothing is left to
    // open, so the unlock slot is withdrawn.
    if (!c.slide && (counts ? before + 1 : before) >= n - 1) {
        c.finished = true;
        c.unlockSlot = -1;
    }
    return c;
}

NewComerLadder::Claim NewComerLadder::Take(int idx, int childCount) {
    if (!inited_) {
        Log::Warning("newcomer: a step taken before the ladder was loaded");
        return {};
    }
    // An ordinary claim replaces a bought step still waiting for its animation.
    boughtBefore_.reset();
    // Must precede Count, because Plan expects the number from before the step.
    const Claim c = Plan(lastObtainIdx, idx, childCount);
    if (lastObtainIdx <= size() - 1)
        Count();
    if (c.finished)
        StartOver();
    Save();
    return c;
}

NewComerLadder::Claim NewComerLadder::TakeBought(int idx, int childCount) {
    if (!boughtBefore_)
        return Take(idx, childCount);
    // Planned from the remembered number, as lastObtainIdx has moved on by now or is back at -1
    // after the last row.
    const Claim c = Plan(*boughtBefore_, idx, childCount);
    boughtBefore_.reset();
    return c;
}

void NewComerLadder::InCreateObtainCount() {
    boughtBefore_.reset();
    Count();
    Save();
}

bool NewComerLadder::AdvanceBought(bool dialogOpen) {
    boughtBefore_.reset();
    if (!inited_) {
        // Init bounds it once the ladder's length is known.
        Count();
        return false;
    }
    if (lastObtainIdx > size() - 1)
        return false;
    // Remembered before Count changes the number, and only when a dialog is there to play the
    // claim.
    if (dialogOpen)
        boughtBefore_ = lastObtainIdx;
    Count();
    // With 10 rows, a purchase at 8 counts to 9, the last row, and the ladder starts over at once.
    if (lastObtainIdx >= size() - 1) {
        StartOver();
        return true;
    }
    return false;
}

void NewComerLadder::SetLastBoughtSku(const std::string& sku) {
    // Within this class only Init uses it, to choose the ladder, so a ladder already loaded stays
    // as it is.
    lastBoughtNoviceSku = sku;
    prefs_.SetString(KEY_LAST_BOUGHT_SKU, sku);
}

void NewComerLadder::Reset() {
    boughtBefore_.reset();
    StartOver();
    Save();
}

// Writes the preference without saving, so callers can group it with other changes. The tracker
// gets the number of steps taken: the first step moves -1 to 0 and reports 1.
void NewComerLadder::Count() {
    ++lastObtainIdx;
    prefs_.SetInt(KEY_LAST_OBTAIN_IDX, lastObtainIdx);
    TrackStepCount(lastObtainIdx + 1);
}

// Leaves boughtBefore_ alone on purpose: AdvanceBought may start over right after setting it, and
// TakeBought still needs it. Callers that want it gone reset it themselves.
void NewComerLadder::StartOver() {
    lastObtainIdx = -1;
    prefs_.SetInt(KEY_LAST_OBTAIN_IDX, lastObtainIdx);
}

void NewComerLadder::Save() {
    if (!prefs_.Save())
        Log::Warning("newcomer: the ladder's progress could not be saved");
}

}  // namespace glintwork
