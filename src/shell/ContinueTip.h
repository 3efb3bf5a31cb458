#pragma once
// The tip that slides in from the edge of the home page shortly after start and offers the
// newest unfinished work: its thumbnail with the saved progress and the percentage done. A tap
// opens the picture; otherwise the tip slides out again by itself.
//
// The tip owns the state texture and the material copy it shows and frees them when it shows
// another picture and when it is destroyed.

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace glint {
class Image;
class Text;
}  // namespace glint

namespace glintwork {

class Pic;

class ContinueTip : public glint::Component {
public:
    static constexpr float SLIDE_SECONDS = 0.2f;
    static constexpr float HIDE_AFTER = 5.2f;

    // "{0}%" with the progress rounded down: 0.999 shows 99.
    static std::string PercentText(float progress);

    glint::Image* image = nullptr;
    glint::Text* text = nullptr;
    float startX = 0;
    float endX = 0;
    std::shared_ptr<Pic> pic;

    void OnCreated() override;
    void OnDestroyed() override;
    void ShowIfAvailable();
    glint::Task<void> Show(std::shared_ptr<Pic> p);
    void OnClick();

    bool OwnsStateTexture() const { return ownedState_ != nullptr; }
    bool OwnsMaterial() const { return ownedMaterial_ != nullptr; }

private:
    void Slide(float to, bool hideAtEnd);
    void ReleaseOwned();
    bool created_ = false;
    uint64_t serial_ = 0;
    std::shared_ptr<glint::Texture2D> ownedState_;
    std::shared_ptr<glint::Material> ownedMaterial_;
};

}  // namespace glintwork
