// The sparkle over a new diamond: a star whose vertex alpha fades to its points.
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 a_InstanceMatrix;
uniform mat4 glint_ObjectToWorld;
uniform mat4 glint_MatrixVP;
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = glint_MatrixVP * (glint_ObjectToWorld * (a_InstanceMatrix * vec4(a_Position, 1.0)));
}
