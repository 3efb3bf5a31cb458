/*
 * Reads the processor description as text and reduces it to three lower-case strings. TryParse is
 * the guarded way in: it checks the platform, lets ReadCpuInfo do the parsing and turns any
 * exception into false.
 */
#include "core/AndroidCpuInfo.h"

#include "core/AndroidMethods.h"
#include "core/Text.h"

#include <fstream>
#include <stdexcept>

namespace glintwork {

std::tuple<std::string, std::string, std::string> AndroidCpuInfo::ReadCpuInfo() {
    std::ifstream in(cpuInfoPath);
    if (!in)
        throw std::runtime_error("cannot read " + cpuInfoPath);
    // A field whose line never appears stays empty. One that appears several times, as for several
    // cores, keeps the last value.
    std::string impl, part, hardware;
    auto valueOf = [](const std::string& line) {
        auto pieces = text::Split(line, ':');
        if (pieces.size() < 2)
            throw std::runtime_error("no ':' in cpu line \"" + line + "\"");
        return text::Trim(text::ToLowerInvariant(pieces[1]));
    };
    std::string raw;
    while (std::getline(in, raw)) {
        // Lower-casing comes first, so the prefixes below must be written in lower case.
        std::string line = text::Trim(text::ToLowerInvariant(raw));
        if (text::StartsWith(line, "cpu implementer"))
            impl = valueOf(line);
        else if (text::StartsWith(line, "cpu part"))
            part = valueOf(line);
        else if (text::StartsWith(line, "hardware"))
            hardware = valueOf(line);
    }
    return {impl, part, hardware};
}

bool AndroidCpuInfo::TryParse(std::unique_ptr<AndroidCpuInfo>& info) {
    // Cleared before anything can fail, so a false result never leaves an older description
    // behind.
    info.reset();
    if (!AndroidMethods::isTargetPlatform())
        return false;
    try {
        auto [impl, part, hardware] = ReadCpuInfo();
        info = std::make_unique<AndroidCpuInfo>(impl, part, hardware);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace glintwork
