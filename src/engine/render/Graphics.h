#pragma once
// Drawing outside the cameras' scene pass, blits, copies, clears, and the screen size.
//
//   Graphics::SetScreenSize(720, 1280);                 // the host, on resize (the device does it too)
//   Graphics::Clear(true, true, Color::Black());        // the active render target
//   Graphics::Blit(src.get(), rt.get());                // src scaled over all of rt (rt stays active)
//   Graphics::CopyTexture(*a, *b);                      // same size and format
//   // queued for this frame's cameras (layer culling applies):
//   Graphics::DrawMeshInstanced(mesh, 0, mat, std::move(matrices), std::move(colours));
//   // immediate, with the matrices set by SetViewProjection (overlays, UI):
//   Graphics::SetViewProjection(view, proj);
//   Graphics::DrawMeshNow(mesh, model, mat);
//
// Without a device every draw, blit and clear does nothing; CopyTexture still copies the CPU
// pixels of Texture2D objects.

#include "engine/core/Math.h"
#include "engine/render/MaterialProperties.h"

#include <memory>
#include <span>
#include <vector>

namespace glint {

class Mesh;
class Material;
class Texture;
class Texture2D;
class RenderTexture;

struct LightingState {
    Vector3 directionToLight{0.3f, 0.8f, -0.5f};
    Color lightColor{1, 1, 1, 1};
    Color ambient{0.35f, 0.35f, 0.35f, 1};
};

struct QueuedDraw {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int subMesh = -1;
    int layer = 0;
    Matrix4x4 matrix{1.f};
    bool instanced = false;
    std::vector<Matrix4x4> instances;
    std::vector<Color32> colors;
    MaterialPropertyBlock block;
};

class Graphics {
public:
    // Screen size in pixels; known without a device too (headless layout and cameras).
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    // ---- immediate drawing into the active render target
    static void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection);
    static const Matrix4x4& viewMatrix();
    static const Matrix4x4& projectionMatrix();
    static LightingState& lighting();
    // subMesh -1: every sub-mesh.
    static void DrawMeshNow(Mesh& mesh, const Matrix4x4& model, const Material& material, int subMesh = -1,
                            const MaterialPropertyBlock* block = nullptr);
    // One draw call for every matrix; colours (one per instance, or none) reach shaders as
    // a_InstanceColor.
    static void DrawMeshInstancedNow(Mesh& mesh, int subMesh, const Material& material,
                                     std::span<const Matrix4x4> matrices, std::span<const Color32> colors = {},
                                     const MaterialPropertyBlock* block = nullptr);

    // A texture over a rectangle of the current view (in overlays: screen pixels, from the
    // bottom left), tinted; alpha-blended unless a material is given.
    static void DrawTexture(const Rect& rect, Texture* texture, const Color& tint = Color::White(),
                            const Material* material = nullptr);
    // Clips later draws to a rectangle of the active target (pixels from the bottom left);
    // width 0 switches clipping off.
    static void SetScissor(const RectInt& rect);

    // ---- queued for the cameras of this frame (cleared after the render phase)
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                         int layer = 0, int subMesh = -1, const MaterialPropertyBlock* block = nullptr);
    static void DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int subMesh, std::shared_ptr<Material> material,
                                  std::vector<Matrix4x4> matrices, std::vector<Color32> colors = {}, int layer = 0,
                                  const MaterialPropertyBlock* block = nullptr);
    static const std::vector<QueuedDraw>& queuedDraws();
    static void ClearQueuedDraws();

    // ---- targets
    // Clears the active render target.
    static void Clear(bool clearDepth, bool clearColor, const Color& color, float depth = 1.f);
    // Draws src over all of dst (null: the screen), scaled, with the material (its "MainTex" set
    // to src) or a plain copy; dst becomes the active target.
    static void Blit(Texture* src, RenderTexture* dst, const Material* material = nullptr);
    // Copies all of src into dst (same size; same format for two Texture2D). A Texture2D
    // destination gets the pixels on the CPU too. False (logged) when sizes or formats differ.
    static bool CopyTexture(Texture& src, Texture& dst);
    static bool CopyTexture(Texture& src, int srcX, int srcY, int width, int height, Texture& dst, int dstX, int dstY);

    // Called by the device as its context goes away.
    static void OnDeviceLost();
    // Draw calls since the last reset (for benchmarks and tests).
    static int drawCalls();
    static void ResetDrawCalls();
};

}  // namespace glint
