// Placed diamonds in one instanced draw: each instance is a cell in view, its diamond
// coordinates in the translation of its instance matrix. The cell's colour and fade come from
// the layer's textures (pixel coordinates); the diamond grows with its fade, overshooting a
// little, and lies half turned about y like the merged diamonds.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 4) in mat4 PositionsBuffer;
uniform mat4 glint_MatrixVP;
uniform mat4 _Matrix;  // the board, local to world
uniform vec4 _Bound;   // picture width and height in cells
uniform sampler2D _StateTexture;
uniform sampler2D _Texture;
uniform float _Scale;
uniform float _OvershotScale;
flat out vec4 v_Color;
flat out vec3 v_Normal;
flat out vec3 v_Up;
void main() {
    vec2 cell = PositionsBuffer[3].xy;
    ivec2 size = ivec2(_Bound.xy + 0.5);
    ivec2 texel = size - ivec2(1) - ivec2(cell + 0.5);
    float grow = texelFetch(_StateTexture, texel, 0).a * _OvershotScale;
    v_Color = texelFetch(_Texture, texel, 0);
    float unit = 10.0 / _Bound.x;
    vec3 centre = vec3(unit * (cell.x - _Bound.x * 0.5 + 0.5), 0.01, unit * (cell.y - _Bound.y * 0.5 + 0.5));
    vec3 p = a_Position * (_Scale * grow);
    vec3 local = centre + vec3(-p.x, p.y, -p.z);
    mat3 m = mat3(_Matrix);
    v_Normal = m * vec3(-a_Normal.x, a_Normal.y, -a_Normal.z);
    v_Up = m * vec3(0.0, 1.0, 0.0);
    gl_Position = glint_MatrixVP * (_Matrix * vec4(local, 1.0));
}
