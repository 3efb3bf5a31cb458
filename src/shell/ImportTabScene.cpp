/*
 * Gives the import page's object its shell page component, reusing one already attached, so
 * repeated calls return the same component; a null page gives null.
 */
#include "shell/ImportTabScene.h"

#include "data/import/ImportScene.h"
#include "engine/core/Log.h"

namespace glintwork {

ImportTabScene* AttachImportPage(ImportScene* page) {
    if (!page) {
        glint::Log::Warning("import tab: there is no import page");
        return nullptr;
    }
    glint::GameObject* g = page->gameObject();
    if (auto* existing = g->GetComponent<ImportTabScene>())
        return existing;
    return g->AddComponent<ImportTabScene>();
}

}  // namespace glintwork
