#pragma once
// What the diamond layer asks of subsystems built after it. The shared-resource holder
// registers itself when it is created:
//
//   DiamondNeighbours::sharedResource.Set(this);   // SharedResource::OnCreated
//
// Until then (or once it is gone) the query answers false.

#include "engine/core/ServiceSlot.h"

namespace glintwork {

class ISharedResourceFacts {
public:
    virtual ~ISharedResourceFacts() = default;
    // SharedResource.isLowMemory: the platform reported memory pressure.
    virtual bool IsLowMemory() const = 0;
};

struct DiamondNeighbours {
    static inline glint::ServiceSlot<ISharedResourceFacts> sharedResource;

    static bool IsLowMemory() {
        auto* s = sharedResource.Get();
        return s && s->IsLowMemory();
    }
};

}  // namespace glintwork
