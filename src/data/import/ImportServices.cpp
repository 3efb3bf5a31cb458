/*
 * Routes the import page's calls to replaceable hooks and supplies a fallback when a hook is
 * unset. Gallery, Busy, SetBusy and Message look their hook up on each call, so one installed
 * later takes effect at once; ResetAll clears them all.
 */
#include "data/import/ImportServices.h"

#include "engine/core/Log.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

namespace {
bool ownBusy = false;

class NoGallery : public IImportGallery {
public:
    // Runs done before returning, so a caller must be ready for the answer inside its own call.
    void RequestReadPermission(std::function<void(bool)> done) override {
        if (done)
            done(true);
    }
    void PickImage(const std::string&, std::function<void(const std::string&)> done) override {
        glint::Log::Warning("import: no gallery to pick a photo from");
        if (done)
            done("");
    }
};
}  // namespace

std::shared_ptr<glint::Texture2D> IImportGallery::LoadTexture(const std::string& path, int maxSize,
                                                              std::string* error) {
    return glint::Gallery::LoadTexture(path, maxSize, error);
}

IImportGallery& ImportServices::Gallery() {
    static NoGallery none;
    return gallery ? *gallery : none;
}

bool ImportServices::Busy() {
    return isBusy ? isBusy() : ownBusy;
}

// isBusy and setBusy belong together: with only one installed, Busy reads one flag while SetBusy
// writes another.
void ImportServices::SetBusy(bool busy) {
    if (setBusy)
        setBusy(busy);
    else
        ownBusy = busy;
}

void ImportServices::Message(const std::string& text) {
    if (showMessage)
        showMessage(text);
    else
        // Low on the screen, under the page's buttons: a centred toast covered the size label.
        glint::Toast::Show(text, 2.f, glint::Toast::Position::Bottom);
}

void ImportServices::ResetAll() {
    gallery.reset();
    showGame = nullptr;
    missionImportPic = nullptr;
    showPermission = nullptr;
    confirmBuy = nullptr;
    showMessage = nullptr;
    isBusy = nullptr;
    setBusy = nullptr;
    ownBusy = false;
}

}  // namespace glintwork
