// The level game's diamonds: the template gem tinted by _BaseColor.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_InstanceMatrix;
layout(location = 8) in vec4 a_InstanceColor;
uniform mat4 glint_ObjectToWorld;
uniform mat4 glint_MatrixVP;
// Flat: a facet takes its last vertex's colour and normal, so cuts may share vertices.
flat out vec4 v_Color;
flat out vec3 v_Normal;
// The stone's own up, towards which its table faces.
flat out vec3 v_Up;
void main() {
    mat4 model = glint_ObjectToWorld * a_InstanceMatrix;
    v_Color = a_Color * a_InstanceColor;
    v_Normal = mat3(model) * a_Normal;
    v_Up = mat3(model) * vec3(0.0, 1.0, 0.0);
    gl_Position = glint_MatrixVP * (model * vec4(a_Position, 1.0));
}
