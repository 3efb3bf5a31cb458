// A flat colour whose coverage is the alpha of MaskTex (an Alpha8 mask, usually point-filtered).
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
// @property Color 1 1 1 1
uniform sampler2D MaskTex;
uniform vec4 Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec4 c = Color * v_Color;
    fragColor = vec4(c.rgb, c.a * texture(MaskTex, v_UV).a);
}
