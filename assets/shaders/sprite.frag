// Sprites: texture times tint times vertex colour, alpha-blended, both sides.
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
// @property Color 1 1 1 1
uniform sampler2D MainTex;
uniform vec4 Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() { fragColor = texture(MainTex, v_UV) * Color * v_Color; }
