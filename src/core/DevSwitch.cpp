/*
 * Turns command-line arguments into process-wide switches and the time server address, and
 * supplies the help text for the same options. The argc form copies its arguments into strings and
 * hands them to the vector form, which does the matching. The settings are plain static values, so
 * they affect only code that reads them after the call.
 */
#include "core/DevSwitch.h"

#include "core/Utils.h"

#include <string_view>

namespace glintwork {

// Goes from left to right, so the last time server given wins. The two switches can only be moved
// away from their defaults here, never back.
void ApplyCoreCommandLine(const std::vector<std::string>& args) {
    constexpr std::string_view kTimeServer = "--time-server";
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a == "--dev") {
            DevSwitch::enabled = true;
        } else if (a == "--off-device") {
            // A final "--time-server" with no value after it matches neither form below and leaves
            // the address unchanged.
            DeviceSwitch::onDevice = false;
        } else if (a == kTimeServer && i + 1 < args.size()) {
            // Steps over the value, so that it is not examined as an option itself.
            Utils::timeServerUrl = args[++i];
        } else if (a.size() > kTimeServer.size() && a.substr(0, kTimeServer.size() + 1) == "--time-server=") {
            // The name is 13 characters long, so the value starts at index 14, just after the
            // equals sign.
            Utils::timeServerUrl = std::string(a.substr(kTimeServer.size() + 1));
        }
    }
}

// This is descriptive text only, not tied to the matching above; an option added or renamed there
// has to be changed here too.
glint::OptionGroup CoreOptionGroup() {
    return {"Game",
            {
                {"--dev", "",
                 "the development switch: 100000 coins, 100 props and 50 free imports\n"
                 "(in memory only); the clock shifted by the days in\n"
                 "assets/Config/extra.txt and the local time taken as the server's;\n"
                 "the built-in quantiser for photo import; no wait for the SDK's\n"
                 "launch flow, no exit confirmation, no SDK safe area; clearing\n"
                 "the catalogue allowed; more log lines"},
                {"--off-device", "", "the fixed answers of a run without a device (no SDK or adverts)"},
                {"--time-server", "URL", "the web server whose \"date\" header gives the server time"},
            },
            "  System properties the game reads (set with --prop KEY=VALUE):\n"
            "    debug.velmora.abtest       the A/B test group, e.g. Ad_20240904_B\n"
            "    debug.velmora.localtime    1: the local time is taken as the server's\n"
            "    debug.velmora.items        a number: bombs and props (in memory only)\n"
            "    debug.velmora.countryCode  the country code the device reports\n"
            "    debug.velmora.ct           seconds: every later floating video offer waits this long\n"};
}

void ApplyCoreCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program name. A null entry becomes an empty string, since
    // a std::string cannot be built from a null pointer.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    ApplyCoreCommandLine(args);
}

}  // namespace glintwork
