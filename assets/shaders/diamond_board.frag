// The diamond-mode board, drawn like a diamond-painting canvas: every cell a pale print of its
// colour with its palette number, thin cell lines, darker area borders; the selected colour's
// cells stand out, the rest step back. Filled cells show the picture (or a plain canvas with
// ShowBg 0) under their diamonds. Untouched areas lie under a satin film (CoverTintMask x
// CoverTintFactor); zoomed into an area (HighlightAllPeels 0) everything outside PeelArea is
// under the same film as a peel-off sheet (ShowPeel 1 keeps it there at any zoom). Gray greys
// the whole board. HasPlaneTex has no effect.
//
// Lines and numbers are sized in screen pixels from derivatives: borders never drop below a
// pixel, cell lines and numbers fade out before they are too small to draw without shimmer,
// and the numbers come from a distance-field atlas, so they stay sharp at every zoom.
// @cull off
// @property HighlightFade 1
// @property CoverTintFactor 1
// @property HightlightIndex -1
// @property HighlightAllPeels 1
// @property ShowNumber 1
// @property ShowBg 1
// @property Gray 0
// @property ShowPeel 0
// @property HasPlaneTex 0
uniform sampler2D MainTex;
uniform sampler2D IndexTex;
uniform sampler2D StateTex;
uniform sampler2D HighlightMaskTex;
uniform sampler2D CoverTintMask;
uniform sampler2D gridTex;
uniform sampler2D gridTex2;
uniform sampler2D DigitTex;
uniform vec4 MainTex_TexelSize;
uniform vec4 gridTex_TexelSize;
uniform vec4 gridTex2_TexelSize;
uniform vec4 DigitTex_TexelSize;
uniform vec4 PeelArea;
uniform float HighlightFade;
uniform float HightlightIndex;
uniform float CoverTintFactor;
uniform float Gray;
uniform float ShowBg;
uniform int ShowPeel;
uniform int HighlightAllPeels;
uniform int ShowNumber;
in vec2 v_UV;
out vec4 fragColor;

// The digit atlas: ten cells of 48 x 64 texels, distances spread over +-6 texels.
const float DIGIT_ASPECT = 0.75;
const float DIGIT_TEXELS = 64.0;
const float SPREAD = 6.0;
// Number box height in cells (the glyphs fill 72 % of it).
const float NUMBER_BOX = 0.64;

const vec3 CANVAS = vec3(0.975, 0.975, 0.98);
const vec3 BORDER = vec3(0.34, 0.34, 0.40);
const vec3 INK = vec3(0.20, 0.20, 0.24);

float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

float DigitField(float digit, vec2 l) {
    if (l.x < 0.0 || l.y < 0.0 || l.x > 1.0 || l.y > 1.0)
        return 0.0;
    return textureLod(DigitTex, vec2((digit + l.x) / 10.0, l.y), 0.0).a;
}

// The distance field of number n (1..256) centred in the cell, f in 0..1 across the cell; box
// receives the box height in cells.
float NumberField(float n, vec2 f, out float box) {
    float count = n >= 100.0 ? 3.0 : (n >= 10.0 ? 2.0 : 1.0);
    float h = NUMBER_BOX;
    float w = h * DIGIT_ASPECT;
    float advance = w * 0.8;
    float width = (count - 1.0) * advance + w * 0.68;
    float fit = min(1.0, 0.88 / width);
    h *= fit;
    w *= fit;
    advance *= fit;
    box = h;
    float field = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (float(k) >= count)
            break;
        float place = count - 1.0 - float(k);
        float unit = place > 1.5 ? 100.0 : (place > 0.5 ? 10.0 : 1.0);
        // The small bias keeps an exact quotient from rounding down on GPUs that divide by
        // multiplying with a reciprocal.
        float digit = mod(floor(n / unit + 0.01), 10.0);
        float cx = 0.5 + (float(k) - (count - 1.0) * 0.5) * advance;
        vec2 l = (f - vec2(cx, 0.5)) / vec2(w, h) + 0.5;
        field = max(field, DigitField(digit, l));
    }
    return field;
}

// Coverage of a line of half-width halfPx around a boundary distPx pixels away.
float LineCover(float distPx, float halfPx) {
    return clamp(halfPx - distPx + 0.5, 0.0, 1.0);
}

