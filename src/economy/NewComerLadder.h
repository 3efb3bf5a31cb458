#pragma once
// The newcomer ladder's rules and saved progress, without widgets: which six rows the dialog shows
// and how, what a step grants, when the ladder is open and when it starts over. ModalNewComer draws
// it and runs the claim animations.

#include "modes/diamond/EconomyServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glint {
class Preferences;
}

namespace glintwork {

class NewComerLadder {
public:
    static constexpr int TYPE_FREE = 0;
    static constexpr int TYPE_AD = 1;
    static constexpr int TYPE_PURCHASE = 2;
    static constexpr int SLOTS = 6;
    static constexpr int PERIOD_DAYS = 14;
    static constexpr int OPEN_DAYS = 5;

    struct CellData {
        int coinCount = 0;
        int propCount = 0;
        int type = TYPE_FREE;
        std::string sku;
        bool operator==(const CellData&) const = default;
    };

    // One shown slot: the row and its flags.
    struct Slot {
        int row = 0;
        bool locked = true;
        bool obtained = false;
    };

    // What a free or video step pays through the reward dialog (count 0: nothing).
    struct Grant {
        int count = 0;
        int count2 = 0;
        ObtainType type = ObtainType::Coin;
    };

    // What taking the step in slot idx does once its reward dialog has closed.
    struct Claim {
        bool slide = false;       // rows move up and row newRow comes in at slot 5
        int newRow = -1;
        int unlockSlot = -1;      // the slot whose cell opens (-1: none)
        bool finished = false;    // the last row was taken: hide the dialog; the ladder started over
    };

    // Reads "lastObtainIdx", "lastBoughtNoviceSku" and "newComerLastActiveDays".
    explicit NewComerLadder(glint::Preferences& prefs);

    // The rows of a ladder text; throws std::runtime_error naming the row on a bad text.
    static std::vector<CellData> Parse(std::string_view json);
    // The second ladder: a pack bought before, the install time known and 14 days since install.
    static bool UseSecondLadder(const std::string& lastBoughtSku, int64_t installTime, int daysSinceInstall);

    // Loads the ladder once (config or config2 by UseSecondLadder); false and logged on a bad or short text.
    bool Init(std::string_view config, std::string_view config2, int64_t installTime, int daysSinceInstall);
    bool inited() const { return inited_; }
    const std::vector<CellData>& cellDatas() const { return cellDatas_; }

    // Open while more than 10 s are left of the first 5 days of the 14-day period.
    static bool IsOpen(int64_t remindMs);
    static std::string RemindText(int64_t remindMs);

    // The start-up step with the days since install: resets the progress at the first start of a
    // new period (more than 6 days since the last reset). Returns whether it reset.
    bool SetStartTime(bool open, int daysSinceInstall);

    // The six slots Show binds; empty when the ladder is not loaded or shorter than six rows.
    std::vector<Slot> ShownSlots() const;
    // A free step: its coins, or its props only when it has none. A video step: coins and props.
    static Grant GrantOf(const CellData& row);

    // The step in slot idx was taken (the claim animation decides by this).
    Claim Take(int idx, int childCount);
    // One more step counted and saved.
    void InCreateObtainCount();
    // A ladder pack paid for with the dialog closed advances by one step with the same bound and
    // last-step reset as a claim. Returns whether the ladder started over.
    bool AdvanceBought();
    void SetLastBoughtSku(const std::string& sku);  // stored, not saved
    void Reset();                                   // lastObtainIdx -1, saved

    int lastObtainIdx = -1;
    std::string lastBoughtNoviceSku;
    int64_t newComerLastActiveDays = 0;
    bool isStartTimeSet = false;
    bool checkShow = false;
    bool skipShowOnce = false;
    bool hasShown = false;
    bool busy = false;

private:
    glint::Preferences& prefs_;
    std::vector<CellData> cellDatas_;
    bool inited_ = false;
};

}  // namespace glintwork
