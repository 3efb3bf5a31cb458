/*
 * Turns shader source text into linked GL programs and holds the typed values meant for their
 * uniforms. Find reads a vertex and a fragment file, and FromSource takes the render state and
 * default values from their comment lines; neither needs a GL context. The first Use under a
 * context compiles, links and records the active uniforms, so that list is empty until a Use has
 * succeeded. Property names become small integer ids in one table for the whole process, and those
 * ids link uniforms, defaults, globals and other property sheets.
 */
#include "engine/render/Gl.h"
// (Gl.h first: libepoxy must come before other GL headers.)
#include "engine/render/Shader.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ShaderLayout.h"

#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace glint {

// ---------------------------------------------------------------- property ids

namespace {
// An id is the index of its name in the names vector, and the map gives the way back. Entries are
// added to both under one lock and are not removed, so an id keeps its meaning for the life of the
// process.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static auto* n = new PropertyNames();  // used until the very end of the process
    return *n;
}
}  // namespace

// Looks the name up and registers it on first sight, so this does not fail for an unknown name.
// The first name gets 0, the next 1, and a repeated name gets its old id back.
int PropertyToID(std::string_view name) {
    auto& n = Names();
    std::lock_guard<std::mutex> lock(n.mutex);
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end())
        return it->second;
    // The id must be taken before the name is appended, while the size is still the index the name
    // will get.
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

// The reverse lookup. An id outside the table, such as the -1 of an unset uniform field, gives an
// empty string.
const std::string& PropertyName(int id) {
    static const std::string none;
    auto& n = Names();
    std::lock_guard<std::mutex> lock(n.mutex);
    return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : none;
}

// ---------------------------------------------------------------- PropertySheet

const PropertySheet::Value* PropertySheet::Find(int id) const {
    // A linear scan over id and value pairs. The returned pointer leads into the vector, so it
    // holds only until the next Set or Remove.
    for (auto& [k, v] : items_)
        if (k == id)
            return &v;
    return nullptr;
}

// Overwrites in place when the id is present, which keeps at most one entry per id. The new value
// may be of another type than the old one.
void PropertySheet::Set(int id, Value v) {
    for (auto& [k, old] : items_)
        if (k == id) {
            old = std::move(v);
            return;
        }
    items_.emplace_back(id, std::move(v));
}

void PropertySheet::Remove(int id) {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].first == id) {
            items_.erase(items_.begin() + i);
            return;
        }
}

// Converts between the number types: an int 3 reads as 3.0 and a vector (5, 6, 7, 8) as 5. A
// matrix or texture under the id gives the default, as a missing id does.
float PropertySheet::GetFloat(int id, float def) const {
    const Value* v = Find(id);
    if (!v)
        return def;
    if (auto* f = std::get_if<float>(v))
        return *f;
    if (auto* i = std::get_if<int>(v))
        return static_cast<float>(*i);
    if (auto* x = std::get_if<Vector4>(v))
        return x->x;
    return def;
}

int PropertySheet::GetInt(int id, int def) const {
    const Value* v = Find(id);
    if (!v)
        return def;
    if (auto* i = std::get_if<int>(v))
        return *i;
    // The cast drops the fraction, so 2.9 reads as 2 and -2.9 as -2. Unlike GetFloat, a vector is
    // not converted here and gives the default.
    if (auto* f = std::get_if<float>(v))
        return static_cast<int>(*f);
    return def;
}

Vector4 PropertySheet::GetVector(int id, Vector4 def) const {
    const Value* v = Find(id);
    if (!v)
        return def;
    if (auto* x = std::get_if<Vector4>(v))
        return *x;
    // A single number fills x and leaves the rest zero: 0.5 becomes (0.5, 0, 0, 0).
    if (auto* f = std::get_if<float>(v))
        return Vector4(*f, 0, 0, 0);
    if (auto* i = std::get_if<int>(v))
        return Vector4(static_cast<float>(*i), 0, 0, 0);
    return def;
}

Matrix4x4 PropertySheet::GetMatrix(int id, const Matrix4x4& def) const {
    const Value* v = Find(id);
    // Matrices and textures have no conversions; another type under the id counts as absent.
    if (auto* m = v ? std::get_if<Matrix4x4>(v) : nullptr)
        return *m;
    return def;
}

std::shared_ptr<Texture> PropertySheet::GetTexture(int id) const {
    const Value* v = Find(id);
    if (auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr)
        return *t;
    return nullptr;
}

