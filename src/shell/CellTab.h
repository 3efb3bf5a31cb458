#pragma once
// A tab of the category page's strip. The page drives it; the tab only holds its parts and
// shows whether it is the selected one.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace glint {
class Image;
class LocalizedText;
class Text;
class Toggle;
}  // namespace glint

namespace glintwork {

class CellTab : public glint::Component {
public:
    glint::Image* bg = nullptr;
    glint::LocalizedText* text = nullptr;
    glint::Toggle* toggle = nullptr;
    glint::Color onFill{1, 1, 1, 1}, offFill{1, 1, 1, 1};
    glint::Color onText{0, 0, 0, 1}, offText{0, 0, 0, 1};

    void ShowOn(bool on);
};

}  // namespace glintwork
