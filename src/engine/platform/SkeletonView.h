#pragma once
// Draws a SkeletonAnimation on the UI: one child image per slot (named after the slot), placed,
// turned, scaled and faded as the slot's pose says, hidden while the slot is invisible. Put it on
// the same UI object as the SkeletonAnimation; it follows the pose in OnLateFrame, after the
// animation has applied it.

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {

class Image;
class Sprite;

class SkeletonView : public Component {
public:
    // Finds the sprite a slot names. The default reads the PNG at the assets folder + "/" + name
    // (cached); null draws a plain square of placeholderSize.
    using SpriteLoader = std::function<std::shared_ptr<Sprite>(const std::string& name)>;
    static void SetSpriteLoader(SpriteLoader loader);
    static std::shared_ptr<Sprite> LoadSprite(const std::string& name);

    float placeholderSize = 64;

    // Builds or rebuilds the slot images from the skeleton's slots, then follows the pose.
    void Sync();
    const std::vector<Image*>& slotImages() const { return images_; }

    void OnLateFrame() override;

private:
    void Build();
    std::vector<Image*> images_;
    std::vector<std::string> builtFor_;  // slot sprite names the images were made for
};

}  // namespace glint
