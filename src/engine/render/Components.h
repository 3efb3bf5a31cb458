#pragma once
// Scene components the cameras draw: MeshFilter + MeshRenderer, and a directional Light.
//
//   auto* go = GameObject::Create("Board");
//   go->AddComponent<MeshFilter>()->sharedMesh = mesh;
//   auto* mr = go->AddComponent<MeshRenderer>();
//   mr->SetSharedMaterial(mat);            // shared by every renderer that uses it
//   mr->material()->SetFloat("Gray", 1);   // the renderer's own copy from now on
//   MaterialPropertyBlock mpb; mpb.SetColor("Color", c); mr->SetPropertyBlock(mpb);
//
// Renderers register while enabled and active; cameras draw those whose object's layer is in
// their culling mask: opaque queues first, then transparent ones back to front.

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialProperties.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace glint {

class Camera;

// One draw a renderer hands to the camera pass.
struct DrawItem {
    Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int subMesh = -1;
    Matrix4x4 matrix{1.f};
    const MaterialPropertyBlock* block = nullptr;
    int sortingOrder = 0;
    Vector3 center{0.f};  // world point for depth sorting
};

// Base of everything the cameras draw.
class RenderComponent : public Component {
public:
    ~RenderComponent() override;
    static const std::vector<RenderComponent*>& All();
    // Within one queue, a higher order draws later (on top).
    int sortingOrder = 0;
    virtual void CollectDraws(std::vector<DrawItem>& out) = 0;
    virtual Bounds worldBounds() const = 0;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    bool registered_ = false;
    // Slot in the registry; a leaving renderer empties its slot and the next All() closes the gaps,
    // so destroying thousands of renderers at once stays linear.
    size_t registryIndex_ = 0;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy of the mesh (made on first call).
    const std::shared_ptr<Mesh>& mesh();

private:
    bool ownsMesh_ = false;
};

class MeshRenderer : public RenderComponent {
public:
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // One material per sub-mesh; sub-meshes past the last use the last one.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // The renderer's own instance of its first material (copied on first call).
    const std::shared_ptr<Material>& material();

    void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
    const MaterialPropertyBlock& GetPropertyBlock() const { return block_; }

    void CollectDraws(std::vector<DrawItem>& out) override;
    Bounds worldBounds() const override;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsMaterial_ = false;
    MaterialPropertyBlock block_;
};

// A directional light for lambert materials; the first enabled one lights the scene.
class Light : public Component {
public:
    ~Light() override;
    Color color = Color::White();
    float intensity = 1.f;
    static Light* main();

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
};

}  // namespace glint
