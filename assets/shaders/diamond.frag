// A cut gem catching light: each facet lit by a key light from the upper left and a soft fill,
// a sharp highlight towards the viewer and a faint rim. A vertex alpha of 1 marks a wrong
// diamond, shown darker with a red cast.
//
// White and near-white stones have no colour for the light to shade, and lit like the others
// their table burns out to the white of the board under them, leaving a grey ring with a hole.
// They are shaded as clear glass instead: a cool grey table looking into the stone, and crown
// facets that either catch the key light or mirror the darker room.
uniform mat4 glint_MatrixV;
flat in vec4 v_Color;
flat in vec3 v_Normal;
flat in vec3 v_Up;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_Normal);
    vec3 view = normalize(vec3(glint_MatrixV[0][2], glint_MatrixV[1][2], glint_MatrixV[2][2]));
    vec3 key = normalize(vec3(0.45, 1.0, 0.35));
    vec3 fill = normalize(vec3(-0.5, 0.7, -0.6));
    float diffuse = 0.50 + 0.42 * max(dot(n, key), 0.0) + 0.16 * max(dot(n, fill), 0.0);
    float facing = max(dot(n, view), 0.0);
    vec3 h = normalize(key + view);
    float spec = pow(max(dot(n, h), 0.0), 40.0) * 0.75 + pow(max(dot(n, normalize(fill + view)), 0.0), 18.0) * 0.18;
    vec3 base = v_Color.rgb;
    if (v_Color.a > 0.5)
        base = mix(base * 0.7, vec3(0.9, 0.1, 0.1), 0.35);
    vec3 c = base * diffuse * (0.82 + 0.18 * facing) + vec3(spec);

    float clear = smoothstep(0.72, 0.95, dot(base, vec3(0.299, 0.587, 0.114)));
    if (clear > 0.0) {
        float table = smoothstep(0.97, 0.995, dot(n, normalize(v_Up)));
        float crown = 0.52 + 0.62 * clamp((dot(n, key) - 0.2) / 0.75, 0.0, 1.0) + 0.08 * max(dot(n, fill), 0.0);
        vec3 glass = base * vec3(0.86, 0.89, 0.95) * mix(crown, 0.95, table);
        c = mix(c, glass, clear);
    }
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
