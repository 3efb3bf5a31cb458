// A picture thumbnail in a list cell: the picture fitted into the cell by its aspect, corners
// rounded, one texel per picture cell (no smoothing). Cells the player has not filled yet show
// in light grey; "StateTex" marks the filled ones (alpha 1). Without a state texture every cell
// counts as filled; Gray 1 shows the whole picture in grey. "AtlasPosition" is the picture's
// region of MainTex (x, y, width, height in texture coordinates) when it comes from an atlas.
// @queue transparent
// @blend alpha
// @zwrite off
// @cull off
// @property AtlasPosition 0 0 1 1
// @property Gray 0
// @property GrayFloor 0.78
// @property Radius 0.08
// @property Stitch 0
uniform sampler2D MainTex;
uniform sampler2D StateTex;
uniform vec4 AtlasPosition;
uniform float Gray;
uniform float GrayFloor;
uniform float Radius;
uniform float Stitch;
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;

void main() {
    // Coordinates across the picture's own region, 0..1.
    vec2 uv = (v_UV - AtlasPosition.xy) / max(AtlasPosition.zw, vec2(1e-6));
    // The cell's size in screen pixels, from how fast the coordinates change across it.
    vec2 rectPx = vec2(1.0 / max(abs(dFdx(uv.x)) + abs(dFdy(uv.x)), 1e-6),
                       1.0 / max(abs(dFdx(uv.y)) + abs(dFdy(uv.y)), 1e-6));
    ivec2 full = textureSize(MainTex, 0);
    vec2 picTexels = max(vec2(full) * AtlasPosition.zw, vec2(1.0));
    float rectAspect = rectPx.x / rectPx.y;
    float picAspect = picTexels.x / picTexels.y;
    vec2 share = picAspect > rectAspect ? vec2(1.0, rectAspect / picAspect) : vec2(picAspect / rectAspect, 1.0);
    vec2 p = (uv - 0.5) / share + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0)
        discard;

    // Rounded corners, soft over one screen pixel.
    vec2 picPx = rectPx * share;
    float r = Radius * min(picPx.x, picPx.y);
    vec2 q = abs(p * picPx - picPx * 0.5) - (picPx * 0.5 - r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float edge = clamp(0.5 - d, 0.0, 1.0);

    vec2 cell = p * picTexels;
    ivec2 texel = clamp(ivec2(floor(AtlasPosition.xy * vec2(full) + cell)), ivec2(0), full - 1);
    vec4 c = texelFetch(MainTex, texel, 0);
    // Transparent cells are white cells of the picture.
    c.rgb = mix(vec3(1.0), c.rgb, step(0.1, c.a));

    ivec2 stateSize = textureSize(StateTex, 0);
    ivec2 stateTexel = clamp(ivec2(floor(p * vec2(stateSize))), ivec2(0), stateSize - 1);
    float filled = step(0.5, texelFetch(StateTex, stateTexel, 0).a) * (1.0 - step(0.5, Gray));
    float lum = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 grey = vec3(mix(GrayFloor, 0.97, lum));
    vec3 rgb = mix(grey, c.rgb, filled);

    // Cross-stitch pictures show the weave: a faint line between cells once they are large.
    if (Stitch > 0.5) {
        vec2 cellPx = picPx / picTexels;
        vec2 f = fract(cell);
        float line = step(4.0, min(cellPx.x, cellPx.y)) *
                     max(step(f.x, 1.0 / cellPx.x), step(f.y, 1.0 / cellPx.y));
        rgb *= 1.0 - 0.12 * line;
    }
    fragColor = vec4(rgb, edge) * v_Color;
}
