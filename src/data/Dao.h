#pragma once
// The one gateway to the catalogue database: opening, every catalogue query with its fixed
// filter and order, write transactions, the category tables and the configuration texts the
// catalogue is seeded and patched from.
//
// Results<Pic> are ordered views: they are evaluated when read and reflect later writes.
// std::vector results are copies taken when the query runs.
//
// The database is opened synchronously when the Dao is created, so no page can read the
// catalogue before it is open. Seeding and patch code adds records inside Write / WriteAsync:
//
//   auto& dao = *Dao::instance;
//   dao.EnsureOpen();
//   co_await dao.WriteAsync([&] { for (auto& p : built) dao.database->Add(p); });

#include "data/Level.h"
#include "data/Pic.h"

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/storage/Database.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glintwork {

class Dao : public glint::Component {
public:
    static inline glint::Ref<Dao> instance;

    static constexpr int PIC_FLAG_FREE = 0;
    static constexpr int PIC_FLAG_AD = 1;
    static constexpr int PIC_FLAG_AD2 = 2;
    static constexpr int PIC_FLAG_COIN = 3;

    static constexpr const char* TUTORIAL_NAME = "tutorial2";
    static constexpr const char* TUTORIAL_STITCH_NAME = "tutorial_stitch";
    static constexpr uint64_t SCHEMA_VERSION = 9;
    static constexpr const char* DATABASE_FILE = "catalogue.db";

    // Category key → localisation key of its title, in list order.
    using CategoryTable = std::vector<std::pair<std::string, std::string>>;

    static const std::array<std::string, 10> oldThemes;
    static const std::array<std::string, 3> oldPhotoThemes;
    static const std::array<std::string, 6> defaultDailys;

    Dao();

    bool usePreviousCoinReward = false;
    CategoryTable pixelsCategories;
    CategoryTable photoCategories;

    // Configuration texts, assigned by the scene before seeding and patching run.
    std::string config, patch, patchTheme, photoConfig, stitchConfig, config2, patch2, countrySpecificConfig,
        patchPixelTheme, patchPixelTheme2, levelConfig, tetrisConfig;

    // Null until an open succeeds; then stays for the life of the Dao.
    std::shared_ptr<glint::Database> database;
    bool isSpecificThemeFree = false;
    bool isUseNewAssets = false;

    // How many level-game images the build ships; by default counted in the assets folder.
    static inline std::function<int()> levelImageCount;

    // ---- life cycle and flags
    void OnCreated() override;
    void OnDestroyed() override;
    bool useNewRewardCoins() const { return !usePreviousCoinReward; }
    bool IsUseNewAssets() const { return isUseNewAssets; }
    // The running Dao's flag; false when there is none.
    static bool UseNewAssetsNow();
    void Init(bool firstInit);
    // Opens the database when it is not open yet; throws glint::DatabaseError when it cannot.
    glint::Database& EnsureOpen();
    glint::Task<bool> EnsureInitDb();
    static glint::DatabaseConfig GetConfig();

    // ---- seeding and patches (DaoSeed.cpp, DaoPatch.cpp, PatchSteps.cpp; see DaoSeed.h)
    struct MigrateData;
    struct Counts;
    glint::Task<bool> InitDb(std::string migrateJson);
    // The database holds the seeding of the running style (opens it when needed).
    bool IsSeeded();
    glint::Task<bool> InitDbNew();
    glint::Task<bool> InitDbDrawPuzzle();
    glint::Task<bool> InitDbOld(std::string migrateJson);
    glint::Task<bool> InitDbLevels();
    glint::Task<bool> InitStitch();
    glint::Task<bool> CheckPatch();
    glint::Task<bool> InitThemes(int start);
    glint::Task<bool> InitPhotos(bool patch);
    glint::Task<bool> PatchThemes();
    glint::Task<bool> PatchPixelThemes(std::string config);
    glint::Task<bool> PatchTetris();
    // The cross-stitch tutorial's state bytes; empty when there are none.
    static glint::Bytes TutorialStitchBytes();
    static glint::Bytes TutorialStitchBytes(float& progress);
    static std::shared_ptr<Pic> CreateTutorialStitchPic(bool setBytes);

    // ---- catalogue tables
    std::vector<std::string> GetCategories(bool isPhoto) const;
    std::vector<std::string> GetCategoriesTranslateName(bool isPhoto) const;
    static int OldThemeIndex(const Pic& themePic);
    static bool IsOldThemeHasPreview(const Pic& themePic);
    std::string RandomCategory() const;

    // ---- queries (throw glint::DatabaseError while the database is not open)
    glint::Results<Pic> FindAllByCategory(const std::string& category, bool isPhoto);
    std::shared_ptr<Pic> FindTheme(const Pic& pic);
    glint::Results<Pic> FindAsBonus();
    std::vector<std::shared_ptr<Pic>> FindInvisibleByCategory(const std::string& category, int limit);
    glint::Results<Pic> GetMyWorks();
    glint::Results<Pic> GetMyThemes();
    std::vector<std::shared_ptr<Pic>> GetTetris(int limit);
    std::shared_ptr<Pic> GetTetrisByName(const std::string& name);
    glint::Results<Pic> GetLevels(const std::string& category);
    int GetLevelClearCount(const std::string& category);
    glint::Results<Pic> GetCompleteWorks();
    // The works hung in the gallery, most recently changed first.
    glint::Results<Pic> GetGalleryWorks();
    int GetGalleryCount();
    std::vector<std::shared_ptr<Pic>> GetNews();
    std::vector<std::shared_ptr<Pic>> GetNextNews(int limit);
    std::shared_ptr<Pic> FindByName(const std::string& name);
    std::shared_ptr<Pic> FindTutorial();
    std::shared_ptr<Pic> FindWorkToContinue();
    // Every level of the level game, by Index. The rows are made the first time they are
    // needed, one per level image of the build.
    glint::Results<Level> GetLevels();
    // Throws std::out_of_range when no level has that index.
    std::shared_ptr<Level> FindLevel(int level);
    std::shared_ptr<Pic> FindTutorialStitch(bool fillIndexIfNeed);

    // ---- writes (records change only inside one of these)
    void Write(const std::function<void()>& action);
    glint::Task<void> WriteAsync(std::function<void()> action);
    template <class T>
    void Insert(const std::shared_ptr<T>& item) {
        auto& db = Db();
        db.Write([&] { db.Add(item); });
    }
    template <class T>
    void Insert(const std::vector<std::shared_ptr<T>>& items) {
        auto& db = Db();
        db.Write([&] { db.AddRange(items); });
    }
    template <class T>
    void Update_(const std::shared_ptr<T>& item) {
        auto& db = Db();
        db.Write([&] { db.AddOrReplace(item); });
    }
    template <class T>
    void Update_(const std::vector<std::shared_ptr<T>>& items) {
        auto& db = Db();
        db.Write([&] {
            for (auto& i : items)
                db.AddOrReplace(i);
        });
    }
    void Delete(const std::shared_ptr<glint::Record>& item);

    // ---- tutorial picture
    static std::shared_ptr<Pic> CreateTutorialPic(bool isPack);

    // ---- development
    // Removes every record and every preference; only with the development switch.
    void Clear();
    // Logs "change" and the number of rows of each committed change from now on.
    void Sample();

private:
    glint::Database& Db();
    void EnsureLevels();
    const CategoryTable& Table(bool isPhoto) const { return isPhoto ? photoCategories : pixelsCategories; }
    bool levelsEnsured_ = false;
};

}  // namespace glintwork
