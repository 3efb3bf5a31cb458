// The error plane above the board: a red hatch with a red outline over every area holding a
// wrong diamond (CoverErrorMask, one texel per cell), hatched once per area width (CellSize,
// the first area's size over the picture's).
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
uniform sampler2D CoverErrorMask;
uniform vec4 CoverErrorMask_TexelSize;
uniform vec4 CellSize;
in vec2 v_UV;
out vec4 fragColor;

float Mask(vec2 cell, vec2 size) {
    if (cell.x < 0.0 || cell.y < 0.0 || cell.x >= size.x || cell.y >= size.y)
        return 0.0;
    return step(0.5, textureLod(CoverErrorMask, (cell + 0.5) / size, 0.0).a);
}

void main() {
    vec2 size = CoverErrorMask_TexelSize.zw;
    vec2 cc = v_UV * size;
    vec2 fw = max(fwidth(cc), vec2(1e-6));
    vec2 cell = clamp(floor(cc), vec2(0.0), size - 1.0);
    float m = Mask(cell, size);
    if (m < 0.5)
        discard;
    vec2 f = cc - cell;
    // Pixels to the nearest edge of the marked region.
    float edge = 1e4;
    if (Mask(cell - vec2(1.0, 0.0), size) < 0.5)
        edge = min(edge, f.x / fw.x);
    if (Mask(cell + vec2(1.0, 0.0), size) < 0.5)
        edge = min(edge, (1.0 - f.x) / fw.x);
    if (Mask(cell - vec2(0.0, 1.0), size) < 0.5)
        edge = min(edge, f.y / fw.y);
    if (Mask(cell + vec2(0.0, 1.0), size) < 0.5)
        edge = min(edge, (1.0 - f.y) / fw.y);
    float pxPerCell = 2.0 / (fw.x + fw.y);
    float outline = clamp(max(1.0, 0.08 * pxPerCell) - edge + 0.5, 0.0, 1.0);
    vec2 area = max(CellSize.xy, 4.0 / size);
    float s = (v_UV.x / area.x + v_UV.y / area.y) * 4.0;
    float hatch = smoothstep(0.35, 0.5, abs(fract(s) - 0.5));
    float alpha = mix(0.16 + 0.12 * hatch, 0.85, outline);
    fragColor = vec4(0.92, 0.22, 0.28, alpha);
}
