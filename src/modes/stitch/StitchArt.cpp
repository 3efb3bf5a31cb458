// The cross-stitch mode's own art.
#include "modes/stitch/StitchArt.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <map>

namespace glintwork::StitchArt {

// The cache is static and never cleared, so a sprite that loads stays in memory until the program
// ends, even when no image uses it.
std::shared_ptr<glint::Sprite> Load(const std::string& file) {
    static std::map<std::string, std::shared_ptr<glint::Sprite>> cache;
    if (auto it = cache.find(file); it != cache.end())
        return it->second;
    // Stays null unless the file is both read and decoded; each of the two failures logs its own
    // warning below.
    std::shared_ptr<glint::Sprite> sprite;
    const std::string path = std::string(GLINT_ASSETS_DIR) + "/ui/stitch/" + file;
    if (auto bytes = glint::ReadBinaryFile(path)) {
        auto tex = glint::Texture2D::Create(2, 2, glint::TextureFormat::RGBA32, false);
        std::string error;
        if (tex->LoadImage(bytes->data(), bytes->size(), &error)) {
            tex->name = file;
            tex->SetWrapMode(glint::TextureWrapMode::Clamp);
            tex->Apply(false);
            sprite = glint::Sprite::FromTexture(tex);
        } else {
            glint::Log::WarningF("cross-stitch art {} cannot be read: {}", file, error);
        }
    } else {
        glint::Log::WarningF("cross-stitch art {} is missing", file);
    }
    // A null is stored too, so a bad file is tried and logged once and later calls skip the disk.
    cache[file] = sprite;
    return sprite;
}

glint::GameObject* BuildZoomHint(glint::GameObject* parent) {
    namespace st = style;
    glint::GameObject* root = st::Node("ZoomHint", parent, {0, 80}, {480, 480});
    // With both placed by their centres, picture and chip are 40 + 176 = 216 apart, and their half
    // heights take 160 + 44 = 204, which leaves a gap of 12.
    glint::GameObject* pic = st::Node("Picture", root, {0, 40}, {320, 320});
    auto* image = pic->AddComponent<glint::Image>();
    // Load may give null here; the hint is then still built and its text chip remains usable.
    image->SetSprite(Load(ZOOM_HINT));
    image->preserveAspect = true;
    glint::GameObject* chip = st::Node("Chip", root, {0, -176}, {440, 88});
    st::Sliced(chip, "pill", 44, st::Hex(0x2B2A3A, 0.72f));
    st::PhraseLabel("Label", chip, "stitch_zoom_tip", st::CAPTION, st::ON_BRAND, {0, 0}, {400, 80}, true);
    // A hint, not a control: touches go through to the board.
    for (glint::Graphic* g : root->GetComponentsInChildren<glint::Graphic>(true))
        g->raycastTarget = false;
    root->SetActive(false);
    return root;
}

}  // namespace glintwork::StitchArt
