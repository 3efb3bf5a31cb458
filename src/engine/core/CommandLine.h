#pragma once
// Command-line options declared as tables, so that the set of known options and the usage text
// come from the same place. Each part of a program declares a group; the host parses argv
// against all groups, claims its own options and hands the others on, and refuses any option
// no group declares.

#include <string>
#include <string_view>
#include <vector>

namespace glint {

struct OptionSpec {
    std::string name;       // "--frames"
    std::string valueName;  // "N"; empty for a flag
    std::string help;       // '\n' starts a continuation line
};

struct OptionGroup {
    std::string title;  // empty: no heading
    std::vector<OptionSpec> options;
    std::string notes;  // free text printed after the options, lines already indented
};

// The option called name in any group, or null.
const OptionSpec* FindOption(const std::vector<OptionGroup>& groups, std::string_view name);
// The group as usage text: the heading, one aligned line per option, then the notes.
std::string FormatOptionGroup(const OptionGroup& group);

}  // namespace glint
