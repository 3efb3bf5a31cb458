// Each merged cell as a small cut lit like the diamonds up close (diamond.frag): a flat table in
// the middle and four crown facets around it, the facet being the one of the pyramid over the
// cell that the fragment lies in. White and near-white stones are clear glass, as up close.
// The board shows around each stone, as it does between the cuts up close (its area borders
// among it), and in cells without a merged diamond (alpha 0).
uniform sampler2D ColorTex;
uniform vec4 ColorTex_TexelSize;
uniform mat4 glint_MatrixV;
in vec2 v_UV;
in vec3 v_AxisX;
in vec3 v_AxisY;
in vec3 v_Up;
out vec4 fragColor;
void main() {
    vec2 size = ColorTex_TexelSize.zw;
    vec2 cell = floor(v_UV * size);
    vec4 base = texture(ColorTex, (cell + 0.5) / size);
    if (base.a < 0.5)
        discard;
    vec2 d = v_UV * size - cell - 0.5;
    // The cut's girdle, between its in- and outer radius.
    if (length(d) > 0.45)
        discard;
    float edge = max(abs(d.x), abs(d.y));
    const float slope = 0.55;
    const float TABLE = 0.24;  // half the table's width, as the cut's table over its girdle
    vec3 n = abs(d.x) > abs(d.y) ? v_Up + v_AxisX * sign(d.x) * slope : v_Up + v_AxisY * sign(d.y) * slope;
    float table = edge < TABLE ? 1.0 : 0.0;
    n = normalize(mix(n, v_Up, table));
    vec3 view = normalize(vec3(glint_MatrixV[0][2], glint_MatrixV[1][2], glint_MatrixV[2][2]));
    vec3 key = normalize(vec3(0.45, 1.0, 0.35));
    vec3 fill = normalize(vec3(-0.5, 0.7, -0.6));
    float diffuse = 0.50 + 0.42 * max(dot(n, key), 0.0) + 0.16 * max(dot(n, fill), 0.0);
    float facing = max(dot(n, view), 0.0);
    float spec = pow(max(dot(n, normalize(key + view)), 0.0), 40.0) * 0.75;
    vec3 c = base.rgb * diffuse * (0.82 + 0.18 * facing) + vec3(spec);
    float clear = smoothstep(0.72, 0.95, dot(base.rgb, vec3(0.299, 0.587, 0.114)));
    if (clear > 0.0) {
        float crown = 0.52 + 0.62 * clamp((dot(n, key) - 0.2) / 0.75, 0.0, 1.0) + 0.08 * max(dot(n, fill), 0.0);
        vec3 glass = base.rgb * vec3(0.86, 0.89, 0.95) * mix(crown, 0.95, table);
        c = mix(c, glass, clear);
    }
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
