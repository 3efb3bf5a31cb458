// The level game's diamonds: the gem's facets lit as the diamond mode lights them, in the
// colour of the block (_BaseColor). Light stones (_Luminance near 1) are shaded as clear glass,
// since lit like the others their table would burn out to white. _Salt (0..4) turns the
// highlight a little per stone so a field of one colour sparkles unevenly.
// @property _BaseColor 1 1 1 1
// @property _Luminance 0.5
// @property _Salt 0
uniform mat4 glint_MatrixV;
uniform vec4 _BaseColor;
uniform float _Luminance;
uniform float _Salt;
flat in vec4 v_Color;
flat in vec3 v_Normal;
flat in vec3 v_Up;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_Normal);
    vec3 view = normalize(vec3(glint_MatrixV[0][2], glint_MatrixV[1][2], glint_MatrixV[2][2]));
    float turn = _Salt * 0.35;
    vec3 key = normalize(vec3(0.45 * cos(turn) - 0.35 * sin(turn), 1.0, 0.45 * sin(turn) + 0.35 * cos(turn)));
    vec3 fill = normalize(vec3(-0.5, 0.7, -0.6));
    float diffuse = 0.50 + 0.42 * max(dot(n, key), 0.0) + 0.16 * max(dot(n, fill), 0.0);
    float facing = max(dot(n, view), 0.0);
    vec3 h = normalize(key + view);
    float spec = pow(max(dot(n, h), 0.0), 40.0) * 0.75 + pow(max(dot(n, normalize(fill + view)), 0.0), 18.0) * 0.18;
    vec3 base = _BaseColor.rgb * v_Color.rgb;
    vec3 c = base * diffuse * (0.82 + 0.18 * facing) + vec3(spec);
    float clear = smoothstep(0.55, 0.9, _Luminance);
    if (clear > 0.0) {
        float table = smoothstep(0.97, 0.995, dot(n, normalize(v_Up)));
        float crown = 0.52 + 0.62 * clamp((dot(n, key) - 0.2) / 0.75, 0.0, 1.0) + 0.08 * max(dot(n, fill), 0.0);
        vec3 glass = base * vec3(0.86, 0.89, 0.95) * mix(crown, 0.95, table);
        c = mix(c, glass, clear);
    }
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
