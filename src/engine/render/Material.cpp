/*
 * Builds materials from a shader, given directly or found by name, and picks the render queue: the
 * material's own value if not negative, then the shader's, then GEOMETRY without a shader.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace glint {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (shader_)
        name = shader_->name();
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    auto s = Shader::Find(shaderName);
    if (!s)
        return nullptr;
    return std::make_shared<Material>(std::move(s));
}

int Material::renderQueue() const {
    if (renderQueue_ >= 0)
        return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::GEOMETRY;
}

}  // namespace glint
