/*
 * Owns the catalogue database and answers the queries on its pictures and levels. OnCreated
 * registers the instance and opens the database through EnsureOpen; queries and writes then go
 * through Db(), which throws while nothing is open. Init is separate: it settles which asset set
 * is in use and may replace the category tables. Level rows are created on demand, and
 * levelsEnsured_ remembers that this was done for the database now open, so whatever opens or
 * empties it must reset that flag.
 */
#include "data/Dao.h"

#include "core/DevSwitch.h"
#include "core/Facade.h"
#include "core/Utils.h"
#include "data/AppPaths.h"
#include "data/CatalogueMark.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/render/Png.h"

#include <filesystem>
#include <random>
#include <stdexcept>

namespace glintwork {

using glint::Database;
using glint::DatabaseError;
using glint::Field;
using glint::Results;

namespace {
constexpr int TUTORIAL_SIZE = 40;

// Level images are numbered from 1 without gaps; count them until the first missing one.
int CountLevelImages() {
    // Tries indexes from 0, and the first missing one equals the count. With images for 0, 1 and 3
    // the result is 2: a gap hides everything behind it. The upper limit keeps the loop finite.
    int n = 0;
    while (n < 100000 && glint::FileExists(AppPaths::AssetFile(Level::ImageAssetKey(n))))
        ++n;
    return n;
}

// A limit of 0 or less means no limit. GetNextNews does not use this helper, because there the
// same values mean an empty list.
std::vector<std::shared_ptr<Pic>> FirstN(const Results<Pic>& r, int limit) {
    if (limit <= 0)
        return r.ToList();
    return r.Limit(limit).ToList();
}
}  // namespace

const std::array<std::string, 10> Dao::oldThemes = {"xiezi", "jianzhu", "huahui", "shoushi", "yundong",
                                                    "mao",   "richang", "flower", "mao2",    "dog"};
const std::array<std::string, 3> Dao::oldPhotoThemes = {"flower", "mao2", "dog"};
const std::array<std::string, 6> Dao::defaultDailys = {"big_tuijian_33", "big_tuijian_46", "big_tuijian_30",
                                                       "big_tuijian_21", "big_tuijian_36", "big_tuijian_34"};

// Each pair is a category key and the name returned by GetCategoriesTranslateName. These tables
// hold until Init finds the new assets switched on.
Dao::Dao()
    : pixelsCategories{{"recommend", "recommend"},   {"theme", "theme"},        {"all", "pic_all"},
                       {"animal", "pic_animal"},     {"fashion", "pic_fasion"}, {"food", "pic_food"},
                       {"festival", "pic_festival"}, {"game", "pic_game"},      {"people", "pic_people"},
                       {"nature", "pic_nature"},     {"fun", "pic_fun"},        {"kids", "pic_kids"}},
      photoCategories{{"recommend", "recommend"}, {"theme", "theme"},          {"all", "pic_all"},
                      {"animal", "pic_animal"},   {"flower", "pic_flower"},    {"people", "pic_people"},
                      {"nature", "pic_nature"},   {"food", "pic_food"},        {"art", "pic_art"},
                      {"culture", "culture"},     {"festival", "pic_festival"}} {}

// ---------------------------------------------------------------- life cycle and flags

void Dao::OnCreated() {
    usePreviousCoinReward = glint::Preferences::Current().GetInt("usePreviousCoinReward", 0) == 1;
    // Registered before the database is opened, so the Dao can be reached even when opening fails.
    instance = this;
    Facade::slots.dao.Set(this);
    // Opened here, synchronously, so that no page can query a database that is still opening.
    if (!database) {
        try {
            EnsureOpen();
        } catch (const std::exception& e) {
            // A failure is only logged. The Dao stays registered, Db() throws on use, and a later
            // EnsureOpen or EnsureInitDb tries again.
            glint::Log::ErrorF("catalogue database could not be opened: {}", e.what());
        }
    }
}

void Dao::OnDestroyed() {
    // Checks the owner first, so that destroying an older Dao does not unregister one created
    // after it.
    if (instance.Get() == this)
        instance.Reset();
}

// Without an instance the answer is false, the same as for the old assets.
bool Dao::UseNewAssetsNow() {
    Dao* d = instance.Get();
    return d && d->isUseNewAssets;
}

// A first start switches to the new assets and stores that choice; later starts follow the stored
// value. With 0 stored, firstInit = true writes 1 and swaps the tables, while firstInit = false
// keeps those from the constructor.
void Dao::Init(bool firstInit) {
    auto& prefs = glint::Preferences::Current();
    int value = prefs.GetInt("isUseNewAssets", 0);
    isUseNewAssets = value == 1;
    if (firstInit && value != 1) {
        isUseNewAssets = true;
        prefs.SetInt("isUseNewAssets", 1);
        // When saving fails the new assets still apply to this run; only the stored choice is in
        // doubt.
        if (!prefs.Save())
            glint::Log::Error("catalogue: the preference store could not be saved");
    }
    // The swap goes one way: nothing here restores the constructor's tables. The new ones have no
    // "all", "recommend" or "theme" but add "daily" and "update".
    if (isUseNewAssets) {
        pixelsCategories = {{"daily", "free"},         {"update", "update"},     {"animal", "pic_animal"},
                            {"people", "pic_people"},  {"nature", "pic_flower"}, {"fun", "pic_fun"},
                            {"fashion", "pic_fasion"}, {"food", "pic_food"},     {"festival", "pic_festival"}};
        photoCategories = {{"daily", "free"},        {"update", "update"},         {"animal", "pic_animal"},
                           {"flower", "pic_flower"}, {"people", "pic_people"},     {"food", "pic_food"},
                           {"nature", "pic_nature"}, {"festival", "pic_festival"}, {"culture", "culture"}};
    }
}

glint::DatabaseConfig Dao::GetConfig() {
    glint::DatabaseConfig config;
    config.path = (std::filesystem::path(AppPaths::DataFolder()) / DATABASE_FILE).string();
    config.schemaVersion = SCHEMA_VERSION;
    config.Add<Pic>().Add<Level>().Add<CatalogueMark>();
    return config;
}

// Does nothing when the database is already open. If opening throws, the member stays empty and
// the next call starts over.
Database& Dao::EnsureOpen() {
    if (!database) {
        // The database file lies in this folder, so it has to exist first.
        AppPaths::EnsureFolder(AppPaths::DataFolder());
        database = Database::Open(GetConfig());
        // A database just opened may lack level rows, so they must be checked again.
        levelsEnsured_ = false;
    }
    return *database;
}

// The work is done before this returns; the task is already finished. An opening error travels in
// the task and is not thrown at the caller.
glint::Task<bool> Dao::EnsureInitDb() {
    try {
        EnsureOpen();
    } catch (...) {
        return glint::Task<bool>::FromException(std::current_exception());
    }
    return glint::Task<bool>::FromResult(true);
}

// Never opens anything itself: a query made too early gets an exception and not a silently created
// database.
Database& Dao::Db() {
    if (!database)
        throw DatabaseError(DatabaseError::Kind::Open, "the catalogue database is not open");
    return *database;
}

// ---------------------------------------------------------------- catalogue tables

std::vector<std::string> Dao::GetCategories(bool isPhoto) const {
    std::vector<std::string> out;
    for (const auto& [key, name] : Table(isPhoto))
        out.push_back(key);
    return out;
}

// Walks the same table as GetCategories, so index i in both lists is the same category.
std::vector<std::string> Dao::GetCategoriesTranslateName(bool isPhoto) const {
    std::vector<std::string> out;
    for (const auto& [key, name] : Table(isPhoto))
        out.push_back(name);
    return out;
}

// Gives the position in oldThemes, for example 2 for "huahui", and -1 for a nameless picture or a
// newer theme. Reordering that array changes the results.
int Dao::OldThemeIndex(const Pic& themePic) {
    const std::string& name = themePic.NameText();
    if (!themePic.Name())
        return -1;
    for (size_t i = 0; i < oldThemes.size(); ++i)
        if (oldThemes[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Compares the picture's theme, not its own name, with the three entries of oldPhotoThemes.
bool Dao::IsOldThemeHasPreview(const Pic& themePic) {
    std::string theme = themePic.GetTheme();
    for (const auto& t : oldPhotoThemes)
        if (t == theme)
            return true;
    return false;
}

// Draws from the pixel table only and leaves out "all", which stands for a mix of categories and
// not for one of its own.
std::string Dao::RandomCategory() const {
    std::vector<std::string> keys;
    for (const auto& [key, name] : pixelsCategories)
        if (key != "all")
            keys.push_back(key);
    // Needed before the draw: the bounds are inclusive, and size() - 1 on an empty list would wrap
    // around to a huge index.
    if (keys.empty())
        return {};
    std::mt19937 rng(Utils::RandomSeed());
    return keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng)];
}

// ---------------------------------------------------------------- queries

Results<Pic> Dao::FindAllByCategory(const std::string& category, bool isPhoto) {
    // Common base of all three branches: visible pictures of the requested kind.
    auto pics = Db().All<Pic>().Where(Field("IsPhoto") == isPhoto && Field("Visible") == true);
    // "update" is not a stored category here; it selects theme rows, newest first.
    if (category == "update") {
        return pics.Where(Field("IsTheme") == true && Field("IsStitch") == false && Field("IsTetris") == false)
            .OrderByDescending("CreatedAt");
    }
    // Another key with its own filter. Sorting by the Random field mixes the categories without
    // shuffling on each call, so the order holds as long as the stored values do.
    if (category == "all") {
        return pics
            .Where(Field("Category") != "large" && Field("Category") != "custom" &&
                   !Field("Category").BeginsWith("theme") && Field("IsStitch") == false && Field("IsTetris") == false)
            .OrderByDescending("Random");
    }
    return pics.Where(Field("Category") == category).OrderByDescending("CreatedAt");
}

// Goes from a picture to the row of its theme, which is found by name. The extra condition keeps
// an ordinary picture of the same name from matching.
std::shared_ptr<Pic> Dao::FindTheme(const Pic& pic) {
    return Db()
        .All<Pic>()
        .Where(Field("Name") == pic.GetTheme() && (Field("Category") == "theme" || Field("IsTheme") == true))
        .First();
}

// Draws on pictures that are still hidden. Unlike the "all" listing it does not leave out the
// "large" category.
Results<Pic> Dao::FindAsBonus() {
    return Db()
        .All<Pic>()
        .Where(Field("IsPhoto") == false && Field("Visible") == false && !Field("Category").BeginsWith("theme") &&
               Field("Category") != "custom" && Field("IsStitch") == false && Field("IsTetris") == false)
        .OrderByDescending("CreatedAt");
}

std::vector<std::shared_ptr<Pic>> Dao::FindInvisibleByCategory(const std::string& category, int limit) {
    auto r =
        Db().All<Pic>().Where(Field("Visible") == false && Field("Category") == category).OrderByDescending("Random");
    return FirstN(r, limit);
}

// Stored index bytes mark a picture that has been worked on; custom pictures are listed even
// without them.
Results<Pic> Dao::GetMyWorks() {
    return Db()
        .All<Pic>()
        .Where((Field("IndexBytes").IsNotNull() || Field("Category") == "custom") && Field("IsTetris") == false)
        .OrderByDescending("UpdatedAt");
}

Results<Pic> Dao::GetMyThemes() {
    return Db()
        .All<Pic>()
        .Where(Field("IsTheme") == true && Field("AccessFlag") == PIC_FLAG_FREE)
        .OrderByDescending("UpdatedAt");
}

std::vector<std::shared_ptr<Pic>> Dao::GetTetris(int limit) {
    return FirstN(Db().All<Pic>().Where(Field("IsTetris") == true).OrderByDescending("CreatedAt"), limit);
}

std::shared_ptr<Pic> Dao::GetTetrisByName(const std::string& name) {
    return Db().All<Pic>().Where(Field("Name") == name && Field("IsTetris") == true).First();
}

// Lists the pictures of a level category, with the Random field giving their order. The overload
// without arguments returns Level rows, a different record type.
Results<Pic> Dao::GetLevels(const std::string& category) {
    return Db().All<Pic>().Where(Field("Category") == category).OrderBy("Random");
}

int Dao::GetLevelClearCount(const std::string& category) {
    return static_cast<int>(
        Db().All<Pic>().Where(Field("Category") == category && Field("IsComplete") == true).Count());
}

// Finished pictures not yet in the gallery. Setting ShowAtGallery moves one from this list to
// GetGalleryWorks, so the two never share a row.
Results<Pic> Dao::GetCompleteWorks() {
    return Db()
        .All<Pic>()
        .Where(Field("IsComplete") == true && Field("ShowAtGallery") == false)
        .OrderByDescending("UpdatedAt");
}

Results<Pic> Dao::GetGalleryWorks() {
    return Db().All<Pic>().Where(Field("ShowAtGallery") == true).OrderByDescending("UpdatedAt");
}

int Dao::GetGalleryCount() {
    return static_cast<int>(Db().All<Pic>().Where(Field("ShowAtGallery") == true).Count());
}

std::vector<std::shared_ptr<Pic>> Dao::GetNews() {
    return Db().All<Pic>().Where(Field("IsNew") == true).OrderByDescending("CreatedAt").ToList();
}

// Picks candidates for the next batch: pictures neither marked new nor visible yet.
std::vector<std::shared_ptr<Pic>> Dao::GetNextNews(int limit) {
    auto r = Db().All<Pic>().Where(Field("IsNew") == false && Field("Visible") == false).OrderByDescending("Random");
    if (limit <= 0)
        return {};
    return r.Limit(limit).ToList();
}

// Searches across all kinds of pictures, with null when there is no match; use GetTetrisByName
// where only tetris rows should count.
std::shared_ptr<Pic> Dao::FindByName(const std::string& name) {
    return Db().All<Pic>().Where(Field("Name") == name).First();
}

std::shared_ptr<Pic> Dao::FindTutorial() {
    return FindByName(TUTORIAL_NAME);
}

// The progress bounds are strict, so untouched (0) and finished (1) pictures drop out. The most
// recently updated of the rest wins.
std::shared_ptr<Pic> Dao::FindWorkToContinue() {
    return Db()
        .All<Pic>()
        .Where(Field("IndexBytes").IsNotNull() && Field("Progress") > 0.f && Field("Progress") < 1.f &&
               Field("IsTetris") == false)
        .OrderByDescending("UpdatedAt")
        .First();
}

// Adds the Level rows that are missing for the level images, once per opened database. The count
// can be supplied through levelImageCount, which replaces probing the files.
void Dao::EnsureLevels() {
    if (levelsEnsured_)
        return;
    auto& db = Db();
    int wanted = levelImageCount ? levelImageCount() : CountLevelImages();
    auto levels = db.All<Level>();
    if (static_cast<int>(levels.Count()) < wanted) {
        // Marks which indexes exist so that only the gaps are filled: with 5 wanted and rows 0, 1
        // and 3 present, 2 and 4 are added. The range test keeps rows outside the wanted span from
        // indexing past the vector.
        std::vector<bool> have(wanted, false);
        for (const auto& l : levels)
            if (l->Index() >= 0 && l->Index() < wanted)
                have[l->Index()] = true;
        db.Write([&] {
            for (int i = 0; i < wanted; ++i) {
                if (have[i])
                    continue;
                auto level = std::make_shared<Level>();
                level->Index = i;
                level->Progress = 1;
                db.Add(level);
            }
        });
    }
    // Set last, so that an exception from the write leaves the flag false and the next call tries
    // again.
    levelsEnsured_ = true;
}

Results<Level> Dao::GetLevels() {
    EnsureLevels();
    // Storage order follows the order rows were added (a later build adds its new levels last).
    return Db().All<Level>().OrderBy("Index");
}

// Takes the index counted from 0. A missing level throws, unlike the picture lookups, which return
// null.
std::shared_ptr<Level> Dao::FindLevel(int level) {
    EnsureLevels();
    auto found = Db().All<Level>().Where(Field("Index") == level).First();
    if (!found)
        throw std::out_of_range("no level with index " + std::to_string(level));
    return found;
}

// Returns null when the picture is not in the catalogue. With fillIndexIfNeed, a picture without
// index bytes gets the prepared ones, which also makes it show up in GetMyWorks; existing bytes
// are never overwritten.
std::shared_ptr<Pic> Dao::FindTutorialStitch(bool fillIndexIfNeed) {
    auto pic = FindByName(TUTORIAL_STITCH_NAME);
    if (pic && fillIndexIfNeed && !pic->IndexBytes()) {
        glint::Bytes bytes = TutorialStitchBytes();
        // Without prepared bytes the row is left as it is and the picture is still returned.
        if (!bytes.empty()) {
            Write([&] {
                pic->IndexBytes = std::move(bytes);
                // One timestamp for both fields puts the picture ahead of earlier ones in lists
                // sorted by either.
                int64_t now = Utils::CurrentTimeMillis();
                pic->UpdatedAt = now;
                pic->CreatedAt = now;
            });
        }
    }
    return pic;
}

// ---------------------------------------------------------------- writes

void Dao::Write(const std::function<void()>& action) {
    Db().Write(action);
}

// A database that is not open gives a failed task and no exception, so callers handle errors in
// one place. Whatever the action captures by reference must still exist when it runs.
glint::Task<void> Dao::WriteAsync(std::function<void()> action) {
    try {
        return Db().WriteAsync(std::move(action));
    } catch (...) {
        return glint::Task<void>::FromException(std::current_exception());
    }
}

void Dao::Delete(const std::shared_ptr<glint::Record>& item) {
    auto& db = Db();
    db.Write([&] { db.Remove(item); });
}

// ---------------------------------------------------------------- tutorial picture

std::shared_ptr<Pic> Dao::CreateTutorialPic(bool isPack) {
    constexpr int n = TUTORIAL_SIZE;
    // Rows count from the bottom, as the diamond mode reads its state images.
    std::vector<uint8_t> state(n * n, 255), errors(n * n, 0);
    // Row-major index into the 40 x 40 arrays: (19, 17) is 19 + 17 * 40 = 699.
    auto at = [](int x, int y) { return static_cast<size_t>(x + y * n); };
    // Sets a block 8 wide and 14 high, 112 cells, to 0 within a field of 255.
    for (int y = 14; y <= 27; ++y)
        for (int x = 16; x <= 23; ++x)
            state[at(x, y)] = 0;
    // The three error cells lie inside the block, whose state there stays 0.
    errors[at(19, 17)] = errors[at(20, 17)] = errors[at(21, 17)] = 1;
    // Puts three cells of the block back to 255, which leaves 109 cells at 0.
    state[at(20, 22)] = state[at(19, 22)] = state[at(18, 22)] = 255;

    std::string err;
    glint::Bytes errorPng = glint::PngCodec::Encode(errors.data(), n, n, glint::TextureFormat::Alpha8, &err);
    glint::Bytes statePng = glint::PngCodec::Encode(state.data(), n, n, glint::TextureFormat::Alpha8, &err);
    // An empty result is how the encoder reports failure; it is caught here so that no picture is
    // returned without its state.
    if (errorPng.empty() || statePng.empty())
        throw std::runtime_error("tutorial picture: " + err);

    auto pic = std::make_shared<Pic>();
    pic->Name = std::string(TUTORIAL_NAME);
    pic->Category = std::string("ex");
    pic->ImageUri = std::string(isPack ? "Assets/ImageAssets/levels/caomei.png" : "Assets/ImageAssets/ex/caomei.png");
    pic->Width = n;
    pic->Height = n;
    pic->Visible = true;
    pic->AccessFlag = PIC_FLAG_FREE;
    int64_t now = Utils::CurrentTimeMillis();
    pic->CreatedAt = now;
    pic->UpdatedAt = now;
    pic->IsPhoto = false;
    pic->SnapshotPath = (std::filesystem::path(AppPaths::DataFolder()) / "tutorial2.png").string();
    pic->IndexBytes = std::move(statePng);
    pic->ErrorSnapshot = std::move(errorPng);
    // A literal that fits the state above: 1491 of 1600 cells are 255, about 0.932. Change the
    // block and this value together.
    pic->Progress = 0.93f;
    return pic;
}

// ---------------------------------------------------------------- development

void Dao::Clear() {
    if (!DevSwitch::enabled) {
        glint::Log::Warning("Dao.Clear needs the development switch");
        return;
    }
    auto& db = EnsureOpen();
    db.Write([&] { db.RemoveAll(); });
    // The level rows are gone too, so the next GetLevels or FindLevel has to create them anew.
    levelsEnsured_ = false;
    auto& prefs = glint::Preferences::Current();
    prefs.DeleteAll();
    prefs.Save();
    glint::Log::Info("Cleared");
}

// Opens the database if needed, then logs the row count reported with each change.
void Dao::Sample() {
    EnsureOpen().AddChangeListener([](size_t changedRows) { glint::Log::InfoF("change {}", changedRows); });
}

}  // namespace glintwork
