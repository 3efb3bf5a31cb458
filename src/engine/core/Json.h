#pragma once
// JSON texts as the game reads them: objects keep their text order, a number without a decimal
// point or exponent is a 64-bit integer, any other number a double. Readers of whole numbers
// (sizes, counts, times) accept only the integer form and fail with a message that names the
// field, so "3.0" or "3e2" where a count belongs is an error, not a silent rounding.
//
//   glint::JsonValue cfg = glint::Json::Parse(text, "levelConfig");   // throws JsonError
//   int64_t w = glint::Json::GetInt(cfg, "width");                    // must be present and whole
//   int32_t n = glint::Json::GetInt32Or(cfg, "count", 0);             // absent: the default
//   std::string s = glint::Json::Write(cfg);                          // same order, same forms

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace glint {

using JsonValue = nlohmann::ordered_json;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Json {

// what names the text in error messages ("config2", a file name).
JsonValue Parse(std::string_view text, std::string_view what = "JSON");
// Compact with indent < 0; integers stay integers and doubles keep a decimal point.
std::string Write(const JsonValue& v, int indent = -1);

// Readers of one value; what names it in the message.
int64_t AsInt(const JsonValue& v, std::string_view what);
int32_t AsInt32(const JsonValue& v, std::string_view what);
double AsNumber(const JsonValue& v, std::string_view what);  // an integer or a double
bool AsBool(const JsonValue& v, std::string_view what);
const std::string& AsString(const JsonValue& v, std::string_view what);
const JsonValue& AsObject(const JsonValue& v, std::string_view what);
const JsonValue& AsArray(const JsonValue& v, std::string_view what);

// Members of an object: Get* fail when the member is missing; Get*Or return the default when it
// is missing or null, and still fail on a value of the wrong form.
const JsonValue* Find(const JsonValue& obj, std::string_view key);
const JsonValue& Get(const JsonValue& obj, std::string_view key);
int64_t GetInt(const JsonValue& obj, std::string_view key);
int32_t GetInt32(const JsonValue& obj, std::string_view key);
double GetNumber(const JsonValue& obj, std::string_view key);
bool GetBool(const JsonValue& obj, std::string_view key);
std::string GetString(const JsonValue& obj, std::string_view key);
int64_t GetIntOr(const JsonValue& obj, std::string_view key, int64_t def);
int32_t GetInt32Or(const JsonValue& obj, std::string_view key, int32_t def);
double GetNumberOr(const JsonValue& obj, std::string_view key, double def);
bool GetBoolOr(const JsonValue& obj, std::string_view key, bool def);
std::string GetStringOr(const JsonValue& obj, std::string_view key, std::string def);

}  // namespace Json

}  // namespace glint
