// An island part being built: lit vertex colour below the fill plane, a bright rim on it and a
// faint grey ghost above. _percent 1 is all built (the base and finished parts), 0 or below all
// ghost. Blended and after the opaque queues so the ghost shows what is behind it; depth is
// written so that the built body hides the far side of its island.
// @queue transparent
// @blend alpha
// @property _percent 1
// @property _StartPos 0 0 0 0
// @property _EndPos 0 1 0 0
// @property _Alpha 1
// @property _Tint 1 1 1 1
uniform float _percent;
uniform vec4 _StartPos;
uniform vec4 _EndPos;
uniform float _Alpha;
uniform vec4 _Tint;
uniform vec3 glint_LightDir;
uniform vec3 glint_LightColor;
uniform vec3 glint_Ambient;
in vec3 v_World;
in vec3 v_Normal;
in vec4 v_Color;
out vec4 fragColor;

const float GHOST_ALPHA = 0.3;
const float RIM_WORLD = 0.04;  // rim thickness in world units, at least ~1.5 pixels

void main() {
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, glint_LightDir), 0.0);
    vec4 base = v_Color * _Tint;
    vec4 built = vec4(base.rgb * (glint_Ambient + glint_LightColor * diffuse), base.a);
    vec4 ghost = vec4(vec3(0.72 + 0.18 * diffuse), GHOST_ALPHA * base.a);

    // Height above the fill plane, in world units.
    vec3 axis = _EndPos.xyz - _StartPos.xyz;
    float len = length(axis);
    float above = len > 1e-6 ? dot(v_World - _StartPos.xyz, axis / len) - _percent * len : 0.0;
    float rim = max(RIM_WORLD, 1.5 * fwidth(above));

    vec4 c;
    if (_percent >= 1.0)
        c = built;
    else if (_percent <= 0.0 || above > 0.0)
        c = ghost;
    else if (above > -rim)
        c = vec4(mix(built.rgb, vec3(1.0, 0.97, 0.85), 0.7), base.a);
    else
        c = built;
    fragColor = vec4(c.rgb, c.a * _Alpha);
}
