/*
 * Turns a string, optionally with inline tags, into textured quads. ParseRichText splits it into
 * spans of one style, Layout groups these into words and lines measured in device pixels, and
 * PopulateMesh aligns the lines, fetches each segment's image from the shared glyph cache and
 * converts positions back to canvas units. The preferred sizes use the same Layout, so measuring
 * and drawing agree on line breaks. Setters only mark the vertices dirty. A built mesh depends on
 * the canvas scale and the cache's generation, both recorded at build time so that MeshOutdated
 * can compare them.
 */
#include "engine/ui/Text.h"

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glint {

namespace {

// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& s, Color& c) {
    // Wraps round for an empty string, which the next test rejects before n is looked at.
    size_t n = s.size() - 1;
    if (s.empty() || s[0] != '#' || (n != 3 && n != 4 && n != 6 && n != 8))
        return false;
    auto digit = [](char ch) {
        return ch >= '0' && ch <= '9'   ? ch - '0'
               : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
               : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                        : -1;
    };
    // Alpha starts opaque for the forms without it. A short digit is doubled, so 8 gives 8 * 16 +
    // 8 = 136, the same as 88.
    unsigned v[4] = {0, 0, 0, 255};
    bool shortForm = n <= 4;
    for (size_t k = 0; k < (shortForm ? n : n / 2); ++k) {
        int hi = digit(s[1 + (shortForm ? k : k * 2)]);
        int lo = shortForm ? hi : digit(s[2 + k * 2]);
        if (hi < 0 || lo < 0)
            return false;
        v[k] = static_cast<unsigned>(hi * 16 + lo);
    }
    c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

// Exact lower-case match. The output colour is left untouched when the name is unknown.
bool NamedColor(const std::string& n, Color& c) {
    struct N {
        const char* name;
        Color c;
    };
    static const N names[] = {
        {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}};
    for (auto& x : names)
        if (n == x.name) {
            c = x.c;
            return true;
        }
    return false;
}

// Whole Unicode blocks: radicals through the unified ideographs, which takes in kana, then Hangul
// syllables, compatibility ideographs, half-width and full-width forms, and the supplementary
// ideographic plane. Layout allows a line break after each of these characters.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Copies the bytes from 'from' up to but not including 'to'; both must lie on character
// boundaries.
void AppendUtf8(std::string& out, const std::string& src, size_t from, size_t to) {
    out.append(src, from, to - from);
}

}  // namespace

// Each kind of tag has its own stack, and a closing tag restores only its own property, so tags
// may overlap: in <b><color=red>x</b>y</color> the y is red but no longer bold. Unknown tags, bad
// values and closing tags without an opening one stay in the text as written.
std::vector<Text::Span> Text::ParseRichText(const std::string& s, int baseSize, FontStyle baseStyle) {
    struct State {
        Color color;
        bool hasColor = false;
        FontStyle style;
        int size;
    };
    std::vector<State> colorStack, boldStack, sizeStack;
    State cur{Color::White(), false, baseStyle, baseSize};
    std::vector<Span> out;
    auto emit = [&](const std::string& t) {
        if (t.empty())
            return;
        // Neighbouring runs of the same look are joined, so a<b></b>b gives one span.
        if (!out.empty() && out.back().hasColor == cur.hasColor && out.back().color == cur.color &&
            out.back().style == cur.style && out.back().size == cur.size) {
            out.back().text += t;
            return;
        }
        out.push_back({t, cur.color, cur.hasColor, cur.style, cur.size});
    };
    size_t i = 0;
    std::string run;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                bool handled = true;
                State next = cur;
                if (tag == "b") {
                    boldStack.push_back(cur);
                    next.style = FontStyle::Bold;
                } else if (tag == "/b" && !boldStack.empty()) {
                    next.style = boldStack.back().style;
                    boldStack.pop_back();
                } else if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    // Strips one pair of matching quotes, so "red" and 'red' work like red.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    Color c;
                    if (ParseHexColor(v, c) || NamedColor(v, c)) {
                        colorStack.push_back(cur);
                        next.color = c;
                        next.hasColor = true;
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color" && !colorStack.empty()) {
                    next.color = colorStack.back().color;
                    next.hasColor = colorStack.back().hasColor;
                    colorStack.pop_back();
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    long v = std::strtol(tag.c_str() + 5, &end, 10);
                    // The whole rest of the tag must be a number. An empty value parses as 0 and
                    // is rejected by v > 0.
                    if (end && *end == 0 && v > 0 && v <= 1000) {
                        sizeStack.push_back(cur);
                        next.size = static_cast<int>(v);
                    } else {
                        handled = false;
                    }
                } else if (tag == "/size" && !sizeStack.empty()) {
                    next.size = sizeStack.back().size;
                    sizeStack.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    // The text collected so far belongs to the old state, so it must be emitted
                    // before cur changes.
                    emit(run);
                    run.clear();
                    cur = next;
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is taken when no tag was recognised, so a tag can still start right
        // after: in <<b> the first < is text and the <b> is applied.
        run += s[i++];
    }
    emit(run);
    return out;
}

// Labels do not take pointer hits by default, leaving them to the control they sit on.
Text::Text() {
    raycastTarget = false;
}

void Text::SetText(std::string t) {
    if (t == text_)
        return;
    text_ = std::move(t);
    SetVerticesDirty();
}
void Text::SetFont(std::shared_ptr<Font> f) {
    font_ = std::move(f);
    SetVerticesDirty();
}
void Text::SetFontSize(int s) {
    // Clamped before comparing, so asking for 600 when the size is already 500 causes no rebuild.
    s = std::clamp(s, 1, 500);
    if (s == fontSize_)
        return;
    fontSize_ = s;
    SetVerticesDirty();
}
void Text::SetFontStyle(FontStyle s) {
    style_ = s;
    SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalOverflow o) {
    hOverflow_ = o;
    SetVerticesDirty();
}
void Text::SetVerticalOverflow(VerticalOverflow o) {
    vOverflow_ = o;
    SetVerticesDirty();
}
void Text::SetLineSpacing(float s) {
    lineSpacing_ = s;
    SetVerticesDirty();
}
void Text::SetRichText(bool on) {
    rich_ = on;
    SetVerticesDirty();
}
void Text::SetOutline(bool on, Color c, Vector2 d) {
    outline_ = on;
    outlineColor_ = c;
    outlineDistance_ = d;
    SetVerticesDirty();
}

Texture* Text::mainTexture() const {
    return GlyphCache::Instance().atlas().get();
}

// Device pixels per canvas unit. The result is always positive because callers divide by it;
// without a canvas it is 1.
float Text::Scale() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    if (c)
        c = c->sortingCanvas();
    float s = c ? c->scaleFactor() : 1.f;
    return s > 0 ? s : 1.f;
}

