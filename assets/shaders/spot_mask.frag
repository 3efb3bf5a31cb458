// The tutorial spotlight's dark cover with a round hole. Spot and Radius are in screen widths on
// both axes, so the hole stays round; Aspect (screen height over width) turns the image's UV into
// the same units. The edge fades over Soft screen widths.
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
// @property _Color 0 0 0 0.7
// @property Spot 0.5 0.5 0 0
// @property Radius 0.1
// @property Aspect 1.7777778
// @property Soft 0.012
uniform vec4 _Color;
uniform vec4 Spot;
uniform float Radius;
uniform float Aspect;
uniform float Soft;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec2 p = vec2(v_UV.x, v_UV.y * Aspect);
    float d = distance(p, Spot.xy);
    float cover = smoothstep(Radius - Soft, Radius, d);
    fragColor = vec4(_Color.rgb, _Color.a * cover) * v_Color;
}
