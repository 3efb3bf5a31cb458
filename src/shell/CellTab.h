#pragma once
// A tab of the category page's strip. The page drives it; the tab only holds its parts.

#include "engine/core/Object.h"

namespace glint {
class Image;
class LocalizedText;
class Toggle;
}  // namespace glint

namespace glintwork {

class CellTab : public glint::Component {
public:
    glint::Image* bg = nullptr;
    glint::LocalizedText* text = nullptr;
    glint::Toggle* toggle = nullptr;
};

}  // namespace glintwork
