// First-run seeding of the catalogue, and the seeding paths kept for older apps that nothing
// reaches (the old-app migration, the old level chapters, the cross-stitch catalogue).
#include "data/DaoSeed.h"

#include "core/AndroidMethods.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "data/AppPaths.h"
#include "data/CatalogueMark.h"
#include "data/CatalogueTexts.h"
#include "data/UserAgent.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/StringUtil.h"
#include "engine/render/Png.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <stdexcept>

namespace glintwork {

namespace fs = std::filesystem;
using PicList = std::vector<std::shared_ptr<Pic>>;

namespace {

constexpr const char* IMAGE_ROOT = "Assets/ImageAssets/";
// Upper limit of rows one classic seeding can number. Daily pictures, album pictures and album
// rows each use up one key; the tutorial picture uses none.
constexpr int CLASSIC_KEY_COUNT = 6000;
constexpr int STITCH_KEY_COUNT = 1000;
// Albums priced at most this are free for players who get cheap albums free.
constexpr int FREE_ALBUM_MAX_PRICE = 1800;
// The largest migration list read from an older app's file.
constexpr uintmax_t MAX_MIGRATION_FILE = uintmax_t(64) << 20;

// Shuffled catalogue order keys 1..count, handed out in build order.
class RandomKeys {
public:
    // A count of 3 gives 1, 2, 3 in random order, so no two rows of one seeding share a key.
    explicit RandomKeys(int count) : keys_(count) {
        std::iota(keys_.begin(), keys_.end(), 1);
        Utils::Shuffle(keys_);
    }
    // Running out is an error rather than a repeated key. The seeding paths build their rows
    // before they open the transaction, so a throw here leaves no row behind.
    int Next() {
        if (next_ >= keys_.size())
            throw std::runtime_error("catalogue: more rows than the " + std::to_string(keys_.size()) +
                                     " order keys of one seeding");
        return keys_[next_++];
    }

private:
    std::vector<int> keys_;
    size_t next_ = 0;
};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

template <size_t N>
bool Contains(const std::array<std::string, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Fills only the fields that the seedings have in common. The caller still sets visibility, order
// key, access flag and times, and the record is not in the database until it is added in a write.
std::shared_ptr<Pic> NewPic(const std::string& name, const std::string& category, std::string imageUri, int width,
                            int height) {
    auto p = std::make_shared<Pic>();
    p->Name = name;
    p->Category = category;
    p->ImageUri = std::move(imageUri);
    p->Width = width;
    p->Height = height;
    return p;
}

// A fresh row has equal times. MigrateData::CopyTo sets UpdatedAt one higher for a picture that
// carries older progress.
void Stamp(Pic& p, int64_t t) {
    p.CreatedAt = t;
    p.UpdatedAt = t;
}

// Accepts the standard and the URL alphabet, even mixed. For example "TWE=" holds the values 19,
// 22 and 4, which give the bytes 77 and 97; the two bits left over are dropped. Empty text gives
// no bytes, and a foreign character throws.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+' || c == '-')
            return 62;
        if (c == '/' || c == '_')
            return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        // Padding and white space are skipped wherever they stand, so wrapped or unpadded text
        // decodes as well.
        if (c == '=' || std::isspace(static_cast<unsigned char>(c)))
            continue;
        int v = value(c);
        if (v < 0)
            throw std::runtime_error("migrate error: the state is not Base64");
        // The accumulator is not cleared between bytes. At most 12 low bits are still pending, and
        // older bits shift out of the unsigned value or are masked off below.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // A character adds 6 bits to at most 6 pending ones, so one byte at most comes out per
        // character and an if is enough.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// A missing or unreadable file gives an empty list, which the caller treats as nothing to migrate.
std::vector<std::string> ReadLines(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return {};
    // The size is checked before the text is loaded, so an oversized file does not fill the
    // memory. A size that cannot be read ends in the same error.
    if (fs::file_size(path, ec) > MAX_MIGRATION_FILE || ec)
        throw std::runtime_error("migrate error: the migration file is too large");
    auto text = glint::ReadTextFile(path);
    if (!text)
        return {};
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line break adds no extra line: "a\r\nb\n" gives "a" and "b". A blank line in between
    // is kept as an empty string, which FromLine then rejects as too short.
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------- marks

bool CatalogueMark::Has(glint::Database& db, const std::string& name) {
    // The existence of the record is the whole answer; DoneAt is not looked at.
    return db.All<CatalogueMark>().Where(glint::Field("Name") == name).First() != nullptr;
}

// Opens no transaction of its own. The seedings call it as the last step of the write that adds
// their rows, so that the rows and the mark are committed together.
void CatalogueMark::Add(glint::Database& db, const std::string& name, int64_t now) {
    auto m = std::make_shared<CatalogueMark>();
    m->Name = name;
    m->DoneAt = now;
    db.Add(m);
    // The optional hook runs while the caller's transaction is still open, after the rows and the
    // mark have been added.
    if (beforeCommit)
        beforeCommit(name);
}

// ---------------------------------------------------------------- first run

bool Dao::IsSeeded() {
    // The mark asked for depends on the running style: a classic seeding does not count for the
    // draw puzzle, nor the other way round. Without a user agent the classic marks decide.
    auto& db = EnsureOpen();
    UserAgent* user = UserAgent::instance.Get();
    if (user && user->hasDrawPuzzle)
        return CatalogueMark::Has(db, marks::SEED_DRAW_PUZZLE);
    // A catalogue made by the older app's path counts as the classic one.
    return CatalogueMark::Has(db, marks::SEED_CLASSIC) || CatalogueMark::Has(db, marks::SEED_OLD);
}

glint::Task<bool> Dao::InitDb(std::string migrateJson) {
    UserAgent* user = UserAgent::instance.Get();
    // Has to be set before the seeding runs, because InitDbNew reads it when it decides which
    // albums are free.
    isSpecificThemeFree = user && user->isSpecificThemeFree;
    Init(true);
    // The old assets take precedence: without the new ones the old path runs, even when the draw
    // puzzle is on.
    if (!isUseNewAssets)
        co_await InitDbOld(std::move(migrateJson));
    else if (user && user->hasDrawPuzzle)
        co_await InitDbDrawPuzzle();
    else
        co_await InitDbNew();

    auto& prefs = glint::Preferences::Current();
    // Stored only after the seeding has finished. Level 10 is the top of the patch ladder, so the
    // next CheckPatch runs none of its steps on this catalogue. A seeding that throws does not get
    // here.
    prefs.SetInt("patchLevel", 10);
    prefs.SetString("preVersion", AppPaths::AppVersion());
    if (!prefs.Save())
        glint::Log::Error("catalogue: the preference store could not be saved");
    co_return true;
}

glint::Task<bool> Dao::InitDbNew() {
    auto& db = EnsureOpen();
    // The mark guards only the seeding itself. The patch texts at the end run on each call, so a
    // start that stopped after the seeding still gets them.
    if (!CatalogueMark::Has(db, marks::SEED_CLASSIC)) {
        catalogue::Config2 config = catalogue::ReadConfig2(config2);
        std::string country = glint::str::ToLower(Facade::platformMethods().GetCountry());
        std::vector<std::string> countries = catalogue::ReadCountryCodes(countrySpecificConfig);
        bool isSpecificCountry = Contains(countries, country);

        RandomKeys keys(CLASSIC_KEY_COUNT);
        const int64_t now = Utils::CurrentTimeMillis();
        std::mt19937 rng(Utils::RandomSeed());
        // Both ends are included: draw(9999) gives 0 to 9999.
        auto draw = [&rng](int maxInclusive) { return std::uniform_int_distribution<int>(0, maxInclusive)(rng); };

        PicList built;
        // Only pixel art is seeded; the photo catalogue comes with the daily release.
        for (std::string type : {"pixels"}) {
            const bool photo = type == "photos";
            const catalogue::Config2Catalogue& cat = config.Get(type);
            for (const auto& section : cat.sections) {
                // The daily section holds loose pictures and gets no album row. The other sections
                // hold albums.
                if (section.key == "daily") {
                    const char* folder = photo ? "large_" : "daily";
                    PicList dailies;
                    for (size_t i = 0; i < section.dailies.size(); ++i) {
                        const auto& e = section.dailies[i];
                        auto p = NewPic(e.name, "daily", IMAGE_ROOT + std::string(folder) + "/" + e.name + ".png",
                                        e.width, e.height);
                        p->Visible = e.internal;
                        p->Random = keys.Next();
                        p->AccessFlag = e.ad ? PIC_FLAG_AD : PIC_FLAG_FREE;
                        // Entries lie 100 ms apart going back, so the first of the text is the
                        // newest: entry 0 gets now and entry 2 gets now - 200.
                        Stamp(*p, now - 100 * static_cast<int64_t>(i));
                        p->IsPhoto = photo;
                        if (photo) {
                            p->PreviewUri = IMAGE_ROOT + std::string("previews/") + e.name + ".bytes";
                            // Countries without entries of their own show the default dailies from
                            // the start, even those the text does not mark as internal.
                            if (!isSpecificCountry && Contains(defaultDailys, e.name))
                                p->Visible = true;
                        }
                        dailies.push_back(p);
                    }
                    if (photo && isSpecificCountry) {
                        for (const auto& c : catalogue::ReadCountryEntries(countrySpecificConfig, country)) {
                            // The index counts from 1 and names the daily that the country's
                            // picture is placed next to. It is checked because it is used as a
                            // vector index below.
                            if (c.index < 1 || c.index > static_cast<int>(dailies.size()))
                                throw CatalogueTextError("countrySpecificConfig: " + country + ": index " +
                                                         std::to_string(c.index) + " is not a photo daily");
                            auto p = NewPic(c.name, "daily", IMAGE_ROOT + std::string(folder) + "/" + c.name + ".png",
                                            c.width, c.height);
                            p->Visible = true;
                            p->Random = keys.Next();
                            p->AccessFlag = c.ad ? PIC_FLAG_AD : PIC_FLAG_FREE;
                            // Slots the picture in just ahead of the named daily. With index 3
                            // that daily has now - 200, so the new one gets now - 190 and still
                            // lies behind the second at now - 100.
                            Stamp(*p, dailies[c.index - 1]->CreatedAt() + 10);
                            p->IsPhoto = true;
                            p->PreviewUri = IMAGE_ROOT + std::string("previews/") + c.name + ".bytes";
                            dailies.push_back(p);
                        }
                    }
                    built.insert(built.end(), dailies.begin(), dailies.end());
                    continue;
                }

                const std::string& key = section.key;
                // One base per section, up to 9.999 s before now; its albums all get times at or
                // before it.
                const int64_t base = now - draw(9999);
                for (const auto& album : section.albums) {
                    // The next early time before base: anywhere in the last 100 s, at or before base.
                    int64_t t = now - draw(99999);
                    // The base is at most 9999 ms back while a draw reaches 99999 ms, so about
                    // nine draws in ten or more fit and the loop ends after a few tries.
                    while (t > base)
                        t = now - draw(99999);
                    const std::string& albumName = album.NameText();
                    // The conditional yields a temporary string, and binding it to a const
                    // reference keeps it alive for the rest of the loop body.
                    const std::string& cover = album.cover ? *album.cover : std::string();
                    // The cover's name decides where the whole album's images lie: a "zhuti_"
                    // prefix means the album's own theme folder, anything else the shared one.
                    std::string folder = cover.rfind("zhuti_", 0) == 0 ? "theme/" + albumName : "large_";
                    std::string previewFolder =
                        (albumName == "zhuti_08" || albumName == "zhuti_09" || albumName == "zhuti_10")
                            ? "theme/" + albumName + "/preview"
                            : "previews";
                    PicList pics;
                    std::shared_ptr<Pic> coverPic;
                    int total = 0;
                    for (size_t j = 0; j < album.pics.size(); ++j) {
                        const auto& e = album.pics[j];
                        auto p = NewPic(e.NameText(), "theme_" + albumName,
                                        IMAGE_ROOT + folder + "/" + e.NameText() + ".png", e.width, e.height);
                        p->Visible = true;
                        p->Random = keys.Next();
                        p->AccessFlag = PIC_FLAG_COIN;
                        // Pictures count down by 1 ms in text order. The first shares the time t
                        // with the album row, and the fifth gets t - 4.
                        Stamp(*p, t - static_cast<int64_t>(j));
                        p->IsPhoto = photo;
                        if (photo)
                            p->PreviewUri = IMAGE_ROOT + previewFolder + "/" + e.NameText() + ".bytes";
                        total += p->ThemePicPrice();
                        // The cover is tested for presence first, since two empty optionals
                        // compare equal and a picture without a name would otherwise match. If
                        // several pictures bear the name, the last one wins.
                        if (album.cover && e.name == album.cover)
                            coverPic = p;
                        pics.push_back(p);
                    }
                    // The album row borrows its artwork and size from the cover, so it cannot be
                    // built without one. An album that names no cover ends here too. The throw
                    // comes before the write, so no row of the catalogue is added.
                    if (!coverPic)
                        throw CatalogueTextError("config2: album " + albumName + ": its cover \"" + cover +
                                                 "\" is none of its pictures");
                    // A total of 1800 qualifies and 1801 does not, and the player must also be one
                    // of those who get cheap albums free.
                    const bool free = total <= FREE_ALBUM_MAX_PRICE && isSpecificThemeFree;
                    if (free)
                        for (auto& p : pics)
                            p->AccessFlag = PIC_FLAG_FREE;
                    // The row sits in the section's category, while its pictures sit in "theme_"
                    // plus the album's name. That name is the link between them, so the two must
                    // stay in step.
                    auto row = NewPic(albumName, key, coverPic->ImageUriText(), coverPic->Width, coverPic->Height);
                    row->Visible = album.internal;
                    row->Random = keys.Next();
                    row->AccessFlag = free ? PIC_FLAG_FREE : PIC_FLAG_COIN;
                    Stamp(*row, t);
                    row->IsPhoto = photo;
                    row->TotalCount = static_cast<int>(album.pics.size());
                    row->IsTheme = true;
                    row->AlbumPrice = free ? 0 : total;
                    // A free album starts at full progress with price 0, as FreeCheapAlbums leaves
                    // it; a priced one starts at 0 and carries the sum of its pictures' prices.
                    row->Progress = free ? 1.f : 0.f;
                    built.insert(built.end(), pics.begin(), pics.end());
                    built.push_back(row);
                }
            }
        }
        // One tutorial picture per catalogue, whichever seeding added it.
        if (!FindTutorial())
            built.push_back(CreateTutorialPic(false));

        // The lambda refers to locals of this coroutine, which stay alive because the write is
        // awaited here. All rows and the mark share one transaction, so the mark does not appear
        // without its rows.
        co_await WriteAsync([&] {
            auto& d = *database;
            for (auto& p : built)
                d.Add(p);
            CatalogueMark::Add(d, marks::SEED_CLASSIC, now);
        });
    }

    // Same steps in the same order as the upper end of the patch ladder, which is why InitDb may
    // store the top level afterwards.
    co_await PatchPixelThemes(patchPixelTheme);
    co_await PatchTetris();
    co_await PatchPixelThemes(patchPixelTheme2);
    co_return true;
}

glint::Task<bool> Dao::InitDbDrawPuzzle() {
    auto chapters = catalogue::ReadLevelConfig(levelConfig);
    const int64_t now = Utils::CurrentTimeMillis();
    auto& db = EnsureOpen();
    if (CatalogueMark::Has(db, marks::SEED_DRAW_PUZZLE))
        co_return true;
    PicList built;
    for (size_t c = 0; c < chapters.size(); ++c) {
        // Chapters are numbered from 1 in categories and folders, so index 0 reads from folder p1.
        const std::string n = std::to_string(c + 1);
        for (int d = 0; d < 5; ++d) {
            for (const auto& e : chapters[c].levels[d]) {
                auto p = NewPic(e.NameText(), Pic::ChapterPrefix + n,
                                IMAGE_ROOT + std::string("drawpuzzle/res/p") + n + "/" + e.NameText() + ".png", e.width,
                                e.height);
                p->Visible = true;
                p->AccessFlag = PIC_FLAG_FREE;
                // Here the order field holds the group 0 to 4 the picture belongs to, not a
                // shuffled key, so many rows of a chapter share a value.
                p->Random = d;
                Stamp(*p, now);
                built.push_back(p);
            }
        }
    }
    co_await WriteAsync([&] {
        auto& d = *database;
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::SEED_DRAW_PUZZLE, now);
    });
    co_return true;
}

// ---------------------------------------------------------------- paths nothing reaches

Dao::MigrateData Dao::MigrateData::FromLine(std::string_view line) {
    std::vector<std::string> f;
    size_t start = 0;
    while (true) {
        size_t end = line.find(';', start);
        // Empty fields are kept, so "a;;b" gives three fields and later ones do not move up. The
        // last field has no separator after it and ends the loop.
        f.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Fields past the eighth are ignored, but a shorter line throws and so stops the whole
    // migration.
    if (f.size() < 8)
        throw std::runtime_error("migrate error length:" + std::to_string(f.size()) + " s:" + std::string(line));
    MigrateData m;
    m.name = f[0];
    m.category = f[1];
    m.width = Utils::ToInt(f[2], 0);
    m.height = Utils::ToInt(f[3], 0);
    m.accessFlag = Utils::ToInt(f[4], 0);
    m.isComplete = f[5] == "1";
    m.progress = Utils::ToFloat(f[6]);
    m.indexBytesString = f[7];
    return m;
}

// The stored state belongs to a grid of one size, so it is carried over only to a picture with the
// same width and height.
bool Dao::MigrateData::Same(const Pic& pic) const {
    return width == pic.Width() && height == pic.Height();
}

void Dao::MigrateData::CopyTo(Pic& pic, bool isCustom) const {
    // A custom picture has no catalogue row yet, so it gets a new id, its name, size and image
    // path here. A catalogue picture keeps its own and takes over only the progress below.
    if (isCustom) {
        pic.Id = glint::ObjectId::Generate();
        pic.Name = name;
        pic.Category = category;
        pic.Width = width;
        pic.Height = height;
        pic.ImageUri = pic.ImageUri2();
        pic.CreatedAt = Utils::CurrentTimeMillis();
    }
    pic.Visible = true;
    // Reads the creation time after the custom branch may have set it. A picture created at 5000
    // counts as updated at 5001.
    pic.UpdatedAt = pic.CreatedAt() + 1;
    pic.SnapshotPath = pic.Snapshot();
    pic.AccessFlag = accessFlag;
    pic.IsComplete = isComplete;
    pic.Progress = progress;
    // Text that is not Base64 throws here, while the rows are still being built, so no catalogue
    // row has been written.
    pic.IndexBytes = DecodeBase64(indexBytesString);
}

// Numbers of free, ad and ad2 flags, in that order. Their sum is the most first-day pictures
// without a flag prefix that a category may have: 28 + 6 + 6 = 40 by default, 30 for "kids".
Dao::Counts Dao::Counts::FromCategory(std::string_view category) {
    if (category == "large")
        return {14, 3, 3};
    if (category == "recommend")
        return {200, 0, 0};
    if (category == "firstWeek")
        return {100, 0, 0};
    if (category == "festival" || category == "fashion" || category == "kids" || category == "nature")
        return {20, 5, 5};
    return {28, 6, 6};
}

glint::Task<bool> Dao::InitDbOld(std::string migrateJson) {
    auto& db = EnsureOpen();
    // Themes and photos are loaded after the seeding's own transaction. When the mark is already
    // there they are run again, which covers a start that stopped in between.
    if (CatalogueMark::Has(db, marks::SEED_OLD)) {
        co_await InitThemes(0);
        co_await InitPhotos(false);
        co_return true;
    }

    std::vector<MigrateData> migrated, customs;
    catalogue::MigrationSettings settings = catalogue::ReadMigrationSettings(migrateJson);
    if (!settings.migratePath.empty()) {
        for (const auto& line : ReadLines(settings.migratePath)) {
            // Custom pictures need rows of their own, while the others are matched by name to
            // catalogue entries further down.
            MigrateData m = MigrateData::FromLine(line);
            (m.category == "custom" ? customs : migrated).push_back(std::move(m));
        }
    }
    if (!migrateJson.empty()) {
        // The older app's settings go in before the user agent and the remote control are
        // initialised, so that both start with them in place. InitDb later writes its own
        // patchLevel and preVersion over them.
        auto& prefs = glint::Preferences::Current();
        for (const auto& [key, v] : settings.ints)
            prefs.SetInt(key, v);
        for (const auto& [key, v] : settings.texts)
            prefs.SetString(key, v);
        if (UserAgent* user = UserAgent::instance.Get())
            user->Init();
        if (CatalogueServices::remoteControlInit)
            CatalogueServices::remoteControlInit();
    }

    auto categories = catalogue::ReadOldConfig(config);
    RandomKeys keys(CLASSIC_KEY_COUNT);
    const int64_t now = Utils::CurrentTimeMillis();
    PicList built;
    for (const auto& [key, entries] : categories) {
        if (key == "large")
            continue;
        Counts counts = Counts::FromCategory(key);
        std::vector<int> flags;
        flags.insert(flags.end(), counts.free, PIC_FLAG_FREE);
        flags.insert(flags.end(), counts.ad, PIC_FLAG_AD);
        flags.insert(flags.end(), counts.ad2, PIC_FLAG_AD2);
        // The shuffled flags are dealt out like a deck, so the category has fixed numbers of each
        // kind but random pictures get them.
        Utils::Shuffle(flags);
        size_t nextFlag = 0;
        for (const auto& e : entries) {
            auto p = NewPic(e.name, key, IMAGE_ROOT + key + "/" + e.name + ".png", e.width, e.height);
            p->Visible = e.firstDay;
            p->Random = keys.Next();
            // A name prefix decides first, then pictures not shown on the first day become ad
            // pictures. Only what remains draws from the deck: in "kids" the 31st such picture
            // finds it empty and throws, while flags left over are fine.
            if (e.name.rfind("ad_", 0) == 0)
                p->AccessFlag = PIC_FLAG_AD;
            else if (e.name.rfind("dingyue_", 0) == 0)
                p->AccessFlag = PIC_FLAG_AD2;
            else if (e.name.rfind("free_", 0) == 0)
                p->AccessFlag = PIC_FLAG_FREE;
            else if (!e.firstDay)
                p->AccessFlag = PIC_FLAG_AD;
            else if (nextFlag < flags.size())
                p->AccessFlag = flags[nextFlag++];
            else
                throw CatalogueTextError("config: " + key + " has more first-day pictures than access flags");
            Stamp(*p, now + (e.extraTime > 0 ? e.extraTime : e.firstDay ? 1 : 0));
            auto m =
                std::find_if(migrated.begin(), migrated.end(), [&](const MigrateData& d) { return d.name == e.name; });
            // Runs after the flag and times are set, so the migrated values win. A picture whose
            // name matches but whose size differs starts afresh.
            if (m != migrated.end() && m->Same(*p))
                m->CopyTo(*p, false);
            built.push_back(p);
        }
    }

    // Imported photos of the older app move into this app's custom folder.
    std::string filesDir = AndroidMethods::GetFiledDir();
    if (!filesDir.empty()) {
        AppPaths::EnsureFolder(filesDir);
        AppPaths::EnsureFolder((fs::path(filesDir) / "custom").string());
    }
    for (const auto& m : customs) {
        // The name comes from the migration file and becomes part of a path, so a refused name is
        // skipped before any path is built from it.
        if (filesDir.empty() || !AppPaths::IsSafeFileName(m.name))
            continue;
        fs::path source = fs::path(filesDir) / "custom" / (m.name + ".png");
        std::error_code ec;
        // An entry whose image is gone is dropped, and the migration goes on with the next.
        if (!fs::is_regular_file(source, ec))
            continue;
        auto p = std::make_shared<Pic>();
        m.CopyTo(*p, true);
        if (p->ImageUriText().empty())
            continue;
        // The file is moved only when the new path differs. A failed move is logged and the
        // picture left out, so no row points to an image that did not arrive.
        if (fs::path(p->ImageUriText()) != source) {
            fs::rename(source, p->ImageUriText(), ec);
            if (ec) {
                glint::Log::WarningF("migrate: {} could not be moved: {}", source.string(), ec.message());
                continue;
            }
        }
        built.push_back(p);
    }

    co_await WriteAsync([&] {
        auto& d = *database;
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::SEED_OLD, now);
    });
    co_await InitThemes(0);
    co_await InitPhotos(false);
    co_return true;
}

glint::Task<bool> Dao::InitDbLevels() {
    auto chapters = catalogue::ReadLevelConfig(levelConfig);
    const int64_t now = Utils::CurrentTimeMillis();
    auto& db = EnsureOpen();
    if (CatalogueMark::Has(db, marks::SEED_LEVELS))
        co_return true;
    PicList built;
    for (size_t c = 0; c < chapters.size(); ++c) {
        const std::string n = std::to_string(c + 1);
        // Runs on through all five groups of a chapter, so Random holds the level's place in it:
        // if the first group has 3 levels, the second starts at 3.
        int position = 0;
        for (int d = 0; d < 5; ++d) {
            for (const auto& e : chapters[c].levels[d]) {
                auto p = NewPic(e.NameText(), "chapter" + n,
                                IMAGE_ROOT + std::string("levels/res/p") + n + "/" + e.NameText() + ".png", e.width,
                                e.height);
                p->Visible = true;
                // Judged by width alone: 12 is free, 13 costs coins.
                p->AccessFlag = e.width < 13 ? PIC_FLAG_FREE : PIC_FLAG_COIN;
                p->Random = position++;
                Stamp(*p, now);
                built.push_back(p);
            }
        }
    }
    if (!FindTutorial())
        built.push_back(CreateTutorialPic(true));
    co_await WriteAsync([&] {
        auto& d = *database;
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::SEED_LEVELS, now);
    });
    co_return true;
}

glint::Task<bool> Dao::InitStitch() {
    auto categories = catalogue::ReadStitchConfig(stitchConfig);
    RandomKeys keys(STITCH_KEY_COUNT);
    const int64_t now = Utils::CurrentTimeMillis();
    auto& db = EnsureOpen();
    // Checked before any row is built, so a second call adds neither the pictures nor another
    // tutorial.
    if (CatalogueMark::Has(db, marks::SEED_STITCH))
        co_return true;
    PicList built;
    for (const auto& [key, entries] : categories) {
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            auto p = NewPic(e.name, key, IMAGE_ROOT + key + "/" + e.name + ".png", e.width, e.height);
            if (!e.noPreview)
                p->PreviewUri = IMAGE_ROOT + std::string("stitch_preview/") + e.name + ".bytes";
            p->Visible = true;
            p->AccessFlag = e.ad ? PIC_FLAG_AD : PIC_FLAG_FREE;
            // Times rise with the position and start again at now in each category, so later
            // entries are the newer ones, unlike the daily pictures of the classic seeding.
            Stamp(*p, now + static_cast<int64_t>(i));
            p->IsStitch = true;
            p->Random = keys.Next();
            built.push_back(p);
        }
    }
    UserAgent* user = UserAgent::instance.Get();
    // Without a user agent the tutorial is made without its state bytes; its progress is set
    // either way.
    built.push_back(CreateTutorialStitchPic(user && user->showStitchTutorialImmediately));
    co_await WriteAsync([&] {
        auto& d = *database;
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::SEED_STITCH, now);
    });
    co_return true;
}

