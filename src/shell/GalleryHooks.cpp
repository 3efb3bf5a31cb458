// What the game page asks of the shell's decoration sheet and gallery.
#include "data/Pic.h"
#include "shell/DecoBottomSheet.h"
#include "shell/SceneManager.h"
#include "shell/ShellToast.h"

#include "engine/core/Log.h"
#include "engine/storage/Localization.h"

namespace glintwork {

// True exactly when a decoration sheet exists. ShowDecoration tests this again itself, so calling
// it unasked does no more than log a warning.
bool SceneManager::CanDecorate() const {
    return DecoBottomSheet::instance != nullptr;
}

void SceneManager::ShowDecoration() {
    if (DecoBottomSheet* s = DecoBottomSheet::instance)
        s->Show(true);
    else
        glint::Log::Warning("no decoration sheet");
}

void SceneManager::AddToGallery(const std::shared_ptr<Pic>& pic) {
    DecoBottomSheet* s = DecoBottomSheet::instance;
    // Both are checked before anything happens, so the toast cannot appear for a picture that was
    // not handed to the sheet.
    if (!s || !pic) {
        glint::Log::Warning("add to gallery: no decoration sheet or no picture");
        return;
    }
    s->AddToGallery(pic);
    ShellToast::Show(glint::Localization::Main().Get("gallery_added"), 1.2f);
}

}  // namespace glintwork
