/*
 * Parses configuration texts into plain structs and loads the asset files they come from.
 * LoadTexts fills the Dao's strings; a reader is then handed one string, parses it into a JSON
 * tree that keeps member order, and walks down it with a Place that records the path for error
 * messages. Small helpers check type and range and throw CatalogueTextError at the first mismatch,
 * so a caller gets a whole result or none. The tree is local to the reader: the helpers return
 * references into it, and the results are copied out. The tetris text is not JSON and is split
 * into lines instead.
 */
#include "data/CatalogueTexts.h"

#include "data/AppPaths.h"
#include "data/Dao.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <limits>

namespace glintwork::catalogue {

using Json = nlohmann::ordered_json;

namespace {

// Where a reader stands in its text, for the error message: "patch2: photos.animal[0].pics[2]".
class Place {
public:
    // Member and Item build a new Place and leave this one unchanged, so a loop can derive one
    // child after another from the same parent.
    Place(std::string_view text) : path_(text) {}
    // The first member is joined to the text name with ": " and later ones with ".".
    // Place("patch2").Member("photos").Member("animal").Item(0) therefore reads "patch2:
    // photos.animal[0]".
    Place Member(std::string_view key) const { return Place(path_ + (depth_ ? "." : ": ") + std::string(key), 1); }
    Place Item(size_t i) const { return Place(path_ + "[" + std::to_string(i) + "]", 1); }
    // Being noreturn, it can end a branch of a function that must return a value, as the catch
    // block in Parse does.
    [[noreturn]] void Fail(std::string_view what) const { throw CatalogueTextError(path_ + ": " + std::string(what)); }
    const std::string& path() const { return path_; }

private:
    Place(std::string p, int depth) : path_(std::move(p)), depth_(depth) {}
    std::string path_;
    // 0 only while the path is the bare text name; it picks the separator in Member.
    int depth_ = 0;
};

// Library exceptions are turned into CatalogueTextError, so callers have one type to catch; the
// library's own message is kept inside ours.
Json Parse(std::string_view text, const Place& at) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        at.Fail(std::string("not JSON (") + e.what() + ")");
    }
}

// Returns its argument so that the check can wrap a lookup, as in Object(Required(j, "add", at),
// addAt). The result refers into the caller's tree, so that tree must outlive it.
const Json& Object(const Json& j, const Place& at) {
    if (!j.is_object())
        at.Fail("an object is required");
    return j;
}

// An empty array passes, so an empty list in the text becomes an empty vector and not an error.
const Json& Array(const Json& j, const Place& at) {
    if (!j.is_array())
        at.Fail("an array is required");
    return j;
}

// Null means that the key is absent. A member written as JSON null is found, so {"extraTime":
// null} fails as a wrong type and does not count as left out.
const Json* Find(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Here "at" is the place of the object, not of the value: the key is added on failure. Callers
// pass the object's place here and at.Member(key) to the check that follows.
const Json& Required(const Json& obj, std::string_view key, const Place& at) {
    const Json* v = Find(obj, key);
    if (!v)
        at.Member(key).Fail("missing");
    return *v;
}

// Accepts what the parser stored as an integer: 12 passes, while 12.0 is a floating-point value
// and fails.
int64_t Integer(const Json& j, const Place& at) {
    if (!j.is_number_integer())
        at.Fail("a whole number written without a decimal point is required");
    // The parser stores numbers without a minus sign as unsigned. The upper bound has to be tested
    // before the cast, or 9223372036854775808 would turn into a negative number.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            at.Fail("out of range");
        return static_cast<int64_t>(u);
    }
    return j.get<int64_t>();
}

// Tests the range on the 64-bit value before narrowing: 2147483648 gets through Integer but fails
// here.
int Int32(const Json& j, const Place& at) {
    int64_t v = Integer(j, at);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        at.Fail("out of range");
    return static_cast<int>(v);
}

int RequiredInt(const Json& obj, std::string_view key, const Place& at) {
    return Int32(Required(obj, key, at), at.Member(key));
}

bool Bool(const Json& j, const Place& at) {
    if (!j.is_boolean())
        at.Fail("true or false is required");
    return j.get<bool>();
}

// An absent member means false, but one that is present must be a real boolean: 0 or "false" is an
// error.
bool OptionalBool(const Json& obj, std::string_view key, const Place& at) {
    const Json* v = Find(obj, key);
    return v ? Bool(*v, at.Member(key)) : false;
}