// The mesh holds texture coordinates into the shared atlas, which go stale when the generation
// changes, and glyphs sized for one particular scale.
bool Text::MeshOutdated() const {
    return builtGeneration_ != GlyphCache::Instance().generation() || builtScale_ != Scale();
}

std::string Text::parsedText() const {
    if (!rich_)
        return text_;
    std::string out;
    for (auto& s : ParseRichText(text_, fontSize_, style_))
        out += s.text;
    return out;
}

// Breaks the text into lines no wider than maxWidth, in device pixels; infinity leaves only the
// explicit newlines. Characters collect in word, blanks in pending, and placeWord moves both to
// the current line. Without a font the result is empty; an empty text still gives one empty line,
// so it has a height.
std::vector<Text::Line> Text::Layout(float maxWidth, float scale) const {
    std::vector<Line> lines;
    Font* primary = font_ ? font_.get() : FontLibrary::Default().get();
    if (!primary)
        return lines;
    std::vector<Span> spans =
        rich_ ? ParseRichText(text_, fontSize_, style_) : std::vector<Span>{{text_, color_, false, style_, fontSize_}};
    // Size 14 at scale 1.5 becomes 21 pixels. Tiny sizes are kept at one pixel or more.
    auto pxOf = [&](int size) { return std::max(1, static_cast<int>(std::lround(size * scale))); };

    Line cur;
    float pending = 0;
    bool wrapped = false;
    // An empty line takes its height from the base font and size, so consecutive newlines leave
    // visible gaps. Pending blanks are dropped, so trailing ones do not count towards the width
    // used for alignment.
    auto finishLine = [&](bool byWrap) {
        if (cur.segments.empty()) {
            int px = pxOf(fontSize_);
            cur.height = primary->LineSkip(px) * lineSpacing_;
            cur.ascent = static_cast<float>(primary->Ascent(px));
        }
        lines.push_back(std::move(cur));
        cur = Line{};
        pending = 0;
        wrapped = byWrap;
    };
    // The tallest segment sets the line's height, and the highest ascent its baseline.
    auto addSegment = [&](Segment seg, float x) {
        seg.x = x;
        cur.height = std::max(cur.height, seg.font->LineSkip(seg.px) * lineSpacing_);
        cur.ascent = std::max(cur.ascent, static_cast<float>(seg.font->Ascent(seg.px)));
        cur.segments.push_back(std::move(seg));
    };
    std::vector<Segment> word;
    // Puts the collected word on the line as a unit, even if it has several segments because the
    // style or font changes inside it.
    auto placeWord = [&]() {
        if (word.empty())
            return;
        float w = 0;
        for (auto& s : word) {
            s.width = static_cast<float>(s.font->Measure(s.text, s.px, s.style, s.shaping));
            w += s.width;
        }
        // With a limit of 100, a line of 60, a blank of 5 and a word of 40 make 105, so the word
        // starts a new line and the blank disappears.
        if (!cur.segments.empty() && cur.width + pending + w > maxWidth)
            finishLine(true);
        if (cur.segments.empty() && w > maxWidth) {
            // A word wider than the line breaks between characters.
            for (auto& s : word) {
                size_t i = 0;
                std::string piece;
                while (i < s.text.size()) {
                    size_t start = i;
                    NextCodepoint(s.text, i);
                    std::string trial = piece;
                    AppendUtf8(trial, s.text, start, i);
                    float tw = static_cast<float>(s.font->Measure(trial, s.px, s.style, s.shaping));
                    // The whole trial string is measured each time, since shaping and kerning can
                    // make its width differ from the sum of its characters. A piece must hold
                    // something before it is cut off, otherwise a character wider than the line
                    // would first produce an empty segment.
                    if (!piece.empty() && cur.width + pending + tw > maxWidth) {
                        Segment p = s;
                        p.text = piece;
                        p.width = static_cast<float>(s.font->Measure(piece, s.px, s.style, s.shaping));
                        addSegment(p, cur.width + pending);
                        cur.width += pending + p.width;
                        finishLine(true);
                        piece.clear();
                        AppendUtf8(piece, s.text, start, i);
                    } else {
                        piece = trial;
                    }
                }
                // The remainder stays on the open line, so the text after the word continues
                // behind it.
                if (!piece.empty()) {
                    Segment p = s;
                    p.text = piece;
                    p.width = static_cast<float>(s.font->Measure(piece, s.px, s.style, s.shaping));
                    addSegment(p, cur.width + pending);
                    cur.width += pending + p.width;
                    pending = 0;
                }
            }
        } else {
            float x = cur.width + pending;
            for (auto& s : word) {
                addSegment(s, x);
                x += s.width;
            }
            cur.width += pending + w;
            pending = 0;
        }
        word.clear();
    };

    for (const Span& sp : spans) {
        int px = pxOf(sp.size);
        size_t i = 0;
        while (i < sp.text.size()) {
            size_t start = i;
            uint32_t cp = NextCodepoint(sp.text, i);
            if (cp == '\r')
                continue;
            if (cp == '\n') {
                placeWord();
                finishLine(false);
                continue;
            }
            // A blank ends the word but is only remembered, not placed; it counts once another
            // word follows on the same line. A tab is as wide as four spaces, without tab stops.
            if (cp == ' ' || cp == '\t') {
                placeWord();
                if (cur.segments.empty() && wrapped)
                    continue;  // no leading space after a wrap
                float sw = static_cast<float>(primary->Measure(" ", px, sp.style));
                pending += cp == '\t' ? sw * 4 : sw;
                continue;
            }
            // The font is chosen per character, so a character that needs a fallback font starts a
            // new segment within the word.
            Font* f = FontLibrary::FontFor(primary, cp);
            bool neutral = false;
            Shaping sh = ShapingFor(cp, neutral);
            if (!word.empty()) {
                Segment& last = word.back();
                // Extends the last segment only if everything that affects drawing matches.
                // Neutral characters join whatever shaping precedes them, which keeps punctuation
                // with its run. A CJK character starts its own segment.
                if (last.font == f && last.px == px && last.style == sp.style && last.hasColor == sp.hasColor &&
                    last.color == sp.color && !IsCjk(cp) && (neutral || last.shaping == sh)) {
                    AppendUtf8(last.text, sp.text, start, i);
                    continue;
                }
            }
            Segment s;
            s.font = f;
            s.px = px;
            s.style = sp.style;
            s.color = sp.color;
            s.hasColor = sp.hasColor;
            s.shaping = neutral && !word.empty() ? word.back().shaping : sh;
            AppendUtf8(s.text, sp.text, start, i);
            word.push_back(std::move(s));
            // Lines may break after any CJK character.
            if (IsCjk(cp))
                placeWord();
        }
    }
    placeWord();
    // A wrap that only trailing blanks followed adds no line; a closing newline does.
    if (!cur.segments.empty() || !wrapped)
        finishLine(false);
    return lines;
}

