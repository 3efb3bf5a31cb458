#include "engine/platform/SystemProperties.h"

#include "PlatformTestUtil.h"
#include "engine/core/FileUtil.h"

#include <cstdlib>

using namespace glint;

TEST(SystemProperties, UnsetReadsEmptyAndSourcesHaveTheirPrecedence) {
    test::TempDir dir;
    std::string file = dir / "system.properties";
    WriteFileAtomic(file,
                    "# debug switches\n"
                    "debug.velmora.abtest = 2\n"
                    "debug.velmora.items=coins:100\n"
                    "not a property line\n"
                    "debug.velmora.localtime=2024-01-01\n");
    SystemProperties props;
    EXPECT_TRUE(props.LoadFile(file));
    EXPECT_EQ(props.Get("debug.velmora.abtest"), "2");
    EXPECT_EQ(props.Get("debug.velmora.items"), "coins:100");
    EXPECT_EQ(props.Get("debug.velmora.ct"), "");

    setenv("DEBUG_VELMORA_LOCALTIME", "2025-05-05", 1);
    EXPECT_EQ(props.Get("debug.velmora.localtime"), "2025-05-05");  // the environment beats the file
    props.Set("debug.velmora.localtime", "2030-01-01");
    EXPECT_EQ(props.Get("debug.velmora.localtime"), "2030-01-01");  // a set value beats both
    unsetenv("DEBUG_VELMORA_LOCALTIME");

    EXPECT_TRUE(props.LoadFile(dir / "missing.properties"));  // no file: no values
    EXPECT_EQ(props.Get("debug.velmora.abtest"), "");
    EXPECT_EQ(SystemProperties::EnvName("debug.velmora.countryCode"), "DEBUG_VELMORA_COUNTRYCODE");
}
