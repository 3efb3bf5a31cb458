/*
 * Runs the scene tree. Objects own their children and components through shared pointers and point
 * back to the parent with a raw one; transforms store local values and compute world ones by
 * walking up. An object is active when its own flag and its parent's activity are both set, and a
 * change runs down the tree, creating, enabling or disabling components. Hooks may change the tree
 * during such a walk, so walks use copies of the lists and test the flags again. Destroy queues
 * the work with the engine, while DestroyImmediate does it at once.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace glint {

namespace {
// Logs what a hook throws instead of passing it on, so one failing component does not stop the
// walk over the others.
template <class F>
void Guard(const char* hook, Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::ErrorF("{} of {} failed: {}", hook, c->gameObject() ? c->gameObject()->name() : "?", e.what());
    } catch (...) {
        Log::ErrorF("{} of {} failed", hook, c->gameObject() ? c->gameObject()->name() : "?");
    }
}
}  // namespace

// ---------------------------------------------------------------- Transform

Transform* Transform::parent() const {
    auto* p = gameObject_->parent();
    return p ? &p->transform() : nullptr;
}

// The product is translation * rotation * scale, so a point is scaled first and moved last.
Matrix4x4 Transform::LocalMatrix() const {
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), localPosition);
    m *= glm::mat4_cast(localRotation);
    m = glm::scale(m, localScale);
    return m;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    // Each ancestor multiplies from the left, so its matrix applies after those below it.
    for (Transform* p = parent(); p; p = p->parent())
        m = p->LocalMatrix() * m;
    return m;
}

// Needs a non-zero scale on each axis all the way up, or the matrix has no inverse.
Matrix4x4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::position() const {
    Transform* p = parent();
    if (!p)
        return localPosition;
    // Only the parent's matrix is needed, since an object's own rotation and scale do not move its
    // origin.
    return Vector3(p->LocalToWorldMatrix() * Vector4(localPosition, 1.f));
}

// Under an unrotated, unscaled parent at (10, 0, 0), the world point (12, 0, 0) is stored as (2,
// 0, 0).
void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    localPosition = p ? Vector3(p->WorldToLocalMatrix() * Vector4(world, 1.f)) : world;
}

// Multiplies the rotations alone, so scale cannot distort the result as it would in a matrix.
Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    for (Transform* p = parent(); p; p = p->parent())
        q = p->localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    Transform* p = parent();
    // Solves parent rotation * local = world for the local rotation.
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

Vector3 Transform::localEulerAngles() const {
    return EulerFromQuaternion(localRotation);
}
void Transform::SetLocalEulerAngles(Vector3 deg) {
    localRotation = QuaternionFromEuler(deg);
}
Vector3 Transform::eulerAngles() const {
    return EulerFromQuaternion(rotation());
}
void Transform::SetEulerAngles(Vector3 deg) {
    SetRotation(QuaternionFromEuler(deg));
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent())
        s *= p->localScale;
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1.f));
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.f));
}
// Uses rotation only, so the length stays the same; TransformVector also applies scale.
Vector3 Transform::TransformDirection(Vector3 d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(Vector3 v) const {
    // With w = 0 the translation drops out but scale stays: at scale 2 and no rotation, (1, 0, 0)
    // becomes (2, 0, 0).
    return Vector3(LocalToWorldMatrix() * Vector4(v, 0.f));
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return Vector3(WorldToLocalMatrix() * Vector4(v, 0.f));
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // A target at the object's own position gives no direction to normalise, so the rotation is
    // left as it is.
    if (glm::length(dir) < 1e-6f)
        return;
    dir = glm::normalize(dir);
    // quatLookAtLH: +Z looks along dir, as a left-handed scene expects.
    SetRotation(glm::quatLookAtLH(dir, worldUp));
}

// Turns position and orientation by the same world rotation. Around the origin and the y axis, 90
// degrees takes (1, 0, 0) to (0, 0, -1). The axis need not be unit length but must not be zero.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    Vector3 pos = position();
    SetPosition(point + q * (pos - point));
    SetRotation(q * rotation());
}

// Without world, delta follows the object's own axes but is not scaled, so the distance moved is
// the length of delta in world units.
void Transform::Translate(Vector3 delta, bool world) {
    if (world)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(Vector3 euler, bool world) {
    Quaternion q = QuaternionFromEuler(euler);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (world)
        SetRotation(q * rotation());
    else
        localRotation = localRotation * q;
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const {
    // Needs gameObject_, which AttachComponent sets after the component has been constructed.
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && created_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on)
        return;
    // The flag is stored even when no hook may run yet; Activate reads it later.
    enabled_ = on;
    if (destroyed_ || !gameObject_ || !created_ || !gameObject_->activeInHierarchy())
        return;
    // live_ records whether the component is switched on at present, so neither hook runs twice in
    // a row.
    if (on && !live_)
        GameObject::EnableComponent(this);
    else if (!on && live_)
        GameObject::DisableComponent(this);
}

// Returns null when inactive. DisableComponent stops a component's routines, so one started while
// disabled would miss that.
Routine* Component::StartRoutine(Routine&& r) {
    if (!isActiveAndEnabled()) {
        Log::WarningF("routine not started: {} is inactive", gameObject_ ? gameObject_->name() : "?");
        return nullptr;
    }
    return gameObject_->engine()->StartRoutine(this, std::move(r));
}
void Component::StopRoutine(Routine* r) {
    if (gameObject_)
        gameObject_->engine()->StopRoutine(this, r);
}
void Component::StopAllRoutines() {
    if (gameObject_)
        gameObject_->engine()->StopRoutines(this);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine* e, std::string name) : engine_(e), name_(std::move(name)) {
    transform_ = std::make_unique<Transform>(this);
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent, bool active) {
    // A child shares its parent's engine; a root needs a current engine to exist.
    Engine* e = parent ? parent->engine_ : Engine::Current();
    auto g = std::shared_ptr<GameObject>(new GameObject(e, std::move(name)));
    g->activeSelf_ = active;
    // Taken before the move, which leaves g empty.
    GameObject* raw = g.get();
    if (parent) {
        g->parent_ = parent;
        parent->children_.push_back(std::move(g));
        raw->activeInHierarchy_ = active && parent->activeInHierarchy_;
    } else {
        e->AddRoot(std::move(g));
        raw->activeInHierarchy_ = active;
    }
    return raw;
}

void GameObject::CreateComponent(Component* c) {
    // Set before the hook, so that OnCreated can toggle the object's activity without being run a
    // second time.
    c->created_ = true;
    Guard("OnCreated", c, [c] { c->OnCreated(); });
}

void GameObject::EnableComponent(Component* c) {
    if (c->live_ || c->destroyed_)
        return;
    // Set before any outside call, so a nested enable returns at the top.
    c->live_ = true;
    Engine* e = c->gameObject_->engine_;
    e->RegisterLive(c);
    // The two flags keep a component that is switched off and on again from being queued for its
    // start twice.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        e->QueueStart(c);
    }
    Guard("OnEnabled", c, [c] { c->OnEnabled(); });
}

void GameObject::DisableComponent(Component* c) {
    if (!c->live_)
        return;
    // The component is unregistered and its routines are stopped before OnDisabled runs, and live_
    // is already false, so the hook cannot re-enter this.
    c->live_ = false;
    Engine* e = c->gameObject_->engine_;
    e->UnregisterLive(c);
    e->StopRoutines(c);
    Guard("OnDisabled", c, [c] { c->OnDisabled(); });
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // On an inactive object nothing runs yet; Activate creates the component later.
    if (activeInHierarchy_ && !destroyed_) {
        CreateComponent(raw);
        // OnCreated may have disabled or destroyed the component or deactivated the object, so all
        // three are tested again.
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy_)
            EnableComponent(raw);
    }
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[index].get();
}

// An object counts as a child of itself, which lets SetParent refuse both itself and its
// descendants.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (g == ancestor)
            return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::ErrorF("SetParent: {} cannot become a child of its own descendant", name_);
        return;
    }
    // Read before relinking, because world values are computed through the old parent.
    Vector3 wPos = transform_->position();
    Quaternion wRot = transform_->rotation();
    Vector3 wScale = transform_->lossyScale();

    // Keeps the object alive between leaving one list and entering the other.
    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
        self = *it;
        sib.erase(it);
    } else {
        self = engine_->DetachRoot(this);
    }
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(self);
    else
        engine_->AddRoot(self);

    if (worldPositionStays) {
        transform_->SetPosition(wPos);
        transform_->SetRotation(wRot);
        Vector3 ps = newParent ? newParent->transform().lossyScale() : Vector3(1.f);
        // A world scale of 6 under a parent scale of 3 gives a local 2. An axis where the parent's
        // scale is 0 takes the world value, avoiding a division by zero.
        transform_->localScale = Vector3(ps.x != 0 ? wScale.x / ps.x : wScale.x, ps.y != 0 ? wScale.y / ps.y : wScale.y,
                                         ps.z != 0 ? wScale.z / ps.z : wScale.z);
    }
    transform_->OnParentChanged();
    // Comes last because it may run hooks, which should find the tree and transform in their new
    // state. A root counts as having an active parent.
    UpdateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
}

int GameObject::GetSiblingIndex() const {
    const auto& sib = parent_ ? parent_->children_ : engine_->roots();
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) {
        engine_->MoveRootTo(this, index);
        return;
    }
    auto& sib = parent_->children_;
    int cur = GetSiblingIndex();
    if (cur < 0)
        return;
    // This copy owns the object while it is out of the list.
    auto self = sib[cur];
    sib.erase(sib.begin() + cur);
    // The index counts places with this object already removed: in A, B, C, moving A to 1 gives B,
    // A, C.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() {
    // For a child, the clamp in SetSiblingIndex turns this large index into the last place.
    SetSiblingIndex(1 << 30);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || destroyed_)
        return;
    // Under an inactive parent only the flag changes, and no hook runs until the parent becomes
    // active.
    activeSelf_ = on;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // Without a change the walk stops here, so a child switched off by its own flag shields
    // everything below it.
    if (now == activeInHierarchy_)
        return;
    if (now)
        Activate();
    else
        Deactivate();
}

void GameObject::Activate() {
    if (destroyed_)
        return;
    activeInHierarchy_ = true;
    // The copy keeps components alive and the loop valid if a hook adds or removes some.
    auto comps = components_;
    for (auto& c : comps) {
        // A hook may deactivate this object halfway, and the remaining components must then stay
        // off.
        if (c->destroyed_ || !activeInHierarchy_)
            continue;
        if (!c->created_)
            CreateComponent(c.get());
        if (c->enabled_ && !c->destroyed_ && activeInHierarchy_)
            EnableComponent(c.get());
    }
    auto kids = children_;
    // A child that a hook has moved elsewhere is skipped, as its new parent decides its activity.
    for (auto& ch : kids)
        if (ch->parent_ == this && activeInHierarchy_)
            ch->UpdateActiveInHierarchy(true);
}

void GameObject::Deactivate() {
    // Cleared first, so hooks already see the object as inactive.
    activeInHierarchy_ = false;
    auto comps = components_;
    for (auto& c : comps)
        if (c->live_)
            DisableComponent(c.get());
    auto kids = children_;
    for (auto& ch : kids)
        if (ch->parent_ == this && ch->activeInHierarchy_)
            ch->Deactivate();
}

void GameObject::RunDestroy() {
    if (destroyed_)
        return;
    // Disable the whole subtree first, then destroy it, parents first.
    if (activeInHierarchy_)
        Deactivate();
    // Set before the hooks, so destroying the object again from OnDestroyed does nothing.
    // Unlinking from the parent is left to the caller.
    destroyed_ = true;
    auto comps = components_;
    for (auto& c : comps) {
        if (c->destroyed_)
            continue;
        c->destroyed_ = true;
        engine_->StopRoutines(c.get());
        // A component that was never created, because its object was never active, gets no
        // OnDestroyed.
        if (c->created_)
            Guard("OnDestroyed", c.get(), [&] { c->OnDestroyed(); });
    }
    auto kids = children_;
    for (auto& ch : kids)
        ch->RunDestroy();
}

// Takes the first child that matches at each step and never goes back: with two children named a,
// only the first is searched for a/b. An empty path returns the object itself.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skips empty parts, so a//b means the same as a/b.
        if (part.empty())
            continue;
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindGlobal(std::string_view name) {
    Engine* e = Engine::Current();
    return e ? e->Find(name) : nullptr;
}

bool GameObject::SendMessage(std::string_view method, std::string_view arg, bool requireReceiver) {
    bool handled = false;
    auto comps = components_;
    for (auto& c : comps) {
        if (c->destroyed_)
            continue;
        // OnMessage stands before the ||, so each component gets the message even after one has
        // handled it. If it throws, handled keeps its value.
        Guard("SendMessage", c.get(), [&] { handled = c->OnMessage(method, arg) || handled; });
    }
    if (!handled && requireReceiver)
        Log::WarningF("SendMessage {} has no receiver on {}", method, name_);
    return handled;
}

void GameObject::Destroy(GameObject* obj) {
    // destroyPending_ keeps an object from being queued twice.
    if (!obj || obj->destroyed_ || obj->destroyPending_)
        return;
    obj->destroyPending_ = true;
    obj->engine_->QueueDestroy(obj);
}

void GameObject::Destroy(Component* c) {
    if (!c || c->destroyed_)
        return;
    c->gameObject_->engine_->QueueDestroy(c);
}

void GameObject::DestroyImmediate(GameObject* obj) {
    if (!obj || obj->destroyed_)
        return;
    // Unlinking drops the list's reference, and obj is still used after that.
    auto keep = obj->shared_from_this();
    obj->RunDestroy();
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove_if(sib.begin(), sib.end(), [obj](auto& p) { return p.get() == obj; }), sib.end());
        obj->parent_ = nullptr;
    } else {
        obj->engine_->DetachRoot(obj);
    }
}

// Destroys many objects but cleans each parent's child list once, in a single sweep, instead of
// once per object.
void GameObject::DestroyImmediate(const std::vector<GameObject*>& objs) {
    std::vector<std::shared_ptr<GameObject>> keep;
    std::vector<GameObject*> parents;
    for (GameObject* obj : objs) {
        // Also skips duplicates and objects already destroyed along with an ancestor earlier in
        // the list.
        if (!obj || obj->destroyed_)
            continue;
        keep.push_back(obj->shared_from_this());
        obj->RunDestroy();
        if (obj->parent_)
            parents.push_back(obj->parent_);
        else
            obj->engine_->DetachRoot(obj);
    }
    // unique only drops neighbours, so equal parents must first be brought together.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    // Only the destroyed objects themselves leave their parents, as one at a time would do: a
    // destroyed object keeps its own (destroyed) children.
    std::vector<GameObject*> gone;
    gone.reserve(keep.size());
    for (auto& k : keep)
        gone.push_back(k.get());
    // binary_search needs this order.
    std::sort(gone.begin(), gone.end());
    auto isGone = [&gone](const std::shared_ptr<GameObject>& p) {
        return std::binary_search(gone.begin(), gone.end(), p.get());
    };
    for (GameObject* parent : parents) {
        auto& sib = parent->children_;
        sib.erase(std::remove_if(sib.begin(), sib.end(), isGone), sib.end());
    }
    for (auto& k : keep)
        if (k->parent_)
            k->parent_ = nullptr;
}

void GameObject::DestroyComponentNow(Component* c) {
    if (c->destroyed_)
        return;
    // Keeps c alive past its removal from the list below.
    auto keep = c->shared_from_this();
    if (c->live_)
        DisableComponent(c);
    c->destroyed_ = true;
    c->gameObject_->engine_->StopRoutines(c);
    if (c->created_)
        Guard("OnDestroyed", c, [c] { c->OnDestroyed(); });
    // The component leaves the list only after OnDestroyed, and the list is looked up here because
    // the hook may have changed it.
    auto& comps = c->gameObject_->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
    if (!obj)
        return;
    // The mark goes on the topmost ancestor, not on obj itself.
    GameObject* root = obj;
    while (root->parent_)
        root = root->parent_;
    root->dontDestroyOnLoad_ = true;
}

// Starts with the root's name, as in root/a/b, whereas Find starts at the children of the object
// it is called on.
std::string GameObject::Path() const {
    std::string p = name_;
    for (GameObject* g = parent_; g; g = g->parent_)
        p = g->name_ + "/" + p;
    return p;
}

}  // namespace glint
