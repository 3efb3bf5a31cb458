// The draw-puzzle board, drawn from its eight small textures (one texel per cell, the cover
// mask one per area). An open area is a white sheet: closed cells are rounded tiles in their
// colour, revealed ends carry their number (black or white, fading in, dimmed once a path ends
// on them), path pieces are rounded strokes joining cell centres, highlighted cells get a
// wash and a ring. Covered areas show the picture under a frosted veil (their few coloured
// cells blended over the empty ones between); completed areas show their colours flat. Area
// borders run between areas and around the picture.
//
// _ShowDetail 1 (an area is open and zoomed into): the open area's cell grid shows and the
// veil over the other areas thickens, so the eye stays on the puzzle.
//
// Shapes are signed distances in cell units, anti-aliased with the screen size of a cell; the
// numbers come from the board digits' distance field, so they stay sharp at every zoom and
// fade out before they are too small to read.
// @cull off
// @property _ShowDetail 0
// @property _GridSize 1 1 0 0
uniform sampler2D _StateTex;
uniform sampler2D _ColorTex;
uniform sampler2D _NumIdxTex;
uniform sampler2D _NumColorTex;
uniform sampler2D _CoverMask;
uniform sampler2D _NumAnimateTex;
uniform sampler2D _CompleteMask;
uniform sampler2D _HighlightMask;
uniform sampler2D _DigitTex;
uniform vec4 _StateTex_TexelSize;
uniform vec4 _GridSize;
uniform int _ShowDetail;
in vec2 v_UV;
out vec4 fragColor;

// Connect values of the state texture.
const int BG = 0;
const int ZERO_CLOSE = 1;
const int ZERO = 2;
const float NO_NUM = 15.0;
const float NUM_SHOWN = 252.0;

// The digit atlas: ten cells of 48 x 64 texels, distances spread over +-6 texels.
const float DIGIT_ASPECT = 0.75;
const float DIGIT_TEXELS = 64.0;
const float SPREAD = 6.0;
// Number box height in cells (the glyphs fill 72 % of it); the ink threshold below 0.5 gives
// the regular digits a rounder, semibold weight.
const float NUMBER_BOX = 0.66;
const float INK_EDGE = 0.43;

const float TILE_INSET = 0.07;
const float TILE_RADIUS = 0.22;
const float STROKE_HALF = 0.19;

const vec3 PAPER = vec3(1.0);
const vec3 GRID_LINE = vec3(0.89, 0.885, 0.925);
const vec3 VEIL = vec3(0.975, 0.972, 0.988);
const vec3 AREA_LINE = vec3(0.70, 0.68, 0.78);
const vec3 FRAME_LINE = vec3(0.50, 0.48, 0.60);
const vec3 INK_DARK = vec3(0.10, 0.095, 0.13);

float Byte(sampler2D t, ivec2 at) {
    return floor(texelFetch(t, at, 0).a * 255.0 + 0.5);
}

