/*
 * Translates a hex cell's state into its sprite, name and level, and levels back into states. The
 * arithmetic and NAMES both rely on the enum order: LOCK is 0, LV1 to LV5 are 1 to 5 and the
 * started looks 6 to 10.
 */
#include "modes/drawpuzzle/HexSprites.h"

#include <cstring>

namespace glintwork {

namespace {
constexpr const char* NAMES[HexSprites::STATE_COUNT] = {"LOCK", "LV1",  "LV2",  "LV3",  "LV4", "LV5",
                                                        "LV1P", "LV2P", "LV3P", "LV4P", "LV5P"};
}

std::shared_ptr<glint::Sprite> HexSprites::Get(State state) const {
    const auto i = static_cast<size_t>(state);
    return i < sprites.size() ? sprites[i] : nullptr;
}

const char* HexSprites::Name(State state) {
    const int i = static_cast<int>(state);
    return i >= 0 && i < STATE_COUNT ? NAMES[i] : "LOCK";
}

int HexSprites::StateToLevel(State state) {
    // The digit after "LV" in the state's name.
    const char* name = Name(state);
    return std::strlen(name) > 2 && name[0] == 'L' && name[1] == 'V' ? name[2] - '0' : 0;
}

HexSprites::State HexSprites::ToProgress(State state) {
    const int v = static_cast<int>(state);
    // LV3 is 3 and becomes 8, LV3P; a state already started lies outside 1 to 5.
    return v >= 1 && v <= 5 ? static_cast<State>(v + 5) : State::LOCK;
}

HexSprites::State HexSprites::FromPictureLevel(int level) {
    return level >= 0 && level <= 4 ? static_cast<State>(level + 1) : State::LOCK;
}

}  // namespace glintwork
