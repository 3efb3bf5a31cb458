/*
 * Draws one quad with a shader that reads two textures and checks that each sampler saw its own.
 * Both textures are filled but not uploaded beforehand, so the uploads happen while the draw is
 * binding them. The shader writes one texture's alpha to red and the other's to green, which lets
 * a single screen pixel tell whether they were mixed up.
 */
#include "GlTestContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace glint;

// Textures drawn for the first time upload inside the draw; each must still end up on its own
// sampler, never on the one bound just before it.
TEST(TextureUnits, FirstUploadsInOneDrawKeepEverySamplerItsTexture) {
    GLINT_REQUIRE_GL();
    auto shader = Shader::FromSource("two_samplers",
                                     "layout(location = 0) in vec3 a_Position;\n"
                                     "uniform mat4 glint_ObjectToWorld;\nuniform mat4 glint_MatrixVP;\n"
                                     "void main() { gl_Position = glint_MatrixVP * glint_ObjectToWorld * "
                                     "vec4(a_Position, 1.0); }\n",
                                     "// @cull off\nuniform sampler2D First;\nuniform sampler2D Second;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = vec4(texture(First, vec2(0.5)).a, "
                                     "texture(Second, vec2(0.5)).a, 0.0, 1.0); }\n");
    Material mat(shader);
    auto first = Texture2D::Create(2, 2, TextureFormat::Alpha8, false);
    auto second = Texture2D::Create(2, 2, TextureFormat::Alpha8, false);
    // The two alphas are opposites, so any swap or overwrite changes a channel from one end of its
    // range to the other. If Second also took First's place, red would read 255.
    first->Fill({0, 0, 0, 0});
    second->Fill({0, 0, 0, 255});
    mat.SetTexture("First", first);
    // Binding a texture for upload in OpenGL replaces whatever the active unit holds. Uploading
    // this one while First's unit is still active would push First off its sampler.
    mat.SetTexture("Second", second);
    Mesh quad;
    quad.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    BindRenderTarget(nullptr);
    // With identity matrices the vertices are already in clip space, so the quad from -1 to 1
    // fills the screen.
    Graphics::SetViewProjection(Matrix4x4(1.f), Matrix4x4(1.f));
    // The blue clear has no green in it, so if nothing were drawn the check for green 255 would
    // fail.
    Graphics::Clear(true, true, Color(0, 0, 1, 1));
    Graphics::DrawMeshNow(quad, Matrix4x4(1.f), mat);
    PngImage img;
    ASSERT_TRUE(Renderer::ReadScreen(img));
    // The middle pixel, at three bytes per pixel.
    const uint8_t* px = &img.pixels[(size_t(img.height / 2) * img.width + img.width / 2) * 3];
    EXPECT_EQ(px[0], 0);    // First: alpha 0
    EXPECT_EQ(px[1], 255);  // Second: alpha 255
}
