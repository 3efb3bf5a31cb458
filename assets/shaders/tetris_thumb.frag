// The block puzzle's picture thumbnail: a cell shows its picture colour once revealed ("StateTex"
// alpha 1) and a soft grey of its brightness while hidden, so the picture's outline reads from
// the start. One texel per picture cell, no smoothing.
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
// @property HiddenFloor 0.86
uniform sampler2D MainTex;
uniform sampler2D StateTex;
uniform float HiddenFloor;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;

void main() {
    vec4 c = texture(MainTex, v_UV);
    float shown = step(0.5, texture(StateTex, v_UV).a);
    float grey = mix(HiddenFloor, 1.0, dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    vec4 covered = vec4(vec3(grey), c.a * 0.9);
    fragColor = mix(covered, c, shown) * v_Color;
}
