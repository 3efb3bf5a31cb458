/*
 * Checks that the preference store keeps typed values across a save and that no damage to its file
 * loses the last good state. Most tests open a second Preferences on the same path, which shows
 * what reached the disk and not what the first holds in memory. The damage tests write raw bytes
 * over the file and expect three things: the bad file is set aside under a new name, the values
 * come from the copy kept by an earlier save, and later saves work. The last test kills a child
 * process while it saves.
 */
#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace glint;
namespace fs = std::filesystem;

namespace {

// Gives an empty folder: leftovers of an earlier run with the same process id are removed first.
// The caller deletes it when done.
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
        // This store goes out of scope without Save, and its values must not reach the file.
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
    // Opened afresh, so the values come from the file. They cover a negative number, quotes that
    // need escaping and a character outside ASCII.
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
        // From here Preferences::Current() is this store, and the engine saves it on pause and on
        // quit without a call to Save.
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
        // The text breaks off inside an array, so it is not valid JSON, and no earlier save has
        // left a copy to fall back on.
        std::fputs("{\"coins\": [\"i\", 5", f);
        std::fclose(f);
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coins", -1), -1);
    fs::remove_all(dir);
}

// Writes around the store, in binary so that the bytes stay exact. The temporary stream closes at
// the end of the statement, so the content is complete before the caller goes on.
void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files of dir whose names start with prefix, sorted.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path().string());
    // A directory is listed in no fixed order. The callers take the first entry as the older file,
    // so the names set aside have to sort by age.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Preferences, UnreadableFileIsKeptAsideAndTheLastGoodCopyLoads) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first three are not JSON at all; the last four are valid JSON but not an object, and
    // must count as unreadable too. The garbage case passes its length, 14, because a plain C
    // string would end at its first zero byte.
    const std::vector<Case> cases = {
        {"cut short", "{\n \"coins\": [\n  \"i\",\n  75"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0junk", 14)},
        {"empty", ""},
        {"an array", "[[\"i\", 5]]"},
        {"a number", "42"},
        {"a string", "\"coins\""},
        {"null", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = TempDir("prefs-damaged");
        std::string path = (dir / "prefs.json").string();
        {
            Preferences p(path);
            p.SetInt("coins", 750);
            p.SetString("name", "Ada");
            // This save also leaves the good copy that the rest of the case relies on.
            ASSERT_TRUE(p.Save());
        }
        WriteRaw(path, c.bytes);
        {
            LogCapture log;
            Preferences p(path);
            EXPECT_EQ(p.GetInt("coins"), 750);
            EXPECT_EQ(p.GetString("name"), "Ada");
            EXPECT_TRUE(log.Contains("unreadable", LogLevel::Error));
        }
        auto bad = FilesStartingWith(dir, "prefs.json.bad-");
        // Asserted rather than expected, because the next line reads the first entry.
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(ReadTextFile(bad[0]), c.bytes);           // kept byte for byte
        EXPECT_EQ(Preferences(path).GetInt("coins"), 750);  // the main file is whole again

        // Damaged again, within the same second or not: the first damaged file stays as it was.
        WriteRaw(path, c.bytes + "}");
        // The extra brace leaves the file invalid in every case, and it makes the two damaged
        // files differ, so the checks below can tell which is which.
        EXPECT_EQ(Preferences(path).GetInt("coins"), 750);
        bad = FilesStartingWith(dir, "prefs.json.bad-");
        ASSERT_EQ(bad.size(), 2u);
        EXPECT_EQ(ReadTextFile(bad[0]), c.bytes);
        EXPECT_EQ(ReadTextFile(bad[1]), c.bytes + "}");
        fs::remove_all(dir);
    }
}

TEST(Preferences, WithoutAGoodCopyAnUnreadableFileStillSurvivesTheNextSave) {
    auto dir = TempDir("prefs-nocopy");
    std::string path = (dir / "prefs.json").string();
    WriteRaw(path, "{\"coins\": [\"i\", 900");  // written by hand, never by the store
    {
        LogCapture log;
        Preferences p(path);
        // With neither a readable file nor a copy the store starts empty, and the save that
        // follows must not cost the user the damaged file, which may still be of use.
        EXPECT_EQ(p.size(), 0u);
        EXPECT_TRUE(log.Contains("unreadable", LogLevel::Error));
        p.SetInt("coins", 300);
        ASSERT_TRUE(p.Save());
    }
    auto bad = FilesStartingWith(dir, "prefs.json.bad-");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(ReadTextFile(bad[0]), "{\"coins\": [\"i\", 900");
    EXPECT_EQ(Preferences(path).GetInt("coins"), 300);
    fs::remove_all(dir);
}

TEST(Preferences, AMissingFileBesideItsCopyIsRestoredFromTheCopy) {
    // As after a kill between putting a damaged file aside and writing the copy back.
    auto dir = TempDir("prefs-missing");
    std::string path = (dir / "prefs.json").string();
    {
        Preferences p(path);
        p.SetInt("coins", 420);
        ASSERT_TRUE(p.Save());
    }
    // Removes the main file alone; the copy made by the save stays beside it.
    fs::remove(path);
    EXPECT_EQ(Preferences(path).GetInt("coins"), 420);
    fs::remove_all(dir);
    EXPECT_EQ(Preferences(path).size(), 0u);  // a fresh install has neither
}

TEST(Preferences, SaveKilledHalfwayLeavesThePreviousState) {
    auto dir = TempDir("prefs-kill");
    std::string path = (dir / "prefs.json").string();
    {
        Preferences p(path);
        // A complete state to fall back on, so every read after a kill must find at least
        // generation 1.
        p.SetInt("generation", 1);
        ASSERT_TRUE(p.Save());
    }
    // A child saves big stores in a loop; kill it at several moments.
    for (int round = 0; round < 6; ++round) {
        // The parent waits 5 ms in the first round and 7 ms more in each later one, up to 40 ms,
        // so the kills fall at different points of the saving loop.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Preferences p(path);
            // A large value makes each write take longer, so a kill is more likely to land in the
            // middle of one.
            std::string big(200000, 'x');
            for (int gen = 2;; ++gen) {
                p.SetInt("generation", gen);
                p.SetString("big", big);
                p.Save();
            }
        }
        ::usleep(5000 + round * 7000);
        ::kill(pid, SIGKILL);
        // The child must be gone before the file is opened again, or it could still be writing.
        int status = 0;
        ::waitpid(pid, &status, 0);
        Preferences p(path);
        // The default of -1 makes a lost key fail the check, as it lies below any generation
        // saved.
        EXPECT_GE(p.GetInt("generation", -1), 1) << "round " << round;
        if (p.GetInt("generation") > 1) {
            // From generation 2 on the number and the big string are saved together, so finding
            // one without the whole of the other would mean a half-written state had been loaded.
            EXPECT_EQ(p.GetString("big").size(), 200000u);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
