// Island parts: world position for the fill plane, world normal and vertex colour.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec4 a_Color;
uniform mat4 glint_ObjectToWorld;
uniform mat4 glint_MatrixVP;
out vec3 v_World;
out vec3 v_Normal;
out vec4 v_Color;
void main() {
    vec4 world = glint_ObjectToWorld * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Color = a_Color;
    // Good enough for uniform scales, which is what the islands use.
    v_Normal = mat3(glint_ObjectToWorld) * a_Normal;
    gl_Position = glint_MatrixVP * world;
}
