#pragma once
// The catalogue's part of the start-up sequence. The catalogue is seeded when the first-run
// preference "dbInited" is not 1 or when the database holds no seeding of the running style
// (its CatalogueMark), so a catalogue file that was lost or replaced is seeded again; every
// other start runs the patch ladder, whose answer only says whether a step ran.
//
//   auto r = co_await StartCatalogue(*Dao::instance, migrateText);
//   if (!r.ok) ShowError(r.error);  // already logged

#include "data/Dao.h"

#include <string>

namespace glintwork {

struct CatalogueStartResult {
    bool ok = false;
    bool seeded = false;  // this start seeded the catalogue (the first run, or a lost one)
    std::string error;    // why it failed; "" when ok
};

// Writes "dbInited" = 1 and "isNewBusinessMode" = 1 after a seeding. Failures are logged and
// answered, never thrown; the preferences are left as they were.
glint::Task<CatalogueStartResult> StartCatalogue(Dao& dao, std::string migrateJson);

}  // namespace glintwork
