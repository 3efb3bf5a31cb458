// A cut gem catching light: each facet lit by a key light from the upper left and a soft fill,
// a sharp highlight towards the viewer and a faint rim. A vertex alpha of 1 marks a wrong
// diamond, shown darker with a red cast.
uniform mat4 glint_MatrixV;
flat in vec4 v_Color;
flat in vec3 v_Normal;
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
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
