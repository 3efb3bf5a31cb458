#pragma once
// The picture open in the diamond mode, as the mode keeps it while playing: copied from its Pic
// when it opens, replaced at the next opening.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glintwork {

class Pic;

struct ItemInfo {
    std::string name;
    std::string category;
    std::string imageUri;
    int width = 0;
    int height = 0;
    std::optional<std::vector<uint8_t>> indexBytes;  // only when the picture has saved state
    std::optional<std::string> operates;
    bool isComplete = false;
    bool isWatchAd = false;
    int64_t updatedAt = 0;
    int64_t createdAt = 0;
    float progress = 0.f;

    static ItemInfo FromPic(const Pic& pic);
};

}  // namespace glintwork
