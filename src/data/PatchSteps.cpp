// The catalogue patch steps: each builds a batch of rows from one configuration text and stores
// it in one write transaction with its mark (see DaoSeed.h).
#include "core/Utils.h"
#include "data/CatalogueMark.h"
#include "data/CatalogueTexts.h"
#include "data/DaoSeed.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>

namespace glintwork {

using glint::Field;
using PicList = std::vector<std::shared_ptr<Pic>>;

namespace {

constexpr const char* IMAGE_ROOT = "Assets/ImageAssets/";
constexpr int PHOTO_KEY_COUNT = 1000;
// Albums priced below this are free for players who get cheap albums free.
constexpr int FREE_ALBUM_PRICE_LIMIT = 1801;
constexpr const char* ALWAYS_FREE_ALBUM = "zhuti_139";

template <size_t N>
bool Contains(const std::array<std::string, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Both times start equal, and the record is not yet in any database, so callers can go on setting
// its fields freely until they pass it to Add within a write.
std::shared_ptr<Pic> NewPic(std::optional<std::string> name, const std::string& category, std::string imageUri,
                            int width, int height, int64_t time) {
    auto p = std::make_shared<Pic>();
    p->Name = std::move(name);
    p->Category = category;
    p->ImageUri = std::move(imageUri);
    p->Width = width;
    p->Height = height;
    p->CreatedAt = time;
    p->UpdatedAt = time;
    return p;
}

// An explicit extra time wins over the first-day bonus: 500 with firstDay gives 500, 0 with
// firstDay gives 1, and 0 without it gives 0. A negative extra time is treated like 0.
int64_t Offset(int64_t extraTime, bool firstDay) {
    return extraTime > 0 ? extraTime : firstDay ? 1 : 0;
}

struct BuiltAlbum {
    std::string mark;
    PicList rows;  // its pictures, then its row
};

// Builds every album of an album text: the walk PatchThemes and PatchPixelThemes share.
std::vector<BuiltAlbum> BuildAlbums(const catalogue::AlbumCatalogue& albums, std::string_view textName, bool photo,
                                    bool isSpecificThemeFree, const std::function<int64_t()>& albumBase) {
    // Nothing is stored here. A text error thrown on a later album therefore leaves the catalogue
    // untouched, even when earlier albums were already built.
    std::vector<BuiltAlbum> out;
    for (const auto& [category, list] : albums) {
        for (const auto& album : list) {
            // Asked once per album, so all its pictures and its row share one base even when the
            // callback returns a different value on each call.
            const int64_t base = albumBase();
            const std::string& albumName = album.NameText();
            BuiltAlbum built{marks::Album(albumName), {}};
            std::shared_ptr<Pic> cover;
            int total = 0;
            for (size_t j = 0; j < album.pics.size(); ++j) {
                const auto& e = album.pics[j];
                // Each picture is one millisecond older than the one before: base 5000 gives 5000,
                // 4999, 4998. Sorting by newest first then keeps the order of the text.
                auto p = NewPic(e.name, "theme_" + albumName,
                                IMAGE_ROOT + std::string("theme/") + albumName + "/" + e.NameText() + ".png", e.width,
                                e.height, base - static_cast<int64_t>(j));
                p->Visible = true;
                p->AccessFlag = Dao::PIC_FLAG_COIN;
                p->IsPhoto = photo;
                if (photo)
                    p->PreviewUri = IMAGE_ROOT + std::string("previews/") + e.NameText() + ".bytes";
                // If several pictures carry the cover's name, the last one is used. An album
                // without a cover name never matches and ends in the error below.
                if (album.cover && e.name == album.cover)
                    cover = p;
                total += p->ThemePicPrice();
                built.rows.push_back(p);
            }
            // The full sum is needed before this choice, so the pictures start out with the coin
            // flag and are changed afterwards. A total of 1800 can be free, 1801 cannot.
            bool free = total < FREE_ALBUM_PRICE_LIMIT && isSpecificThemeFree;
            // For pixel albums this name overrides both the price limit and the player's setting.
            if (!photo && albumName == ALWAYS_FREE_ALBUM)
                free = true;
            if (free)
                for (auto& p : built.rows)
                    p->AccessFlag = Dao::PIC_FLAG_FREE;
            // The album row takes its image and size from the cover, so it cannot be built without
            // one.
            if (!cover)
                throw CatalogueTextError(std::string(textName) + ": album " + albumName +
                                         ": its cover is none of its pictures");
            auto row = NewPic(album.name, category, cover->ImageUriText(), cover->Width, cover->Height, base);
            // Only the row follows the internal flag; the album's pictures are visible either way.
            row->Visible = album.internal;
            row->AccessFlag = free ? Dao::PIC_FLAG_FREE : Dao::PIC_FLAG_COIN;
            row->IsPhoto = photo;
            row->IsTheme = true;
            row->TotalCount = static_cast<int>(album.pics.size());
            // A free album is stored as already paid for: a total of 1500 that qualifies gives
            // price 0 and progress 1, while 2400 gives price 2400 and progress 0.
            row->AlbumPrice = free ? 0 : total;
            row->Progress = free ? 1.f : 0.f;
            if (!photo)
                row->IsNew = true;
            // Added last, after the loop that frees the pictures, so the row's flag is set only by
            // its own line above.
            built.rows.push_back(row);
            out.push_back(std::move(built));
        }
    }
    return out;
}

// Stores the albums not stored before (by their marks; an album twice in one text counts once).
glint::Task<void> StoreAlbums(Dao& dao, std::vector<BuiltAlbum> albums, int64_t now) {
    auto& db = dao.EnsureOpen();
    std::set<std::string> seen;
    std::vector<BuiltAlbum*> fresh;
    for (auto& a : albums) {
        // The insert comes first, so a repeated album is dropped before its mark is looked up, and
        // the first occurrence in the text is the one kept.
        if (!seen.insert(a.mark).second || CatalogueMark::Has(db, a.mark))
            continue;
        // These pointers refer into albums, which must not grow, shrink or be reordered until the
        // write below has finished.
        fresh.push_back(&a);
    }
    if (fresh.empty())
        co_return;
    // The lambda captures locals by reference; awaiting the write here keeps them alive while it
    // runs.
    co_await dao.WriteAsync([&] {
        auto& d = *dao.database;
        for (auto* a : fresh)
            for (auto& p : a->rows)
                d.Add(p);
        // Marks go into the same transaction as the rows. Written separately, an interruption
        // between the two could leave albums without marks, to be added again next time, or marks
        // without albums.
        for (auto* a : fresh)
            CatalogueMark::Add(d, a->mark, now);
    });
}

}  // namespace

// Adds the old albums from position start in oldThemes onwards; a negative start begins at 0. Rows
// are built for all of them first, then filtered by mark, so a repeated call adds only albums that
// have no mark yet.
glint::Task<bool> Dao::InitThemes(int start) {
    const int64_t now = Utils::CurrentTimeMillis();
    const int count = static_cast<int>(oldThemes.size());
    std::vector<std::pair<int, std::shared_ptr<Pic>>> pics;  // album position, picture; text order
    std::vector<std::shared_ptr<Pic>> rows(count);
    for (int i = std::max(start, 0); i < count; ++i) {
        const std::string& name = oldThemes[i];
        // Folder numbers count from 1, so position 0 lies in zhuti_01 and position 11 in zhuti_12.
        // Adding i to the time makes later albums newer.
        auto row =
            NewPic(name, "theme", fmt::format("{}theme/zhuti_{:02}/zhuti_{}_bg_small.png", IMAGE_ROOT, i + 1, name),
                   400, 400, now + i);
        row->Visible = true;
        row->AccessFlag = PIC_FLAG_COIN;
        row->Random = i;
        row->IsPhoto = Contains(oldPhotoThemes, name);
        // Indexed by album position; slots before start stay null, and the loops below never reach
        // them because they begin at the same position.
        rows[i] = row;
    }
    const std::vector<std::string> names(oldThemes.begin(), oldThemes.end());
    for (const auto& [album, entries] : catalogue::ReadPatchTheme(patchTheme)) {
        int p = Utils::IndexOf(names, album);
        if (p < start)
            continue;
        for (const auto& e : entries) {
            auto pic = NewPic(e.name, "theme_" + album,
                              fmt::format("{}theme/zhuti_{:02}/{}.png", IMAGE_ROOT, p + 1, e.NameText()), e.width,
                              e.height, now);
            pic->Visible = true;
            pic->AccessFlag = PIC_FLAG_COIN;
            pic->IsPhoto = Contains(oldPhotoThemes, album);
            // The position is kept with the picture so that the write can leave out pictures whose
            // album is already marked.
            pics.emplace_back(p, pic);
        }
    }

    auto& db = EnsureOpen();
    std::vector<int> fresh;
    for (int i = std::max(start, 0); i < count; ++i)
        if (!CatalogueMark::Has(db, marks::OldAlbum(oldThemes[i])))
            fresh.push_back(i);
    if (fresh.empty())
        co_return true;
    co_await WriteAsync([&] {
        auto& d = *database;
        for (int i : fresh)
            d.Add(rows[i]);
        for (auto& [i, p] : pics)
            if (std::find(fresh.begin(), fresh.end(), i) != fresh.end())
                d.Add(p);
        for (int i : fresh)
            CatalogueMark::Add(d, marks::OldAlbum(oldThemes[i]), now);
    });
    co_return true;
}

// With patch set, large pictures already in the catalogue are moved into photo categories and the
// old photo albums are flagged. Without it large stays empty, so every entry becomes a new picture
// and must state its width and height.
glint::Task<bool> Dao::InitPhotos(bool patch) {
    auto& db = EnsureOpen();
    if (CatalogueMark::Has(db, marks::PATCH_PHOTOS))
        co_return true;
    PicList large;
    if (patch)
        large = db.All<Pic>().Where(Field("Category") == "large").ToList();

    const int64_t now = Utils::CurrentTimeMillis();
    std::vector<int> keys(PHOTO_KEY_COUNT);
    std::iota(keys.begin(), keys.end(), 1);
    // Shuffling 1 to 1000 and dealing the keys in turn gives each new picture a random but
    // distinct Random value, which drawing numbers independently would not ensure. It also caps
    // new pictures at 1000; moved ones use no key.
    Utils::Shuffle(keys);
    size_t nextKey = 0;

    struct Move {
        std::string category;
        bool firstDay = false;
    };
    std::map<std::shared_ptr<Pic>, Move> moves;
    PicList moveOrder, built;
    for (const auto& [category, entries] : catalogue::ReadPhotoConfig(photoConfig)) {
        for (const auto& e : entries) {
            auto known = std::find_if(large.begin(), large.end(),
                                      [&](const std::shared_ptr<Pic>& p) { return e.name && p->Name() == e.name; });
            if (known != large.end()) {
                // A picture named twice is moved once, and the category and firstDay of its last
                // entry apply.
                if (!moves.count(*known))
                    moveOrder.push_back(*known);
                // Only noted here; the stored record itself is changed inside the write below.
                moves[*known] = {category, e.firstDay};
                continue;
            }
            if (!e.width || !e.height)
                throw CatalogueTextError("photoConfig: " + category + ": " + e.NameText() +
                                         " is not a large picture and needs its width and height");
            if (nextKey >= keys.size())
                throw CatalogueTextError("photoConfig: more than " + std::to_string(PHOTO_KEY_COUNT) +
                                         " new photo pictures");
            auto p = NewPic(e.name, category, IMAGE_ROOT + std::string("large_/") + e.NameText() + ".png", *e.width,
                            *e.height, now + Offset(e.extraTime, e.firstDay));
            // New pictures that are not for the first day are stored hidden.
            p->Visible = e.firstDay;
            p->AccessFlag = e.flag ? PIC_FLAG_AD : PIC_FLAG_FREE;
            p->IsPhoto = true;
            p->Random = keys[nextKey++];
            built.push_back(p);
        }
    }

    // The photo marks of the old albums, the moved large pictures and the new ones go together.
    co_await WriteAsync([&] {
        auto& d = *database;
        if (patch) {
            for (const auto& name : oldPhotoThemes) {
                // The album's own row and its pictures are found separately: the row by its name
                // within "theme", the pictures by the category "theme_" plus that name.
                for (const auto& p : d.All<Pic>().Where(Field("Category") == "theme" && Field("Name") == name))
                    p->IsPhoto = true;
                for (const auto& p : d.All<Pic>().Where(Field("Category") == "theme_" + name))
                    p->IsPhoto = true;
            }
        }
        for (auto& p : moveOrder) {
            const Move& m = moves[p];
            p->Category = m.category;
            p->IsPhoto = true;
            // Can only reveal a picture; one that was already visible stays so without firstDay.
            // CreatedAt is left alone, so a move does not change its place by creation time.
            if (m.firstDay)
                p->Visible = true;
            p->UpdatedAt = now;
        }
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::PATCH_PHOTOS, now);
    });
    co_return true;
}

// Each photo album gets a random base up to 99,999 ms before now, so albums mix by creation time
// instead of following the order of the text.
glint::Task<bool> Dao::PatchThemes() {
    const int64_t now = Utils::CurrentTimeMillis();
    std::mt19937 rng(Utils::RandomSeed());
    auto albums =
        BuildAlbums(catalogue::ReadAlbumCatalogue(patch2, "patch2", "photos"), "patch2", true, isSpecificThemeFree,
                    [&] { return now - std::uniform_int_distribution<int>(0, 99999)(rng); });
    co_await StoreAlbums(*this, std::move(albums), now);
    co_return true;
}

// Needs the database opened beforehand, since it is queried directly for the newest album;
// otherwise it throws.
glint::Task<bool> Dao::PatchPixelThemes(std::string config) {
    if (!database)
        throw glint::DatabaseError(glint::DatabaseError::Kind::Open, "the catalogue database is not open");
    const int64_t now = Utils::CurrentTimeMillis();
    // With now at 1,000,000 and the newest album at 1,020,000, the base becomes 1,020,100, the
    // larger of 1,010,000 and 1,020,100. With no such album it is 1,010,000.
    auto newest = database->All<Pic>()
                      .Where(Field("IsTheme") == true && Field("Visible") == true && Field("IsPhoto") == false &&
                             Field("IsStitch") == false && Field("IsTetris") == false)
                      .OrderByDescending("CreatedAt")
                      .First();
    // Above every pixel album there is, and at least 10 s ahead, so the new albums list first.
    const int64_t base = std::max(now + 10000, (newest ? newest->CreatedAt() : 0) + 100);
    // All albums of one text share this base, so their rows have equal creation times.
    auto albums = BuildAlbums(catalogue::ReadAlbumCatalogue(config, "patchPixelTheme", "pixels"), "patchPixelTheme",
                              false, isSpecificThemeFree, [base] { return base; });
    co_await StoreAlbums(*this, std::move(albums), now);
    co_return true;
}

glint::Task<bool> Dao::PatchTetris() {
    const int64_t now = Utils::CurrentTimeMillis();
    auto lines = catalogue::ReadTetrisConfig(tetrisConfig);
    auto& db = EnsureOpen();
    if (CatalogueMark::Has(db, marks::PATCH_TETRIS))
        co_return true;
    PicList built;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& e = lines[i];
        // Tetris pictures are square, with one size for both sides. Subtracting i makes the first
        // line of the text the newest.
        auto p = NewPic(e.name, "category_tetris", IMAGE_ROOT + std::string("tetris/") + e.name + ".png", e.size,
                        e.size, now - static_cast<int64_t>(i));
        p->Visible = true;
        p->AccessFlag = PIC_FLAG_FREE;
        p->IsTetris = true;
        built.push_back(p);
    }
    // The mark is written even when the text lists no pictures, so the step then counts as done.
    co_await WriteAsync([&] {
        auto& d = *database;
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::PATCH_TETRIS, now);
    });
    co_return true;
}

}  // namespace glintwork
