#pragma once
// The base of every list cell: the cell that a recycling list hands to its data source, with
// its position in the list.

#include "engine/core/Object.h"

namespace glintwork {

class IndexCell : public glint::Component {
public:
    int index = 0;
};

}  // namespace glintwork
