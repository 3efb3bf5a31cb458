// Merged diamonds seen from afar: one quad over the board, UVs spanning the picture's cells.
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in mat4 a_InstanceMatrix;
uniform mat4 glint_ObjectToWorld;
uniform mat4 glint_MatrixVP;
out vec2 v_UV;
out vec3 v_AxisX;
out vec3 v_AxisY;
out vec3 v_Up;
void main() {
    mat4 model = glint_ObjectToWorld * a_InstanceMatrix;
    v_UV = a_UV;
    // Pixel columns run towards board-local -x and rows towards -z.
    v_AxisX = normalize(mat3(model) * vec3(-1.0, 0.0, 0.0));
    v_AxisY = normalize(mat3(model) * vec3(0.0, 0.0, -1.0));
    v_Up = normalize(mat3(model) * vec3(0.0, 1.0, 0.0));
    gl_Position = glint_MatrixVP * (model * vec4(a_Position, 1.0));
}
