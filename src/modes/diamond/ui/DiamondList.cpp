/*
 * Shows diamond sprites in a scrolling list, all in one shared tint. OnStarted connects this
 * object to the list as its data source and supplies ItemDiamond::Create as the cell factory;
 * BindCell then dresses a cell for an index. ChangeDiamondColor stores the tint for later binds
 * and repaints the cells that exist already.
 */
#include "modes/diamond/ui/DiamondList.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace glintwork {

using glint::Color;
using glint::GameObject;

ItemDiamond* ItemDiamond::Create(GameObject* parent) {
    GameObject* go = glint::CreateUIObject("ItemDiamond", parent);
    glint::RectTransform::Of(go)->SetSizeDelta({DiamondList::ITEM_WIDTH, DiamondList::ITEM_WIDTH});
    auto* item = go->AddComponent<ItemDiamond>();
    GameObject* imageObject = glint::CreateUIObject("Image", go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    item->image = imageObject->AddComponent<glint::Image>();
    GameObject* mark = glint::CreateUIObject("SelectMark", go, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    mark->AddComponent<glint::Image>()->SetColor(Color(1, 1, 1, 0.35f));
    mark->SetActive(false);
    item->selectMark = mark;
    return item;
}

void DiamondList::OnStarted() {
    glint::InfiniteScrollList* l = list.Get();
    if (!l)
        return;
    // Source, height and factory are set before ReloadData so that it works with them; a factory
    // assigned earlier is kept.
    l->dataSource = this;
    l->itemHeight = ITEM_WIDTH;
    if (!l->cellFactory)
        l->cellFactory = [](GameObject* content) { return ItemDiamond::Create(content)->gameObject(); };
    l->ReloadData();
    l->gameObject()->SetActive(false);
    inited = true;
}

void DiamondList::BindCell(GameObject* cell, int index) {
    auto* item = cell ? cell->GetComponent<ItemDiamond>() : nullptr;
    // The index is checked here because it goes straight into diamonds below.
    if (!item || index < 0 || index >= GetItemCount())
        return;
    if (glint::Image* image = item->image.Get()) {
        image->SetSprite(diamonds[static_cast<size_t>(index)]);
        image->SetColor(color);
    }
    item->index = index;
    // The first cell bound successfully gets the mark, whatever its index. lastSelect is static,
    // so it is shared by all lists.
    if (firstSet) {
        firstSet = false;
        if (GameObject* mark = item->selectMark.Get())
            mark->SetActive(true);
        ItemDiamond::lastSelect = item;
    }
}

bool DiamondList::isAlmostBlack(Color c) {
    return c.r < 0.2f && c.g < 0.2f && c.b < 0.2f && c.a > 0.8f;
}

void DiamondList::ChangeDiamondColor(Color c) {
    // Near-black opaque tints are swapped for mid grey: (0.1, 0.1, 0.1, 1) becomes 0.5 grey, while
    // the same colour at alpha 0.5 stays. The tint is stored before the list is checked, so it is
    // kept even without one.
    color = isAlmostBlack(c) ? Color(0.5f, 0.5f, 0.5f, 1.f) : c;
    glint::InfiniteScrollList* l = list.Get();
    if (!l || !l->content)
        return;
    for (const auto& child : l->content->gameObject()->children())
        if (auto* item = child->GetComponent<ItemDiamond>())
            if (glint::Image* image = item->image.Get())
                image->SetColor(color);
}

}  // namespace glintwork
