#include "core/DevSwitch.h"

#include "core/Utils.h"

#include <string_view>

namespace glintwork {

void ApplyCoreCommandLine(int argc, const char* const* argv) {
    constexpr std::string_view kTimeServer = "--time-server=";
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i] ? argv[i] : "";
        if (a == "--dev")
            DevSwitch::enabled = true;
        else if (a == "--off-device")
            DeviceSwitch::onDevice = false;
        else if (a.substr(0, kTimeServer.size()) == kTimeServer)
            Utils::timeServerUrl = std::string(a.substr(kTimeServer.size()));
    }
}

}  // namespace glintwork
