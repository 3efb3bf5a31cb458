#pragma once
// Fast casts from components to UI interfaces. The layout, raycast and drawing passes ask every
// component of every object each frame; dynamic_cast across the hierarchy costs a string
// comparison per class. The pointer adjustment of a cast depends only on the dynamic type (no
// virtual bases here), so it is worked out once per type and reused.

#include "engine/core/Object.h"

#include <cstddef>
#include <typeinfo>
#include <unordered_map>

namespace glint {

template <class I>
I* UiCast(Component* c) {
    if (!c)
        return nullptr;
    // Keyed by the type's name pointer: hashing the name text would cost what the cast costs.
    static std::unordered_map<const void*, std::ptrdiff_t> offsets;
    constexpr std::ptrdiff_t NONE = PTRDIFF_MIN;
    const void* key = typeid(*c).name();
    auto it = offsets.find(key);
    if (it == offsets.end()) {
        I* p = dynamic_cast<I*>(c);
        std::ptrdiff_t off = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : NONE;
        it = offsets.emplace(key, off).first;
    }
    return it->second == NONE ? nullptr : reinterpret_cast<I*>(reinterpret_cast<char*>(c) + it->second);
}

// The first live component of type T on the object.
template <class T>
T* UiGetComponent(const GameObject* g) {
    for (auto& c : g->components())
        if (!c->destroyed())
            if (T* t = UiCast<T>(c.get()))
                return t;
    return nullptr;
}

}  // namespace glint
