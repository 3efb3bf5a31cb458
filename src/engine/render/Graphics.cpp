/*
 * Draws meshes, rectangles and texture copies through OpenGL, and keeps a queue of draws for
 * later. An immediate draw passes through Prepare, which selects the shader, sets the render state
 * and uploads the uniforms; then the mesh is bound and the draw call issued. DrawMesh and
 * DrawMeshInstanced only store their arguments, which stay in the queue until it is cleared. The
 * matrices, lighting and screen size are shared state without a lock, so SetViewProjection must
 * run before the draws that depend on it.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/Graphics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderLayout.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace glint {

namespace {
int gScreenW = 720, gScreenH = 1280;
// gViewProj is derived from the other two. Change them through SetViewProjection, or shaders that
// use the product will disagree with those that use the parts.
Matrix4x4 gView{1.f}, gProj{1.f}, gViewProj{1.f};
LightingState gLight;
std::vector<QueuedDraw> gQueue;
int gDrawCalls = 0;

// The first sheet that has the property wins: the draw's block, the material, the shader's
// defaults, then the globals. Null means it is set nowhere, which the converters below turn into
// zero or no texture.
const PropertySheet::Value* Lookup(int id, const PropertySheet* block, const Material& mat) {
    if (block)
        if (auto* v = block->Find(id))
            return v;
    if (auto* v = mat.properties().Find(id))
        return v;
    if (mat.shader())
        if (auto* v = mat.shader()->defaults().Find(id))
            return v;
    return Shader::globals().Find(id);
}

// Lets a property stored as an int or a vector feed a scalar uniform; a vector gives its x. A
// texture, a matrix or an unset property reads as 0.
float AsFloat(const PropertySheet::Value* v) {
    if (!v)
        return 0.f;
    if (auto* f = std::get_if<float>(v))
        return *f;
    if (auto* i = std::get_if<int>(v))
        return static_cast<float>(*i);
    if (auto* x = std::get_if<Vector4>(v))
        return x->x;
    return 0.f;
}
Vector4 AsVector(const PropertySheet::Value* v) {
    if (!v)
        return Vector4(0.f);
    if (auto* x = std::get_if<Vector4>(v))
        return *x;
    // A plain number lands in x and the other components are 0.
    return Vector4(AsFloat(v), 0, 0, 0);
}
Texture* AsTexture(const PropertySheet::Value* v) {
    if (!v)
        return nullptr;
    auto* t = std::get_if<std::shared_ptr<Texture>>(v);
    return t ? t->get() : nullptr;
}

// mirrored: the object's matrix turns space inside out (a negative scale), which reverses the
// winding its triangles show; the reflection of a scene in water is drawn that way.
void ApplyRenderState(const RenderState& st, bool mirrored) {
    // GL state outlives a draw, so both the on and the off case are set explicitly; otherwise the
    // previous shader's settings would carry over.
    if (st.blend == BlendMode::Off) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        switch (st.blend) {
            case BlendMode::Alpha:
                // Alpha has its own factors so that the target's alpha builds up as coverage.
                // Source 0.5 over target 0.5 gives 0.5 + 0.5 * 0.5 = 0.75; weighting alpha by
                // itself would leave it at 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Premultiplied:
                // The source colour already carries its alpha, so it is added whole and only the
                // target is scaled down.
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case BlendMode::Off:
                break;
        }
    }
    glDepthMask(st.zWrite ? GL_TRUE : GL_FALSE);
    if (st.zTest) {
        glEnable(GL_DEPTH_TEST);
        // With LEQUAL a second draw of the same surface at equal depth still shows; LESS would
        // reject it.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (st.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Clockwise triangles face the viewer (cameras look down +z).
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glCullFace(st.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

// Binds the program and every uniform it has; false when nothing can be drawn.
bool Prepare(const Material& mat, const PropertySheet* block, const Matrix4x4& model, bool instanced) {
    auto* dev = GraphicsDevice::Current();
    if (!dev || !mat.shader() || !mat.shader()->Use())
        return false;
    Shader& sh = *mat.shader();
    // A negative determinant marks a mirroring matrix: scale (-1, 1, 1) gives -1, while (-1, -1,
    // 1) gives 1 and keeps the winding. An instanced batch has one winding state for the whole
    // call and uses the unmirrored one.
    ApplyRenderState(sh.state(), !instanced && glm::determinant(glm::mat3(model)) < 0.f);
    // Built-in uniforms are filled from the shared state and skip the property lookup; the rest go
    // on to the code after the switch.
    for (const auto& u : sh.uniforms()) {
        switch (u.builtin) {
            case Shader::Builtin::ObjectToWorld:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, &model[0][0]);
                continue;
            case Shader::Builtin::MatrixV:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, &gView[0][0]);
                continue;
            case Shader::Builtin::MatrixP:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, &gProj[0][0]);
                continue;
            case Shader::Builtin::MatrixVP:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, &gViewProj[0][0]);
                continue;
            case Shader::Builtin::LightDir: {
                // Normalised here, so the direction may be set with any length except zero.
                Vector3 d = glm::normalize(gLight.directionToLight);
                glUniform3f(u.location, d.x, d.y, d.z);
                continue;
            }
            case Shader::Builtin::LightColor:
                glUniform3f(u.location, gLight.lightColor.r, gLight.lightColor.g, gLight.lightColor.b);
                continue;
            case Shader::Builtin::Ambient:
                glUniform3f(u.location, gLight.ambient.r, gLight.ambient.g, gLight.ambient.b);
                continue;
            case Shader::Builtin::Time: {
                Engine* e = Engine::Current();
                glUniform1f(u.location, e ? e->time().time : 0.f);
                continue;
            }
            case Shader::Builtin::Instanced:
                glUniform1i(u.location, instanced ? 1 : 0);
                continue;
            case Shader::Builtin::None:
                break;
        }
        // This uniform describes the size of another property's texture: 256 x 128 gives (1/256,
        // 1/128, 256, 128). An unset texture uses the size of the same fallback that the sampler
        // case binds.
        if (u.texelSizeOf >= 0) {
            Texture* t = AsTexture(Lookup(u.texelSizeOf, block, mat));
            if (!t)
                t = &dev->whiteTexture();
            glUniform4f(u.location, 1.f / t->width(), 1.f / t->height(), float(t->width()), float(t->height()));
            continue;
        }
        const PropertySheet::Value* v = Lookup(u.propertyId, block, mat);
        switch (u.type) {
            case GL_SAMPLER_2D: {
                Texture* t = AsTexture(v);
                // The unit first: a texture's first upload binds it to the active unit, which
                // must not be the previous sampler's.
                glActiveTexture(GL_TEXTURE0 + u.unit);
                unsigned name = t ? t->NativeHandle() : 0;
                // Covers both an unset property and a texture without a GL name, so the sampler
                // does not read whatever was last bound to the unit.
                if (!name)
                    name = dev->whiteTexture().NativeHandle();
                glBindTexture(GL_TEXTURE_2D, name);
                break;
            }
            case GL_FLOAT:
                glUniform1f(u.location, AsFloat(v));
                break;
            case GL_INT:
            case GL_BOOL:
                // Integers pass through a float on the way, which is exact up to 16777216. A
                // stored float is cut towards zero, so 1.9 becomes 1.
                glUniform1i(u.location, static_cast<int>(AsFloat(v)));
                break;
            case GL_FLOAT_VEC2: {
                Vector4 x = AsVector(v);
                glUniform2f(u.location, x.x, x.y);
                break;
            }
            case GL_FLOAT_VEC3: {
                Vector4 x = AsVector(v);
                glUniform3f(u.location, x.x, x.y, x.z);
                break;
            }
            case GL_FLOAT_VEC4: {
                Vector4 x = AsVector(v);
                glUniform4f(u.location, x.x, x.y, x.z, x.w);
                break;
            }
            case GL_FLOAT_MAT4: {
                // An unset property, or one of another type, uploads the identity.
                Matrix4x4 m(1.f);
                if (auto* mm = v ? std::get_if<Matrix4x4>(v) : nullptr)
                    m = *mm;
                glUniformMatrix4fv(u.location, 1, GL_FALSE, &m[0][0]);
                break;
            }
            default:
                break;
        }
    }
    // Leaves unit 0 active, so later code that binds a texture without choosing a unit does not
    // replace the last sampler's.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Call after mesh.Bind(): the GL calls change the bound vertex array, and the flag in the mesh
// remembers the result to skip repeats. The five slots are the four matrix columns and the colour,
// so ATTR_INSTANCE_COLOR has to follow the matrix directly.
void InstanceArrays(Mesh& mesh, bool on) {
    if (mesh.instanceArraysOn == on)
        return;
    for (int i = 0; i < 5; ++i) {
        if (on)
            glEnableVertexAttribArray(ATTR_INSTANCE_MATRIX + i);
        else
            glDisableVertexAttribArray(ATTR_INSTANCE_MATRIX + i);
    }
    mesh.instanceArraysOn = on;
}

// The four vectors are the columns of the identity and the colour is white. They belong to the GL
// context, not to a mesh, and take effect only while the instance arrays are off.
void SetInstanceDefaults() {
    // Non-instanced draws read the constant values of the per-instance attributes.
    for (int i = 0; i < 4; ++i)
        glVertexAttrib4f(ATTR_INSTANCE_MATRIX + i, i == 0, i == 1, i == 2, i == 3);
    glVertexAttrib4f(ATTR_INSTANCE_COLOR, 1, 1, 1, 1);
}
}  // namespace

void Graphics::SetScreenSize(int width, int height) {
    // A size with a zero or negative side is ignored and the last valid one stays.
    if (width > 0 && height > 0)
        gScreenW = width, gScreenH = height;
}
int Graphics::screenWidth() {
    return gScreenW;
}
int Graphics::screenHeight() {
    return gScreenH;
}

void Graphics::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
    gView = view;
    gProj = projection;
    // Matrices act on column vectors, so the view is applied first and the projection second.
    gViewProj = projection * view;
}
const Matrix4x4& Graphics::viewMatrix() {
    return gView;
}
const Matrix4x4& Graphics::projectionMatrix() {
    return gProj;
}
LightingState& Graphics::lighting() {
    // Callers get the live state, so a change shows from the next Prepare on.
    return gLight;
}

void Graphics::DrawMeshNow(Mesh& mesh, const Matrix4x4& model, const Material& material, int subMesh,
                           const MaterialPropertyBlock* block) {
    if (mesh.vertexCount() == 0 || !Prepare(material, block ? &block->properties() : nullptr, model, false))
        return;
    if (!mesh.Bind())
        return;
    InstanceArrays(mesh, false);
    SetInstanceDefaults();
    int first = 0, count = 0;
    mesh.SubMeshRange(subMesh, first, count);
    if (count == 0)
        return;
    // The last argument is a byte offset into the bound index buffer, not an address: first = 6
    // with 4-byte indices gives 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)));
    ++gDrawCalls;
}

void Graphics::DrawMeshInstancedNow(Mesh& mesh, int subMesh, const Material& material,
                                    std::span<const Matrix4x4> matrices, std::span<const Color32> colors,
                                    const MaterialPropertyBlock* block) {
    if (matrices.empty() || mesh.vertexCount() == 0)
        return;
    // No colours at all means white for the whole batch. Otherwise the counts must match, because
    // the loop below reads colors[i] for each matrix.
    if (!colors.empty() && colors.size() != matrices.size()) {
        Log::ErrorF("Graphics::DrawMeshInstanced: {} colours for {} instances", colors.size(), matrices.size());
        return;
    }
    auto* dev = GraphicsDevice::Current();
    // The identity stands in as the object matrix, because the real ones arrive as per-instance
    // attributes.
    if (!dev || !Prepare(material, block ? &block->properties() : nullptr, Matrix4x4(1.f), true))
        return;
    if (!mesh.Bind())
        return;
    // Interleaved per instance: the matrix (16 floats) then the colour (4 bytes).
    constexpr size_t STRIDE = sizeof(Matrix4x4) + 4;
    // Kept between calls to reuse its memory, so two threads must not run this at once. With a
    // stride of 64 + 4 = 68 bytes, instance 2 starts at byte 136 and its colour at byte 200.
    static std::vector<uint8_t> data;
    data.resize(matrices.size() * STRIDE);
    for (size_t i = 0; i < matrices.size(); ++i) {
        std::memcpy(&data[i * STRIDE], &matrices[i][0][0], sizeof(Matrix4x4));
        Color32 c = colors.empty() ? Color32(255, 255, 255, 255) : colors[i];
        uint8_t* p = &data[i * STRIDE + sizeof(Matrix4x4)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // glVertexAttribPointer records the buffer bound at that moment, so this binding has to come
    // before the pointers below, and after mesh.Bind() so that they land in this mesh's vertex
    // array.
    glBindBuffer(GL_ARRAY_BUFFER, dev->instanceBuffer());
    // Giving the buffer new storage on each call spares the driver from waiting for earlier draws
    // that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, data.size(), data.data(), GL_STREAM_DRAW);
    InstanceArrays(mesh, true);
    for (int i = 0; i < 4; ++i) {
        glVertexAttribPointer(ATTR_INSTANCE_MATRIX + i, 4, GL_FLOAT, GL_FALSE, STRIDE,
                              reinterpret_cast<void*>(size_t(i) * 16));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(ATTR_INSTANCE_MATRIX + i, 1);
    }
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(ATTR_INSTANCE_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, STRIDE,
                          reinterpret_cast<void*>(sizeof(Matrix4x4)));
    glVertexAttribDivisor(ATTR_INSTANCE_COLOR, 1);
    int first = 0, count = 0;
    mesh.SubMeshRange(subMesh, first, count);
    if (count > 0) {
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)),
                                static_cast<GLsizei>(matrices.size()));
        // A batch counts as one draw call, however many instances it holds.
        ++gDrawCalls;
    }
}

void Graphics::DrawTexture(const Rect& rect, Texture* texture, const Color& tint, const Material* material) {
    auto* dev = GraphicsDevice::Current();
    // Only a zero size is skipped. One negative side mirrors the quad, and Prepare then turns the
    // front face around to match.
    if (!dev || rect.width == 0 || rect.height == 0)
        return;
    static std::shared_ptr<Material> blended;
    static Mesh unit;
    if (!blended) {
        blended = Material::Create("unlit_transparent");
        // A unit square that the model matrix first scales, then moves: rect (10, 20, 100, 50)
        // sends corner (1, 1) to (110, 70). The triangles run clockwise with y up, the winding
        // ApplyRenderState takes as the front.
        unit.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
        unit.SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        unit.SetTriangles({0, 1, 2, 0, 2, 3});
    }
    const Material* mat = material ? material : blended.get();
    if (!mat)
        return;
    MaterialPropertyBlock block;
    Texture* tex = texture ? texture : &dev->whiteTexture();
    // A shared_ptr built on an empty owner frees nothing, so the texture stays the caller's. That
    // is enough here, since the draw is issued before the block goes away.
    block.SetTexture("MainTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>(), tex));
    block.SetColor("Color", tint);
    Matrix4x4 model = glm::translate(Matrix4x4(1.f), Vector3(rect.x, rect.y, 0)) *
                      glm::scale(Matrix4x4(1.f), Vector3(rect.width, rect.height, 1));
    DrawMeshNow(unit, model, *mat, -1, &block);
}

void Graphics::SetScissor(const RectInt& r) {
    if (!GraphicsDevice::HasContext())
        return;
    // An empty rect turns clipping off; it does not clip everything away.
    if (r.width <= 0 || r.height <= 0) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                        int layer, int subMesh, const MaterialPropertyBlock* block) {
    if (!mesh || !material)
        return;
    QueuedDraw d;
    d.mesh = std::move(mesh);
    d.material = std::move(material);
    d.matrix = matrix;
    d.layer = layer;
    d.subMesh = subMesh;
    // The block is copied, so the caller may change or drop its own right after the call. The mesh
    // and material are shared, so edits made to them before the draw do show.
    if (block)
        d.block = *block;
    gQueue.push_back(std::move(d));
}

void Graphics::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int subMesh, std::shared_ptr<Material> material,
                                 std::vector<Matrix4x4> matrices, std::vector<Color32> colors, int layer,
                                 const MaterialPropertyBlock* block) {
    if (!mesh || !material || matrices.empty())
        return;
    QueuedDraw d;
    d.mesh = std::move(mesh);
    d.material = std::move(material);
    d.subMesh = subMesh;
    d.layer = layer;
    d.instanced = true;
    // The lists come in by value and are moved on, so a caller that moves its own in avoids
    // copying them.
    d.instances = std::move(matrices);
    d.colors = std::move(colors);
    if (block)
        d.block = *block;
    gQueue.push_back(std::move(d));
}

const std::vector<QueuedDraw>& Graphics::queuedDraws() {
    return gQueue;
}
void Graphics::ClearQueuedDraws() {
    gQueue.clear();
}

void Graphics::Clear(bool clearDepth, bool clearColor, const Color& color, float depth) {
    if (!GraphicsDevice::HasContext())
        return;
    // glClear acts on the bound framebuffer, so the active target is bound first.
    BindRenderTarget(RenderTexture::active());
    GLbitfield bits = 0;
    // glClear obeys the colour mask, the depth mask and the scissor test, so each is opened before
    // it; a mask left shut by an earlier draw would drop that part of the clear. The scissor test
    // stays off afterwards, and a caller that needs it must set it again.
    if (clearColor) {
        glClearColor(color.r, color.g, color.b, color.a);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        glClearDepth(depth);
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glDisable(GL_SCISSOR_TEST);
    if (bits)
        glClear(bits);
}

void Graphics::Blit(Texture* src, RenderTexture* dst, const Material* material) {
    // Comes before the checks, so dst becomes the active target even when nothing is drawn, and it
    // stays active after the call.
    RenderTexture::SetActive(dst);
    auto* dev = GraphicsDevice::Current();
    if (!dev || !src)
        return;
    static std::shared_ptr<Material> copy;
    if (!copy)
        copy = Material::Create("blit");
    const Material* mat = material ? material : copy.get();
    if (!mat)
        return;
    MaterialPropertyBlock block;
    // The source is borrowed for this draw only.
    block.SetTexture("MainTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>(), src));
    // The matrices are shared, and the caller may be between draws that need its own. Identity
    // matrices are used here so that the quad's corners serve directly as clip coordinates.
    Matrix4x4 savedV = gView, savedP = gProj;
    SetViewProjection(Matrix4x4(1.f), Matrix4x4(1.f));
    DrawMeshNow(dev->fullScreenQuad(), Matrix4x4(1.f), *mat, -1, &block);
    SetViewProjection(savedV, savedP);
}

bool Graphics::CopyTexture(Texture& src, Texture& dst) {
    if (src.width() != dst.width() || src.height() != dst.height()) {
        Log::ErrorF("Graphics::CopyTexture: sizes differ ({}x{} and {}x{})", src.width(), src.height(), dst.width(),
                    dst.height());
        return false;
    }
    return CopyTexture(src, 0, 0, src.width(), src.height(), dst, 0, 0);
}

bool Graphics::CopyTexture(Texture& src, int sx, int sy, int w, int h, Texture& dst, int dx, int dy) {
    // The region must lie wholly inside both textures, as nothing is clipped: sx = 200 with w =
    // 100 fails on a texture 256 wide, since 300 > 256.
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0 || sx + w > src.width() || sy + h > src.height() ||
        dx + w > dst.width() || dy + h > dst.height()) {
        Log::ErrorF("Graphics::CopyTexture: region {}x{} does not fit", w, h);
        return false;
    }
    auto* s2 = dynamic_cast<Texture2D*>(&src);
    auto* d2 = dynamic_cast<Texture2D*>(&dst);
    // Two CPU textures are copied in memory without a GL context. The bytes are not converted,
    // hence the check for equal formats.
    if (s2 && d2) {
        if (s2->format() != d2->format()) {
            Log::ErrorF("Graphics::CopyTexture: formats differ ({} and {})", TextureFormatName(s2->format()),
                        TextureFormatName(d2->format()));
            return false;
        }
        const int bpp = BytesPerPixel(s2->format());
        auto from = s2->GetRawTextureData();
        auto to = d2->rawTextureData();
        // Goes row by row because the region may be narrower than either texture. At 4 bytes per
        // pixel and a width of 256, row 2 and column 10 start at (2 * 256 + 10) * 4 = 2088.
        for (int j = 0; j < h; ++j)
            std::memcpy(&to[(size_t(dy + j) * dst.width() + dx) * bpp],
                        &from[(size_t(sy + j) * src.width() + sx) * bpp], size_t(w) * bpp);
        d2->Apply(false);
        return true;
    }
    if (!GraphicsDevice::HasContext()) {
        Log::Warning("Graphics::CopyTexture: a render texture needs a graphics device");
        return false;
    }
    // GPU path: framebuffer to framebuffer.
    auto fboOf = [](Texture& t, GLuint& scratch) -> GLuint {
        // A render texture lends its own framebuffer. A plain texture gets a temporary one, whose
        // name goes into scratch for deletion at the end; 0 means there is nothing to copy from or
        // to.
        if (auto* rt = dynamic_cast<RenderTexture*>(&t))
            return rt->framebuffer();
        unsigned name = t.NativeHandle();
        if (!name)
            return 0;
        glGenFramebuffers(1, &scratch);
        glBindFramebuffer(GL_FRAMEBUFFER, scratch);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        return scratch;
    };
    GLuint sScratch = 0, dScratch = 0;
    // Both are resolved before the read and draw bindings are made, because fboOf itself rebinds
    // GL_FRAMEBUFFER.
    GLuint sf = fboOf(src, sScratch), df = fboOf(dst, dScratch);
    bool ok = sf && df;
    if (ok) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sf);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, df);
        // The scissor test would also cut a framebuffer blit.
        glDisable(GL_SCISSOR_TEST);
        // GL takes corners, not sizes. Both regions are equally large, so no scaling happens and
        // nearest sampling copies the pixels one to one.
        glBlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (d2) {
            // Keep the CPU pixels in step with the GPU copy.
            RenderTexture* saved = RenderTexture::active();
            // The pixels are read back from the destination, after the blit, so the coordinates
            // are dx and dy.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, df);
            std::vector<uint8_t> rgba(size_t(w) * h * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(dx, dy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            auto to = d2->rawTextureData();
            const int bpp = BytesPerPixel(d2->format());
            // The readback is tightly packed RGBA, w * 4 bytes a row, while the texture's rows are
            // dst.width() pixels apart in its own format; hence one conversion per row.
            for (int j = 0; j < h; ++j)
                ConvertPixels(&rgba[size_t(j) * w * 4], TextureFormat::RGBA32,
                              &to[(size_t(dy + j) * dst.width() + dx) * bpp], d2->format(), size_t(w));
            d2->MarkUploaded();
            (void)saved;
        }
    }
    if (sScratch)
        glDeleteFramebuffers(1, &sScratch);
    if (dScratch)
        glDeleteFramebuffers(1, &dScratch);
    // The steps above leave other framebuffers bound, so the active target is bound again on
    // success and failure alike.
    BindRenderTarget(RenderTexture::active());
    if (!ok)
        Log::Error("Graphics::CopyTexture: a texture has no GPU copy");
    return ok;
}

void Graphics::OnDeviceLost() {
    AsyncGPUReadback::FailAll();
    RenderTexture::ClearPool();
    // Queued draws hold shared meshes and materials, so emptying the queue also lets go of those
    // references.
    gQueue.clear();
}

// Counts the GL draws issued since the last reset; a draw that returned early adds nothing.
int Graphics::drawCalls() {
    return gDrawCalls;
}
void Graphics::ResetDrawCalls() {
    gDrawCalls = 0;
}

}  // namespace glint
