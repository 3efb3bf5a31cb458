#pragma once
// Scene objects and components.
//
// Hook order, as a scripted game engine runs it:
//  - OnCreated runs once per component, when its object is first active in the hierarchy
//    (at AddComponent if the object is already active; else at the first activation).
//  - OnEnabled follows OnCreated and runs on every later activation (the object or a parent
//    becoming active, or `enabled` set to true); children follow their parent, depth first.
//  - OnDisabled runs on every deactivation while the component was enabled and active.
//  - OnStarted runs once, before the component's first OnFrame, at the start of the frame after
//    it was enabled (objects created during a frame start in the next one).
//  - OnFrame then OnLateFrame run every frame for enabled components of active objects.
//  - Destroy is deferred to the end of the frame; then OnDisabled (if it was enabled and
//    active) and OnDestroyed (if OnCreated ran) run, children before their parent finishes.
//  - OnAppPause / OnAppFocus / OnAppQuit reach every created component.
// Adding a component to an active object runs OnCreated and OnEnabled before AddComponent returns.

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glint {

class GameObject;
class Component;
class Engine;

// A weak handle: reads as empty once its target is destroyed, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), raw_(o.raw_) {}
    Ref(std::weak_ptr<void> p, T* raw) : ptr_(std::move(p)), raw_(raw) {}
    // A handle to an object or component (they know their own ownership).
    Ref(T* obj);

    T* Get() const;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<void> ptr_;
    T* raw_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    virtual ~Transform() = default;
    GameObject* gameObject() const { return gameObject_; }

    Vector3 localPosition{0.f};
    Quaternion localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale{1.f};

    Transform* parent() const;
    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 deg);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 deg);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const;
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void LookAt(Vector3 worldTarget, Vector3 worldUp = {0, 1, 0});
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void Translate(Vector3 delta, bool world = false);
    void Rotate(Vector3 eulerDegrees, bool world = false);

    // Called when the hierarchy above changes; rect layouts hook this.
    virtual void OnParentChanged() {}

protected:
    GameObject* gameObject_;
};

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, created and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

    // Deliver a message by name, as the engine's SendMessage does; return true if handled.
    virtual bool OnMessage(std::string_view method, std::string_view arg) {
        (void)method;
        (void)arg;
        return false;
    }

    virtual void OnCreated() {}
    virtual void OnStarted() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppFocus(bool focused) { (void)focused; }
    virtual void OnAppQuit() {}

    // Routines (see Routine.h) owned by this component.
    class Routine* StartRoutine(class Routine&& r);
    void StopRoutine(class Routine* r);
    void StopAllRoutines();

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnabled ran and no OnDisabled since
    bool destroyed_ = false;
    int frameSlot_ = -1;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Creates an object under parent (or as a scene root). Active by default.
    static GameObject* Create(std::string name, GameObject* parent = nullptr, bool active = true);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    std::string tag;
    int layer = 0;

    Transform& transform() const { return *transform_; }
    // Replaces the transform kind (a rect transform for UI); local values are kept.
    template <class T, class... A>
    T* ReplaceTransform(A&&... args) {
        auto t = std::make_unique<T>(this, std::forward<A>(args)...);
        t->localPosition = transform_->localPosition;
        t->localRotation = transform_->localRotation;
        t->localScale = transform_->localScale;
        T* raw = t.get();
        transform_ = std::move(t);
        return raw;
    }

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const GameObject* ancestor) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::shared_ptr<T>(new T(std::forward<A>(args)...));
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // A direct child by name, or a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;
    // First object with this name in the active scene, depth first over roots; active ones only.
    static GameObject* FindGlobal(std::string_view name);
    // Calls OnMessage on each component until one handles it; warns when none did.
    bool SendMessage(std::string_view method, std::string_view arg = {}, bool requireReceiver = true);

    // Deferred to the end of the frame.
    static void Destroy(GameObject* obj);
    static void Destroy(Component* c);
    // Now; for tests and tear-down.
    static void DestroyImmediate(GameObject* obj);
    // Many at once (the end-of-frame queue): each parent's child list is swept once, so a frame
    // that destroys thousands of siblings stays linear.
    static void DestroyImmediate(const std::vector<GameObject*>& objs);
    // Survives scene loads.
    static void DontDestroyOnLoad(GameObject* obj);
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    Engine* engine() const { return engine_; }
    // Full path from the root, "Canvas/Popup/Title".
    std::string Path() const;

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject(Engine* e, std::string name);
    void AttachComponent(std::shared_ptr<Component> c);
    static void CreateComponent(Component* c);
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);
    static void DestroyComponentNow(Component* c);
    void UpdateActiveInHierarchy(bool parentActive);
    void Activate();
    void Deactivate();
    void RunDestroy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto& ch : children_)
            ch->CollectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    std::string name_;
    std::unique_ptr<Transform> transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool destroyPending_ = false;
    bool dontDestroyOnLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

namespace detail {
inline bool IsDead(const GameObject* g) {
    return g->destroyed();
}
inline bool IsDead(const Component* c) {
    return c->destroyed();
}
template <class T>
bool IsDeadAny(const T* p) {
    if constexpr (std::is_base_of_v<Component, T> || std::is_base_of_v<GameObject, T>)
        return IsDead(p);
    else
        return false;
}
}  // namespace detail

template <class T>
Ref<T>::Ref(T* obj) {
    if (!obj)
        return;
    if constexpr (std::is_base_of_v<Component, T>) {
        ptr_ = std::weak_ptr<void>(std::static_pointer_cast<void>(static_cast<Component*>(obj)->shared_from_this()));
    } else {
        static_assert(std::is_base_of_v<GameObject, T>, "Ref<T> needs a GameObject or a Component");
        ptr_ = std::weak_ptr<void>(std::static_pointer_cast<void>(obj->shared_from_this()));
    }
    raw_ = obj;
}

template <class T>
T* Ref<T>::Get() const {
    if (!raw_ || ptr_.expired())
        return nullptr;
    if (detail::IsDeadAny(raw_))
        return nullptr;
    return raw_;
}

}  // namespace glint
