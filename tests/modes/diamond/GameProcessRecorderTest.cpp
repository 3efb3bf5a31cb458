/*
 * Exercises the recorder through its stored text as well as its public list. Each test builds a
 * recorder on the preference key, adds finished areas, then reads back the key, the list and the
 * lengths handed to the callback. Building a second recorder stands for a restart, since it must
 * pick up what the first one stored.
 */
#include "modes/diamond/GameProcessRecorder.h"

#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace glintwork {
namespace {

class GameProcessRecorderTest : public ::testing::Test {
protected:
    // The key sits in the current preferences, which outlive a single test, so it is deleted on
    // both sides to keep a list from leaking into the next one.
    void SetUp() override { Prefs().DeleteKey(GameProcessRecorder::PREF_KEY); }
    void TearDown() override { Prefs().DeleteKey(GameProcessRecorder::PREF_KEY); }
    static glint::Preferences& Prefs() { return glint::Preferences::Current(); }

    std::vector<int> counts;
    // Recorders made in one test share counts, so a second recorder's reports follow those of the
    // first.
    GameProcessRecorder Make() {
        return GameProcessRecorder([this](int n) { counts.push_back(n); });
    }
};

TEST_F(GameProcessRecorderTest, ReadsTheStoredList) {
    EXPECT_TRUE(Make().completePartNames.empty());
    Prefs().SetString(GameProcessRecorder::PREF_KEY, "");
    EXPECT_TRUE(Make().completePartNames.empty());
    // The doubled comma stands for an empty entry, which the reader must drop: four fields give
    // three names.
    Prefs().SetString(GameProcessRecorder::PREF_KEY, "pr-a-1,pr-b-0,,pr-c-12");
    EXPECT_EQ(Make().completePartNames, (std::vector<std::string>{"pr-a-1", "pr-b-0", "pr-c-12"}));
}

TEST_F(GameProcessRecorderTest, RecordsEachAreaOnceAndPersistsInOrder) {
    auto r = Make();
    r.AddCompletePart("cat", 3);
    r.AddCompletePart("cat", 3);
    r.AddCompletePart("dog", 3);
    r.AddCompletePart("cat", 4);
    EXPECT_EQ(Prefs().GetString(GameProcessRecorder::PREF_KEY), "pr-cat-3,pr-dog-3,pr-cat-4");
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    // A new object (the next start) continues the same list.
    auto again = Make();
    again.AddCompletePart("cat", 3);
    again.AddCompletePart("eel", 0);
    EXPECT_EQ(again.completePartNames.size(), 4u);
    EXPECT_EQ(counts.back(), 4);
}

TEST_F(GameProcessRecorderTest, StopsAt25Entries) {
    auto r = Make();
    // The last round, i = 25, finds the list full: the query answers false, and the add changes
    // neither the list nor the number of callbacks.
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(r.ShouldRecordCompletePart(), i < 25) << i;
        r.AddCompletePart("pic", i);
    }
    EXPECT_EQ(r.completePartNames.size(), 25u);
    EXPECT_EQ(r.completePartNames.back(), "pr-pic-24");
    EXPECT_EQ(counts.back(), 25);
    EXPECT_EQ(counts.size(), 25u);
    EXPECT_EQ(Make().completePartNames.size(), 25u);
}

}  // namespace
}  // namespace glintwork
