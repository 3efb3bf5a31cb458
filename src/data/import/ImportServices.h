#pragma once
// What the photo-import page calls outside the catalogue: the gallery plugin (permission, picker,
// loading a photo), and the pages and dialogs of the subsystems built on top of it (opening the
// new picture, the mission hook, the permission and spend dialogs, the island builder's busy
// flag). Those subsystems set their function when they are created; an unset one falls back to
// the behaviour noted beside it.

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glintwork {

class Pic;

class IImportGallery {
public:
    virtual ~IImportGallery() = default;
    // The permission to read images; done(granted).
    virtual void RequestReadPermission(std::function<void(bool)> done) = 0;
    // done(path), "" when the player chose nothing. May answer on a later frame.
    virtual void PickImage(const std::string& mimeType, std::function<void(const std::string&)> done) = 0;
    // A readable RGBA texture whose longer side is at most maxSize, without mipmaps; null (with
    // error) when the file cannot be read as an image. By default the engine's PNG/JPEG decoder.
    virtual std::shared_ptr<glint::Texture2D> LoadTexture(const std::string& path, int maxSize, std::string* error);
};

struct ImportServices {
    // The app registers its gallery (on desktop, the engine's stand-in). Null: permission is
    // granted and every pick is cancelled (logged).
    static inline std::shared_ptr<IImportGallery> gallery;
    // SceneManager.ShowGame(pic, no action). Unset: logged.
    static inline std::function<void(const std::shared_ptr<Pic>&)> showGame;
    // MissionManager.ImportPic.
    static inline std::function<void()> missionImportPic;
    // ModalPermission.Show.
    static inline std::function<void()> showPermission;
    // ModalConfirmBuy.Show(sprite, prices, okAction, Import): okAction runs once the player
    // confirmed and has the first price. Unset: the balance is checked at once, without a dialog.
    static inline std::function<void(std::shared_ptr<glint::Sprite>, std::vector<int>, std::function<void()>)>
        confirmBuy;
    // A short message to the player. Unset: a toast.
    static inline std::function<void(const std::string&)> showMessage;
    // IslandBuilder.isBusy, the guard against a second picker. Unset: a flag of the page's own.
    static inline std::function<bool()> isBusy;
    static inline std::function<void(bool)> setBusy;

    static IImportGallery& Gallery();
    static bool Busy();
    static void SetBusy(bool busy);
    static void Message(const std::string& text);
    static void ResetAll();
};

}  // namespace glintwork
