#pragma once
// Small text helpers for ASCII data: keys, headers, file names, numbers in configuration.
// They ignore the C locale on purpose, so a host locale never changes what a key means.

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace glint::str {

// What std::isspace accepts in the "C" locale.
inline constexpr std::string_view ASCII_SPACE = " \t\n\v\f\r";

inline std::string_view TrimStart(std::string_view s, std::string_view chars = ASCII_SPACE) {
    size_t b = s.find_first_not_of(chars);
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

inline std::string_view TrimEnd(std::string_view s, std::string_view chars = ASCII_SPACE) {
    size_t e = s.find_last_not_of(chars);
    return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

// A view into s: keep s alive while the result is used.
inline std::string_view Trim(std::string_view s, std::string_view chars = ASCII_SPACE) {
    return TrimEnd(TrimStart(s, chars), chars);
}

inline std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline std::string ToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The value of one hexadecimal digit of either case, or -1.
inline constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// All of s as a decimal integer of type T: digits after an optional '-' (for signed T), and
// after an optional '+' when plusAllowed. No white space; nothing when the value does not fit.
template <std::integral T>
std::optional<T> ParseInt(std::string_view s, bool plusAllowed = false) {
    if (plusAllowed && !s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // "+-5" is not a number, though from_chars would read the rest as -5.
        if (!s.empty() && s.front() == '-')
            return std::nullopt;
    }
    T out{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return out;
}

}  // namespace glint::str
