#pragma once
// Fonts through SDL2_ttf (HarfBuzz shaping), found by a settable search path, and the glyph cache:
// shaped runs of text rasterised once into one shared alpha atlas.
//
// The search path starts with the game's assets/fonts, then the system's font folders (for
// scripts our bundled font lacks). Missing glyphs fall back along the chain: the label's font,
// then FontLibrary's fallback fonts, so a glyph that some font has never shows as a box.

#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace glint {

class Texture2D;

enum class FontStyle { Normal = 0, Bold = 1 };

// How HarfBuzz shapes a run: its script (ISO 15924) and direction.
struct Shaping {
    const char* script = "Latn";
    bool rtl = false;
    bool operator==(const Shaping& o) const;
};
// The shaping of a code point; neutral for digits, punctuation and blanks, which join any run.
Shaping ShapingFor(uint32_t codepoint, bool& neutral);

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    // Null (logged) when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::string& path);

    const std::string& path() const { return path_; }
    // The face at a pixel size and style; null if it cannot be opened.
    TTF_Font* Face(int pixelSize, FontStyle style);
    // The face set up for shaping a run.
    TTF_Font* Face(int pixelSize, FontStyle style, Shaping shaping);
    bool HasGlyph(uint32_t codepoint);
    // Line metrics at a pixel size.
    int Ascent(int pixelSize);
    int LineSkip(int pixelSize);
    int Height(int pixelSize);
    // Width of UTF-8 text shaped as one run.
    int Measure(const std::string& utf8, int pixelSize, FontStyle style, Shaping shaping = {});

private:
    explicit Font(std::string path) : path_(std::move(path)) {}
    std::string path_;
    std::map<std::pair<int, int>, TTF_Font*> faces_;
    std::map<uint32_t, bool> coverage_;
};

class FontLibrary {
public:
    static void SetSearchPath(std::vector<std::string> dirs);
    static void AddSearchPath(std::string dir);
    static const std::vector<std::string>& searchPath();
    // A file name looked up along the search path (or a path that exists); empty if not found.
    static std::string Resolve(const std::string& fileName);
    // Loaded once per file.
    static std::shared_ptr<Font> Get(const std::string& fileName);
    // DejaVu Sans (the bundled font); null only if no font can be found at all.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> DefaultBold();
    // Fonts tried after a label's own font for missing glyphs.
    static void SetFallbacks(std::vector<std::string> fileNames);
    static const std::vector<std::shared_ptr<Font>>& Fallbacks();
    // The first font of the chain that has the glyph (the primary when none has it).
    static Font* FontFor(Font* primary, uint32_t codepoint);
};

// One shared alpha atlas of rasterised runs. When it fills up it is cleared and its generation
// goes up; labels then rebuild their meshes.
class GlyphCache {
public:
    struct Entry {
        Rect uv;        // in the atlas, 0..1
        int width = 0;  // pixels
        int height = 0;
    };
    static GlyphCache& Instance();
    // The run rasterised at a pixel size (white, coverage in alpha); null for empty runs.
    const Entry* Get(Font* font, const std::string& utf8, int pixelSize, FontStyle style, Shaping shaping = {});
    std::shared_ptr<Texture2D> atlas();
    unsigned generation() const { return generation_; }
    size_t entryCount() const { return entries_.size(); }
    // Uploads pending atlas pixels (once a frame is enough).
    void Apply();
    void Clear();
    static constexpr int ATLAS_SIZE = 2048;

private:
    GlyphCache() = default;
    bool Place(int w, int h, int& x, int& y);
    std::shared_ptr<Texture2D> atlas_;
    std::map<std::string, Entry> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    unsigned generation_ = 1;
    bool dirty_ = false;
};

// Decodes one UTF-8 code point at i and advances i; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace glint
