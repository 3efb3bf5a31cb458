#pragma once
// What the decoration sheet paints behind the board of the game page: a plain colour or a full
// wallpaper. The page's canvas draws over the board world, so the colour is the board camera's
// clear colour (UIManager::SetBgColor) and a wallpaper is a quad of the board world near the
// camera's far plane, facing it and covering its view; so the share image, the share video and
// the gallery snapshot all see it. The painting lasts while the game page's background layer is
// up; when the page leaves the done display it goes back to the house background.
//
//   DecoBackdrop::Paint(0xFFDBDB, nullptr);          // a colour
//   DecoBackdrop::Paint(0xFFFFFF, wallpaperTexture);  // a wallpaper over white

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>

namespace glint {
class Camera;
class Texture2D;
class Material;
}  // namespace glint

namespace glintwork {

class DecoBackdrop : public glint::Component {
public:
    static void Paint(uint32_t rgb, std::shared_ptr<glint::Texture2D> wallpaper);
    // The house background again (nothing when nothing was painted).
    static void Clear();
    // The painted colour and wallpaper (tests and scripted checks).
    static uint32_t PaintedColor();
    static std::shared_ptr<glint::Texture2D> PaintedWallpaper();
    static bool Painted();

    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    static DecoBackdrop* Ensure();
    void Apply();
    void Fit();
    bool painted_ = false;
    uint32_t color_ = 0xFFFFFF;
    std::shared_ptr<glint::Texture2D> wallpaper_;
    glint::Ref<glint::GameObject> quad_;
    std::shared_ptr<glint::Material> material_;
};

}  // namespace glintwork
