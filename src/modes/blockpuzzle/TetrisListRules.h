#pragma once
// The level list's rules without engine objects: which levels are listed and locked, the digits
// a cell shows, the phrase under the list and where "continue" leads. The page and the cells
// read them; tests use them without a window.
//
//   TetrisListRules rules;
//   rules.Remember(names);                 // first listing of the app's life
//   auto next = rules.MoveToNext(lastClickIndex, clearLevels);

#include <optional>
#include <string>
#include <vector>

namespace glintwork {

class TetrisListRules {
public:
    // Levels listed until this many are cleared; all of them afterwards.
    static constexpr int LIST_LIMIT = 30;

    // The digits of level number n (index + 1): units always, tens only from 10 on.
    struct Digits {
        int units = 0;
        std::optional<int> tens;
    };

    // The limit for Dao::GetTetris: 30 below 30 cleared levels, else 0 (all).
    static int Limit(int clearLevels);
    static bool IsLocked(int index, int clearLevels) { return index > clearLevels; }
    static Digits DigitsOf(int number);
    // The cover hides the thumbnail of a locked or never-played level.
    static bool ShowsCover(bool locked, bool neverPlayed) { return locked || neverPlayed; }
    static const char* BottomPhrase(int clearLevels);

    // The names of the first listing, kept for the app's life; later calls change nothing.
    void Remember(const std::vector<std::string>& names);
    const std::vector<std::string>& allPicNames() const { return allPicNames_; }
    bool IsFirstPic(const std::string& name) const;

    // Where continue leads after level `lastClickIndex`.
    struct Next {
        std::string name;
        int index = 0;
        int clearLevels = 0;
    };
    // Nothing when no level follows; otherwise the next name, the new last-click index and the
    // raised clearLevels (never lower than before).
    std::optional<Next> MoveToNext(int lastClickIndex, int clearLevels) const;

    void Reset() { allPicNames_.clear(); }

private:
    std::vector<std::string> allPicNames_;
};

}  // namespace glintwork
