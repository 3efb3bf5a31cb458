#include "data/import/ImportServices.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

namespace {
bool ownBusy = false;
}

void DesktopImportGallery::RequestReadPermission(std::function<void(bool)> done) {
    if (auto* p = glint::DesktopPlatform::Current())
        p->gallery().RequestStoragePermission(std::move(done));
    else if (done)
        done(true);
}

void DesktopImportGallery::PickImage(const std::string& mimeType, std::function<void(const std::string&)> done) {
    auto* p = glint::DesktopPlatform::Current();
    if (!p) {
        glint::Log::Warning("import: no gallery to pick a photo from");
        if (done)
            done("");
        return;
    }
    p->gallery().PickImage(std::move(done), mimeType);
}

std::shared_ptr<glint::Texture2D> DesktopImportGallery::LoadTexture(const std::string& path, int maxSize,
                                                                    std::string* error) {
    return glint::Gallery::LoadTexture(path, maxSize, error);
}

IImportGallery& ImportServices::Gallery() {
    static DesktopImportGallery desktop;
    return gallery ? *gallery : desktop;
}

bool ImportServices::Busy() {
    return isBusy ? isBusy() : ownBusy;
}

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
        glint::Toast::Show(text, 2.f, glint::Toast::Position::Center);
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
