#pragma once
// Vertex attribute locations shared by meshes, instancing and the GLSL files in assets/shaders:
//   layout(location = 0) in vec3 a_Position;   1 a_Normal, 2 a_UV, 3 a_Color (0..1),
//   4..7 a_InstanceMatrix (mat4, columns), 8 a_InstanceColor (0..1).

namespace glint {
constexpr int ATTR_POSITION = 0;
constexpr int ATTR_NORMAL = 1;
constexpr int ATTR_UV = 2;
constexpr int ATTR_COLOR = 3;
constexpr int ATTR_INSTANCE_MATRIX = 4;
constexpr int ATTR_INSTANCE_COLOR = 8;
}  // namespace glint
