#pragma once
// The newcomer ladder's rules and saved progress, without widgets: which six rows the dialog shows
// and how, what a step grants, when the ladder is open and when it starts over. ModalNewComer draws
// it and runs the claim animations.

#include "modes/diamond/EconomyServices.h"

#include <cstdint>
#include <optional>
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
    // More days than this since the last reset: the start of a new period resets the progress.
    static constexpr int RESET_AFTER_DAYS = 6;

    static constexpr const char* KEY_LAST_OBTAIN_IDX = "lastObtainIdx";
    static constexpr const char* KEY_LAST_BOUGHT_SKU = "lastBoughtNoviceSku";
    static constexpr const char* KEY_LAST_ACTIVE_DAYS = "newComerLastActiveDays";

    // The two ladder texts under the assets folder.
    static constexpr const char* CONFIG_ASSET = "config/newcomer.json";
    static constexpr const char* CONFIG2_ASSET = "config/newcomer2.json";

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
        bool operator==(const Slot&) const = default;
    };

    // What a free or video step pays through the reward dialog (count 0: nothing).
    struct Grant {
        int count = 0;
        int count2 = 0;
        ObtainType type = ObtainType::Coin;
        bool operator==(const Grant&) const = default;
    };

    // What taking the step in slot idx does once its reward dialog has closed. The step is counted
    // and saved by Take itself, so the animation only draws it.
    struct Claim {
        bool slide = false;  // rows move up and row newRow comes in at slot 5
        int newRow = -1;
        int unlockSlot = -1;    // the slot whose cell opens once the animation is done (-1: none)
        bool finished = false;  // the last row was taken: hide the dialog; the ladder started over
        bool operator==(const Claim&) const = default;
    };

    // Reads "lastObtainIdx", "lastBoughtNoviceSku" and "newComerLastActiveDays".
    explicit NewComerLadder(glint::Preferences& prefs);

    // The rows of a ladder text; throws std::runtime_error naming the row on a bad text.
    static std::vector<CellData> Parse(std::string_view json);
    // The second ladder: a pack bought before, the install time known and 14 days since install.
    static bool UseSecondLadder(const std::string& lastBoughtSku, int64_t installTime, int daysSinceInstall);
    // The text of a ladder asset (CONFIG_ASSET, CONFIG2_ASSET); "" (logged) when it cannot be read.
    static std::string ReadConfig(const char* asset);

    // Loads the ladder once (config or config2 by UseSecondLadder); false and logged on a bad or short
    // text. A saved step at or past the last row of the loaded ladder starts it over.
    bool Init(std::string_view config, std::string_view config2, int64_t installTime, int daysSinceInstall);
    bool inited() const { return inited_; }
    const std::vector<CellData>& cellDatas() const { return cellDatas_; }
    int size() const { return static_cast<int>(cellDatas_.size()); }

    // Open while more than 10 s are left of the first 5 days of the 14-day period.
    static bool IsOpen(int64_t remindMs);
    static std::string RemindText(int64_t remindMs);
    // The same from the wall clock and the install time (Utils).
    static int64_t RemindMs();
    static bool CanShow() { return IsOpen(RemindMs()); }
    static std::string GetRemindText() { return RemindText(RemindMs()); }

    // The start-up step with the days since install: resets the progress at the first start of a
    // new period (more than 6 days since the last reset). Returns whether it reset.
    bool SetStartTime(bool open, int daysSinceInstall);

    // The six slots Show binds; empty when the ladder is not loaded or shorter than six rows.
    std::vector<Slot> ShownSlots() const;
    // A free step: its coins, or its props only when it has none. A video step: coins and props.
    // A purchase step: nothing (the store's award table pays it).
    static Grant GrantOf(const CellData& row);

    // The step in slot idx was taken, with childCount cells in the container: counts it (saved) and
    // says how the claim animation goes. Starts the ladder over after its last row.
    Claim Take(int idx, int childCount);
    // One more step counted and saved.
    void InCreateObtainCount();
    // A ladder pack was paid for: one step with the same bound and last-step reset as a claim, in
    // memory only (the grant step saves it with the grant). With the dialog open, the cells still
    // show the step as open: TakeBought then plays its claim once the reward dialog has closed.
    // Returns whether the ladder started over.
    bool AdvanceBought(bool dialogOpen = false);
    // The claim of a step AdvanceBought counted with the dialog open, without counting it again;
    // Take when there is none.
    Claim TakeBought(int idx, int childCount);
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
    // The claim of the step after row `before`, as the cells are drawn before it is counted.
    Claim Plan(int before, int idx, int childCount) const;
    void Count();
    void StartOver();
    void Save();

    glint::Preferences& prefs_;
    std::vector<CellData> cellDatas_;
    bool inited_ = false;
    std::optional<int> boughtBefore_;  // the count before a pack bought with the dialog open
};

}  // namespace glintwork
