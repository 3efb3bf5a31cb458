#include "modes/stitch/StitchShare.h"

namespace glintwork::StitchShare {

Square ShareSquare(int, int, int) {
    return {};
}
void Share(glint::Component*, Stitch*, const std::string&, std::function<void()>) {}
void DidShare(glint::Component*, const std::string&) {}

}  // namespace glintwork::StitchShare
