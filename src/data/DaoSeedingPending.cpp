// Placeholders until the catalogue seeding and the patch ladder land; that code replaces this
// file. They keep the start-up sequence runnable on an empty catalogue.
#include "data/Dao.h"

namespace glintwork {

glint::Task<bool> Dao::InitDb(std::string migrateJson) {
    (void)migrateJson;
    try {
        Init(true);
        EnsureOpen();
    } catch (...) {
        return glint::Task<bool>::FromException(std::current_exception());
    }
    return glint::Task<bool>::FromResult(true);
}

glint::Task<bool> Dao::CheckPatch() {
    Init(false);
    return glint::Task<bool>::FromResult(false);
}

glint::Bytes Dao::TutorialStitchBytes() {
    return {};
}

}  // namespace glintwork
