/*
 * Turns JSON text into a JsonValue tree and reads typed values back out of it, reporting failures
 * as JsonError. Parsing feeds SAX events to Builder, which stores integers as signed 64-bit values
 * and refuses those that do not fit. The As functions check the form of one value; the Get
 * functions look up a member and pass it on with its quoted name, so the message says which field
 * was wrong. The Or variants fall back to a default first. Nothing is shared between calls.
 */
#include "engine/core/Json.h"

#include <fmt/format.h>

#include <limits>
#include <vector>

namespace glint {

namespace {

// Builds the tree from SAX events: the raw number tokens tell integers from doubles, which a
// plain parse loses for integers beyond 64 bits (it turns them into doubles).
class Builder {
public:
    using json = JsonValue;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // Holds a partial tree if parsing stops early, so it is only used after success.
    json root;
    std::string error;

    // In each event handler, true tells the parser to go on and false makes it stop.
    bool null() { return Put(nullptr); }
    bool boolean(bool b) { return Put(b); }
    bool number_integer(number_integer_t i) { return Put(i); }
    // Non-negative integers arrive here. 9223372036854775807 still fits and is stored signed;
    // 9223372036854775808 is refused, as the cast would make it negative.
    bool number_unsigned(number_unsigned_t u) {
        if (u > static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            return Fail(fmt::format("the integer {} is beyond 64 bits", u));
        return Put(static_cast<int64_t>(u));
    }
    // An integer too big for the parser's own integer types arrives as a double, and only its
    // token shows that: 18446744073709551616 has no point or exponent and fails, while 3.0 and 3e2
    // are kept as doubles.
    bool number_float(number_float_t d, const string_t& token) {
        if (token.find_first_of(".eE") == string_t::npos)
            return Fail(fmt::format("the integer {} is beyond 64 bits", token));
        return Put(d);
    }
    bool string(string_t& s) { return Put(std::move(s)); }
    bool binary(binary_t&) { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) { return Push(json::object()); }
    // The key waits here for its value event. A nested object may overwrite it, since Slot has
    // used it by then.
    bool key(string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Push(json::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) { return Fail(ex.what()); }

private:
    // Only the innermost container grows while its child is filled, so the pointers on the
    // stack stay valid.
    json* Slot() {
        // Nothing is open yet, so this is the top-level value.
        if (stack_.empty())
            return &root;
        json* top = stack_.back();
        if (top->is_array()) {
            // The null is a placeholder that the caller overwrites through the returned pointer.
            top->push_back(nullptr);
            return &top->back();
        }
        return &(*top)[key_];  // a repeated key keeps its first place and takes the last value
    }
    bool Put(json v) {
        *Slot() = std::move(v);
        return true;
    }
    // The container goes into the tree first and its address onto the stack after, so later events
    // fill it in place. Assigning also empties a repeated key: {"a":[1],"a":[2]} ends with [2].
    bool Push(json v) {
        json* s = Slot();
        *s = std::move(v);
        stack_.push_back(s);
        return true;
    }
    // Keeps the first message, which is the cause, and returns false so that a handler can return
    // it directly.
    bool Fail(std::string msg) {
        if (error.empty())
            error = std::move(msg);
        return false;
    }
    // The open containers, outermost first; they point into root.
    std::vector<json*> stack_;
    string_t key_;
};

std::string Kind(const JsonValue& v) {
    if (v.is_number_integer())
        return fmt::format("the integer {}", v.get<int64_t>());
    // dump keeps the decimal point, so 3.0 is not mistaken for the integer 3 in a message.
    if (v.is_number_float())
        return fmt::format("the number {}", v.dump());
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // Keeps messages short: a text of 50 bytes shows its first 40 and three dots.
        if (s.size() > 40)
            s = s.substr(0, 40) + "...";
        return fmt::format("the text \"{}\"", s);
    }
    if (v.is_boolean())
        return v.get<bool>() ? "true" : "false";
    if (v.is_null())
        return "null";
    if (v.is_array())
        return "a list";
    return "an object";
}

// Being noreturn lets AsNumber end with this call and no return value.
[[noreturn]] void Wrong(const JsonValue& v, std::string_view what, const char* expected) {
    throw JsonError(fmt::format("{} must be {}, not {}", what, expected, Kind(v)));
}

std::string MemberName(std::string_view key) {
    return fmt::format("\"{}\"", key);
}

}  // namespace

namespace Json {

JsonValue Parse(std::string_view text, std::string_view what) {
    Builder b;
    bool ok = false;
    // Exceptions thrown during the parse leave ok false and so end in the same JsonError as a
    // syntax error.
    try {
        ok = JsonValue::sax_parse(text.begin(), text.end(), &b);
    } catch (const std::exception& e) {
        b.error = e.what();
    }
    if (!ok)
        throw JsonError(fmt::format("{} is not valid JSON: {}", what, b.error.empty() ? "parse error" : b.error));
    // A member of a local is not moved by itself; without std::move the whole tree would be
    // copied.
    return std::move(b.root);
}

// Bytes that are not valid UTF-8 become the replacement character; the default handler would
// throw. Other non-ASCII text is written unescaped.
std::string Write(const JsonValue& v, int indent) {
    return v.dump(indent, ' ', false, JsonValue::error_handler_t::replace);
}

int64_t AsInt(const JsonValue& v, std::string_view what) {
    // Only the integer form: 3.0 is a double in these texts.
    if (!v.is_number_integer())
        Wrong(v, what, "a whole number");
    // Parse stores signed values, but a tree built in code can hold the unsigned form, which must
    // be checked before it is narrowed.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw JsonError(fmt::format("{} is beyond 64 bits", what));
        return static_cast<int64_t>(u);
    }
    return v.get<int64_t>();
}

// The range is checked on the 64-bit value, so 2147483648 throws where a plain cast would change
// it.
int32_t AsInt32(const JsonValue& v, std::string_view what) {
    int64_t i = AsInt(v, what);
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        throw JsonError(fmt::format("{} must fit in 32 bits, not {}", what, i));
    return static_cast<int32_t>(i);
}

// Integers above 2^53 may round: 9007199254740993 becomes 9007199254740992.
double AsNumber(const JsonValue& v, std::string_view what) {
    if (v.is_number_integer())
        return static_cast<double>(AsInt(v, what));
    if (v.is_number_float())
        return v.get<double>();
    Wrong(v, what, "a number");
}

bool AsBool(const JsonValue& v, std::string_view what) {
    if (!v.is_boolean())
        Wrong(v, what, "true or false");
    return v.get<bool>();
}

// The reference points into v, so it holds only while v lives and is not changed.
const std::string& AsString(const JsonValue& v, std::string_view what) {
    if (!v.is_string())
        Wrong(v, what, "a text");
    return v.get_ref<const std::string&>();
}

const JsonValue& AsObject(const JsonValue& v, std::string_view what) {
    if (!v.is_object())
        Wrong(v, what, "an object");
    return v;
}

const JsonValue& AsArray(const JsonValue& v, std::string_view what) {
    if (!v.is_array())
        Wrong(v, what, "a list");
    return v;
}

// Null means a missing key or that obj is no object; a member whose value is null still gives a
// pointer.
const JsonValue* Find(const JsonValue& obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const JsonValue& Get(const JsonValue& obj, std::string_view key) {
    // Find answers null for this case too, so it is tested first to give its own message.
    if (!obj.is_object())
        throw JsonError(fmt::format("cannot read {} from {}", MemberName(key), Kind(obj)));
    const JsonValue* v = Find(obj, key);
    if (!v)
        throw JsonError(fmt::format("{} is missing", MemberName(key)));
    return *v;
}

int64_t GetInt(const JsonValue& obj, std::string_view key) {
    return AsInt(Get(obj, key), MemberName(key));
}
int32_t GetInt32(const JsonValue& obj, std::string_view key) {
    return AsInt32(Get(obj, key), MemberName(key));
}
double GetNumber(const JsonValue& obj, std::string_view key) {
    return AsNumber(Get(obj, key), MemberName(key));
}
bool GetBool(const JsonValue& obj, std::string_view key) {
    return AsBool(Get(obj, key), MemberName(key));
}
// Returns a copy, which may outlive obj, unlike the reference from AsString.
std::string GetString(const JsonValue& obj, std::string_view key) {
    return AsString(Get(obj, key), MemberName(key));
}

namespace {
// Treats a null member as missing. A value that is not an object also gives null here, so the Or
// readers return their default for it.
const JsonValue* Present(const JsonValue& obj, std::string_view key) {
    const JsonValue* v = Find(obj, key);
    return v && !v->is_null() ? v : nullptr;
}
}  // namespace

int64_t GetIntOr(const JsonValue& obj, std::string_view key, int64_t def) {
    const JsonValue* v = Present(obj, key);
    return v ? AsInt(*v, MemberName(key)) : def;
}
// The default does not cover a bad value: 3000000000 throws.
int32_t GetInt32Or(const JsonValue& obj, std::string_view key, int32_t def) {
    const JsonValue* v = Present(obj, key);
    return v ? AsInt32(*v, MemberName(key)) : def;
}
double GetNumberOr(const JsonValue& obj, std::string_view key, double def) {
    const JsonValue* v = Present(obj, key);
    return v ? AsNumber(*v, MemberName(key)) : def;
}
bool GetBoolOr(const JsonValue& obj, std::string_view key, bool def) {
    const JsonValue* v = Present(obj, key);
    return v ? AsBool(*v, MemberName(key)) : def;
}
std::string GetStringOr(const JsonValue& obj, std::string_view key, std::string def) {
    const JsonValue* v = Present(obj, key);
    return v ? AsString(*v, MemberName(key)) : def;
}

}  // namespace Json

}  // namespace glint
