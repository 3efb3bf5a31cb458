/*
 * Runs StartCatalogue against a real database file and saved preferences and checks its three
 * outcomes: it seeds a catalogue that is not there, patches one that is, and returns a failure in
 * its result instead of throwing. Start opens the scene, StartNow runs the start task to its end,
 * and RestartApp stands for the next launch. The row count after the first seeding is the measure
 * that later starts have to match.
 */
#include "CatalogueTestSupport.h"

#include "data/CatalogueStart.h"

#include <fstream>

namespace glintwork::testing {
namespace {

class CatalogueStartTest : public CatalogueTest {
protected:
    CatalogueStartResult StartNow() { return Run(StartCatalogue(*dao, "")); }
    fs::path DatabaseFile() const { return dir / Dao::DATABASE_FILE; }
};

TEST_F(CatalogueStartTest, TheFirstStartSeedsAndEveryLaterStartPatchesSuccessfully) {
    Start();
    auto first = StartNow();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.seeded);
    const size_t rows = AllPics().size();
    ASSERT_GT(rows, 0u);
    EXPECT_EQ(prefs->GetInt("dbInited"), 1);
    EXPECT_EQ(prefs->GetInt("isNewBusinessMode"), 1);

    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        RestartApp();
        // The ladder has nothing to do: its "false" is no failure.
        auto later = StartNow();
        EXPECT_TRUE(later.ok) << later.error;
        EXPECT_FALSE(later.seeded);
        EXPECT_EQ(later.error, "");
        EXPECT_EQ(AllPics().size(), rows);
    }
    // The counts above only compare one start with another; a picture stored twice by the first
    // seeding itself would show up here alone.
    EXPECT_TRUE(Duplicates().empty());
}

// The preference says seeded, the file says otherwise: the file wins.
TEST_F(CatalogueStartTest, ALostCatalogueIsSeededAgain) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> losses = {
        {"replaced by an empty file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc).flush(); }},
        {"deleted", [](const fs::path& f) { fs::remove(f); }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        Start();
        ASSERT_TRUE(StartNow().ok);
        const size_t rows = AllPics().size();
        // The scene closes first, so the file is lost between two launches and not under an open
        // database.
        CloseScene();
        lose(DatabaseFile());
        RestartApp();
        ASSERT_EQ(prefs->GetInt("dbInited"), 1);

        auto again = StartNow();
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_TRUE(again.seeded);
        EXPECT_EQ(AllPics().size(), rows);
        EXPECT_NE(dao->FindTutorial(), nullptr);
        EXPECT_EQ(prefs->GetInt("dbInited"), 1);
        EXPECT_EQ(prefs->GetInt("isNewBusinessMode"), 1);
        // And the start after that patches as usual.
        RestartApp();
        EXPECT_FALSE(StartNow().seeded);
        EXPECT_EQ(AllPics().size(), rows);
        // Both losses run in one fixture, so the file and the preferences are cleared to give the
        // next case a true first seeding.
        CloseScene();
        fs::remove(DatabaseFile());
        prefs->DeleteAll();
        prefs->Save();
    }
}

TEST_F(CatalogueStartTest, AFailedSeedingIsAnsweredAndLoggedAndTheNextStartSeeds) {
    Start();
    // Cut-off JSON replaces the text that Start loaded. RestartApp loads the shipped texts again,
    // which is why the next start can succeed.
    dao->config2 = "{\"pixels\": ";
    CatalogueStartResult failed;
    {
        glint::LogCapture log;
        failed = StartNow();
        EXPECT_FALSE(failed.ok);
        ASSERT_FALSE(failed.error.empty());
        EXPECT_TRUE(log.Contains(failed.error, glint::LogLevel::Error));
    }
    EXPECT_FALSE(prefs->HasKey("dbInited"));
    EXPECT_TRUE(AllPics().empty());

    RestartApp();
    auto next = StartNow();
    EXPECT_TRUE(next.ok) << next.error;
    EXPECT_TRUE(next.seeded);
    EXPECT_FALSE(AllPics().empty());
}

}  // namespace
}  // namespace glintwork::testing
