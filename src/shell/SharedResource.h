#pragma once
// What several pages share: the coin and prop pieces that reward animations copy, the picture
// previews by name, and the low-memory state. On the system's low-memory signal unused assets and
// the texture cache are dropped and the boards switch to their light diamonds.
//
//   BuildSharedResource(servicesObject);
//   SharedResource::instance->GetPreviewSprite("caomei");   // null: no preview in the atlas

#include "modes/diamond/DiamondNeighbours.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <map>
#include <memory>
#include <string>

namespace glintwork {

class SharedResource : public glint::Component, public ISharedResourceFacts {
public:
    static inline SharedResource* instance = nullptr;

    std::shared_ptr<glint::Material> levelSnapshotMaterial;
    std::shared_ptr<glint::Material> tintColorMaskableMaterial;
    // The cells' thumbnail materials are CellMaterials::Shared(), made where the cells need them.
    std::shared_ptr<glint::Material> stitchScrollItemMaterial;
    // The pieces reward animations copy (null until the economy's art is in the scene).
    glint::GameObject* coinTemplate = nullptr;
    glint::GameObject* propTemplate = nullptr;
    // The picture previews; none ships, so this stays null unless a scene sets one.
    std::shared_ptr<glint::SpriteAtlas> previewAtlas;
    std::map<std::string, std::shared_ptr<glint::Sprite>> spriteDict;
    bool isLowMemory = false;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // The preview of that picture, or null.
    std::shared_ptr<glint::Sprite> GetPreviewSprite(const std::string& name) const;
    // The system's low-memory signal.
    void OnLowMemory();
    // Adds sprites by their names with "(Clone)" taken out; a later name replaces an earlier one.
    void AddSprites(const std::vector<std::shared_ptr<glint::Sprite>>& sprites);

    bool IsLowMemory() const override { return isLowMemory; }

private:
    int lowMemoryListener_ = 0;
};

// The holder on parent (a services object), its materials taken from the cells' shared set.
SharedResource* BuildSharedResource(glint::GameObject* parent);

}  // namespace glintwork
