/*
 * Runs the command line parser and the usage text on made-up settings with two option groups.
 * Settings builds these, and Parse turns a list of words into an argv and calls the parser. An
 * empty result means that the program goes on with the filled HostOptions; a number is the status
 * to exit with.
 */
#include "engine/host/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace glint;

namespace {

HostSettings Settings() {
    AppIdentity id;
    id.programName = "demo";
    id.dataFolderName = "demo-data";
    OptionGroup a{"Stand-ins", {{"--offline", "", "no network"}, {"--prop", "KEY=VALUE", "a property"}}, ""};
    // The usage test relies on `--offline` being in both groups. An empty second field marks a
    // flag; otherwise it names the value in the help text.
    OptionGroup b{"Game", {{"--dev", "", "the development switch"}, {"--offline", "", "read here too"}}, "  notes\n"};
    return {id, "1.2.3", {a, b}};
}

std::optional<int> Parse(std::vector<std::string> args, HostOptions& opt) {
    // Must come before the pointers are taken, as the insertion can move the strings. They belong
    // to this function's copy and are gone when it returns.
    args.insert(args.begin(), "demo");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return ParseHostOptions(static_cast<int>(argv.size()), argv.data(), Settings(), opt);
}

TEST(HostOptions, OptionsOfOtherPartsAreHandedOnWithTheirValues) {
    HostOptions opt;
    ASSERT_EQ(Parse({"--prop=a.b=1", "--frames=5", "--offline", "--prop", "--looks-like-an-option", "--dev",
                     "--data-dir", "/tmp/x", "--size", "100x200"},
                    opt),
              std::nullopt);
    EXPECT_EQ(opt.extra,
              (std::vector<std::string>{"--prop", "a.b=1", "--offline", "--prop", "--looks-like-an-option", "--dev"}));
    // The name ends at the first '=', so the value keeps its own. Of the two `--prop` entries the
    // first is returned.
    EXPECT_EQ(opt.ExtraValue("--prop"), "a.b=1");
    EXPECT_TRUE(opt.HasExtra("--dev"));
    EXPECT_EQ(opt.frames, 5);
    EXPECT_EQ(opt.dataDir, "/tmp/x");
    EXPECT_EQ(opt.width, 100);
    EXPECT_EQ(opt.height, 200);
}

TEST(HostOptions, StopsWithTheRightStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 0 is for help and version, 2 for errors; a well-formed size such as 10x10 can still
    // be refused.
    const Case cases[] = {
        {{"--help"}, 0},          {{"--version"}, 0},     {{"--no-such-option"}, 2},   {{"-x"}, 2},
        {{"stray"}, 2},           {{"--offline=yes"}, 2},  // a flag takes no value
        {{"--headless=1"}, 2},    {{"--prop"}, 2},         // a value is missing
        {{"--frames", "ten"}, 2}, {{"--frames="}, 2},     {{"--size", "100x200x"}, 2}, {{"--size", "10x10"}, 2},
    };
    for (const Case& c : cases) {
        HostOptions opt;
        EXPECT_EQ(Parse(c.args, opt), c.status) << c.args[0];
    }
}

TEST(HostOptions, UsageListsEveryGroupAndEachOptionOnce) {
    std::string usage = HostUsage(Settings());
    EXPECT_EQ(usage.rfind("Usage: demo [options]\n", 0), 0u);
    for (const char* part : {"--data-dir DIR", "Stand-ins:\n", "Game:\n", "--prop KEY=VALUE", "--dev", "  notes\n",
                             "~/.local/share/demo-data"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_EQ(usage.find("--offline"), usage.rfind("--offline"));
    // The help texts of all groups start in one column.
    EXPECT_EQ(usage.find("show this help") - usage.rfind('\n', usage.find("show this help")),
              usage.find("no network") - usage.rfind('\n', usage.find("no network")));
}

TEST(HostOptions, TheDefaultDataFolderIsNamedByTheApp) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer. Later `old` just tells whether the
    // variable was set, since unset and empty are different states to restore.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultDataDir("demo-data"), "/data/home/demo-data");
    HostOptions opt;
    ASSERT_EQ(Parse({}, opt), std::nullopt);
    EXPECT_EQ(opt.dataDir, "/data/home/demo-data");
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