int Text::lineCount() {
    // lineCount_ is a by-product of PopulateMesh, so the mesh is requested first.
    GetMesh();
    return lineCount_;
}

// Builds into m from scratch. Fetching glyphs can clear the atlas, which invalidates the
// coordinates collected earlier in the same pass, so the pass is run once more. If that happens
// again, the mesh stays empty and MeshOutdated keeps reporting true.
void Text::PopulateMesh(UiMesh& m) {
    auto* rt = rectTransform();
    builtScale_ = Scale();
    auto& cache = GlyphCache::Instance();
    for (int attempt = 0; attempt < 2; ++attempt) {
        m.Clear();
        // Recorded before any glyph is fetched, so a clear during this pass shows up as a
        // difference at the end.
        builtGeneration_ = cache.generation();
        if (!rt || text_.empty()) {
            lineCount_ = 0;
            return;
        }
        float scale = builtScale_;
        Rect r = rt->rect();
        float W = r.width * scale, H = r.height * scale;
        float maxWidth =
            hOverflow_ == HorizontalOverflow::Wrap ? std::max(W, 1.f) : std::numeric_limits<float>::infinity();
        std::vector<Line> lines = Layout(maxWidth, scale);
        // Drops whole lines that do not fit, allowing half a pixel for rounding. In a height of 50
        // with lines of 20, the third would reach 60, so two remain. If the first is too tall,
        // nothing is drawn.
        if (vOverflow_ == VerticalOverflow::Truncate) {
            float acc = 0;
            size_t keep = 0;
            for (; keep < lines.size(); ++keep) {
                if (acc + lines[keep].height > H + 0.5f)
                    break;
                acc += lines[keep].height;
            }
            lines.resize(keep);
        }
        lineCount_ = static_cast<int>(lines.size());
        float total = 0;
        for (auto& l : lines)
            total += l.height;
        // The anchor is read as row * 3 + column. A value of 5 is row 1 and column 2, so ay is 0.5
        // and ax is 1: middle right.
        int a = static_cast<int>(alignment_);
        float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;
        // Rounded to whole device pixels, as are the line and segment starts, so glyph images line
        // up with the pixel grid. A negative result is allowed and lets text that is too tall
        // spill out past the top.
        float top = std::round((H - total) * ay);
        std::vector<UiVertex> quads;
        for (auto& l : lines) {
            float lx = std::round((W - l.width) * ax);
            for (auto& s : l.segments) {
                const GlyphCache::Entry* e = cache.Get(s.font, s.text, s.px, s.style, s.shaping);
                if (!e)
                    continue;
                float x0 = lx + std::round(s.x);
                // Aligns baselines: in a line with ascent 20, a segment with ascent 12 starts 8
                // pixels lower.
                float y0 = top + std::round(l.ascent - s.font->Ascent(s.px));
                // A tag colour replaces the component's colour, but its alpha is still multiplied
                // by the component's, so fading the component fades all of its text.
                Color c = s.hasColor ? Color(s.color.r, s.color.g, s.color.b, s.color.a * color_.a) : color_;
                Color32 c32 = Color32::From(c);
                // Layout counts y downwards from the top, the rectangle upwards, hence the
                // subtraction from yMax. Dividing by the scale returns to canvas units.
                Vector2 p0(r.x + x0 / scale, r.yMax() - (y0 + e->height) / scale);
                Vector2 p1(r.x + (x0 + e->width) / scale, r.yMax() - y0 / scale);
                UiVertex q[4] = {{{p0.x, p0.y}, {e->uv.x, e->uv.y}, c32},
                                 {{p0.x, p1.y}, {e->uv.x, e->uv.yMax()}, c32},
                                 {{p1.x, p1.y}, {e->uv.xMax(), e->uv.yMax()}, c32},
                                 {{p1.x, p0.y}, {e->uv.xMax(), e->uv.y}, c32}};
                quads.insert(quads.end(), q, q + 4);
            }
            top += l.height;
        }
        if (cache.generation() != builtGeneration_)
            continue;  // the atlas was cleared midway
        // Eight shifted copies of each quad in the outline colour. They are added before the text
        // quads so that the text is drawn over them. Each segment then costs nine quads.
        if (outline_) {
            Color32 oc = Color32::From({outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a * color_.a});
            const Vector2 dirs[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
            for (auto d : dirs) {
                Vector2 off = d * outlineDistance_;
                for (size_t i = 0; i + 3 < quads.size(); i += 4) {
                    UiVertex q[4];
                    for (int k = 0; k < 4; ++k) {
                        q[k] = quads[i + k];
                        q[k].position += off;
                        q[k].color = oc;
                    }
                    m.AddQuad(q);
                }
            }
        }
        for (size_t i = 0; i + 3 < quads.size(); i += 4) {
            UiVertex q[4] = {quads[i], quads[i + 1], quads[i + 2], quads[i + 3]};
            m.AddQuad(q);
        }
        return;
    }
}

// Width of the longest line when only newlines break, whatever the current rectangle.
float Text::preferredWidth() const {
    float scale = Scale();
    float w = 0;
    for (auto& l : Layout(std::numeric_limits<float>::infinity(), scale))
        w = std::max(w, l.width);
    return w / scale;
}

// With wrapping on, the result depends on the rectangle's current width, so that width must be
// final before this is asked.
float Text::preferredHeight() const {
    float scale = Scale();
    auto* rt = rectTransform();
    float maxWidth = hOverflow_ == HorizontalOverflow::Wrap && rt ? std::max(rt->rect().width * scale, 1.f)
                                                                  : std::numeric_limits<float>::infinity();
    float h = 0;
    for (auto& l : Layout(maxWidth, scale))
        h += l.height;
    return h / scale;
}

void Text::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt)
        return;
    // Width goes first because the preferred height wraps at it. Rounding up, say 80.3 to 81,
    // keeps the rectangle from being narrower than the text, which would wrap the last word.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, std::ceil(preferredWidth()));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, std::ceil(preferredHeight()));
}

}  // namespace glint
