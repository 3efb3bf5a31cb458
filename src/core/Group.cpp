#include "core/Group.h"

namespace glintwork {

void Group::SetActive(bool requested) {
    active = requested;
    bool v = requested;
    for (const auto& o : objects) {
        glint::GameObject* g = o.Get();
        if (!g)
            continue;
        // A condition's answer becomes the running value for the rest of the list too.
        if (auto* cond = g->GetComponent<GroupItemCondition>())
            v = cond->Accept(v);
        g->SetActive(v);
    }
}

}  // namespace glintwork
