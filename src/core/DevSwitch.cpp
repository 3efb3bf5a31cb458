#include "core/DevSwitch.h"

#include "core/Utils.h"

#include <string_view>

namespace glintwork {

void ApplyCoreCommandLine(const std::vector<std::string>& args) {
    constexpr std::string_view kTimeServer = "--time-server";
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a == "--dev") {
            DevSwitch::enabled = true;
        } else if (a == "--off-device") {
            DeviceSwitch::onDevice = false;
        } else if (a == kTimeServer && i + 1 < args.size()) {
            Utils::timeServerUrl = args[++i];
        } else if (a.size() > kTimeServer.size() && a.substr(0, kTimeServer.size() + 1) == "--time-server=") {
            Utils::timeServerUrl = std::string(a.substr(kTimeServer.size() + 1));
        }
    }
}

void ApplyCoreCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    ApplyCoreCommandLine(args);
}

}  // namespace glintwork
