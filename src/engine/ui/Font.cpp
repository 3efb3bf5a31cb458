/*
 * Turns UTF-8 text into font faces, widths and atlas pixels. Text is decoded by NextCodepoint,
 * ShapingFor gives each code point a script and direction, and FontFor picks a font that has the
 * glyph. Fonts live in one process-wide library that keeps what it has loaded, and each font keeps
 * its opened faces per size and style. GlyphCache::Get then rasterises a whole run once into the
 * shared atlas and returns its place there. Apply must follow before new pixels reach the texture,
 * and a changed generation means that earlier entries are gone.
 */
#include "engine/ui/Font.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace glint {

namespace {

bool EnsureTtf() {
    // The static initialiser runs once, so a failed start is remembered and logged a single time.
    // An engine that is already running is used without a second TTF_Init.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0)
            return true;
        Log::ErrorF("font engine could not start: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

struct Library {
    // Order matters: Resolve takes the first folder that holds the file, so the game's own fonts
    // win over system copies.
    std::vector<std::string> dirs{std::string(GLINT_ASSETS_DIR) + "/fonts", "/usr/share/fonts/truetype/dejavu",
                                  "/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                                  "/usr/share/fonts/truetype/quicksand"};
    // Keyed by the requested name. Null values are kept too and mark names that failed.
    std::map<std::string, std::shared_ptr<Font>> loaded;
    std::vector<std::string> fallbackNames{"NotoSans-Regular.ttf",        "NotoSansArabic-Regular.ttf",
                                           "NotoSansHebrew-Regular.ttf",  "NotoSansDevanagari-Regular.ttf",
                                           "NotoSansThai-Regular.ttf",    "NotoSansCJK-Regular.ttc",
                                           "NotoSansSymbols-Regular.ttf", "NotoSansSymbols2-Regular.ttf"};
    std::vector<std::shared_ptr<Font>> fallbacks;
    bool fallbacksLoaded = false;
};

Library& Lib() {
    static Library l;
    return l;
}

}  // namespace

// Needs i < s.size(). The lead byte gives the number n of continuation bytes, and each of them
// adds six bits. For E2 82 AC, n is 2 and the lead leaves 2; then 2<<6|0x02 is 0x82, and
// 0x82<<6|0x2C is 0x20AC.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n == 0) {
        ++i;
        return c;
    }
    // A stray continuation byte or a sequence cut off by the end of the string uses up one byte,
    // so a caller's loop still moves forward.
    if (n < 0 || i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask narrows with the length: 0x1F, 0x0F and 0x07 for one, two and three continuation
    // bytes.
    uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, since it may start the next valid
            // character.
            i += k;
            return 0xFFFD;
        }
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    i += n + 1;
    return cp;
}

bool Shaping::operator==(const Shaping& o) const {
    // Compares the script text, as equal names may sit at different addresses.
    return rtl == o.rtl && std::strcmp(script, o.script) == 0;
}

Shaping ShapingFor(uint32_t cp, bool& neutral) {
    // Setting bit 0x20 folds capitals onto small letters, so one range test covers both: 'A'
    // (0x41) becomes 0x61. Neutral code points still get a return value, the default Latin
    // shaping, so callers have to look at the flag.
    neutral = cp < 0x80 ? !((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z') : (cp >= 0x2000 && cp <= 0x206F);
    struct R {
        uint32_t lo, hi;
        const char* script;
        bool rtl;
    };
    static const R ranges[] = {
        {0x0370, 0x03FF, "Grek", false}, {0x0400, 0x052F, "Cyrl", false}, {0x0590, 0x05FF, "Hebr", true},
        {0x0600, 0x06FF, "Arab", true},  {0x0750, 0x077F, "Arab", true},  {0x08A0, 0x08FF, "Arab", true},
        {0x0900, 0x097F, "Deva", false}, {0x0980, 0x09FF, "Beng", false}, {0x0E00, 0x0E7F, "Thai", false},
        {0x1100, 0x11FF, "Hang", false}, {0x3040, 0x309F, "Hira", false}, {0x30A0, 0x30FF, "Kana", false},
        {0x3400, 0x9FFF, "Hani", false}, {0xAC00, 0xD7AF, "Hang", false}, {0xFB1D, 0xFB4F, "Hebr", true},
        {0xFB50, 0xFDFF, "Arab", true},  {0xFE70, 0xFEFF, "Arab", true},
    };
    for (const R& r : ranges)
        if (cp >= r.lo && cp <= r.hi)
            return {r.script, r.rtl};
    return {};
}

// ---------------------------------------------------------------- Font

std::shared_ptr<Font> Font::Load(const std::string& path) {
    if (!EnsureTtf())
        return nullptr;
    // The constructor is private, which rules out make_shared.
    auto f = std::shared_ptr<Font>(new Font(path));
    // Opening one face proves that the file is a usable font; HasGlyph later reuses this same
    // face.
    if (!f->Face(16, FontStyle::Normal)) {
        Log::ErrorF("cannot open font {}: {}", path, TTF_GetError());
        return nullptr;
    }
    return f;
}

Font::~Font() {
    // Fonts held by the static library are destroyed at exit, possibly after SDL_ttf has shut
    // down, when closing a face is no longer allowed.
    if (!TTF_WasInit())
        return;
    for (auto& [k, face] : faces_)
        if (face)
            TTF_CloseFont(face);
}

// The font owns the returned face and closes it in its destructor; callers must not. Sizes are
// clamped before the lookup, so 0 and 1 share one face.
TTF_Font* Font::Face(int px, FontStyle style) {
    px = std::clamp(px, 1, 1000);
    auto key = std::make_pair(px, static_cast<int>(style));
    auto it = faces_.find(key);
    if (it != faces_.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), px);
    if (f) {
        TTF_SetFontStyle(f, style == FontStyle::Bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f, 1);
    }
    // A failed open is stored as null as well, so the file is not tried again for that size and
    // style.
    faces_[key] = f;
    return f;
}

// Returns the same face object as the plain overload, so direction and script hold only until the
// next shaped request for that size and style. Use the face straight away.
TTF_Font* Font::Face(int px, FontStyle style, Shaping sh) {
    TTF_Font* f = Face(px, style);
    if (f) {
        // Faces are shared by runs of every script: set both each time.
        TTF_SetFontDirection(f, sh.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, sh.script);
    }
    return f;
}

bool Font::HasGlyph(uint32_t cp) {
    auto it = coverage_.find(cp);
    if (it != coverage_.end())
        return it->second;
    // Coverage belongs to the file, not to a size, so one face answers for all sizes and the
    // result is kept per code point.
    TTF_Font* f = Face(16, FontStyle::Normal);
    bool has = f && TTF_GlyphIsProvided32(f, cp) != 0;
    coverage_[cp] = has;
    return has;
}

int Font::Ascent(int px) {
    TTF_Font* f = Face(px, FontStyle::Normal);
    // Without a face the pixel size stands in, which keeps line layout from collapsing to zero.
    // LineSkip and Height do likewise.
    return f ? TTF_FontAscent(f) : px;
}
int Font::LineSkip(int px) {
    TTF_Font* f = Face(px, FontStyle::Normal);
    return f ? TTF_FontLineSkip(f) : px;
}
int Font::Height(int px) {
    TTF_Font* f = Face(px, FontStyle::Normal);
    return f ? TTF_FontHeight(f) : px;
}

int Font::Measure(const std::string& s, int px, FontStyle style, Shaping sh) {
    if (s.empty())
        return 0;
    TTF_Font* f = Face(px, style, sh);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// ---------------------------------------------------------------- library

void FontLibrary::SetSearchPath(std::vector<std::string> dirs) {
    Lib().dirs = std::move(dirs);
}
void FontLibrary::AddSearchPath(std::string dir) {
    Lib().dirs.push_back(std::move(dir));
}
const std::vector<std::string>& FontLibrary::searchPath() {
    return Lib().dirs;
}

std::string FontLibrary::Resolve(const std::string& name) {
    if (name.empty())
        return {};
    // Names are file names inside the search folders; a path that exists is taken as it is.
    if (name.find('/') != std::string::npos)
        return FileExists(name) ? name : std::string();
    for (auto& d : Lib().dirs) {
        std::string p = d + "/" + name;
        if (FileExists(p))
            return p;
    }
    return {};
}

std::shared_ptr<Font> FontLibrary::Get(const std::string& name) {
    auto& lib = Lib();
    if (auto it = lib.loaded.find(name); it != lib.loaded.end())
        return it->second;
    std::string path = Resolve(name);
    std::shared_ptr<Font> f;
    if (path.empty())
        Log::WarningF("font {} not found on the font search path", name);
    else
        f = Font::Load(path);
    // Misses are stored too, so the warning appears once per name. Set up the search folders
    // before the first request for a name, because a stored null is returned without searching
    // again.
    lib.loaded[name] = f;
    return f;
}

std::shared_ptr<Font> FontLibrary::Default() {
    return Get("DejaVuSans.ttf");
}
std::shared_ptr<Font> FontLibrary::DefaultBold() {
    auto f = Get("DejaVuSans-Bold.ttf");
    return f ? f : Default();
}

void FontLibrary::SetFallbacks(std::vector<std::string> names) {
    Lib().fallbackNames = std::move(names);
    // The list is rebuilt at the next Fallbacks call, which also changes the vector behind
    // references handed out earlier.
    Lib().fallbacksLoaded = false;
}

const std::vector<std::shared_ptr<Font>>& FontLibrary::Fallbacks() {
    auto& lib = Lib();
    if (!lib.fallbacksLoaded) {
        lib.fallbacksLoaded = true;
        lib.fallbacks.clear();
        for (auto& n : lib.fallbackNames) {
            // A missing fallback only narrows coverage; no warning for each.
            if (Resolve(n).empty())
                continue;
            if (auto f = Get(n))
                lib.fallbacks.push_back(f);
        }
    }
    return lib.fallbacks;
}

// Returns a borrowed pointer. Fallback and default fonts stay alive because the library's map
// holds them.
Font* FontLibrary::FontFor(Font* primary, uint32_t cp) {
    if (primary && primary->HasGlyph(cp))
        return primary;
    // Blanks draw nothing, so they stay with the primary font and do not split a run.
    if (cp == ' ' || cp == '\t')
        return primary;
    for (auto& f : Fallbacks())
        if (f->HasGlyph(cp))
            return f.get();
    if (primary)
        return primary;
    auto d = Default();
    return d.get();
}

// ---------------------------------------------------------------- cache

GlyphCache& GlyphCache::Instance() {
    static GlyphCache c;
    return c;
}

std::shared_ptr<Texture2D> GlyphCache::atlas() {
    if (!atlas_) {
        atlas_ = Texture2D::Create(ATLAS_SIZE, ATLAS_SIZE, TextureFormat::Alpha8, false);
        atlas_->name = "glyph atlas";
        atlas_->SetWrapMode(TextureWrapMode::Clamp);
        atlas_->SetFilterMode(FilterMode::Bilinear);
        auto raw = atlas_->rawTextureData();
        std::fill(raw.begin(), raw.end(), 0);
        // One opaque texel in the corner for solid quads drawn with the atlas.
        raw[0] = raw[1] = raw[ATLAS_SIZE] = raw[ATLAS_SIZE + 1] = 255;
        shelfX_ = 4;
        shelfY_ = 0;
        shelfH_ = 4;
    }
    return atlas_;
}

// Destroys every entry, so pointers returned by Get before this are invalid. The raised generation
// is how holders find out.
void GlyphCache::Clear() {
    entries_.clear();
    atlas_.reset();
    ++generation_;
}

// Packs runs left to right on shelves stacked along y, with a one-texel margin that keeps bilinear
// sampling off the neighbours. In a fresh atlas a 100×20 run lands at (5, 1); the shelf then
// continues at x 106 and is 22 high.
bool GlyphCache::Place(int w, int h, int& x, int& y) {
    const int pad = 1;
    if (w + 2 * pad > ATLAS_SIZE || h + 2 * pad > ATLAS_SIZE)
        return false;
    if (shelfX_ + w + 2 * pad > ATLAS_SIZE) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 2 * pad > ATLAS_SIZE)
        return false;
    x = shelfX_ + pad;
    y = shelfY_ + pad;
    shelfX_ += w + 2 * pad;
    // Only the newest shelf is filled, so it can still grow for a taller run without reaching into
    // another.
    shelfH_ = std::max(shelfH_, h + 2 * pad);
    return true;
}

// The returned pointer stays valid while other runs are added, since map nodes do not move, but
// not past a Clear, which this method itself may call when the atlas is full.
const GlyphCache::Entry* GlyphCache::Get(Font* font, const std::string& s, int px, FontStyle style, Shaping sh) {
    if (!font || s.empty())
        return nullptr;
    // The key holds all that affects the pixels: file, size, style, script, direction and text.
    std::string key = font->path() + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(static_cast<int>(style)) +
                      sh.script + (sh.rtl ? "<" : ">") + '\x1f' + s;
    if (auto it = entries_.find(key); it != entries_.end())
        return &it->second;
    TTF_Font* face = font->Face(px, style, sh);
    if (!face)
        return nullptr;
    SDL_Surface* surf = TTF_RenderUTF8_Blended(face, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf)
        return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    if (!argb)
        return nullptr;
    atlas();
    int x = 0, y = 0;
    if (!Place(argb->w, argb->h, x, y)) {
        // Full: start again. Labels notice the new generation and rebuild.
        Clear();
        atlas();
        if (!Place(argb->w, argb->h, x, y)) {
            SDL_FreeSurface(argb);
            Log::WarningF("text run too large for the glyph atlas ({}×{})", argb->w, argb->h);
            return nullptr;
        }
    }
    auto raw = atlas_->rawTextureData();
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        // The pitch may exceed the visible width, so rows are stepped by pitch, in 32-bit pixels.
        const auto* src = static_cast<const uint32_t*>(argb->pixels) + static_cast<size_t>(row) * (argb->pitch / 4);
        // Surfaces run top-down; the atlas keeps its bottom row first.
        uint8_t* dst = raw.data() + static_cast<size_t>(y + argb->h - 1 - row) * ATLAS_SIZE + x;
        for (int col = 0; col < argb->w; ++col)
            dst[col] = static_cast<uint8_t>(src[col] >> 24);
    }
    SDL_UnlockSurface(argb);
    Entry e;
    e.width = argb->w;
    e.height = argb->h;
    float inv = 1.f / ATLAS_SIZE;
    // Covers the run without its margin, as position and size in fractions of the atlas.
    e.uv = {x * inv, y * inv, argb->w * inv, argb->h * inv};
    SDL_FreeSurface(argb);
    dirty_ = true;
    return &entries_.emplace(std::move(key), e).first->second;
}

void GlyphCache::Apply() {
    // However many runs were added since the last call, they go up in one upload.
    if (dirty_ && atlas_) {
        atlas_->Apply(false);
        dirty_ = false;
    }
}

}  // namespace glint
