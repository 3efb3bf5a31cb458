// The game page's background: a vertical blend from _Color1 (top) to _Color2 (bottom). With
// _ShowBg on, the page's picture (MainTex) is laid over the blend.
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
// @property _Color1 1 0.973 0.945 1
// @property _Color2 0.992 0.937 0.957 1
// @property _ShowBg 0
uniform sampler2D MainTex;
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform float _ShowBg;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec4 blend = mix(_Color2, _Color1, clamp(v_UV.y, 0.0, 1.0));
    vec4 pic = texture(MainTex, v_UV);
    fragColor = mix(blend, vec4(mix(blend.rgb, pic.rgb, pic.a), 1.0), clamp(_ShowBg, 0.0, 1.0)) * v_Color;
}
