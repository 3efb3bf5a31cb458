/*
 * Keeps the registries of enabled renderers and lights, and turns a mesh renderer's mesh and
 * materials into draw items. Enabling adds a component to its registry; disabling or destroying
 * takes it out. A leaving renderer normally leaves a null in its slot, and All() packs the list
 * before handing it out. Draw items hold raw pointers to the mesh, the material and the renderer's
 * property block, so those must outlive the items.
 */
#include "engine/render/Components.h"

#include <algorithm>

namespace glint {

namespace {
std::vector<RenderComponent*>& Renderers() {
    static std::vector<RenderComponent*> r;
    return r;
}
std::vector<Light*>& Lights() {
    static std::vector<Light*> l;
    return l;
}
template <class T>
void Remove(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

// ---------------------------------------------------------------- RenderComponent

namespace {
// Counts the null slots in Renderers(), so All() rewrites the list only after a renderer has left.
size_t& RendererGaps() {
    static size_t gaps = 0;
    return gaps;
}
}  // namespace

RenderComponent::~RenderComponent() {
    OnDisabled();
}
const std::vector<RenderComponent*>& RenderComponent::All() {
    auto& all = Renderers();
    if (RendererGaps() > 0) {
        size_t n = 0;
        // Packs in place and keeps the order: in A, null, C the last moves to slot 1. Its
        // registryIndex_ must follow, or OnDisabled would look in the wrong slot.
        for (RenderComponent* r : all)
            if (r) {
                r->registryIndex_ = n;
                all[n++] = r;
            }
        all.resize(n);
        RendererGaps() = 0;
    }
    return all;
}

void RenderComponent::OnEnabled() {
    if (!registered_) {
        registryIndex_ = Renderers().size();
        Renderers().push_back(this);
    }
    registered_ = true;
}
void RenderComponent::OnDisabled() {
    if (registered_) {
        auto& all = Renderers();
        // The slot is checked before it is emptied, so a stale index cannot knock out another
        // renderer; the linear search then finds the right entry.
        if (registryIndex_ < all.size() && all[registryIndex_] == this) {
            all[registryIndex_] = nullptr;
            ++RendererGaps();
        } else {
            Remove(all, static_cast<RenderComponent*>(this));
        }
    }
    registered_ = false;
}
void RenderComponent::OnDestroyed() {
    OnDisabled();
}

// ---------------------------------------------------------------- MeshFilter

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return sharedMesh;
}

// ---------------------------------------------------------------- MeshRenderer

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    // Gives the returned reference something lasting to refer to when there are no materials.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
    // The new material is shared, so the next material() call has to copy it again.
    ownsMaterial_ = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    ownsMaterial_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (materials_.empty())
        return sharedMaterial();
    if (!ownsMaterial_ && materials_[0]) {
        materials_[0] = std::make_shared<Material>(*materials_[0]);
        ownsMaterial_ = true;
    }
    return materials_[0];
}

void MeshRenderer::CollectDraws(std::vector<DrawItem>& out) {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh || materials_.empty() || mf->sharedMesh->vertexCount() == 0)
        return;
    Mesh* mesh = mf->sharedMesh.get();
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    const Vector3 c = Vector3(m * Vector4(mesh->bounds().center, 1.f));
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        // With 2 materials and 4 sub-meshes the indices are 0, 1, 1, 1. The empty list was ruled
        // out above, so size() - 1 cannot wrap.
        const auto& mat = materials_[std::min<size_t>(s, materials_.size() - 1)];
        if (!mat)
            continue;
        DrawItem d;
        d.mesh = mesh;
        d.material = mat.get();
        d.subMesh = mesh->subMeshCount() == 1 ? -1 : s;
        d.matrix = m;
        d.block = block_.isEmpty() ? nullptr : &block_;
        d.sortingOrder = sortingOrder;
        d.center = c;
        out.push_back(d);
    }
}

Bounds MeshRenderer::worldBounds() const {
    auto* mf = GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh)
        return Bounds(transform().position(), Vector3(0.f));
    return mf->sharedMesh->bounds().Transformed(transform().LocalToWorldMatrix());
}

// ---------------------------------------------------------------- Light

Light::~Light() {
    Remove(Lights(), this);
}
Light* Light::main() {
    return Lights().empty() ? nullptr : Lights().front();
}
void Light::OnEnabled() {
    // The search keeps a repeated enable from listing a light twice. Order matters, because main()
    // takes the front.
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end())
        Lights().push_back(this);
}
void Light::OnDisabled() {
    Remove(Lights(), this);
}
void Light::OnDestroyed() {
    Remove(Lights(), this);
}

}  // namespace glint
