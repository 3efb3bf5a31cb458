layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_InstanceMatrix;
layout(location = 8) in vec4 a_InstanceColor;
uniform mat4 glint_ObjectToWorld;
uniform mat4 glint_MatrixVP;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_Color = a_Color * a_InstanceColor;
    gl_Position = glint_MatrixVP * (glint_ObjectToWorld * (a_InstanceMatrix * vec4(a_Position, 1.0)));
}
