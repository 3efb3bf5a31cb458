/*
 * Checks how shaders are built from source text and looked up by name, and how materials hold
 * property values on top of them. Directives in the source comments set the render state, queue
 * and default values without a GL context; compiling waits until a shader is used. A failed lookup
 * gives a null pointer and an error in the log.
 */
#include "GlTestContext.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using namespace glint;

TEST(Shader, DirectivesAndDefaults) {
    // Directives are gathered from both sources, the vertex text first and the fragment text
    // second. zTest is not mentioned and keeps its default of true.
    auto s = Shader::FromSource("t", "// @queue transparent\n// @cull off\n",
                                "// @blend additive\n// @zwrite off\n// @property Tint 0.5 0.25 1 1\n"
                                "// @property Amount 3\n");
    EXPECT_EQ(s->renderQueue(), RenderQueue::TRANSPARENT);
    EXPECT_EQ(s->state().blend, BlendMode::Additive);
    EXPECT_FALSE(s->state().zWrite);
    EXPECT_TRUE(s->state().zTest);
    EXPECT_EQ(s->state().cull, CullMode::Off);
    // Four numbers make a vector default and a single number makes a float.
    EXPECT_EQ(s->defaults().GetVector(PropertyToID("Tint")), Vector4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(s->defaults().GetFloat(PropertyToID("Amount")), 3.f);
    // The queue may also be given as a plain number.
    EXPECT_EQ(Shader::FromSource("n", "// @queue 2600", "")->renderQueue(), 2600);
}

TEST(Shader, FindIsCachedAndStaysInItsFolder) {
    auto a = Shader::Find("unlit");
    ASSERT_TRUE(a);
    // The same pointer comes back, so all users of a name share one shader.
    EXPECT_EQ(Shader::Find("unlit"), a);
    LogCapture log;
    EXPECT_FALSE(Shader::Find("../shaders/unlit"));
    EXPECT_FALSE(Shader::Find("no_such_shader"));
    EXPECT_FALSE(Material::Create("no_such_shader"));
    EXPECT_TRUE(log.Contains("no shader", LogLevel::Error));
}

TEST(Shader, EveryShippedShaderCompiles) {
    GLINT_REQUIRE_GL();
    for (const char* name :
         {"blit", "unlit", "unlit_transparent", "sprite", "alpha_mask", "lambert", "board", "island_part"}) {
        auto s = Shader::Find(name);
        ASSERT_TRUE(s) << name;
        // Finding a shader does not prove that it compiles; Use() does that work and leaves the
        // messages in compileLog().
        EXPECT_TRUE(s->Use()) << name << ": " << s->compileLog();
    }
    LogCapture log;
    // Building from bad source still returns an object. The undeclared name only causes a failure
    // at Use().
    auto broken = Shader::FromSource("broken", "void main() { gl_Position = nope; }", "void main() {}");
    EXPECT_FALSE(broken->Use());
    EXPECT_TRUE(broken->compileFailed());
    EXPECT_TRUE(log.Contains("does not compile", LogLevel::Error));
}

TEST(Material, PropertiesByNameAndId) {
    Material m(Shader::FromSource("p", "", ""));
    const int id = PropertyToID("HightlightIndex");
    // A name keeps its id for later calls, so an id can be stored once and used in place of the
    // name.
    EXPECT_EQ(PropertyToID("HightlightIndex"), id);
    EXPECT_EQ(PropertyName(id), "HightlightIndex");
    m.SetFloat(id, -1.f);
    EXPECT_EQ(m.GetFloat("HightlightIndex"), -1.f);
    m.SetInt("HighlightAllPeels", 1);
    EXPECT_EQ(m.GetFloat("HighlightAllPeels"), 1.f);  // ints read as floats and back
    m.SetVector("PeelArea", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.GetVector("PeelArea").z, 0.3f);
    auto tex = Texture2D::Create(2, 2);
    m.SetTexture("MainTex", tex);
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_FALSE(m.HasProperty("ShowNumber"));
    Material copy(m);
    // The copy holds its own values, so this must not reach the original, which still reads -1.
    copy.SetFloat(id, 100.f);
    EXPECT_EQ(m.GetFloat(id), -1.f);
    EXPECT_EQ(copy.renderQueue(), RenderQueue::GEOMETRY);
    // Until this call the queue came from the shader; a value set on the material replaces it.
    copy.SetRenderQueue(3100);
    EXPECT_EQ(copy.renderQueue(), 3100);
}