// ---------------------------------------------------------------- Shader

namespace {
// A static inside a function is built on first call, so the path is ready even when another file's
// static initializer asks for it.
std::string& ShaderDir() {
    static std::string dir = std::string(GLINT_ASSETS_DIR) + "/shaders";
    return dir;
}
std::map<std::string, std::shared_ptr<Shader>>& Cache() {
    static auto* c = new std::map<std::string, std::shared_ptr<Shader>>();  // outlives any device
    return *c;
}

const std::map<std::string, Shader::Builtin>& BuiltinNames() {
    static const std::map<std::string, Shader::Builtin> m = {
        {"glint_ObjectToWorld", Shader::Builtin::ObjectToWorld},
        {"glint_MatrixV", Shader::Builtin::MatrixV},
        {"glint_MatrixP", Shader::Builtin::MatrixP},
        {"glint_MatrixVP", Shader::Builtin::MatrixVP},
        {"glint_LightDir", Shader::Builtin::LightDir},
        {"glint_LightColor", Shader::Builtin::LightColor},
        {"glint_Ambient", Shader::Builtin::Ambient},
        {"glint_Time", Shader::Builtin::Time},
        {"glint_Instanced", Shader::Builtin::Instanced},
    };
    return m;
}
}  // namespace

// Affects only names not loaded yet: Find looks in its cache first, so a cached shader stays the
// one from the old folder.
void Shader::SetDirectory(std::string dir) {
    ShaderDir() = std::move(dir);
}
const std::string& Shader::directory() {
    return ShaderDir();
}

PropertySheet& Shader::globals() {
    // Never destroyed, so textures held here are not released by static destruction at exit, when
    // the graphics context may be gone.
    static auto* g = new PropertySheet();
    return *g;
}

Shader::~Shader() {
    // A program number means something only in the context that made it. After the context was
    // replaced, the same number could belong to another program, so it is deleted only if the
    // generation still matches.
    if (program_ && glGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::HasContext())
        glDeleteProgram(program_);
}

// Returns without compiling, so a shader with GLSL errors is still found and cached; Use reports
// those. A failed load is not cached, and the next call reads the files again.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    // Names are plain file stems; anything that could leave the shader folder is refused.
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        Log::ErrorF("Shader::Find: bad shader name '{}'", name);
        return nullptr;
    }
    auto vs = ReadTextFile(ShaderDir() + "/" + name + ".vert");
    auto fs = ReadTextFile(ShaderDir() + "/" + name + ".frag");
    if (!vs || !fs) {
        Log::ErrorF("Shader::Find: no shader '{}' in {}", name, ShaderDir());
        return nullptr;
    }
    auto s = FromSource(name, std::move(*vs), std::move(*fs));
    cache[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::FromSource(std::string name, std::string vs, std::string fs) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = std::move(name);
    // Both texts are parsed before they are moved into the members. The fragment text comes
    // second, so where both set the same directive, the fragment file wins.
    s->ParseDirectives(vs);
    s->ParseDirectives(fs);
    s->vertexSource_ = std::move(vs);
    s->fragmentSource_ = std::move(fs);
    return s;
}

void Shader::ParseDirectives(const std::string& src) {
    std::istringstream in(src);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find("// @");
        if (at == std::string::npos)
            continue;
        // Skips the four characters of the marker, so "// @blend alpha" yields the key "blend" and
        // the value "alpha". The marker may stand after code on the same line.
        std::istringstream words(line.substr(at + 4));
        std::string key, value;
        words >> key >> value;
        // Unknown keys are ignored.
        if (key == "queue") {
            if (value == "background")
                state_.queue = RenderQueue::BACKGROUND;
            else if (value == "geometry")
                state_.queue = RenderQueue::GEOMETRY;
            else if (value == "alphatest")
                state_.queue = RenderQueue::ALPHA_TEST;
            else if (value == "transparent")
                state_.queue = RenderQueue::TRANSPARENT;
            else if (value == "overlay")
                state_.queue = RenderQueue::OVERLAY;
            else
                state_.queue = std::atoi(value.c_str());
        } else if (key == "blend") {
            state_.blend = value == "alpha"           ? BlendMode::Alpha
                           : value == "premultiplied" ? BlendMode::Premultiplied
                           : value == "additive"      ? BlendMode::Additive
                                                      : BlendMode::Off;
        } else if (key == "zwrite") {
            state_.zWrite = value != "off";
        } else if (key == "ztest") {
            state_.zTest = value != "off";
        } else if (key == "cull") {
            state_.cull = value == "off" ? CullMode::Off : value == "front" ? CullMode::Front : CullMode::Back;
        } else if (key == "property") {
            // For "// @property Color 1 1 1 1" the value is "Color" and this collects the four
            // numbers after it, stopping at the first word that is not a number. Only one or four
            // numbers store a default.
            std::vector<float> v;
            float f;
            while (words >> f)
                v.push_back(f);
            int id = PropertyToID(value);
            if (v.size() == 1)
                defaults_.SetFloat(id, v[0]);
            if (v.size() == 4)
                defaults_.SetVector(id, Vector4(v[0], v[1], v[2], v[3]));
        }
    }
}