void main() {
    vec2 size = MainTex_TexelSize.zw;
    vec2 cellCoord = v_UV * size;
    vec2 fw = max(fwidth(cellCoord), vec2(1e-6));
    float cellPx = 2.0 / (fw.x + fw.y);  // screen pixels across one cell
    vec2 cell = clamp(floor(cellCoord), vec2(0.0), size - 1.0);
    vec2 cellUV = (cell + 0.5) / size;
    vec2 f = cellCoord - cell;

    vec4 pic = texture(MainTex, cellUV);
    vec3 picture = pic.a < 0.1 ? vec3(1.0) : pic.rgb;
    float filled = step(0.5, texture(StateTex, cellUV).a);
    float index = floor(texture(IndexTex, cellUV).a * 255.0 + 0.5);
    float fade = clamp(HighlightFade, 0.0, 1.0);
    float anyHighlight = step(-0.5, HightlightIndex);  // -1: nothing selected
    float selected = step(0.5, texture(HighlightMaskTex, cellUV).a) * anyHighlight * (1.0 - filled);

    // Open cells: a pale print of the colour; the selected colour comes forward as a stronger,
    // slightly greyed print, the others step back while a colour is selected.
    vec3 pale = mix(mix(vec3(Luma(picture)), picture, 0.75), vec3(1.0), 0.62);
    vec3 strong = mix(picture, vec3(0.5), 0.3) * 0.92;
    vec3 open = mix(pale, vec3(1.0), 0.38 * anyHighlight * fade);
    open = mix(open, strong, selected * fade);
    vec3 under = ShowBg > 0.5 ? picture : CANVAS;
    vec3 c = mix(open, under, filled);

    // Untouched areas: a light satin film with a diagonal sheen.
    float sheen = 0.5 + 0.5 * sin((cellCoord.x + cellCoord.y) * 0.55);
    float tint = texture(CoverTintMask, cellUV).a * clamp(CoverTintFactor, 0.0, 1.0) * (1.0 - filled);
    vec3 film = vec3(0.885, 0.89, 0.91) + 0.05 * sheen;
    c = mix(c, film, 0.7 * tint);

    // Cell lines, only where the cells are large enough for them not to flicker.
    vec2 edgePx = min(f, 1.0 - f) / fw;
    float cellLine = LineCover(min(edgePx.x, edgePx.y), max(0.35, 0.015 * cellPx));
    c = mix(c, c * 0.84, cellLine * smoothstep(3.0, 7.0, cellPx) * (1.0 - 0.6 * filled));

    // Numbers on open cells.
    // (A three-digit number has the smallest glyphs: 0.8 of a single digit's.)
    if (ShowNumber != 0 && filled < 0.5 && NUMBER_BOX * 0.72 * cellPx > 4.5 * 0.8) {
        float box;
        float field = NumberField(index + 1.0, f, box);
        float texelPx = cellPx * box / DIGIT_TEXELS;
        float ink = clamp((field - 0.5) * 2.0 * SPREAD * texelPx + 0.55, 0.0, 1.0);
        float glyphPx = box * 0.72 * cellPx;
        float shown = smoothstep(4.5, 7.5, glyphPx) * (1.0 - 0.6 * tint);
        vec3 inkColour = Luma(c) < 0.5 ? vec3(1.0) : mix(INK, vec3(0.55), 0.6 * anyHighlight * fade * (1.0 - selected));
        c = mix(c, inkColour, ink * shown);
    }

    // Area borders: the nearest cell boundary is a border where its border texel is 0 (the
    // first of the seven texels of the cell that starts the next area), or at the picture's edge.
    vec2 nearest = floor(cellCoord + 0.5);
    vec2 distPx = abs(cellCoord - nearest) / fw;
    float halfBorder = max(0.7, 0.04 * cellPx);
    // Border texels are read only next to a cell boundary.
    float colBorder = 0.0;
    if (distPx.x < halfBorder + 0.5 && abs(gridTex_TexelSize.z - 7.0 * size.x) < 0.5) {
        float t = texture(gridTex, vec2((7.0 * nearest.x + 0.5) * gridTex_TexelSize.x, 0.5)).a;
        colBorder = (nearest.x <= 0.0 || nearest.x >= size.x) ? 1.0 : 1.0 - step(0.5, t);
    }
    float bandBorder = 0.0;
    if (distPx.y < halfBorder + 0.5 && abs(gridTex2_TexelSize.w - 7.0 * size.y) < 0.5) {
        float t = texture(gridTex2, vec2(0.5, (7.0 * nearest.y + 0.5) * gridTex2_TexelSize.y)).a;
        bandBorder = (nearest.y <= 0.0 || nearest.y >= size.y) ? 1.0 : 1.0 - step(0.5, t);
    }
    float border = max(colBorder * LineCover(distPx.x, halfBorder), bandBorder * LineCover(distPx.y, halfBorder));
    c = mix(c, BORDER, border * 0.9);

    // The peel-off sheet (the same film) over everything outside the open area, with a soft shadow at its cut.
    bool peelSet = PeelArea.z > PeelArea.x && PeelArea.w > PeelArea.y;
    if (peelSet && (HighlightAllPeels == 0 || ShowPeel != 0)) {
        vec2 below = (PeelArea.xy - v_UV) * size;
        vec2 above = (v_UV - PeelArea.zw) * size;
        float outside = max(max(below.x, below.y), max(above.x, above.y));  // cells beyond the area
        if (outside > 0.0) {
            c = mix(c, film, 0.9);
            c *= 1.0 - 0.16 * (1.0 - smoothstep(0.0, 0.5, outside));
        }
    }

    c = mix(c, vec3(Luma(c)), clamp(Gray, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
