// The patch ladder of later starts: brings a catalogue made by an older app up to the newest
// level, then repairs the records of players who came from versions that changed prices or
// artwork.
#include "core/Utils.h"
#include "data/AppPaths.h"
#include "data/CatalogueMark.h"
#include "data/CatalogueTexts.h"
#include "data/DaoSeed.h"
#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <algorithm>
#include <map>
#include <random>

namespace glintwork {

using glint::Field;
using PicList = std::vector<std::shared_ptr<Pic>>;

namespace {

// The level the ladder ends on. InitDb stores the literal 10 after a fresh seeding so that
// CheckPatch has no step left to run, so the two numbers must change together.
constexpr int TOP_PATCH_LEVEL = 10;
// Exclusive bound: a sum of 1800 is freed, 1801 stays priced. It matches the inclusive 1800 that
// seeding uses.
constexpr int FREE_ALBUM_PRICE_LIMIT = 1801;

// A failed save is logged and not raised, so the start goes on. The next start may then read the
// old level and repeat the steps.
void SavePrefs(glint::Preferences& prefs) {
    if (!prefs.Save())
        glint::Log::Error("catalogue: the preference store could not be saved");
}

// Step A: the large pictures.
glint::Task<void> PatchLarge(Dao& dao) {
    auto entries = catalogue::ReadPatch(dao.patch);
    const int64_t now = Utils::CurrentTimeMillis();
    std::mt19937 rng(Utils::RandomSeed());
    PicList built;
    for (const auto& e : entries) {
        auto p = std::make_shared<Pic>();
        p->Name = e.name;
        p->Category = std::string("large");
        p->ImageUri = "Assets/ImageAssets/large_/" + e.name + ".png";
        p->Width = e.width;
        p->Height = e.height;
        p->Visible = e.firstDay;
        p->Random = std::uniform_int_distribution<int>(0, 9999)(rng);
        p->AccessFlag = Dao::PIC_FLAG_COIN;
        // A positive extraTime wins. Without one, a first-day picture gets now + 1 and the others
        // get now, so first-day pictures are the newer ones.
        const int64_t t = now + (e.extraTime > 0 ? e.extraTime : e.firstDay ? 1 : 0);
        p->CreatedAt = t;
        p->UpdatedAt = t;
        built.push_back(p);
    }
    auto& db = dao.EnsureOpen();
    // The level lives in the preferences and the rows in the database, so a start that stopped
    // between the two saves comes here again. The mark keeps the pictures from being added twice.
    if (CatalogueMark::Has(db, marks::PATCH_LARGE))
        co_return;
    co_await dao.WriteAsync([&] {
        auto& d = *dao.database;
        for (auto& p : built)
            d.Add(p);
        CatalogueMark::Add(d, marks::PATCH_LARGE, now);
    });
}

// 2.5.0 redrew the last three old albums: started pictures keep the old artwork, the others
// take the new artwork's size. Both changes and the mark go in one transaction.
glint::Task<void> FixRedrawnAlbums(Dao& dao) {
    auto& db = dao.EnsureOpen();
    if (CatalogueMark::Has(db, marks::FIX_REDRAWN_ALBUMS))
        co_return;
    PicList keepList, migrationList;
    const auto& themes = Dao::oldThemes;
    // With ten old themes this visits indexes 7, 8 and 9. The index is unsigned, so the table must
    // keep at least three names.
    for (size_t i = themes.size() - 3; i < themes.size(); ++i) {
        const std::string& name = themes[i];
        bool photo =
            std::find(Dao::oldPhotoThemes.begin(), Dao::oldPhotoThemes.end(), name) != Dao::oldPhotoThemes.end();
        // The split is copied into plain lists before anything is written, because the query
        // result is a live view that later writes would change.
        for (const auto& p : dao.FindAllByCategory("theme_" + name, photo))
            (p->HasSnapshot() ? keepList : migrationList).push_back(p);
    }
    // Picture name to new width and height. A name listed twice keeps its last size, and entries
    // without a name are skipped.
    std::map<std::string, std::pair<int, int>> sizes;
    if (!migrationList.empty())
        for (const auto& [album, entries] : catalogue::ReadPatchTheme(dao.patchTheme))
            for (const auto& e : entries)
                if (e.name)
                    sizes[*e.name] = {e.width, e.height};
    co_await dao.WriteAsync([&] {
        for (auto& p : keepList)
            p->ImageUri = p->OldImageUri();
        for (auto& p : migrationList) {
            auto it = sizes.find(p->NameText());
            // A picture without a name, or one the text does not list, keeps its size.
            if (p->Name() && it != sizes.end()) {
                p->Width = it->second.first;
                p->Height = it->second.second;
            }
        }
        CatalogueMark::Add(*dao.database, marks::FIX_REDRAWN_ALBUMS, Utils::CurrentTimeMillis());
    });
}

// 3.0.0 to 3.8.1 priced albums that later became free: albums of at most 1800 coins are freed.
void FreeCheapAlbums(Dao& dao) {
    auto& db = dao.EnsureOpen();
    for (const auto& themePic : db.All<Pic>().Where(Field("IsTheme") == true).ToList()) {
        std::string category = "theme_" + themePic->NameText();
        // Only visible pictures count towards the price and only they are freed. An album with
        // none sums to 0 and passes the limit.
        auto pics = db.All<Pic>().Where(Field("Visible") == true && Field("Category") == category).ToList();
        int sum = 0;
        for (const auto& p : pics)
            sum += p->Price();
        if (sum >= FREE_ALBUM_PRICE_LIMIT)
            continue;
        themePic->Update([&] {
            // Price 0, progress 1 and the free flag are the same values seeding gives the row of a
            // free album.
            themePic->AlbumPrice = 0;
            themePic->Progress = 1.f;
            themePic->AccessFlag = Dao::PIC_FLAG_FREE;
        });
        for (const auto& p : pics)
            p->Update([&] { p->AccessFlag = Dao::PIC_FLAG_FREE; });
    }
}

// preVersion is read once into a copy, so the later comparisons still see the old value after the
// preference is overwritten. For example 2.4.0 takes the refund branch and then returns at the
// 3.0.0 check, while 3.5.0 goes straight to the album prices.
glint::Task<void> VersionFixes(Dao& dao) {
    auto& prefs = glint::Preferences::Current();
    const std::string& appVersion = AppPaths::AppVersion();
    const std::string preVersion = prefs.GetString("preVersion", appVersion);

    if (Utils::CompareVersion(preVersion, "2.5.1") < 0 && !dao.isUseNewAssets) {
        if (preVersion == "2.5.0") {
            co_await FixRedrawnAlbums(dao);
        } else {
            dao.usePreviousCoinReward = true;
            prefs.SetInt("usePreviousCoinReward", 1);
        }
        // A missing shop counts as nothing to refund.
        IOwnedStylesValue* shop = CatalogueServices::ownedStyles.Get();
        int value = shop ? shop->GetOwnDiamondsValue() : 0;
        // The new version goes into the same save as the refund, so a restart never refunds twice.
        prefs.SetString("preVersion", appVersion);
        UserAgent* user = UserAgent::instance.Get();
        if (value >= 1 && user)
            user->AddCoins(value, "returnCoins");
        SavePrefs(prefs);
    }
    if (Utils::CompareVersion(preVersion, "3.0.0") < 0) {
        prefs.SetString("preVersion", appVersion);
        SavePrefs(prefs);
        co_return;
    }
    if (Utils::CompareVersion(preVersion, "3.8.1") > 0)
        co_return;
    FreeCheapAlbums(dao);
    prefs.SetString("preVersion", appVersion);
    SavePrefs(prefs);
}

}  // namespace

// A stored level of 3 loads the last three themes, then photos, and so on up to 10. A level of 10
// skips the ladder and runs only the version fixes.
glint::Task<bool> Dao::CheckPatch() {
    Init(false);
    auto& prefs = glint::Preferences::Current();
    int patchLevel = prefs.GetInt("patchLevel", 0);
    const int startPatchLevel = patchLevel;

    // Each stored level starts at its own step and falls through every later one.
    if (patchLevel <= 0) {
        co_await PatchLarge(*this);
        patchLevel = 1;
    }
    if (patchLevel == 1 || patchLevel == 2) {
        co_await InitThemes(0);
        patchLevel = 4;
    } else if (patchLevel == 3) {
        co_await InitThemes(static_cast<int>(oldThemes.size()) - 3);
        patchLevel = 4;
    }
    if (patchLevel == 4) {
        co_await InitPhotos(true);
        patchLevel = 5;
    }
    // The level rises even when the new assets are off, so the ladder does not come back to this
    // step later.
    if (patchLevel == 5) {
        if (isUseNewAssets)
            co_await PatchThemes();
        patchLevel = 6;
    }
    if (patchLevel >= 6 && patchLevel <= 8) {
        EnsureOpen();
        co_await PatchPixelThemes(patchPixelTheme);
        patchLevel = 9;
    }
    if (patchLevel == 9) {
        co_await PatchTetris();
        co_await PatchPixelThemes(patchPixelTheme2);
        patchLevel = TOP_PATCH_LEVEL;
    }
    // The level is stored once, after the last step. A step that throws leaves the old level in
    // place, so each step has to cope with being run again.
    if (patchLevel > startPatchLevel) {
        prefs.SetInt("patchLevel", patchLevel);
        SavePrefs(prefs);
    }

    co_await VersionFixes(*this);
    // Tells whether the ladder moved; changes made by the version fixes alone do not count.
    co_return startPatchLevel < patchLevel;
}

}  // namespace glintwork
