#pragma once
// GLSL shader programs loaded from assets/shaders/<name>.vert and <name>.frag.
//
//   auto shader = Shader::Find("lambert");            // cached; null (logged) if files are missing
//   auto mat = std::make_shared<Material>(shader);
//
// Files hold no #version line: the loader adds "#version 330 core". Keep to what GLSL ES 3.00
// also has (no geometry stages, no integer texture tricks, explicit attribute locations from
// ShaderLayout.h), so the same files would run on a phone.
// Render state comes from comment lines anywhere in either file:
//   // @queue transparent        (background, geometry, alphatest, transparent, overlay or a number)
//   // @blend alpha              (off, alpha, premultiplied, additive)
//   // @zwrite off   // @ztest off   // @cull off|back|front
//   // @property Color 1 1 1 1   (a default value: 1 number for floats, 4 for vectors)
// Uniforms named glint_* are set by the engine per draw: glint_ObjectToWorld, glint_MatrixV,
// glint_MatrixP, glint_MatrixVP, glint_LightDir (towards the light, world space),
// glint_LightColor, glint_Ambient, glint_Time, glint_Instanced (1 in instanced draws). Any
// other uniform is a material property of the same name; a sampler's "<name>_TexelSize" uniform
// gets (1/w, 1/h, w, h).

#include "engine/render/MaterialProperties.h"

#include <memory>
#include <string>
#include <vector>

namespace glint {

enum class BlendMode { Off, Alpha, Premultiplied, Additive };
enum class CullMode { Off, Back, Front };

namespace RenderQueue {
constexpr int BACKGROUND = 1000;
constexpr int GEOMETRY = 2000;
constexpr int ALPHA_TEST = 2450;
constexpr int TRANSPARENT = 3000;  // from here on: drawn back to front
constexpr int OVERLAY = 4000;
constexpr int FIRST_TRANSPARENT = 2501;
}  // namespace RenderQueue

struct RenderState {
    int queue = RenderQueue::GEOMETRY;
    BlendMode blend = BlendMode::Off;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;
};

class Shader {
public:
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    static int PropertyToID(std::string_view name) { return glint::PropertyToID(name); }

    // Cached by name; later calls return the same shader.
    static std::shared_ptr<Shader> Find(const std::string& name);
    static std::shared_ptr<Shader> FromSource(std::string name, std::string vertexSource, std::string fragmentSource);
    // Where Find looks; GLINT_ASSETS_DIR "/shaders" unless set.
    static void SetDirectory(std::string dir);
    static const std::string& directory();

    // Values every material falls back to (after its own and the shader's defaults).
    static PropertySheet& globals();
    static void SetGlobalFloat(std::string_view n, float v) { globals().SetFloat(PropertyToID(n), v); }
    static void SetGlobalVector(std::string_view n, Vector4 v) { globals().SetVector(PropertyToID(n), v); }
    static void SetGlobalColor(std::string_view n, Color c) { globals().SetColor(PropertyToID(n), c); }
    static void SetGlobalTexture(std::string_view n, std::shared_ptr<Texture> t) {
        globals().SetTexture(PropertyToID(n), std::move(t));
    }

    const std::string& name() const { return name_; }
    const RenderState& state() const { return state_; }
    int renderQueue() const { return state_.queue; }
    const PropertySheet& defaults() const { return defaults_; }

    // Compiles on first use under a context; false (logged once) when it does not compile.
    bool Use();
    bool compileFailed() const { return failed_; }
    const std::string& compileLog() const { return log_; }

    enum class Builtin {
        None,
        ObjectToWorld,
        MatrixV,
        MatrixP,
        MatrixVP,
        LightDir,
        LightColor,
        Ambient,
        Time,
        Instanced
    };
    struct Uniform {
        int location = -1;
        unsigned type = 0;
        int propertyId = -1;
        int texelSizeOf = -1;  // a "<tex>_TexelSize" uniform: the texture's property id
        Builtin builtin = Builtin::None;
        int unit = -1;  // texture unit of a sampler
    };
    const std::vector<Uniform>& uniforms() const { return uniforms_; }

private:
    Shader() = default;
    void ParseDirectives(const std::string& src);
    bool Compile();
    std::string name_;
    std::string vertexSource_, fragmentSource_;
    RenderState state_;
    PropertySheet defaults_;
    unsigned program_ = 0;
    uint64_t glGeneration_ = 0;
    bool failed_ = false;
    std::string log_;
    std::vector<Uniform> uniforms_;
};

}  // namespace glint
