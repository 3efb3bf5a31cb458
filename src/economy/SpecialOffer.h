#pragma once
// The special pack's 24-hour discount, shared by the offer dialog that starts it and the shop
// cell that shows it: the discount runs from the time stored under KEY_SPECIAL_PACK_OFF.

#include <cstdint>

namespace glintwork {

// 64-bit Unix ms of the discount's start.
inline constexpr const char* KEY_SPECIAL_PACK_OFF = "special_pack_off_start_date";
inline constexpr int64_t SPECIAL_PACK_OFF_MS = 86'400'000;
// The shop section the offer opens at: the third special pack.
inline constexpr const char* SPECIAL_PACK_SECTION = "pack3";

}  // namespace glintwork
