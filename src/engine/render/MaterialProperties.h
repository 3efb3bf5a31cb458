/*
 * Stores shader property values under integer ids and offers them by id or by name. PropertySheet
 * holds the values as variants in one list; PropertyHolder wraps a sheet and turns names into ids
 * before passing calls on. Materials and property blocks both build on that holder, so the same
 * ids address values in either one.
 */
#pragma once
// Named shader properties: ids, a small property sheet, and material property blocks.
//
//   static const int HIGHLIGHT = Shader::PropertyToID("HightlightIndex");
//   MaterialPropertyBlock mpb;
//   mpb.SetFloat(HIGHLIGHT, 3.f);
//   renderer->SetPropertyBlock(mpb);       // per-renderer values over the shared material
//
// Floats and ints are interchangeable on read (a shader int reads a float property and back).

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace glint {

// A forward declaration is enough, since the sheet only holds textures through shared_ptr.
class Texture;

// Property names to ids and back; ids are stable for the whole process.
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

class PropertySheet {
public:
    using Value = std::variant<float, int, Vector4, Matrix4x4, std::shared_ptr<Texture>>;

    void SetFloat(int id, float v) { Set(id, v); }
    void SetInt(int id, int v) { Set(id, v); }
    void SetVector(int id, Vector4 v) { Set(id, v); }
    // Colours are stored as Vector4, so a value set as a colour can be read with GetVector and the
    // other way round.
    void SetColor(int id, Color c) { Set(id, Vector4(c.r, c.g, c.b, c.a)); }
    void SetMatrix(int id, const Matrix4x4& m) { Set(id, m); }
    // The sheet shares ownership, so a texture stays alive as long as a value here refers to it.
    void SetTexture(int id, std::shared_ptr<Texture> t) { Set(id, std::move(t)); }

    bool Has(int id) const { return Find(id) != nullptr; }
    // Null when the id has no value, which Has relies on. The values live in a vector, so don't
    // keep the pointer across a change to the sheet.
    const Value* Find(int id) const;
    float GetFloat(int id, float def = 0.f) const;
    int GetInt(int id, int def = 0) const;
    Vector4 GetVector(int id, Vector4 def = Vector4(0.f)) const;
    // The default takes the same route as a stored colour: to Vector4 and back.
    Color GetColor(int id, Color def = Color::White()) const {
        Vector4 v = GetVector(id, Vector4(def.r, def.g, def.b, def.a));
        return {v.x, v.y, v.z, v.w};
    }
    Matrix4x4 GetMatrix(int id, const Matrix4x4& def = Matrix4x4(1.f)) const;
    std::shared_ptr<Texture> GetTexture(int id) const;

    void Remove(int id);
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

private:
    void Set(int id, Value v);
    std::vector<std::pair<int, Value>> items_;
};

// Name-or-id setters on top of a sheet, shared by Material and MaterialPropertyBlock.
class PropertyHolder {
public:
    void SetFloat(int id, float v) { props_.SetFloat(id, v); }
    // The overloads taking a name look up the id on each call; code that runs per frame can keep
    // the id and use the other overload.
    void SetFloat(std::string_view n, float v) { props_.SetFloat(PropertyToID(n), v); }
    void SetInt(int id, int v) { props_.SetInt(id, v); }
    void SetInt(std::string_view n, int v) { props_.SetInt(PropertyToID(n), v); }
    void SetVector(int id, Vector4 v) { props_.SetVector(id, v); }
    void SetVector(std::string_view n, Vector4 v) { props_.SetVector(PropertyToID(n), v); }
    void SetColor(int id, Color c) { props_.SetColor(id, c); }
    void SetColor(std::string_view n, Color c) { props_.SetColor(PropertyToID(n), c); }
    void SetMatrix(int id, const Matrix4x4& m) { props_.SetMatrix(id, m); }
    void SetMatrix(std::string_view n, const Matrix4x4& m) { props_.SetMatrix(PropertyToID(n), m); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { props_.SetTexture(id, std::move(t)); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
        props_.SetTexture(PropertyToID(n), std::move(t));
    }

    // These getters take no default, so the sheet's own apply: 0 for numbers and vectors, white
    // for colours. Use HasProperty to tell a missing value from a stored 0.
    float GetFloat(int id) const { return props_.GetFloat(id); }
    float GetFloat(std::string_view n) const { return props_.GetFloat(PropertyToID(n)); }
    int GetInt(int id) const { return props_.GetInt(id); }
    int GetInt(std::string_view n) const { return props_.GetInt(PropertyToID(n)); }
    Vector4 GetVector(int id) const { return props_.GetVector(id); }
    Vector4 GetVector(std::string_view n) const { return props_.GetVector(PropertyToID(n)); }
    Color GetColor(int id) const { return props_.GetColor(id); }
    Color GetColor(std::string_view n) const { return props_.GetColor(PropertyToID(n)); }
    std::shared_ptr<Texture> GetTexture(int id) const { return props_.GetTexture(id); }
    std::shared_ptr<Texture> GetTexture(std::string_view n) const { return props_.GetTexture(PropertyToID(n)); }
    bool HasProperty(int id) const { return props_.Has(id); }
    bool HasProperty(std::string_view n) const { return props_.Has(PropertyToID(n)); }

    const PropertySheet& properties() const { return props_; }
    PropertySheet& properties() { return props_; }

protected:
    // Protected so that derived classes can reach the sheet directly, as Material does for its
    // colour and main texture.
    PropertySheet props_;
};

class MaterialPropertyBlock : public PropertyHolder {
public:
    // Empties the block so that one object can be refilled for the next draw.
    void Clear() { props_.Clear(); }
    bool isEmpty() const { return props_.empty(); }
};

}  // namespace glint