// An absent member means 0; the full 64-bit range is allowed, unlike for the sizes.
int64_t OptionalInt64(const Json& obj, std::string_view key, const Place& at) {
    const Json* v = Find(obj, key);
    return v ? Integer(*v, at.Member(key)) : 0;
}

std::string String(const Json& obj, std::string_view key, const Place& at) {
    const Json& v = Required(obj, key, at);
    if (!v.is_string())
        at.Member(key).Fail("a text is required");
    return v.get<std::string>();
}

// The patch steps' rule: a name or cover of another type counts as absent.
std::optional<std::string> LenientString(const Json& obj, std::string_view key, const Place& at) {
    // Only the type is forgiven: {"name": 5} gives nullopt, while an object without the key still
    // throws.
    const Json& v = Required(obj, key, at);
    if (!v.is_string())
        return std::nullopt;
    return v.get<std::string>();
}

// Affects only names and covers. Sizes, the internal flag and the picture list are checked equally
// in both modes.
enum class Names { Strict, Lenient };

PictureEntry ReadPicture(const Json& j, const Place& at, Names names) {
    Object(j, at);
    PictureEntry e;
    if (names == Names::Strict)
        e.name = String(j, "name", at);
    else
        e.name = LenientString(j, "name", at);
    e.width = RequiredInt(j, "width", at);
    e.height = RequiredInt(j, "height", at);
    return e;
}

// One bad picture fails the whole list; Item(i) puts its position, counted from 0, into the
// message.
std::vector<PictureEntry> ReadPictures(const Json& j, const Place& at, Names names) {
    Array(j, at);
    std::vector<PictureEntry> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        out.push_back(ReadPicture(j[i], at.Item(i), names));
    return out;
}

AlbumEntry ReadAlbum(const Json& j, const Place& at, Names names) {
    Object(j, at);
    AlbumEntry a;
    if (names == Names::Strict) {
        a.name = String(j, "name", at);
        a.cover = String(j, "cover", at);
    } else {
        a.name = LenientString(j, "name", at);
        a.cover = LenientString(j, "cover", at);
    }
    // Unlike firstDay, this flag has no default and must be written out in every album.
    a.internal = Bool(Required(j, "internal", at), at.Member("internal"));
    a.pics = ReadPictures(Required(j, "pics", at), at.Member("pics"), names);
    return a;
}

std::vector<AlbumEntry> ReadAlbums(const Json& j, const Place& at, Names names) {
    Array(j, at);
    std::vector<AlbumEntry> out;
    for (size_t i = 0; i < j.size(); ++i)
        out.push_back(ReadAlbum(j[i], at.Item(i), names));
    return out;
}

// The name is always strict here; firstDay and extraTime are the two members that may be left out.
TimedEntry ReadTimed(const Json& j, const Place& at) {
    Object(j, at);
    TimedEntry e;
    e.name = String(j, "name", at);
    e.width = RequiredInt(j, "width", at);
    e.height = RequiredInt(j, "height", at);
    e.firstDay = OptionalBool(j, "firstDay", at);
    e.extraTime = OptionalInt64(j, "extraTime", at);
    return e;
}

std::vector<TimedEntry> ReadTimedList(const Json& j, const Place& at) {
    Array(j, at);
    std::vector<TimedEntry> out;
    for (size_t i = 0; i < j.size(); ++i)
        out.push_back(ReadTimed(j[i], at.Item(i)));
    return out;
}

// Reads one catalogue object member by member. "sequence" fills its own list, "daily" makes a
// section of dailies, and any other key is taken as a category of albums, so an extra member that
// is not an array of albums fails the whole text.
Config2Catalogue ReadCatalogueObject(const Json& j, const Place& at) {
    Object(j, at);
    Config2Catalogue c;
    // Tells an empty catalogue object from one that was never read, for which the default false
    // stays.
    c.present = true;
    for (const auto& [key, value] : j.items()) {
        Place here = at.Member(key);
        if (key == "sequence") {
            Array(value, here);
            for (size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string())
                    here.Item(i).Fail("a text is required");
                c.sequence.push_back(value[i].get<std::string>());
            }
            // Skips the section push below, so "sequence" never appears among the sections.
            continue;
        }
        CatalogueSection s;
        s.key = key;
        // Only one of the two lists of a section is filled, depending on its key; the other stays
        // empty.
        if (key == "daily") {
            Array(value, here);
            for (size_t i = 0; i < value.size(); ++i) {
                Place item = here.Item(i);
                const Json& e = Object(value[i], item);
                DailyEntry d;
                d.name = String(e, "name", item);
                d.width = RequiredInt(e, "width", item);
                d.height = RequiredInt(e, "height", item);
                d.internal = Bool(Required(e, "internal", item), item.Member("internal"));
                // The value is not looked at, so "ad": false also sets the flag.
                d.ad = Find(e, "ad") != nullptr;
                s.dailies.push_back(std::move(d));
            }
        } else {
            s.albums = ReadAlbums(value, here, Names::Strict);
        }
        c.sections.push_back(std::move(s));
    }
    return c;
}

}  // namespace

