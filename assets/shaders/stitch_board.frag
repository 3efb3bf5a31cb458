// The cross-stitch board, a cell per picture pixel. An empty cell is linen with its colour's
// label (a letter, or a number past "Z") in soft grey; the cells of the highlighted colour get
// a tinted wash and a darker label so the player sees where to stitch. A filled cell is a cross
// stitch in the picture's colour over a pale ground of the same colour; the cells of the running
// fill grow their stitch from 30 % ("AnimateProgress" 0.3 .. 1). The preview image lies over
// everything at "PreviewAlpha", so the picture shows at full view and the grid takes over when
// zooming in.
//
// Shapes are signed distances in cell units, anti-aliased with the screen size of a cell; the
// labels come from the glyph atlas's distance field, so they stay sharp from 10 cells across the
// screen to the whole picture, and fade out before they are too small to read.
// @cull off
// @property PreviewAlpha 0.8
// @property AnimateProgress 1
// @property HightlightIndex 9
uniform sampler2D MainTex;
uniform sampler2D IndexTex;
uniform sampler2D StateTex;
uniform sampler2D PreviewTexture;
uniform sampler2D AnimateMask;
uniform sampler2D GlyphTex;
uniform vec4 StateTex_TexelSize;
uniform float HightlightIndex;
uniform float AnimateProgress;
uniform float PreviewAlpha;
in vec2 v_UV;
out vec4 fragColor;

const float BASE_INDEX = 10.0;
// The glyph atlas: "A".."Z" then "0".."9", cells of 48 x 64 texels, distances spread over +-6.
const float GLYPHS = 36.0;
const float GLYPH_ASPECT = 0.75;
const float GLYPH_TEXELS = 64.0;
const float SPREAD = 6.0;
const float LABEL_BOX = 0.62;
const float INK_EDGE = 0.45;

const vec3 LINEN = vec3(0.985, 0.978, 0.962);
const vec3 GRID_LINE = vec3(0.86, 0.85, 0.83);
const vec3 GRID_MAJOR = vec3(0.74, 0.72, 0.70);
const vec3 LABEL = vec3(0.62, 0.61, 0.66);
const vec3 LABEL_LIT = vec3(0.17, 0.165, 0.23);
const vec3 LIT_WASH = vec3(0.80, 0.79, 0.86);

float Byte(sampler2D t, ivec2 at) {
    return floor(texelFetch(t, at, 0).a * 255.0 + 0.5);
}

