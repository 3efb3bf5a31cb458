/*
 * Checks how a property is looked up: a value set in code wins over the environment, which wins
 * over the loaded file, and an unset name reads as empty.
 */
#include "engine/platform/SystemProperties.h"

#include "PlatformTestUtil.h"
#include "engine/core/FileUtil.h"

#include <cstdlib>

using namespace glint;

TEST(SystemProperties, UnsetReadsEmptyAndSourcesHaveTheirPrecedence) {
    test::TempDir dir;
    std::string file = dir / "system.properties";
    // Blanks around "=" are trimmed, a colon stays part of the value, and a line without "=" is
    // skipped without failing the load.
    WriteFileAtomic(file,
                    "# debug switches\n"
                    "debug.app.abtest = 2\n"
                    "debug.app.items=coins:100\n"
                    "not a property line\n"
                    "debug.app.localtime=2024-01-01\n");
    SystemProperties props;
    EXPECT_TRUE(props.LoadFile(file));
    EXPECT_EQ(props.Get("debug.app.abtest"), "2");
    EXPECT_EQ(props.Get("debug.app.items"), "coins:100");
    EXPECT_EQ(props.Get("debug.app.ct"), "");

    setenv("DEBUG_APP_LOCALTIME", "2025-05-05", 1);
    EXPECT_EQ(props.Get("debug.app.localtime"), "2025-05-05");  // the environment beats the file
    props.Set("debug.app.localtime", "2030-01-01");
    EXPECT_EQ(props.Get("debug.app.localtime"), "2030-01-01");  // a set value beats both
    // The environment belongs to the whole process, so the variable must not reach other tests.
    unsetenv("DEBUG_APP_LOCALTIME");

    // Loading replaces the earlier file's values instead of merging with them.
    EXPECT_TRUE(props.LoadFile(dir / "missing.properties"));  // no file: no values
    EXPECT_EQ(props.Get("debug.app.abtest"), "");
    EXPECT_EQ(SystemProperties::EnvName("debug.app.countryCode"), "DEBUG_APP_COUNTRYCODE");
}