float Luma(vec3 c) {
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

// Coverage of the inside of a distance d (cell units), px screen pixels a cell.
float Fill(float d, float px) {
    return clamp(0.5 - d * px, 0.0, 1.0);
}

// Coverage of a line of half-width halfPx around a boundary distPx pixels away.
float LineCover(float distPx, float halfPx) {
    return clamp(halfPx - distPx + 0.5, 0.0, 1.0);
}

float DigitField(float digit, vec2 l) {
    if (l.x < 0.0 || l.y < 0.0 || l.x > 1.0 || l.y > 1.0)
        return 0.0;
    return textureLod(_DigitTex, vec2((digit + l.x) / 10.0, l.y), 0.0).a;
}

// The distance field of number n (1..16) centred in the cell, scaled with its tile; box
// receives the box height.
float NumberField(float n, vec2 f, float scale, out float box) {
    float count = n >= 10.0 ? 2.0 : 1.0;
    float h = NUMBER_BOX * scale;
    float w = h * DIGIT_ASPECT;
    float advance = w * 0.74;
    float width = (count - 1.0) * advance + w * 0.68;
    float fit = min(1.0, 0.74 * scale / width);
    h *= fit;
    w *= fit;
    advance *= fit;
    box = h;
    float field = 0.0;
    for (int k = 0; k < 2; ++k) {
        if (float(k) >= count)
            break;
        // The small bias keeps an exact quotient from rounding down.
        float digit = k == 0 && count > 1.5 ? floor(n / 10.0 + 0.01) : mod(floor(n + 0.01), 10.0);
        float cx = 0.5 + (float(k) - (count - 1.0) * 0.5) * advance;
        vec2 l = (f - vec2(cx, 0.5)) / vec2(w, h) + 0.5;
        field = max(field, DigitField(digit, l));
    }
    return field;
}

// An area's (complete, open) flags, read at its origin cell and its cover texel.
vec2 AreaState(vec2 area, vec2 areaSize) {
    float complete = step(0.5, texelFetch(_CompleteMask, ivec2(area * areaSize), 0).a);
    float open = (1.0 - complete) * (1.0 - step(0.5, texelFetch(_CoverMask, ivec2(area), 0).a));
    return vec2(complete, open);
}

// A darker shade of a colour for rims and rings; pale colours take a grey.
vec3 Rim(vec3 c, float amount) {
    return Luma(c) > 0.82 ? mix(c, vec3(0.55, 0.54, 0.62), amount) : c * (1.0 - 0.45 * amount);
}

void main() {
    vec2 size = _StateTex_TexelSize.zw;
    vec2 p = v_UV * size;
    vec2 fw = max(fwidth(p), vec2(1e-6));
    float cellPx = 2.0 / (fw.x + fw.y);  // screen pixels across one cell
    vec2 cellF = clamp(floor(p), vec2(0.0), size - 1.0);
    ivec2 cell = ivec2(cellF);
    vec2 f = p - cellF;
    vec2 q = f - 0.5;
    float detail = _ShowDetail != 0 ? 1.0 : 0.0;

    vec2 grid = max(floor(_GridSize.xy + 0.5), vec2(1.0));
    vec2 areaSize = max(floor(size / grid), vec2(1.0));
    vec2 areaF = floor(cellF / areaSize);
    // Columns and rows past the last whole area belong to no area: they stay under the veil.
    bool inArea = all(lessThan(areaF, grid));
    float cover = inArea ? texelFetch(_CoverMask, ivec2(areaF), 0).a : 1.0;
    float complete = step(0.5, texelFetch(_CompleteMask, cell, 0).a);

    int state = int(Byte(_StateTex, cell));
    vec4 texel = texelFetch(_ColorTex, cell, 0);
    vec3 colour = texel.a < 0.12 ? PAPER : texel.rgb;
    float numIdx = Byte(_NumIdxTex, cell);

    // ---- The open sheet ------------------------------------------------------------------------
    vec3 open = PAPER;
    vec2 edgePx = min(f, 1.0 - f) / fw;
    float cellLine = LineCover(min(edgePx.x, edgePx.y), max(0.5, 0.012 * cellPx));
    open = mix(open, GRID_LINE, cellLine * detail * smoothstep(6.0, 12.0, cellPx));

    // The veiled areas around lie like sheets over the open one: a soft shadow along its edges.
    if (inArea) {
        vec2 inside = p - areaF * areaSize;  // cells from the area's lower left corner
        float shade = 0.0;
        for (int k = 0; k < 4; ++k) {
            vec2 dir = k == 0 ? vec2(1, 0) : k == 1 ? vec2(-1, 0) : k == 2 ? vec2(0, 1) : vec2(0, -1);
            vec2 next = areaF + dir;
            if (any(lessThan(next, vec2(0.0))) || any(greaterThanEqual(next, grid)))
                continue;
            float across = AreaState(next, areaSize).x > 0.5 ? 0.0 : texelFetch(_CoverMask, ivec2(next), 0).a;
            float d = k == 0 ? areaSize.x - inside.x : k == 1 ? inside.x : k == 2 ? areaSize.y - inside.y : inside.y;
            shade = max(shade, across * (1.0 - smoothstep(0.0, 0.4, d)));
        }
        open *= 1.0 - 0.07 * shade;
    }

    // A lit cell: a pale wash of its colour inside a ring at its edge, its tile drawn smaller so
    // a white gap parts the two.
    float lit = step(0.5, texelFetch(_HighlightMask, cell, 0).a);
    float inset = TILE_INSET + 0.07 * lit;
    if (lit > 0.5) {
        vec3 wash = Luma(colour) > 0.9 ? vec3(0.90, 0.895, 0.94) : mix(colour, PAPER, 0.62);
        open = mix(open, wash, Fill(RoundBox(q, vec2(0.5 - 0.03), 0.27), cellPx));
    }

    bool piece = state > ZERO;
    bool hasNum = numIdx < NO_NUM - 0.5 && state != BG;
    bool tile = state == ZERO_CLOSE || state == ZERO || (piece && hasNum);
    if (piece) {
        // Which sides the piece joins: top, right, bottom, left.
        bool top = state == 3 || state == 7 || state == 10 || state == 11;
        bool right = state == 4 || state == 7 || state == 8 || state == 12;
        bool bottom = state == 5 || state == 8 || state == 9 || state == 11;
        bool left = state == 6 || state == 9 || state == 10 || state == 12;
        // Each arm runs past the cell's edge so the neighbour's arm meets it without a seam.
        float reach = 0.5 + STROKE_HALF + 0.05;
        float d = length(q);
        if (top)
            d = min(d, Segment(q, vec2(0.0), vec2(0.0, reach)));
        if (right)
            d = min(d, Segment(q, vec2(0.0), vec2(reach, 0.0)));
        if (bottom)
            d = min(d, Segment(q, vec2(0.0), vec2(0.0, -reach)));
        if (left)
            d = min(d, Segment(q, vec2(0.0), vec2(-reach, 0.0)));
        d -= STROKE_HALF;
        open = mix(open, Rim(colour, 0.35), Fill(d - 0.03, cellPx));
        open = mix(open, colour, Fill(d, cellPx));
    }
    if (tile) {
        float radius = TILE_RADIUS - 0.05 * lit;
        float d = RoundBox(q, vec2(0.5 - inset), radius);
        // A white gap around a lit tile, a soft lip under every tile, then the tile with a thin rim.
        open = mix(open, PAPER, lit * Fill(d - 0.045, cellPx));
        open = mix(open, Rim(colour, 0.5), 0.5 * Fill(RoundBox(q + vec2(0.0, 0.035), vec2(0.5 - inset), radius), cellPx));
        open = mix(open, Rim(colour, 0.3), Fill(d, cellPx));
        open = mix(open, colour, Fill(d + max(0.025, 1.0 / cellPx), cellPx));
    }
    if (hasNum && NUMBER_BOX * 0.72 * cellPx > 4.0) {
        float box;
        float field = NumberField(numIdx + 1.0, f, (0.5 - inset) / (0.5 - TILE_INSET), box);
        float texelPx = cellPx * box / DIGIT_TEXELS;
        float ink = clamp((field - INK_EDGE) * 2.0 * SPREAD * texelPx + 0.5, 0.0, 1.0);
        float glyphPx = box * 0.72 * cellPx;
        float anim = Byte(_NumAnimateTex, cell);
        float shown = anim > NUM_SHOWN + 0.5 ? 0.34 : clamp(anim / NUM_SHOWN, 0.0, 1.0);
        vec3 inkColour = texelFetch(_NumColorTex, cell, 0).a > 0.5 ? vec3(1.0) : INK_DARK;
        open = mix(open, inkColour, ink * shown * smoothstep(4.0, 7.0, glyphPx));
    }
    if (lit > 0.5) {
        float ring = abs(RoundBox(q, vec2(0.5 - 0.05), 0.26)) - max(0.03, 0.75 / cellPx);
        open = mix(open, Rim(colour, 0.75), Fill(ring, cellPx));
    }

    // ---- Covered and completed areas -----------------------------------------------------------
    // Under the veil only the ends and singles of an area have colours; the cells between them
    // take a blend of the coloured cells near them in the same area, so the picture shows
    // through as if seen through frosted glass.
    vec3 covered = colour;
    if (cover > 0.002 && complete < 0.5) {
        vec3 sum = vec3(0.0);
        float weight = 0.0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                vec2 at = cellF + vec2(dx, dy);
                if (any(lessThan(at, vec2(0.0))) || any(greaterThanEqual(at, size)) ||
                    (inArea && floor(at / areaSize) != areaF))
                    continue;
                if (int(Byte(_StateTex, ivec2(at))) == BG)
                    continue;
                vec4 t = texelFetch(_ColorTex, ivec2(at), 0);
                float w = 1.0 / (1.0 + float(dx * dx + dy * dy));
                sum += (t.a < 0.12 ? PAPER : t.rgb) * w;
                weight += w;
            }
        covered = weight > 0.0 ? mix(PAPER, sum / weight, min(1.0, weight * 1.5)) : PAPER;
    }
    float sheen = 0.5 + 0.5 * sin((v_UV.x + v_UV.y) * 21.0);
    float veil = mix(0.5, 0.72, detail);
    covered = mix(covered, VEIL - 0.018 * sheen, veil);
    vec3 c = mix(open, covered, clamp(cover, 0.0, 1.0));
    c = mix(c, colour, complete);

    // ---- Area borders --------------------------------------------------------------------------
    // The nearest area boundary on each axis: a line unless the areas on both sides are
    // complete, drawn stronger where it frames an open area.
    vec2 lines = floor(p / areaSize + 0.5);
    vec2 distPx = abs(p - lines * areaSize) / fw;
    float halfBorder = max(0.6, 0.03 * cellPx);
    vec2 span = grid * areaSize;
    float border = 0.0, frame = 0.0;
    if (distPx.x < 2.0 * halfBorder + 1.0 && lines.x >= 0.0 && lines.x <= grid.x && p.y < span.y) {
        float row = floor(cellF.y / areaSize.y);
        vec2 a = AreaState(vec2(clamp(lines.x - 1.0, 0.0, grid.x - 1.0), row), areaSize);
        vec2 b = AreaState(vec2(min(lines.x, grid.x - 1.0), row), areaSize);
        bool edge = lines.x <= 0.0 || lines.x >= grid.x;
        float framing = max(a.y, b.y);
        float line = edge || min(a.x, b.x) < 0.5 ? 1.0 : 0.0;
        border = max(border, line * LineCover(distPx.x, halfBorder * (1.0 + framing)));
        frame = max(frame, framing * line * LineCover(distPx.x, halfBorder * 2.0));
    }
    if (distPx.y < 2.0 * halfBorder + 1.0 && lines.y >= 0.0 && lines.y <= grid.y && p.x < span.x) {
        float column = floor(cellF.x / areaSize.x);
        vec2 a = AreaState(vec2(column, clamp(lines.y - 1.0, 0.0, grid.y - 1.0)), areaSize);
        vec2 b = AreaState(vec2(column, min(lines.y, grid.y - 1.0)), areaSize);
        bool edge = lines.y <= 0.0 || lines.y >= grid.y;
        float framing = max(a.y, b.y);
        float line = edge || min(a.x, b.x) < 0.5 ? 1.0 : 0.0;
        border = max(border, line * LineCover(distPx.y, halfBorder * (1.0 + framing)));
        frame = max(frame, framing * line * LineCover(distPx.y, halfBorder * 2.0));
    }
    c = mix(c, mix(AREA_LINE, FRAME_LINE, frame), border * 0.85);

    fragColor = vec4(c, 1.0);
}
