#pragma once
// A list of diamond styles: one item per style sprite, tinted with the colour of the moment.
// It hides itself when it starts; nothing in the game shows it.
//
//   auto* styles = host->AddComponent<DiamondList>();
//   styles->diamonds = {round, square, heart};
//   styles->list = glint::InfiniteScrollList::Create("Styles", host);
//   styles->ChangeDiamondColor(palette[i]);     // a near-black colour tints mid grey

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RecyclingList.h"

#include <memory>
#include <vector>

namespace glint {
class Image;
class Sprite;
}  // namespace glint

namespace glintwork {

class ItemDiamond : public glint::Component {
public:
    glint::Ref<glint::Image> image;
    glint::Ref<glint::GameObject> selectMark;
    int index = 0;

    static inline glint::Ref<ItemDiamond> lastSelect;
    static inline bool busy = false;

    // An item of the house look under parent: the style image with its selection mark, hidden.
    static ItemDiamond* Create(glint::GameObject* parent);
    // Choosing a style is not offered.
    void OnClick() {}
};

class DiamondList : public glint::Component, public glint::IRecyclingDataSource {
public:
    // The items' extent along the list.
    static constexpr float ITEM_WIDTH = 136.f;

    std::vector<std::shared_ptr<glint::Sprite>> diamonds;
    glint::Ref<glint::InfiniteScrollList> list;
    bool inited = false;
    glint::Color color = glint::Color::White();
    bool firstSet = true;

    // Binds the list (its items made by ItemDiamond::Create unless it has a factory), gives it
    // one entry per style and hides it.
    void OnStarted() override;
    // Tints every item the list holds; a near-black colour becomes mid grey, which a dark
    // style would not show against.
    void ChangeDiamondColor(glint::Color c);
    // Red, green and blue each below 0.2 with alpha above 0.8.
    static bool isAlmostBlack(glint::Color c);

    int GetItemCount() override { return static_cast<int>(diamonds.size()); }
    // The item fill: sprite, tint and index; the first item filled after start is selected.
    void BindCell(glint::GameObject* cell, int index) override;
};

}  // namespace glintwork