// Returns a reference in both cases, which is why the empty text is static. An absent name and an
// empty one look the same here; test the name member itself to tell them apart.
const std::string& PictureEntry::NameText() const {
    static const std::string empty;
    return name ? *name : empty;
}
const std::string& AlbumEntry::NameText() const {
    static const std::string empty;
    return name ? *name : empty;
}
const std::string& PhotoEntry::NameText() const {
    static const std::string empty;
    return name ? *name : empty;
}

// "photos" may be left out, but when the member exists it must be an object: "photos": null
// throws.
Config2 ReadConfig2(std::string_view text) {
    Place at("config2");
    Json j = Parse(text, at);
    Object(j, at);
    Config2 c;
    c.pixels = ReadCatalogueObject(Required(j, "pixels", at), at.Member("pixels"));
    if (const Json* photos = Find(j, "photos"))
        c.photos = ReadCatalogueObject(*photos, at.Member("photos"));
    return c;
}

// Collects keys only. The lists behind them are not checked, so a malformed one shows up when
// ReadCountryEntries is called for that country.
std::vector<std::string> ReadCountryCodes(std::string_view text) {
    Place at("countrySpecificConfig");
    Json j = Parse(text, at);
    Object(j, at);
    std::vector<std::string> out;
    for (const auto& [key, value] : j.items())
        out.push_back(key);
    return out;
}

// Parses the whole text on each call but checks only the list of the requested country. An
// unlisted country gives an empty vector, not an error.
std::vector<CountryEntry> ReadCountryEntries(std::string_view text, const std::string& country) {
    Place at("countrySpecificConfig");
    Json j = Parse(text, at);
    Object(j, at);
    std::vector<CountryEntry> out;
    const Json* list = Find(j, country);
    if (!list)
        return out;
    Place here = at.Member(country);
    Array(*list, here);
    for (size_t i = 0; i < list->size(); ++i) {
        Place item = here.Item(i);
        const Json& e = Object((*list)[i], item);
        CountryEntry c;
        c.name = String(e, "name", item);
        c.width = RequiredInt(e, "width", item);
        c.height = RequiredInt(e, "height", item);
        c.index = RequiredInt(e, "index", item);
        // Here the flag is a required boolean whose value counts, unlike in the daily list, where
        // the mere presence of "ad" sets it.
        c.ad = Bool(Required(e, "ad", item), item.Member("ad"));
        out.push_back(std::move(c));
    }
    return out;
}

