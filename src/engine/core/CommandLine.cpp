/*
 * Looks options up in the declared tables and lays a group out as usage text with aligned help.
 * The lookup returns a pointer into the caller's groups, which must outlive it.
 */
#include "engine/core/CommandLine.h"

#include <algorithm>

namespace glint {

const OptionSpec* FindOption(const std::vector<OptionGroup>& groups, std::string_view name) {
    for (auto& g : groups)
        for (auto& o : g.options)
            if (o.name == name)
                return &o;
    return nullptr;
}

std::string FormatOptionGroup(const OptionGroup& group) {
    // One column for the help texts of every group unless an option needs more.
    constexpr size_t MIN_COLUMN = 23;
    size_t column = MIN_COLUMN;
    // Indent, name, value and two blanks: "--frames N" needs 2 + 8 + 2 + 2 = 14, so the column
    // stays at 23.
    for (auto& o : group.options)
        column = std::max(column, 2 + o.name.size() + (o.valueName.empty() ? 0 : o.valueName.size() + 1) + 2);
    std::string out;
    if (!group.title.empty())
        out += group.title + ":\n";
    for (auto& o : group.options) {
        std::string head = "  " + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        head.resize(column, ' ');
        size_t start = 0;
        bool first = true;
        // The test includes the end position so that an option with empty help still gets its
        // line.
        while (start <= o.help.size()) {
            size_t end = o.help.find('\n', start);
            if (end == std::string::npos)
                end = o.help.size();
            out += (first ? head : std::string(column, ' ')) + o.help.substr(start, end - start) + "\n";
            first = false;
            start = end + 1;
        }
    }
    out += group.notes;
    return out;
}

}  // namespace glint
