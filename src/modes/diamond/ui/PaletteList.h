#pragma once
// The palette list of the game page: a horizontal recycling strip of swatch items. The controller
// binds a filler (index, item) and an item-width provider, then sets the item count.
//
//   list->SetBindings([this](int i, GameObject* item) { OnFillItem(i, item); },
//                     [this](int i) { return OnWidthItem(i); });
//   list->SetCount(int(currentColors.size()));   // rebuilds the visible items
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace glintwork {

class PaletteList : public glint::Component {
public:
    using Filler = std::function<void(int index, glint::GameObject* item)>;
    using WidthProvider = std::function<float(int index)>;

    void SetBindings(Filler filler, WidthProvider width);
    void ClearBindings();
    // Item count; refills every visible item.
    void SetCount(int count);
    int Count() const { return count_; }
    // Refills the visible items without changing the count.
    void Refresh();
    // The live item objects (children of the list's content), left to right.
    std::vector<glint::GameObject*> Items() const;
    glint::GameObject* content = nullptr;

private:
    Filler filler_;
    WidthProvider width_;
    int count_ = 0;
};

}  // namespace glintwork
