/*
 * Picks seeding or patching at start-up and turns a std::exception from either into a result with
 * ok false and its message.
 */
#include "data/CatalogueStart.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

namespace glintwork {

glint::Task<CatalogueStartResult> StartCatalogue(Dao& dao, std::string migrateJson) {
    CatalogueStartResult result;
    auto& prefs = glint::Preferences::Current();
    try {
        const bool seed = prefs.GetInt("dbInited", 0) != 1 || !dao.IsSeeded();
        if (seed) {
            co_await dao.InitDb(std::move(migrateJson));
            // Written after InitDb has finished, so a seeding that throws does not mark itself as
            // done.
            prefs.SetInt("dbInited", 1);
            prefs.SetInt("isNewBusinessMode", 1);
            // A failed save is only logged: the catalogue is seeded, so the result is still ok.
            if (!prefs.Save())
                glint::Log::Error("catalogue: the preference store could not be saved");
            result.seeded = true;
        } else {
            co_await dao.CheckPatch();
            co_await dao.EnsureInitDb();
        }
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = e.what();
        glint::Log::ErrorF("catalogue set-up failed: {}", result.error);
    }
    co_return result;
}

}  // namespace glintwork
