#pragma once
// Process-wide switches set from the command line.

#include "engine/core/CommandLine.h"

#include <string>
#include <vector>

namespace glintwork {

// The development switch ("--dev"): the branches that belong to the engine's development editor.
// Off by default; a shipped game never turns it on.
struct DevSwitch {
    static inline bool enabled = false;
};

// Whether the device bridge talks to a device. On desktop the engine's stand-ins play the device,
// so this is on by default; "--off-device" gives the fixed defaults of a run without one.
struct DeviceSwitch {
    static inline bool onDevice = true;
};

// What the debug system properties the game reads start with ("debug.velmora.abtest", ...).
inline constexpr const char* SYSTEM_PROPERTY_PREFIX = "debug.velmora.";

// Applies the switches and settings of the core services found in the arguments: "--dev",
// "--off-device", "--time-server URL" (or "--time-server=URL"). Others are left alone.
void ApplyCoreCommandLine(const std::vector<std::string>& args);
void ApplyCoreCommandLine(int argc, const char* const* argv);
// Those options with their usage text, and the system properties the game reads.
glint::OptionGroup CoreOptionGroup();

}  // namespace glintwork
