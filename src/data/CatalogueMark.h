#pragma once
// A catalogue step that has been applied: one row per seeding path, patch step or album added,
// written in the same write transaction as the rows the step adds. A step whose mark is there
// is not applied again, so a start that failed or was killed part-way neither duplicates nor
// skips anything on the next start. Marks are not pictures: no catalogue query sees them.

#include "engine/storage/Database.h"
#include "engine/storage/Record.h"

#include <functional>
#include <string>

namespace glintwork {

class CatalogueMark : public glint::Record {
public:
    static constexpr const char* CLASS_NAME = "CatalogueMark";

    glint::OptionalTextProperty Name{this, "Name"};
    glint::Int64Property DoneAt{this, "DoneAt"};

    static bool Has(glint::Database& db, const std::string& name);
    // Inside a write transaction of db.
    static void Add(glint::Database& db, const std::string& name, int64_t now);

    // Tests make a step fail here: called with the step's mark inside its write transaction,
    // after its rows and its mark are added and before the commit. A throw undoes the step.
    static inline std::function<void(const std::string& mark)> beforeCommit;
};

}  // namespace glintwork