// ---------------------------------------------------------------- cross-stitch tutorial

glint::Bytes Dao::TutorialStitchBytes() {
    float progress = 0.f;
    return TutorialStitchBytes(progress);
}

glint::Bytes Dao::TutorialStitchBytes(float& progress) {
    constexpr int n = 56;
    struct Rect {
        int x, y, w, h;
    };
    // A 4 × 4 square and a disc 11 cells across, rows counted from the bottom.
    static constexpr Rect holes[] = {{26, 26, 4, 4}, {10, 39, 7, 7}, {10, 46, 7, 1}, {10, 38, 7, 1}, {11, 47, 5, 1},
                                     {11, 37, 5, 1}, {9, 39, 1, 7},  {17, 39, 1, 7}, {8, 40, 1, 5},  {18, 40, 1, 5}};
    // One byte per cell, 56 × 56 = 3136 in all. They start at 255, and the cells still to be
    // stitched are cleared to 0.
    std::vector<uint8_t> state(n * n, 255);
    int area = 0;
    for (const auto& r : holes) {
        // The areas are simply added, so the rectangles must not overlap. These give 16 for the
        // square and 97 for the disc, 113 together.
        area += r.w * r.h;
        // Cells are stored row by row: x 26, y 26 is index 26 + 26 × 56 = 1482. Nothing checks the
        // range, so each rectangle has to stay within 0 to 55.
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                state[static_cast<size_t>(x + y * n)] = 0;
    }
    // The share of cells already done: 1 - 113 / 3136, about 0.964. It is derived from the holes,
    // so changing them changes the progress too.
    progress = 1.f - static_cast<float>(area) / static_cast<float>(n * n);
    std::string err;
    // Alpha8 matches the one byte per cell. An empty result means the encoding failed, and the
    // encoder's text goes into the exception.
    glint::Bytes png = glint::PngCodec::Encode(state.data(), n, n, glint::TextureFormat::Alpha8, &err);
    if (png.empty())
        throw std::runtime_error("cross-stitch tutorial: " + err);
    return png;
}

std::shared_ptr<Pic> Dao::CreateTutorialStitchPic(bool setBytes) {
    float progress = 0.f;
    // Built even when setBytes is false, because the progress comes from the same call.
    glint::Bytes bytes = TutorialStitchBytes(progress);
    // The size 56 × 56 must equal the grid of TutorialStitchBytes, or the state would not fit the
    // picture.
    auto p = NewPic(TUTORIAL_STITCH_NAME, "ex", "Assets/ImageAssets/stitch/tutorial_stitch.png", 56, 56);
    p->Visible = true;
    p->AccessFlag = PIC_FLAG_FREE;
    Stamp(*p, Utils::CurrentTimeMillis());
    p->IsPhoto = false;
    p->SnapshotPath = (fs::path(AppPaths::DataFolder()) / "tutorial_stitch.png").string();
    // With setBytes the tutorial opens almost finished. Without it the record has the progress
    // value but no state, and the encoded bytes are discarded.
    if (setBytes)
        p->IndexBytes = std::move(bytes);
    p->Progress = progress;
    p->IsStitch = true;
    return p;
}

}  // namespace glintwork
