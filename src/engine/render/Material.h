#pragma once
// Materials: a shader and its named property values.
//
//   auto mat = Material::Create("unlit");             // assets/shaders/unlit.vert/.frag
//   mat->SetTexture("MainTex", tex);
//   mat->SetColor("Color", Color(1, 0.5f, 0.5f));
//   auto instance = std::make_shared<Material>(*mat);  // a copy with its own values
//
// Values are looked up per draw: property block, then material, then the shader's defaults,
// then Shader::globals(); missing textures draw as white.

#include "engine/render/MaterialProperties.h"
#include "engine/render/Shader.h"

#include <memory>
#include <string>

namespace glint {

class Material : public PropertyHolder {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;
    // Null (logged) when the shader cannot be found.
    static std::shared_ptr<Material> Create(const std::string& shaderName);

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }
    // -1: the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int q) { renderQueue_ = q; }

    // The "Color" and "MainTex" properties.
    Color color() const { return props_.GetColor(PropertyToID("Color")); }
    void SetMainColor(Color c) { props_.SetColor(PropertyToID("Color"), c); }
    std::shared_ptr<Texture> mainTexture() const { return props_.GetTexture(PropertyToID("MainTex")); }
    void SetMainTexture(std::shared_ptr<Texture> t) { props_.SetTexture(PropertyToID("MainTex"), std::move(t)); }

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
};

}  // namespace glint
