#include "modes/diamond/ui/PaletteList.h"

namespace glintwork {

// Stand-in until the page's list is built.
void PaletteList::SetBindings(Filler filler, WidthProvider width) {
    filler_ = std::move(filler);
    width_ = std::move(width);
}
void PaletteList::ClearBindings() {
    filler_ = nullptr;
    width_ = nullptr;
}
void PaletteList::SetCount(int count) { count_ = count; }
void PaletteList::Refresh() {}
std::vector<glint::GameObject*> PaletteList::Items() const { return {}; }

}  // namespace glintwork
