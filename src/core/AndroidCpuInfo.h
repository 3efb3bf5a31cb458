#pragma once
// The processor description of the device, for the low-end device test.

#include <memory>
#include <string>
#include <tuple>

namespace glintwork {

class AndroidCpuInfo {
public:
    static constexpr const char* IMPL_ARM = "0x41";
    static constexpr const char* IMPL_DIGITAL = "0x44";
    static constexpr const char* IMPL_MOTO = "0x4d";
    static constexpr const char* IMPL_NVIDIA = "0x43";
    static constexpr const char* IMPL_QUALCOMM = "0x51";
    static constexpr const char* IMPL_SAMSUNG = "0x53";
    static constexpr const char* IMPL_MARVELL = "0x56";
    static constexpr const char* IMPL_INTEL = "0x69";
    static constexpr const char* CORTEX_A53 = "0xd03";
    static constexpr const char* CORTEX_A55 = "0xd05";
    static constexpr const char* CORTEX_A57 = "0xd07";
    static constexpr const char* CORTEX_A72 = "0xd08";
    static constexpr const char* CORTEX_A73 = "0xd09";
    static constexpr const char* CORTEX_A75 = "0xd0a";
    static constexpr const char* CORTEX_A76 = "0xd0b";
    static constexpr const char* CORTEX_A77 = "0xd0d";

    // Where the description is read; tests point it at a fixture.
    static inline std::string cpuInfoPath = "/proc/cpuinfo";

    AndroidCpuInfo(std::string impl, std::string part, std::string hardware)
        : impl(std::move(impl)), part(std::move(part)), hardware(std::move(hardware)) {}

    // On a device: true with the parsed description. Off the device, or when reading fails in
    // any way: false and null.
    static bool TryParse(std::unique_ptr<AndroidCpuInfo>& info);
    // (implementer, part, hardware); throws when the file cannot be read or a matching line
    // has no ':'.
    static std::tuple<std::string, std::string, std::string> ReadCpuInfo();

    bool IsArmCortexA53() const { return impl == IMPL_ARM && part == CORTEX_A53; }
    bool IsSamsung() const { return hardware.find("samsung") != std::string::npos; }

    std::string impl;
    std::string part;
    std::string hardware;
};

}  // namespace glintwork