float Luma(vec3 c) {
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

float Fill(float d, float px) {
    return clamp(0.5 - d * px, 0.0, 1.0);
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float GlyphField(float glyph, vec2 l) {
    if (l.x < 0.0 || l.y < 0.0 || l.x > 1.0 || l.y > 1.0)
        return 0.0;
    return textureLod(GlyphTex, vec2((glyph + l.x) / GLYPHS, l.y), 0.0).a;
}

// The label of colour index i (0-based) centred in the cell: a letter for 0..25, else the
// number i - 25 in up to three digits; box receives the glyph box height.
float LabelField(float i, vec2 f, out float box) {
    float count = i < 25.5 ? 1.0 : (i - 25.0 >= 100.0 ? 3.0 : (i - 25.0 >= 10.0 ? 2.0 : 1.0));
    float h = LABEL_BOX;
    float w = h * GLYPH_ASPECT;
    float advance = w * 0.72;
    float width = (count - 1.0) * advance + w * 0.7;
    float fit = min(1.0, 0.8 / width);
    h *= fit;
    w *= fit;
    advance *= fit;
    box = h;
    float field = 0.0;
    float n = floor(i - 25.0 + 0.01);
    for (int k = 0; k < 3; ++k) {
        if (float(k) >= count)
            break;
        float glyph;
        if (i < 25.5) {
            glyph = floor(i + 0.01);
        } else {
            // Digit k from the left.
            float p = count - 1.0 - float(k);
            float d = mod(floor(n / pow(10.0, p) + 0.001), 10.0);
            glyph = 26.0 + d;
        }
        float cx = 0.5 + (float(k) - (count - 1.0) * 0.5) * advance;
        vec2 l = (f - vec2(cx, 0.5)) / vec2(w, h) + 0.5;
        field = max(field, GlyphField(glyph, l));
    }
    return field;
}

void main() {
    vec2 size = StateTex_TexelSize.zw;
    if (size.x < 0.5) {
        fragColor = texture(PreviewTexture, v_UV);
        return;
    }
    vec2 p = v_UV * size;
    vec2 fw = max(fwidth(p), vec2(1e-6));
    float cellPx = 2.0 / (fw.x + fw.y);  // screen pixels across one cell
    vec2 cellF = clamp(floor(p), vec2(0.0), size - 1.0);
    ivec2 cell = ivec2(cellF);
    vec2 f = p - cellF;
    vec2 q = f - 0.5;

    float index = Byte(IndexTex, cell);
    float filled = step(0.5, texelFetch(StateTex, cell, 0).a);
    float animating = step(0.5, texelFetch(AnimateMask, cell, 0).a);
    vec4 texel = texelFetch(MainTex, cell, 0);
    // A transparent colour is stitched in white so that it reads as done.
    vec3 colour = texel.a < 0.5 ? vec3(1.0) : texel.rgb;
    bool lit = abs(index - HightlightIndex) < 0.5;

    // ---- the empty cell ------------------------------------------------------------------------
    vec3 c = LINEN;
    if (lit) {
        vec3 wash = mix(LIT_WASH, mix(colour, vec3(1.0), 0.55), 0.5);
        c = mix(c, wash, Fill(RoundBox(q, vec2(0.5 - 0.04), 0.12), cellPx));
    }
    float box;
    float field = LabelField(index - BASE_INDEX, f, box);
    float texelPx = cellPx * box / GLYPH_TEXELS;
    float ink = clamp((field - INK_EDGE) * 2.0 * SPREAD * texelPx + 0.5, 0.0, 1.0);
    float glyphPx = box * 0.72 * cellPx;
    c = mix(c, lit ? LABEL_LIT : LABEL, ink * smoothstep(3.5, 7.0, glyphPx) * (1.0 - filled));

    // ---- the stitch ----------------------------------------------------------------------------
    if (filled > 0.5) {
        float grow = animating > 0.5 ? clamp(AnimateProgress, 0.0, 1.0) : 1.0;
        vec3 ground = mix(colour, vec3(1.0), 0.35);
        c = mix(c, ground, Fill(RoundBox(q, vec2(0.5 - 0.02) * grow, 0.08), cellPx));
        float reach = 0.36 * grow;
        float halfWidth = 0.13 * grow;
        float d1 = Segment(q, vec2(-reach), vec2(reach)) - halfWidth;
        float d2 = Segment(q, vec2(-reach, reach), vec2(reach, -reach)) - halfWidth;
        vec3 shade = Luma(colour) > 0.85 ? mix(colour, vec3(0.55, 0.54, 0.6), 0.35) : colour * 0.72;
        // The under thread, its shadow, then the top thread with a small highlight.
        c = mix(c, shade, Fill(d2, cellPx));
        c = mix(c, colour, Fill(d2 + 0.03, cellPx));
        c = mix(c, shade, Fill(d1, cellPx));
        c = mix(c, colour, Fill(d1 + 0.03, cellPx));
        float sheen = Segment(q, vec2(-reach * 0.6, -reach * 0.6 + 0.04), vec2(reach * 0.2, reach * 0.2 + 0.04));
        c = mix(c, mix(colour, vec3(1.0), 0.4), 0.6 * Fill(sheen - 0.025, cellPx) * step(6.0, cellPx));
    }

    // ---- the grid ------------------------------------------------------------------------------
    // Thin lines between cells and a stronger one every ten, fading out when cells get small.
    vec2 edgePx = min(f, 1.0 - f) / fw;
    float line = clamp(max(0.5, 0.02 * cellPx) - min(edgePx.x, edgePx.y) + 0.5, 0.0, 1.0);
    c = mix(c, GRID_LINE, line * smoothstep(5.0, 10.0, cellPx) * (1.0 - 0.6 * filled));
    vec2 major = abs(p - floor(p / 10.0 + 0.5) * 10.0) / fw;
    float majorLine = clamp(max(0.6, 0.03 * cellPx) - min(major.x, major.y) + 0.5, 0.0, 1.0);
    c = mix(c, GRID_MAJOR, majorLine * smoothstep(3.0, 8.0, cellPx) * 0.8);

    // ---- the preview ---------------------------------------------------------------------------
    vec4 preview = texture(PreviewTexture, v_UV);
    c = mix(c, preview.rgb, clamp(PreviewAlpha, 0.0, 1.0) * preview.a);
    fragColor = vec4(c, 1.0);
}
