#include "shell/StartScene.h"

#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>

namespace glintwork {
namespace {

namespace fs = std::filesystem;

struct BootCase {
    std::optional<int> stored;  // nullopt: a fresh install
    const char* scene;
    int styleAfter;
    int dbInitedAfter;  // dbInited was 1 before
};

// What the boot leaves must be on disk: the next start reads it from there.
TEST(StartSceneTest, TheStyleTablePicksTheSceneAndSavesWhatItChanges) {
    const BootCase cases[] = {
        {std::nullopt, "Dia", 0, 1}, {-1, "Dia", 0, 1}, {0, "Dia", 0, 1},
        {1, "Dia3", 2, 0},           {2, "Dia3", 2, 1}, {7, "Dia3", 7, 1},
    };
    // A folder of its own: a reused process id must not find an old backup copy beside the file.
    const fs::path dir = fs::temp_directory_path() / ("glint-boot-" + std::to_string(::getpid()));
    const fs::path file = dir / "prefs.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("unset"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            glint::Preferences prefs(file.string());
            if (c.stored)
                prefs.SetInt("newStyle", *c.stored);
            prefs.SetInt("dbInited", 1);
            ASSERT_TRUE(prefs.Save());
            EXPECT_EQ(StartScene::ChooseMainScene(prefs), c.scene);
        }
        glint::Preferences reopened(file.string());
        EXPECT_EQ(reopened.GetInt("newStyle", -99), c.styleAfter);
        EXPECT_EQ(reopened.GetInt("dbInited", -99), c.dbInitedAfter);
    }
    fs::remove_all(dir);
}

// The switch to the draw-puzzle style happens once: the next boot stays there and keeps the
// catalogue that the first draw-puzzle start seeded.
TEST(StartSceneTest, TheStyleSwitchHappensOnce) {
    glint::Preferences prefs;
    prefs.SetInt("newStyle", 1);
    prefs.SetInt("dbInited", 1);
    EXPECT_EQ(StartScene::ChooseMainScene(prefs), "Dia3");
    EXPECT_EQ(prefs.GetInt("dbInited"), 0);
    prefs.SetInt("dbInited", 1);  // the start-up seeded the new style's catalogue
    EXPECT_EQ(StartScene::ChooseMainScene(prefs), "Dia3");
    EXPECT_EQ(prefs.GetInt("dbInited"), 1);
    EXPECT_EQ(prefs.GetInt("newStyle"), 2);
}

}  // namespace
}  // namespace glintwork
