/*
 * Pins down how Json reads, checks and writes numbers and objects. The tests parse text into a
 * JsonValue, read members through the typed getters and expect a JsonError wherever a form does
 * not fit. Whether a number counts as whole depends on how it is written, not on its value.
 */
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {

TEST(Json, NumbersWithoutDecimalPointAreIntegers) {
    struct Case {
        const char* text;
        bool integer;  // parses to the integer form
        bool wholeOk;  // a reader of whole numbers accepts it
    };
    // The two long integers are the limits of a signed 64-bit number. A point or an exponent makes
    // a number real even when its value is whole: 5e2 is 500, yet GetInt refuses it.
    const Case cases[] = {
        {"5", true, true},
        {"-3", true, true},
        {"0", true, true},
        {"9223372036854775807", true, true},
        {"-9223372036854775808", true, true},
        {"5.0", false, false},
        {"5.5", false, false},
        {"5e2", false, false},
        {"1E-3", false, false},
        {"-0.0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonValue v = Json::Parse(std::string("{\"n\":") + c.text + "}");
        EXPECT_EQ(v["n"].is_number_integer(), c.integer);
        if (c.wholeOk) {
            EXPECT_EQ(Json::GetInt(v, "n"), std::stoll(c.text));
        } else {
            try {
                Json::GetInt(v, "n");
                ADD_FAILURE() << "accepted";
            } catch (const JsonError& e) {
                EXPECT_NE(std::string(e.what()).find("\"n\" must be a whole number"), std::string::npos) << e.what();
            }
            EXPECT_DOUBLE_EQ(Json::GetNumber(v, "n"), std::stod(c.text));
        }
    }
    // Integers beyond 64 bits are an error, not a silently rounded double.
    EXPECT_THROW(Json::Parse("[9223372036854775808]"), JsonError);
    // The value above is 2^63, which would still fit an unsigned 64-bit integer; this one fits
    // neither form. Both must be refused.
    EXPECT_THROW(Json::Parse("[123456789012345678901234567890]"), JsonError);
}

TEST(Json, WholeNumberReadersRefuseOtherForms) {
    JsonValue v = Json::Parse(R"({"text":"5","flag":true,"list":[1],"nul":null,"big":4294967296,"ok":7})");
    for (const char* key : {"text", "flag", "list", "nul", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(Json::GetInt(v, key), JsonError);
    }
    // 4294967296 is 2^32: too large for the 32-bit reader, which must throw rather than cut it to
    // 0, but fine for the 64-bit one.
    EXPECT_THROW(Json::GetInt32(v, "big"), JsonError);
    EXPECT_EQ(Json::GetInt(v, "big"), 4294967296);
    EXPECT_EQ(Json::GetInt32(v, "ok"), 7);
    // A default stands in for a missing or null member, never for a wrong one.
    EXPECT_EQ(Json::GetInt32Or(v, "missing", 3), 3);
    EXPECT_EQ(Json::GetInt32Or(v, "nul", 3), 3);
    EXPECT_THROW(Json::GetInt32Or(v, "text", 3), JsonError);
    EXPECT_EQ(Json::GetStringOr(v, "text", "x"), "5");
    EXPECT_THROW(Json::GetBoolOr(v, "ok", false), JsonError);
}

TEST(Json, ObjectsKeepTextOrderAndWriteBackTheSameForms) {
    // The keys are out of alphabetical order at both levels, so a sorting container would fail.
    // The text has no spaces because Write must return it byte for byte, with 3.0 keeping its
    // point.
    const std::string text = R"({"zeta":1,"alpha":{"b":2.5,"a":[true,null,"x"]},"mid":-4,"f":3.0})";
    JsonValue v = Json::Parse(text);
    std::vector<std::string> keys;
    for (auto& [k, val] : v.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "f"}));
    EXPECT_EQ(Json::Write(v), text);
}

TEST(Json, MalformedTextIsAClearError) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "{\"a\" 1}", "nul", "{\"a\":1}x"}) {
        SCOPED_TRACE(bad);
        try {
            Json::Parse(bad, "config2");
            ADD_FAILURE() << "accepted";
        } catch (const JsonError& e) {
            // Searching backwards from position 0 can only match at the start, so the message must
            // begin with the source name handed to Parse.
            EXPECT_EQ(std::string(e.what()).rfind("config2 is not valid JSON", 0), 0u) << e.what();
        }
    }
}

}  // namespace
