#pragma once
// Readers of the configuration texts the catalogue is seeded and patched from. Each reader turns
// one text into plain entries, in text order, or throws CatalogueTextError naming the text and
// the place that does not fit. Sizes and times must be JSON integers (no decimal point), flags
// JSON booleans; "ad", "flag" and "noPreview" count by their presence alone.
//
//   auto albums = catalogue::ReadAlbumCatalogue(dao.patchPixelTheme, "patchPixelTheme", "pixels");
//   for (const auto& [category, list] : albums) ...

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glintwork {

class Dao;

class CatalogueTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace catalogue {

// {"name", "width", "height"}. In the patch-step texts a name that is not a string counts as
// absent; everywhere else it is an error.
struct PictureEntry {
    std::optional<std::string> name;
    int width = 0;
    int height = 0;
    const std::string& NameText() const;
};

// An album: its pictures in album order and the name of the one the album row shows.
struct AlbumEntry {
    std::optional<std::string> name;
    std::optional<std::string> cover;
    bool internal = false;
    std::vector<PictureEntry> pics;
    const std::string& NameText() const;
};

// Category key → albums, in text order.
using AlbumCatalogue = std::vector<std::pair<std::string, std::vector<AlbumEntry>>>;

// ---- config2
struct DailyEntry {
    std::string name;
    int width = 0;
    int height = 0;
    bool internal = false;
    bool ad = false;
};
// One member of a catalogue object other than "sequence": the dailies, or a category's albums.
struct CatalogueSection {
    std::string key;
    std::vector<DailyEntry> dailies;  // key "daily"
    std::vector<AlbumEntry> albums;   // any other key
};
struct Config2Catalogue {
    std::vector<CatalogueSection> sections;  // text order, "sequence" left out
    std::vector<std::string> sequence;
    bool present = false;
};
struct Config2 {
    Config2Catalogue pixels;
    Config2Catalogue photos;  // present = false when the text has none
    const Config2Catalogue& Get(std::string_view type) const { return type == "photos" ? photos : pixels; }
};
// "pixels" is required; "photos" is read when present.
Config2 ReadConfig2(std::string_view text);

// ---- countrySpecificConfig
struct CountryEntry {
    std::string name;
    int width = 0;
    int height = 0;
    int index = 0;  // 1-based position in the photo daily list
    bool ad = false;
};
// The country codes; fails when the text is not an object. Entries are read only when needed.
std::vector<std::string> ReadCountryCodes(std::string_view text);
std::vector<CountryEntry> ReadCountryEntries(std::string_view text, const std::string& country);

// ---- levelConfig: chapter n (from 1) is element n − 1; levels[d] is "lv1" + d.
struct LevelChapter {
    std::vector<PictureEntry> levels[5];
};
std::vector<LevelChapter> ReadLevelConfig(std::string_view text);

// ---- patch ("add" → "large"), config (old catalogue, category → entries)
struct TimedEntry {
    std::string name;
    int width = 0;
    int height = 0;
    bool firstDay = false;
    int64_t extraTime = 0;
};
std::vector<TimedEntry> ReadPatch(std::string_view text);
std::vector<std::pair<std::string, std::vector<TimedEntry>>> ReadOldConfig(std::string_view text);

// ---- patchTheme: "add" → old album name → pictures, in text order.
using ThemePatch = std::vector<std::pair<std::string, std::vector<PictureEntry>>>;
ThemePatch ReadPatchTheme(std::string_view text);

// ---- photoConfig: photo category → entries; sizes may be left out for a known large picture.
struct PhotoEntry {
    std::optional<std::string> name;
    std::optional<int> width;
    std::optional<int> height;
    bool firstDay = false;
    bool flag = false;
    int64_t extraTime = 0;
    const std::string& NameText() const;
};
std::vector<std::pair<std::string, std::vector<PhotoEntry>>> ReadPhotoConfig(std::string_view text);

// ---- patch2 ("photos"), patchPixelTheme and patchPixelTheme2 ("pixels")
AlbumCatalogue ReadAlbumCatalogue(std::string_view text, std::string_view textName, std::string_view member);

// ---- tetrisConfig: "name,size" per line, lines split by "\n", no line break after the last.
struct TetrisEntry {
    std::string name;
    int size = 0;
};
std::vector<TetrisEntry> ReadTetrisConfig(std::string_view text);

// ---- stitchConfig: category → entries
struct StitchEntry {
    std::string name;
    int width = 0;
    int height = 0;
    bool ad = false;
    bool noPreview = false;
};
std::vector<std::pair<std::string, std::vector<StitchEntry>>> ReadStitchConfig(std::string_view text);

// ---- the migration text of an older app: a JSON object, or "" for none.
struct MigrationSettings {
    std::string migratePath;
    // Every member, numbers as ints and every other value as text.
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, std::string>> texts;
};
MigrationSettings ReadMigrationSettings(std::string_view text);

// The file of each text below the assets folder ("config/config2.json", …).
const std::vector<std::pair<std::string, std::string>>& TextFiles();
// Fills the Dao's twelve texts from AppPaths::AssetsFolder(); a missing file is logged and
// leaves its text empty (its reader then fails clearly). Returns how many were read.
int LoadTexts(Dao& dao);

}  // namespace catalogue
}  // namespace glintwork
