#pragma once
// One swatch of the game page's palette: its colour, its number (or letter) drawn from digit
// sprites, how much of the colour is placed, a "new" badge and a selection mark. The static part
// remembers the last selected swatch, finds swatches in the palette list and hands taps to the
// mode that owns the palette. The swatch decides nothing about the game.
//
//   ItemColor::SetListener(game);                 // a mode, when it opens a picture
//   item->SetColorAndIndex(color, index, "m256", placed, false);
//   item->SetLabel(std::to_string(paletteIndex + 1));
//   item->SetSelect(index == ItemColor::lastSelectIndex, index == ItemColor::lastSelectIndex);

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ServiceSlot.h"

#include <map>
#include <memory>
#include <string>

namespace glint {
class Image;
class Material;
class Sprite;
class SpriteAtlas;
}  // namespace glint

namespace glintwork {

class Group;

class ItemColor : public glint::Component {
public:
    class OnColorItemClickListener {
    public:
        virtual ~OnColorItemClickListener() = default;
        virtual void OnColorItemClick(int index) = 0;
    };

    // The game page's palette list (the game controller's scrollList): swatches are the
    // children of the first child of its first child.
    class IPaletteList {
    public:
        virtual ~IPaletteList() = default;
        virtual glint::GameObject* PaletteListObject() const = 0;
    };

    // The shared swatch materials (SharedResource of the shell): each swatch copies one and
    // sets its colour property "TColor".
    class ISwatchMaterials {
    public:
        virtual ~ISwatchMaterials() = default;
        // For swatches whose disc has a sprite.
        virtual std::shared_ptr<glint::Material> TintColorMaskableMaterial() const = 0;
        // For the cross-stitch template, whose disc has none.
        virtual std::shared_ptr<glint::Material> StitchScrollItemMaterial() const = 0;
    };

    // Widget references of the item template.
    glint::Ref<glint::Image> fillImage;
    glint::Ref<glint::Image> newBadge;
    glint::Ref<Group> select;
    glint::Ref<glint::Image> normal;
    glint::Ref<glint::Image> label1;  // the last character
    glint::Ref<glint::Image> label2;  // the first character
    std::shared_ptr<glint::SpriteAtlas> lightNumbers;
    std::shared_ptr<glint::SpriteAtlas> darkNumbers;
    glint::Ref<glint::GameObject> mainImage;

    int index = 0;
    glint::Color color = glint::Color::White();
    bool isSelect = false;
    std::string diamondName;
    bool isLightNumber = false;

    // 0 also means nothing selected.
    static inline int lastSelectIndex = 0;
    // Per diamond-style name, the "{name}-{index}" key of the one swatch that may show the badge.
    static inline std::map<std::string, std::string> newDiamonds;
    static inline glint::ServiceSlot<OnColorItemClickListener> onColorItemClickListener;
    static inline glint::ServiceSlot<IPaletteList> paletteList;
    static inline glint::ServiceSlot<ISwatchMaterials> swatchMaterials;

    static constexpr const char* TINT_COLOR = "TColor";

    void SetColorAndIndex(glint::Color color, int index, std::string diamondName, float progress, bool isNew);
    // text has at least one character; of a longer text only the first and last are drawn.
    void SetLabel(const std::string& text);
    void SetProgress(float progress);
    void SetSelect(bool isSelect, bool setLastSelect);
    void Toggle();
    void OnClick();

    static ItemColor* FindLast();
    static ItemColor* FindNext(glint::Color color);
    static void ClearLastSelect();
    template <class L>
    static void SetListener(L* listener) {
        if (listener)
            onColorItemClickListener.Set(listener);
        else
            onColorItemClickListener.Reset();
    }
    static void SetListener(const std::shared_ptr<OnColorItemClickListener>& listener) {
        onColorItemClickListener.Set(listener);
    }

    // The material copy this swatch keeps for its disc (null without shared materials).
    const std::shared_ptr<glint::Material>& materialCopy() const { return materialCopy_; }

    // Swatch look: a tappable disc of diameter SIZE with its fill ring, selection ring, label
    // and badge, under parent; the atlases are shared by every swatch.
    static constexpr float SIZE = 128.f;
    static ItemColor* Create(glint::GameObject* parent, std::shared_ptr<glint::SpriteAtlas> lightNumbers,
                             std::shared_ptr<glint::SpriteAtlas> darkNumbers,
                             std::shared_ptr<glint::Sprite> newBadgeSprite);
    // Sprites "0"-"9" and "A"-"Z" in the bold numbers font, in one ink colour.
    static std::shared_ptr<glint::SpriteAtlas> CreateNumberAtlas(glint::Color ink);

private:
    template <class F>
    static ItemColor* FindFirst(F match);

    std::shared_ptr<glint::Material> materialCopy_;
    std::weak_ptr<glint::Material> copiedFrom_;
};

}  // namespace glintwork
