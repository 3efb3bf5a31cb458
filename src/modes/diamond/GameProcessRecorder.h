#pragma once
// A small persistent log of the first areas the player finished ("pr-{picture}-{area}"), at most
// 25 entries, whose count feeds the attribution milestones. One object for the app's lifetime,
// held by the service locator:
//
//   if (auto* r = GameProcessRecorder::Get(); r && r->ShouldRecordCompletePart())
//       r->AddCompletePart(pic->Name, areaIndex);

#include <functional>
#include <string>
#include <vector>

namespace glintwork {

class GameProcessRecorder {
public:
    static constexpr int MAX_ENTRIES = 25;
    static constexpr const char* PREF_KEY = "completePartNames";

    // Reads the stored list. onCount is told the entry count after each new entry; null sends it
    // to the analytics front.
    explicit GameProcessRecorder(std::function<void(int count)> onCount = nullptr);

    // The locator's one recorder, made on first use.
    static GameProcessRecorder* Get();

    bool ShouldRecordCompletePart() const { return int(completePartNames.size()) < MAX_ENTRIES; }
    void AddCompletePart(const std::string& name, int partIdx);

    std::vector<std::string> completePartNames;

private:
    std::function<void(int)> onCount_;
};

}  // namespace glintwork
