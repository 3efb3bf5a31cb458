#pragma once
// Small text helpers shared by the core services.

#include <string>
#include <string_view>
#include <vector>

namespace glintwork::text {

// Without leading and trailing white space (ASCII white space and the no-break space).
std::string Trim(std::string_view s);
// ASCII letters lowered; other bytes unchanged (the invariant culture on ASCII data).
std::string ToLowerInvariant(std::string_view s);
// Pieces between separators, empty pieces kept ("a..b" gives "a", "", "b").
std::vector<std::string> Split(std::string_view s, char sep);
bool StartsWith(std::string_view s, std::string_view prefix);
bool Contains(std::string_view s, std::string_view part);

}  // namespace glintwork::text
