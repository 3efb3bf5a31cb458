// The cross-stitch board: the picture's sprite quad, uv (0, 0) at cell (0, 0).
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in mat4 a_InstanceMatrix;
uniform mat4 glint_ObjectToWorld;
uniform mat4 glint_MatrixVP;
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = glint_MatrixVP * (glint_ObjectToWorld * (a_InstanceMatrix * vec4(a_Position, 1.0)));
}
