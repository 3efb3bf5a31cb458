/*
 * Byte-wise text helpers that hold no state; those returning strings return copies, so results
 * outlive the viewed text.
 */
#include "core/Text.h"

#include "engine/core/StringUtil.h"

namespace glintwork::text {

namespace {
// len is written only on a true answer, and i must be below s.size().
bool IsSpaceAt(std::string_view s, size_t i, size_t& len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        len = 1;
        return true;
    }
    // U+00A0 as UTF-8.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
        len = 2;
        return true;
    }
    return false;
}
}  // namespace

std::string Trim(std::string_view s) {
    size_t b = 0, len = 0;
    while (b < s.size() && IsSpaceAt(s, b, len))
        b += len;
    size_t e = s.size();
    while (e > b) {
        unsigned char c = static_cast<unsigned char>(s[e - 1]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            --e;
        } else if (e - b >= 2 && c == 0xA0 && static_cast<unsigned char>(s[e - 2]) == 0xC2) {
            // Going backwards, the no-break space shows its second byte first. A lone 0xA0 may end
            // another character ("à" is C3 A0), so both bytes must match; e - b >= 2 keeps the
            // look-back inside the untrimmed part.
            e -= 2;
        } else {
            break;
        }
    }
    return std::string(s.substr(b, e - b));
}

std::string ToLowerInvariant(std::string_view s) {
    return glint::str::ToLower(s);
}

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    // i runs one past the last byte so that the end closes the final piece: "" gives one empty
    // piece, "a." gives "a" and "".
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

}  // namespace glintwork::text
