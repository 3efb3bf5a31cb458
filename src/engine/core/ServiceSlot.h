#pragma once
// One registered implementation of an interface, held weakly: a lower layer calls a later one
// through it, and nothing is called once the implementation is gone.
//
//   static ServiceSlot<IItemCountView> itemCountView;
//   itemCountView.Set(gameComponent);            // used while the component lives
//   if (auto* v = itemCountView.Get()) v->UpdateItemCount();

#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace glint {

template <class I>
class ServiceSlot {
public:
    // A component that implements I: used only while the component lives.
    template <class C, class = std::enable_if_t<std::is_base_of_v<Component, C> && std::is_base_of_v<I, C>>>
    void Set(C* component) {
        owner_ = Ref<Component>(static_cast<Component*>(component));
        raw_ = component;
        shared_.reset();
    }
    // Any other object, used while someone else keeps it alive.
    void Set(const std::shared_ptr<I>& impl) {
        owner_.Reset();
        raw_ = nullptr;
        shared_ = impl;
    }
    void Reset() {
        owner_.Reset();
        raw_ = nullptr;
        shared_.reset();
    }
    // Null when nothing lives there.
    I* Get() const {
        if (raw_)
            return owner_ ? raw_ : nullptr;
        return shared_.lock().get();
    }
    explicit operator bool() const { return Get() != nullptr; }

private:
    Ref<Component> owner_;
    I* raw_ = nullptr;
    std::weak_ptr<I> shared_;
};

}  // namespace glint
