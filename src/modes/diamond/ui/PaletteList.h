#pragma once
// The palette list of the game page: a horizontal recycling strip of swatch items. The controller
// binds a filler (index, item) and an item-width provider, then sets the item count.
//
//   list->SetBindings([this](int i, GameObject* item) { OnFillItem(i, item); },
//                     [this](int i) { return OnWidthItem(i); });
//   list->SetCount(int(currentColors.size()));   // rebuilds the visible items
#include "engine/core/Object.h"

#include <functional>
#include <map>
#include <vector>

namespace glintwork {

class PaletteList : public glint::Component {
public:
    using Filler = std::function<void(int index, glint::GameObject* item)>;
    using WidthProvider = std::function<float(int index)>;

    void SetBindings(Filler filler, WidthProvider width);
    void ClearBindings();
    // Item count; refills every visible item. A list hidden while a picture opens shows itself
    // again once it has entries.
    void SetCount(int count);
    int Count() const { return count_; }
    // Refills the visible items without changing the count.
    void Refresh();
    // The live item objects (children of the list's content), left to right.
    std::vector<glint::GameObject*> Items() const;
    glint::GameObject* content = nullptr;
    // Makes a new item under the content; the list positions it and hands it to the filler.
    std::function<glint::GameObject*(glint::GameObject* content)> itemFactory;

    void OnLateFrame() override;
    // Binds the items in view for the current scroll position now.
    void UpdateVisible(bool rebindAll = false);
    // Scrolls so that item index is in view (a little past the left edge when it is not).
    void ScrollToIndex(int index);

private:
    void Measure();
    void Park(glint::GameObject* item);
    Filler filler_;
    WidthProvider width_;
    int count_ = 0;
    std::vector<float> offsets_;  // count + 1 entries: item left edges, then the end
    std::map<int, glint::Ref<glint::GameObject>> visible_;
    std::vector<glint::Ref<glint::GameObject>> pool_;
};

}  // namespace glintwork