// Chapters come out in array order, so a chapter's place in the text is its identity.
std::vector<LevelChapter> ReadLevelConfig(std::string_view text) {
    Place at("levelConfig");
    Json j = Parse(text, at);
    Object(j, at);
    Place levelsAt = at.Member("levels");
    const Json& levels = Array(Required(j, "levels", at), levelsAt);
    std::vector<LevelChapter> out;
    for (size_t n = 0; n < levels.size(); ++n) {
        Place chapterAt = levelsAt.Item(n);
        const Json& chapter = Object(levels[n], chapterAt);
        LevelChapter c;
        // The bound matches the five lists of LevelChapter, and d = 0 reads "lv1". All five keys
        // are required: a first chapter without the third fails as "levelConfig: levels[0].lv3:
        // missing".
        for (int d = 0; d < 5; ++d) {
            std::string key = "lv" + std::to_string(d + 1);
            c.levels[d] = ReadPictures(Required(chapter, key, chapterAt), chapterAt.Member(key), Names::Strict);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Only "add" and its "large" list are read; other members are ignored and not checked.
std::vector<TimedEntry> ReadPatch(std::string_view text) {
    Place at("patch");
    Json j = Parse(text, at);
    Object(j, at);
    Place addAt = at.Member("add");
    const Json& add = Object(Required(j, "add", at), addAt);
    return ReadTimedList(Required(add, "large", addAt), addAt.Member("large"));
}

// Every top-level member must be a list of timed entries, so an unrelated member would make the
// read fail.
std::vector<std::pair<std::string, std::vector<TimedEntry>>> ReadOldConfig(std::string_view text) {
    Place at("config");
    Json j = Parse(text, at);
    Object(j, at);
    std::vector<std::pair<std::string, std::vector<TimedEntry>>> out;
    for (const auto& [key, value] : j.items())
        out.emplace_back(key, ReadTimedList(value, at.Member(key)));
    return out;
}

// Takes each member of "add" as an album name with its pictures. Names are lenient, so callers
// must expect pictures without one.
ThemePatch ReadPatchTheme(std::string_view text) {
    Place at("patchTheme");
    Json j = Parse(text, at);
    Object(j, at);
    Place addAt = at.Member("add");
    const Json& add = Object(Required(j, "add", at), addAt);
    ThemePatch out;
    for (const auto& [key, value] : add.items())
        out.emplace_back(key, ReadPictures(value, addAt.Member(key), Names::Lenient));
    return out;
}

namespace {
// A text that is an object of named lists of entries, each read by readEntry(entry, place).
template <class Entry, class ReadEntry>
std::vector<std::pair<std::string, std::vector<Entry>>> ReadNamedLists(std::string_view text, const char* textName,
                                                                       ReadEntry readEntry) {
    Place at(textName);
    Json j = Parse(text, at);
    Object(j, at);
    std::vector<std::pair<std::string, std::vector<Entry>>> out;
    for (const auto& [key, value] : j.items()) {
        Place here = at.Member(key);
        Array(value, here);
        std::vector<Entry> list;
        for (size_t i = 0; i < value.size(); ++i) {
            Place item = here.Item(i);
            // The entry is checked to be an object before readEntry sees it. It lives in the local
            // tree, so readEntry must copy what it keeps.
            list.push_back(readEntry(Object(value[i], item), item));
        }
        out.emplace_back(key, std::move(list));
    }
    return out;
}
}  // namespace

// The "name" key must exist but may hold another type.
std::vector<std::pair<std::string, std::vector<PhotoEntry>>> ReadPhotoConfig(std::string_view text) {
    return ReadNamedLists<PhotoEntry>(text, "photoConfig", [](const Json& e, const Place& item) {
        PhotoEntry p;
        p.name = LenientString(e, "name", item);
        // An absent size stays nullopt, which keeps "not given" apart from 0; a size that is given
        // must still be an integer in the int range.
        if (const Json* w = Find(e, "width"))
            p.width = Int32(*w, item.Member("width"));
        if (const Json* h = Find(e, "height"))
            p.height = Int32(*h, item.Member("height"));
        p.firstDay = OptionalBool(e, "firstDay", item);
        p.flag = Find(e, "flag") != nullptr;
        p.extraTime = OptionalInt64(e, "extraTime", item);
        return p;
    });
}

// Serves several texts of one shape: textName is used only in error messages, while member picks
// the top-level object to read, whose keys become the categories.
AlbumCatalogue ReadAlbumCatalogue(std::string_view text, std::string_view textName, std::string_view member) {
    Place at(textName);
    Json j = Parse(text, at);
    Object(j, at);
    Place catAt = at.Member(member);
    const Json& cat = Object(Required(j, member, at), catAt);
    AlbumCatalogue out;
    for (const auto& [key, value] : cat.items())
        out.emplace_back(key, ReadAlbums(value, catAt.Member(key), Names::Lenient));
    return out;
}

// Splits by hand so that each error can name its line, counted from 1. The loop ends only after
// the piece that has no line break behind it.
std::vector<TetrisEntry> ReadTetrisConfig(std::string_view text) {
    using glint::str::Trim;
    std::vector<TetrisEntry> out;
    size_t start = 0;
    for (int lineNo = 1;; ++lineNo) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string where = "tetrisConfig: line " + std::to_string(lineNo);
        size_t comma = line.find(',');
        if (Trim(line).empty())
            throw CatalogueTextError(where + ": empty line");
        if (comma == std::string_view::npos)
            throw CatalogueTextError(where + ": \"name,size\" is required");
        // The first comma splits the line; everything after it has to parse as the size.
        std::string_view sizeText = Trim(line.substr(comma + 1));
        auto size = glint::str::ParseInt<int>(sizeText);
        if (!size)
            throw CatalogueTextError(where + ": the size is not a whole number");
        out.push_back({std::string(Trim(line.substr(0, comma))), *size});
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return out;
}

// Categories come out in text order. "ad" and "noPreview" are set by presence, so a false value
// sets them too.
std::vector<std::pair<std::string, std::vector<StitchEntry>>> ReadStitchConfig(std::string_view text) {
    return ReadNamedLists<StitchEntry>(text, "stitchConfig", [](const Json& e, const Place& item) {
        StitchEntry s;
        s.name = String(e, "name", item);
        s.width = RequiredInt(e, "width", item);
        s.height = RequiredInt(e, "height", item);
        s.ad = Find(e, "ad") != nullptr;
        s.noPreview = Find(e, "noPreview") != nullptr;
        return s;
    });
}

// Sorts members by value type and does not reject unexpected ones; it throws only when the text is
// not JSON or not an object.
MigrationSettings ReadMigrationSettings(std::string_view text) {
    MigrationSettings m;
    // An empty text is not valid JSON, so it has to be handled before Parse, which would throw.
    if (text.empty())
        return m;
    Place at("migration");
    Json j = Parse(text, at);
    Object(j, at);
    for (const auto& [key, value] : j.items()) {
        // There is no continue here: the path is also stored in texts below like any other string.
        if (key == "migrate_path" && value.is_string())
            m.migratePath = value.get<std::string>();
        if (value.is_number_integer()) {
            // Unsigned values are capped at the int64 maximum before the cast. Without the cap
            // 18446744073709551615 would become -1 and pass the range test as an int; capped, it
            // fails the test and is kept as text.
            int64_t v = value.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(
                                                         value.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                                                   : value.get<int64_t>();
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                m.ints.emplace_back(key, static_cast<int>(v));
                continue;
            }
        } else if (value.is_number_float()) {
            double d = value.get<double>();
            // The range is tested before the cast because converting an out-of-range double to int
            // is undefined. The cast cuts the fraction: 3.9 becomes 3 and -3.9 becomes -3.
            if (std::isfinite(d) && d >= std::numeric_limits<int32_t>::min() &&
                d <= std::numeric_limits<int32_t>::max()) {
                m.ints.emplace_back(key, static_cast<int>(d));
                continue;
            }
        }
        // Reached by everything that did not become an int. Strings are stored without quotes and
        // other values as their JSON form: true as "true", 3000000000 as "3000000000".
        m.texts.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return m;
}

// Pairs each text's name with its path below the assets folder. The order is part of the contract:
// LoadTexts matches these entries to the Dao's members by index.
const std::vector<std::pair<std::string, std::string>>& TextFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"config", "config/config.json"},
        {"patch", "config/patch.json"},
        {"patchTheme", "config/patchTheme.json"},
        {"photoConfig", "config/photoConfig.json"},
        {"stitchConfig", "config/stitchConfig.json"},
        {"config2", "config/config2.json"},
        {"patch2", "config/patch2.json"},
        {"countrySpecificConfig", "config/countryConfig.json"},
        {"patchPixelTheme", "config/patchPixelTheme.json"},
        {"patchPixelTheme2", "config/patchPixelTheme2.json"},
        {"levelConfig", "config/levelConfig.json"},
        {"tetrisConfig", "config/tetrisConfig.txt"},
    };
    return files;
}

int LoadTexts(Dao& dao) {
    // Must list the members in the order of TextFiles. A new text needs an entry at the same
    // position in both, or contents land in the wrong member.
    std::string* slots[] = {&dao.config,          &dao.patch,
                            &dao.patchTheme,      &dao.photoConfig,
                            &dao.stitchConfig,    &dao.config2,
                            &dao.patch2,          &dao.countrySpecificConfig,
                            &dao.patchPixelTheme, &dao.patchPixelTheme2,
                            &dao.levelConfig,     &dao.tetrisConfig};
    const auto& files = TextFiles();
    int read = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        auto path = std::filesystem::path(AppPaths::AssetsFolder()) / files[i].second;
        auto text = glint::ReadTextFile(path.string());
        if (!text) {
            glint::Log::ErrorF("catalogue text {} could not be read from {}", files[i].first, path.string());
            // Drops what an earlier load may have left, so that a failed read cannot pass off old
            // contents as current.
            slots[i]->clear();
            continue;
        }
        *slots[i] = std::move(*text);
        ++read;
    }
    // Less than TextFiles().size() means that at least one text is now empty; nothing is thrown
    // for it.
    return read;
}

}  // namespace glintwork::catalogue
