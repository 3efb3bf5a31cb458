// Each merged cell as a small four-sided cut lit like the diamonds up close (diamond.frag):
// the facet is the one of the pyramid over the cell that the fragment lies in. Cells without a
// merged diamond (alpha 0) let the board show.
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
    const float slope = 0.55;
    vec3 n = abs(d.x) > abs(d.y) ? v_Up + v_AxisX * sign(d.x) * slope : v_Up + v_AxisY * sign(d.y) * slope;
    n = normalize(n);
    vec3 view = normalize(vec3(glint_MatrixV[0][2], glint_MatrixV[1][2], glint_MatrixV[2][2]));
    vec3 key = normalize(vec3(0.45, 1.0, 0.35));
    vec3 fill = normalize(vec3(-0.5, 0.7, -0.6));
    float diffuse = 0.50 + 0.42 * max(dot(n, key), 0.0) + 0.16 * max(dot(n, fill), 0.0);
    float facing = max(dot(n, view), 0.0);
    float spec = pow(max(dot(n, normalize(key + view)), 0.0), 40.0) * 0.75;
    vec3 c = base.rgb * diffuse * (0.82 + 0.18 * facing) + vec3(spec);
    // The seam between neighbours.
    float edge = max(abs(d.x), abs(d.y));
    c *= edge > 0.46 ? 0.8 : 1.0;
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
