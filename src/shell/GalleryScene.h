#pragma once
// The gallery page: a page of the shell with nothing of its own (the gallery sheet does the work).

#include "shell/BaseScene.h"

namespace glintwork {

class GalleryScene : public BaseScene {
public:
    std::string ClassName() const override { return "GalleryScene"; }
};

}  // namespace glintwork
