/*
 * Checks how AndroidCommon reads the system version through a class handle that a finder supplies.
 * The fake handle serves fields from maps and counts integer reads, while the fixture counts how
 * often the finder runs. AndroidCommon keeps its finder, handle and level in static state, so the
 * fixture installs a new finder before a test and resets afterwards.
 */
#include "core/rec/AndroidCommon.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace glintwork::testing {
namespace {

// android.os.Build$VERSION with set fields; a field not set fails to read.
class FakeVersionClass : public IBuildVersionClass {
public:
    std::map<std::string, int> ints;
    // Three states matter: a name that is missing throws, nullopt stands for a Java null, and
    // anything else is the text.
    std::map<std::string, std::optional<std::string>> texts;
    int intReads = 0;
    int GetStaticIntField(const std::string& name) override {
        // Counted before the lookup, so failed reads are included.
        ++intReads;
        auto it = ints.find(name);
        if (it == ints.end())
            throw std::runtime_error("NoSuchFieldError: " + name);
        return it->second;
    }
    std::optional<std::string> GetStaticStringField(const std::string& name) override {
        auto it = texts.find(name);
        if (it == texts.end())
            throw std::runtime_error("NoSuchFieldError: " + name);
        return it->second;
    }
};

class AndroidCommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        cls = std::make_shared<FakeVersionClass>();
        // The finder holds a pointer to this fixture, so it must not outlive it; the reset in
        // TearDown drops it.
        AndroidCommon::SetClassFinder([this] {
            ++finds;
            return cls;
        });
    }
    void TearDown() override { AndroidCommon::Reset(); }
    std::shared_ptr<FakeVersionClass> cls;
    int finds = 0;
};

TEST_F(AndroidCommonTest, OffTheDeviceNothingIsKnown) {
    // Drops the finder that SetUp installed, which leaves no class to ask.
    AndroidCommon::Reset();
    EXPECT_EQ(AndroidCommon::SDK_INT(), -1);
    EXPECT_FALSE(AndroidCommon::IsGtEqV21());
    EXPECT_EQ(AndroidCommon::RELEASE(), "");
    EXPECT_EQ(AndroidCommon::BASE_OS(), "");
}

TEST_F(AndroidCommonTest, LevelIsReadOnceAndAFailedReadIsTriedAgain) {
    EXPECT_EQ(AndroidCommon::SDK_INT(), -1) << "the field could not be read";
    cls->ints["SDK_INT"] = 29;
    EXPECT_EQ(AndroidCommon::SDK_INT(), 29);
    cls->ints["SDK_INT"] = 33;
    EXPECT_EQ(AndroidCommon::SDK_INT(), 29) << "cached";
    // The failed read and the one that gave 29 make two; the third call was answered without
    // touching the field.
    EXPECT_EQ(cls->intReads, 2);
    EXPECT_EQ(finds, 1) << "the class handle is made once";
}

TEST_F(AndroidCommonTest, Lollipop21IsTheFirstGreaterOrEqualLevel) {
    struct Case {
        int level;
        bool gtEq21;
    };
    for (Case c : {Case{AndroidCommon::KITKAT_WATCH, false}, Case{AndroidCommon::LOLLIPOP, true},
                   Case{AndroidCommon::P, true}}) {
        // Installs a new finder, which also has to forget the cached level; otherwise the later
        // cases would repeat the answer of the first.
        SetUp();
        cls->ints["SDK_INT"] = c.level;
        EXPECT_EQ(AndroidCommon::IsGtEqV21(), c.gtEq21) << c.level;
    }
}

TEST_F(AndroidCommonTest, ReleaseTextsAreEmptyWhenNullOrUnreadable) {
    cls->texts["RELEASE"] = "9";
    EXPECT_EQ(AndroidCommon::RELEASE(), "9");
    EXPECT_EQ(AndroidCommon::BASE_OS(), "") << "unreadable";
    cls->texts["BASE_OS"] = std::nullopt;
    EXPECT_EQ(AndroidCommon::BASE_OS(), "");
    // Neither the failed read nor the null was kept as the answer, so a text set later is still
    // seen.
    cls->texts["BASE_OS"] = "ZTE/base";
    EXPECT_EQ(AndroidCommon::BASE_OS(), "ZTE/base");
}

}  // namespace
}  // namespace glintwork::testing
