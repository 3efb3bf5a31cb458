#pragma once
// What the picture cells call in the page shell and the pages built after them: opening a
// picture or an album, the album's buy step, the unlock dialog, the home page's current tab and
// the shared preview atlas. The page shell registers its implementation when it is created:
//
//   CellNeighbours::pages.Set(this);   // SceneManager::OnCreated (implements ICellPages)
//
// With nothing registered a tap is logged and does nothing, the home tab reads as the pixel
// tab and no preview comes from an atlas.

#include "engine/core/ServiceSlot.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>

namespace glintwork {

class Pic;

class ICellPages {
public:
    virtual ~ICellPages() = default;
    // SceneManager.ShowGame: opens the picture in its mode.
    virtual void ShowGame(const std::shared_ptr<Pic>& pic) = 0;
    // SceneManager.ShowTheme: the album page of an album card.
    virtual void ShowTheme(const std::shared_ptr<Pic>& album) = 0;
    // ThemeScene.OnBuyClick: the album page's buy step for one of its pictures.
    virtual void BuyThemePic(const std::shared_ptr<Pic>& pic) = 0;
    // ModalUnlock.Show without a completion action.
    virtual void ShowUnlock(const std::shared_ptr<Pic>& pic) = 0;
    // The home page shows its photo tab (else the pixel tab).
    virtual bool HomeIsPhotoTab() const = 0;
    // SharedResource.GetPreviewSprite: the preview of that picture in the shared atlas, or null.
    virtual std::shared_ptr<glint::Sprite> GetPreviewSprite(const std::string& picName) const = 0;
};

struct CellNeighbours {
    static inline glint::ServiceSlot<ICellPages> pages;
};

}  // namespace glintwork
