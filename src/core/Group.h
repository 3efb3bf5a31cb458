#pragma once
// A set of scene objects switched on and off together. A member carrying a GroupItemCondition
// decides its own state, and its answer carries on to the members after it.

#include "engine/core/Object.h"

#include <vector>

namespace glintwork {

class GroupItemCondition {
public:
    virtual ~GroupItemCondition() = default;
    // The state to use for the requested one.
    virtual bool Accept(bool requested) = 0;
};

class Group : public glint::Component {
public:
    std::vector<glint::Ref<glint::GameObject>> objects;

    void SetActive(bool active);
    bool IsActive() const { return active; }
    // For every member still there, in order, its component of type T (null when it has none).
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& o : objects)
            if (auto* g = o.Get())
                out.push_back(g->GetComponent<T>());
        return out;
    }

private:
    bool active = false;
};

}  // namespace glintwork
