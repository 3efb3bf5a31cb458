/*
 * Keeps the finished areas as one comma-separated preference string: the constructor splits it,
 * and each new entry appends to the list, writes the whole string back and reports the new count.
 */
#include "modes/diamond/GameProcessRecorder.h"

#include "core/Facade.h"
#include "core/sdk/EventTracker.h"

#include "engine/core/Preferences.h"

#include <fmt/format.h>
#include <algorithm>

namespace glintwork {

GameProcessRecorder::GameProcessRecorder(std::function<void(int)> onCount) : onCount_(std::move(onCount)) {
    std::string stored = glint::Preferences::Current().GetString(PREF_KEY, "");
    size_t start = 0;
    while (!stored.empty() && start <= stored.size()) {
        // After a trailing comma start equals the size; substr is still valid there and gives an
        // empty piece, which is skipped. Reading "a,,b" keeps a and b.
        size_t comma = stored.find(',', start);
        std::string entry = stored.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A hand-edited or damaged list may hold empty pieces; they are no areas.
        if (!entry.empty())
            completePartNames.push_back(entry);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

GameProcessRecorder* GameProcessRecorder::Get() {
    if (!Facade::gameProcessRecorder())
        Facade::SetGameProcessRecorderFactory([] { return std::make_shared<GameProcessRecorder>(); });
    return Facade::gameProcessRecorder();
}

void GameProcessRecorder::AddCompletePart(const std::string& name, int partIdx) {
    if (!ShouldRecordCompletePart())
        return;
    std::string entry = fmt::format("pr-{}-{}", name, partIdx);
    // A known area returns here, so finishing it again neither writes the preferences nor reports
    // a count.
    if (std::find(completePartNames.begin(), completePartNames.end(), entry) != completePartNames.end())
        return;
    completePartNames.push_back(entry);
    std::string joined;
    for (size_t i = 0; i < completePartNames.size(); ++i)
        joined += (i ? "," : "") + completePartNames[i];
    auto& prefs = glint::Preferences::Current();
    // Stored before the count is reported, so the number told outside already matches the saved
    // list.
    prefs.SetString(PREF_KEY, joined);
    prefs.Save();
    int count = int(completePartNames.size());
    if (onCount_)
        onCount_(count);
    else if (auto* t = EventTracker::instance.Get())
        t->TrackCompletePart(count);
}

}  // namespace glintwork
