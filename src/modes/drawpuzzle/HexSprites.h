#pragma once
// The looks of a hex-map cell, indexed by its state: the lock, the five difficulty levels and
// each level's "started" look for a picture opened but not finished.
//
//   HexSprites::State s = HexSprites::ToProgress(HexSprites::State::LV3);   // LV3P
//   int level = HexSprites::StateToLevel(s);                                // 3
//   image->SetSprite(sprites.Get(s));

#include <memory>
#include <vector>

namespace glint {
class Sprite;
}

namespace glintwork {

class HexSprites {
public:
    enum class State { LOCK = 0, LV1, LV2, LV3, LV4, LV5, LV1P, LV2P, LV3P, LV4P, LV5P };
    static constexpr int STATE_COUNT = 11;

    // Indexed by the state's value.
    std::vector<std::shared_ptr<glint::Sprite>> sprites;

    // Null when the table has no sprite for the state.
    std::shared_ptr<glint::Sprite> Get(State state) const;

    // The difficulty level 1..5 of a state (LV3 and LV3P both 3); 0 for LOCK.
    static int StateToLevel(State state);
    // LV1..LV5 to their started look; any other state gives LOCK.
    static State ToProgress(State state);
    // The state of a picture level (Pic.Random 0..4).
    static State FromPictureLevel(int level);
    // The file stem of a state's look ("LOCK", "LV3P").
    static const char* Name(State state);
};

}  // namespace glintwork
