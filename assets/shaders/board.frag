// A baseline look for the picture board: cells not yet filled show pale, filled cells their
// colour; the highlighted palette index darkens its open cells; untouched areas get a white
// tint; cell lines and the area borders (seven texels per cell in gridTex / gridTex2) are drawn
// over it. Palette numbers need a digit atlas and are left to the diamond mode's own shader.
// @property HighlightFade 1
// @property CoverTintFactor 1
// @property HightlightIndex -1
uniform sampler2D MainTex;
uniform sampler2D IndexTex;
uniform sampler2D StateTex;
uniform sampler2D HighlightMaskTex;
uniform sampler2D CoverTintMask;
uniform sampler2D gridTex;
uniform sampler2D gridTex2;
uniform vec4 MainTex_TexelSize;
uniform vec4 gridTex_TexelSize;
uniform vec4 gridTex2_TexelSize;
uniform vec4 PeelArea;
uniform float HighlightFade;
uniform float HightlightIndex;
uniform float CoverTintFactor;
uniform float Gray;
uniform int ShowPeel;
in vec2 v_UV;
out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec2 size = MainTex_TexelSize.zw;
    vec2 cell = (floor(v_UV * size) + 0.5) / size;  // sample cell centres: crisp cells
    vec4 picture = texture(MainTex, cell);
    float filled = step(0.5, texture(StateTex, cell).a);
    vec3 pale = mix(vec3(Luma(picture.rgb)), vec3(1.0), 0.75);
    vec3 c = mix(pale, picture.rgb, filled);
    float highlighted = step(0.5, texture(HighlightMaskTex, cell).a) * step(0.0, HightlightIndex) * (1.0 - filled);
    c = mix(c, c * 0.55, highlighted * clamp(HighlightFade, 0.0, 1.0));
    c = mix(c, vec3(1.0), 0.35 * texture(CoverTintMask, cell).a * CoverTintFactor * (1.0 - filled));
    bool anyPeel = PeelArea.z > PeelArea.x;
    bool outside = anyPeel && (v_UV.x < PeelArea.x || v_UV.y < PeelArea.y || v_UV.x > PeelArea.z || v_UV.y > PeelArea.w);
    if (outside && ShowPeel != 0) c *= 0.6;
    c = mix(c, vec3(Luma(c)), clamp(Gray, 0.0, 1.0));
    // Thin cell lines, and area borders from the border textures where they are set.
    vec2 f = fract(v_UV * size);
    vec2 edge = min(f, 1.0 - f) / fwidth(v_UV * size);
    float line = 1.0 - clamp(min(edge.x, edge.y), 0.0, 1.0);
    c = mix(c, c * 0.85, line * (1.0 - filled));
    // Unbound border textures read as the 4 x 4 white default: no borders then.
    float columns = texture(gridTex, vec2(v_UV.x, 0.5)).a * step(6.5, gridTex_TexelSize.z);
    float bands = texture(gridTex2, vec2(0.5, v_UV.y)).a * step(6.5, gridTex2_TexelSize.w);
    c = mix(c, vec3(0.3), step(0.5, max(columns, bands)));
    fragColor = vec4(c, picture.a < 0.1 ? 0.0 : 1.0);
}
