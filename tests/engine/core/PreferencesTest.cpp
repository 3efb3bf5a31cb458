#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>

using namespace glint;
namespace fs = std::filesystem;

namespace {

fs::path TempDir(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("glint-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(Preferences, KindsDefaultsAndSaveReopen) {
    auto dir = TempDir("prefs");
    std::string path = (dir / "prefs.json").string();
    {
        Preferences p(path);
        p.SetInt("coins", 120);
        p.SetFloat("volume", 0.25f);
        p.SetString("name", "Ada \"quoted\" ✓");
        p.SetInt("installTime_lowBits", -5);
        EXPECT_EQ(p.GetFloat("coins", 7.f), 7.f);  // another kind reads as the default
        EXPECT_EQ(p.GetInt("missing", 3), 3);
        EXPECT_TRUE(p.HasKey("coins"));
        p.DeleteKey("coins");
        EXPECT_FALSE(p.HasKey("coins"));
        p.SetInt("coins", 121);
    }
    {
        Preferences p(path);  // never saved: nothing there
        EXPECT_EQ(p.size(), 0u);
        p.SetInt("coins", 121);
        p.SetFloat("volume", 0.25f);
        p.SetString("name", "Ada \"quoted\" ✓");
        p.SetInt("installTime_lowBits", -5);
        ASSERT_TRUE(p.Save());
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coins"), 121);
    EXPECT_EQ(p.GetFloat("volume"), 0.25f);
    EXPECT_EQ(p.GetString("name"), "Ada \"quoted\" ✓");
    EXPECT_EQ(p.GetInt("installTime_lowBits"), -5);
    p.DeleteAll();
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Preferences(path).size(), 0u);
    fs::remove_all(dir);
}

TEST(Preferences, EngineSavesOnPauseAndQuit) {
    auto dir = TempDir("prefs-engine");
    std::string path = (dir / "prefs.json").string();
    {
        Engine e;
        Preferences p(path);
        e.SetPreferences(&p);
        Preferences::Current().SetInt("a", 1);
        e.SendAppPause(true);
        EXPECT_EQ(Preferences(path).GetInt("a"), 1);
        Preferences::Current().SetInt("b", 2);
        e.Quit();
        EXPECT_EQ(Preferences(path).GetInt("b"), 2);
    }
    fs::remove_all(dir);
}

TEST(Preferences, CorruptFileStartsEmptyWithoutCrashing) {
    auto dir = TempDir("prefs-bad");
    std::string path = (dir / "prefs.json").string();
    {
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("{\"coins\": [\"i\", 5", f);
        std::fclose(f);
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coins", -1), -1);
    fs::remove_all(dir);
}

TEST(Preferences, SaveKilledHalfwayLeavesThePreviousState) {
    auto dir = TempDir("prefs-kill");
    std::string path = (dir / "prefs.json").string();
    {
        Preferences p(path);
        p.SetInt("generation", 1);
        ASSERT_TRUE(p.Save());
    }
    // A child saves big stores in a loop; kill it at several moments.
    for (int round = 0; round < 6; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Preferences p(path);
            std::string big(200000, 'x');
            for (int gen = 2;; ++gen) {
                p.SetInt("generation", gen);
                p.SetString("big", big);
                p.Save();
            }
        }
        ::usleep(5000 + round * 7000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        Preferences p(path);
        EXPECT_GE(p.GetInt("generation", -1), 1) << "round " << round;
        if (p.GetInt("generation") > 1) {
            EXPECT_EQ(p.GetString("big").size(), 200000u);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
