/*
 * Checks the string helpers against tables of literal inputs: trimming, ASCII case mapping, hex
 * digits and integer parsing. The tests share no state and need no engine, so their order does not
 * matter. The tables favour values at the borders, where a wrong comparison or a signed char would
 * show.
 */
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using namespace glint;

namespace {

TEST(StringUtil, Trim) {
    struct Case {
        // `both`, `start` and `end` are the results of Trim, TrimStart and TrimEnd for the same
        // input, so one row also shows that the one-sided forms leave the other side alone.
        std::string_view in, both, start, end;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {" \t\n\v\f\r", "", "", ""},
        {"a", "a", "a", "a"},
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\r\nkey=value\r\n", "key=value", "key=value\r\n", "\r\nkey=value"},
        // Bytes of a UTF-8 no-break space are not ASCII white space.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.in << '"');
        EXPECT_EQ(str::Trim(c.in), c.both);
        EXPECT_EQ(str::TrimStart(c.in), c.start);
        EXPECT_EQ(str::TrimEnd(c.in), c.end);
    }
    // Own sets: header fields keep a leading line feed, drop a trailing one.
    EXPECT_EQ(str::TrimEnd(str::TrimStart(" \tv a\t\r\n", " \t"), " \t\r\n"), "v a");
    // The line feed is outside the given set, so trimming stops at the first character.
    EXPECT_EQ(str::TrimStart("\nv", " \t"), "\nv");
    EXPECT_EQ(str::Trim("xxaxx", "x"), "a");
}

TEST(StringUtil, CaseChangesOnlyAsciiLetters) {
    EXPECT_EQ(str::ToLower(""), "");
    EXPECT_EQ(str::ToLower("MiXeD-09_.PNG"), "mixed-09_.png");
    EXPECT_EQ(str::ToUpper("en-us_9"), "EN-US_9");
    // Non-ASCII bytes pass through whatever the locale says about them.
    EXPECT_EQ(str::ToLower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
    EXPECT_EQ(str::ToUpper("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9");
}

TEST(StringUtil, HexDigit) {
    // '/' and ':' are the ASCII neighbours of the digits, '@' and '`' come just before the
    // letters, 'g' and 'G' just after the hex ones, so a range check that is off by one fails
    // here. '\xC3' is negative where char is signed.
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                                          {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},  {':', -1},
                                          {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xC3', -1}};
    for (auto [c, want] : cases)
        EXPECT_EQ(str::HexDigit(c), want) << "char " << int(c);
}

TEST(StringUtil, ParseInt) {
    struct Case {
        std::string_view in;
        // Second argument of ParseInt: whether one leading '+' is accepted. "+42" gives 42 with it
        // and nullopt without.
        bool plus;
        std::optional<int> want;
    };
    const Case cases[] = {
        {"", false, std::nullopt},
        {"", true, std::nullopt},
        {"0", false, 0},
        {"42", false, 42},
        {"-42", false, -42},
        {"-0", false, 0},
        {"007", false, 7},
        {"+42", false, std::nullopt},
        {"+42", true, 42},
        {"+", true, std::nullopt},
        {"-", false, std::nullopt},
        {"++1", true, std::nullopt},
        {"+-1", true, std::nullopt},
        {"--1", false, std::nullopt},
        {" 1", false, std::nullopt},
        {"1 ", false, std::nullopt},
        {"1x", false, std::nullopt},
        {"0x1A", false, std::nullopt},
        {"1.5", false, std::nullopt},
        {"2147483647", false, 2147483647},
        {"-2147483648", false, INT32_MIN},
        {"2147483648", false, std::nullopt},
        {"-2147483649", false, std::nullopt},
        {"99999999999999999999", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str::ParseInt<int>(c.in, c.plus), c.want) << '"' << c.in << "\" plus " << c.plus;

    // The type decides the range and whether a sign is allowed.
    EXPECT_EQ(str::ParseInt<uint8_t>("255"), uint8_t{255});
    EXPECT_EQ(str::ParseInt<uint8_t>("256"), std::nullopt);
    EXPECT_EQ(str::ParseInt<size_t>("-1"), std::nullopt);
    // The magnitude is one more than INT64_MAX, so reading the digits as a positive number first
    // and negating afterwards would overflow.
    EXPECT_EQ(str::ParseInt<int64_t>("-9223372036854775808"), INT64_MIN);
}

}  // namespace
