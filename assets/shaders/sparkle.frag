// @queue transparent
// @blend additive
// @zwrite off
// @cull off
// @property Color 1 1 1 1
uniform vec4 Color;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec4 c = v_Color * Color;
    fragColor = c;
}