namespace {
// Returns 0 on failure, with the driver's message added to the log and the shader object already
// deleted.
GLuint CompileStage(GLenum kind, const std::string& body, std::string& log) {
    std::string src = "#version 330 core\n" + body;
    const char* p = src.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled and read one byte short, so the text is terminated; longer messages are cut.
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Needs a current context. Members for the program and uniforms change only after a successful
// link; each failure path frees the GL objects made so far and leaves the reason in the log.
bool Shader::Compile() {
    log_.clear();
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource_, log_);
    GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource_, log_) : 0;
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Locations must be bound before linking to take effect. The instance matrix takes four of
    // them, 4 to 7, which is why the instance color sits at 8.
    glBindAttribLocation(prog, ATTR_POSITION, "a_Position");
    glBindAttribLocation(prog, ATTR_NORMAL, "a_Normal");
    glBindAttribLocation(prog, ATTR_UV, "a_UV");
    glBindAttribLocation(prog, ATTR_COLOR, "a_Color");
    glBindAttribLocation(prog, ATTR_INSTANCE_MATRIX, "a_InstanceMatrix");
    glBindAttribLocation(prog, ATTR_INSTANCE_COLOR, "a_InstanceColor");
    glLinkProgram(prog);
    // The linked program no longer depends on the stage objects. GL keeps them while attached and
    // frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(prog, sizeof buf - 1, nullptr, buf);
        log_ += buf;
        glDeleteProgram(prog);
        return false;
    }
    program_ = prog;
    glGeneration_ = GraphicsDevice::Generation();

    // Locations belong to one link, so a recompile in a new context must rebuild the list.
    uniforms_.clear();
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    // glUniform1i below writes to the program in use, so this one has to be bound first.
    glUseProgram(prog);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, i, sizeof name, nullptr, &size, &type, name);
        std::string n(name);
        // GL reports an array as "name[0]". The suffix is cut for the property name, while the
        // location is queried with the full name.
        if (auto b = n.find('['); b != std::string::npos)
            n.resize(b);
        Uniform u;
        u.location = glGetUniformLocation(prog, name);
        u.type = type;
        // Uniforms without a location, such as members of uniform blocks, cannot be set one by one
        // and are left out.
        if (u.location < 0)
            continue;
        // Engine names are tested first, so they never become material properties.
        if (auto it = BuiltinNames().find(n); it != BuiltinNames().end()) {
            u.builtin = it->second;
        } else if (n.size() > 10 && n.compare(n.size() - 10, 10, "_TexelSize") == 0) {
            // "MainTex_TexelSize" stores the id of "MainTex", the texture whose size is wanted.
            // The suffix has 10 characters, and the length test demands a name in front of it.
            u.texelSizeOf = PropertyToID(n.substr(0, n.size() - 10));
        } else {
            u.propertyId = PropertyToID(n);
        }
        if (type == GL_SAMPLER_2D) {
            // Samplers get units 0, 1, 2 in the order found. The unit is stored in the program
            // once, so a draw only has to bind the texture to it.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        uniforms_.push_back(u);
    }
    return true;
}

bool Shader::Use() {
    if (!GraphicsDevice::HasContext() || failed_)
        return false;
    // The old number died with its context, so it is forgotten without a delete, and the next line
    // compiles again.
    if (program_ && glGeneration_ != GraphicsDevice::Generation())
        program_ = 0;
    if (!program_ && !Compile()) {
        // Failure is final for this object: later calls return false at the top, which keeps the
        // error from being logged every frame.
        failed_ = true;
        Log::ErrorF("Shader '{}' does not compile: {}", name_, log_);
        return false;
    }
    glUseProgram(program_);
    return true;
}

}  // namespace glint
