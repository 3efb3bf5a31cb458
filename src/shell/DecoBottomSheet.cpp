/*
 * Runs the sheet that decorates the game page's picture with a frame, a wallpaper or a colour.
 * lastSelect holds the choice: SetupUI reads it from the picture, a tapped cell changes it, and
 * Done or AddToGallery writes it back. currentTab decides what the recycled list gets through
 * GetItemCount and BindCell. Wallpapers and colours are painted at once through DecoBackdrop,
 * before anything is saved. Done also hides the controls for a moment, reads the screen into the
 * gallery snapshot, restores the page and closes the sheet.
 */
#include "shell/DecoBottomSheet.h"

#include "core/Group.h"
#include "core/UtilsTexture.h"
#include "core/ui/HouseStyle.h"
#include "data/Pic.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/DecoBackdrop.h"
#include "shell/ShellNeighbours.h"
#include "shell/ui/SheetFrame.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Input.h"
#include "engine/ui/input/Screen.h"

#include <filesystem>
#include <stdexcept>

namespace glintwork {

using glint::Log;

namespace {

std::shared_ptr<Pic> GamePic() {
    Game* g = Game::instance;
    return g ? g->pic : nullptr;
}

}  // namespace

void DecoBottomSheet::OnCreated() {
    instance = this;
    if (recyclableScrollRect)
        recyclableScrollRect->dataSource = this;
    colors = DecoRules::Colors();
    // SetupUI returns early until this is set, so it has to come before the call.
    isAwaked = true;
    SetupUI(GamePic());
}

void DecoBottomSheet::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

// Starts from what the picture has stored, at creation and on each Show, so a choice that was not
// saved is dropped. A picture that is not valid gets the default rules and is still painted; with
// no picture the backdrop is left alone.
void DecoBottomSheet::SetupUI(const std::shared_ptr<Pic>& pic) {
    if (!isAwaked)
        return;
    if (doneButton)
        doneButton->SetInteractable(true);
    if (closeButton)
        closeButton->SetInteractable(true);
    setupPic_ = pic;
    if (pic && pic->IsValid())
        lastSelect.Read(pic->GalleryFrame(), pic->GalleryBg());
    else
        lastSelect = DecoRules();
    if (pic)
        Paint();
}

void DecoBottomSheet::Paint() {
    const int wall = lastSelect.PaintWallpaper();
    std::shared_ptr<glint::Texture2D> full;
    // An index outside the list, such as a negative one, leaves full empty and the colour alone is
    // painted.
    if (wall >= 0 && wall < static_cast<int>(bgWallPapers.size()))
        full = bgWallPapers[wall];
    DecoBackdrop::Paint(lastSelect.PaintColor(), full);
}

void DecoBottomSheet::OnFrame() {
    if (showing && glint::Input::backKeyDown())
        Hide(true);
}

void DecoBottomSheet::Show(bool enableDone) {
    gameObject()->SetActive(true);
    SetupUI(GamePic());
    showing = true;
    if (scrim)
        scrim->SetActive(true);
    if (backGuard)
        backGuard->TurnOn();
    // Comes after SetupUI, which switches the button on; the other way round an enableDone of
    // false would be lost.
    if (doneButton)
        doneButton->SetInteractable(enableDone);
    // A toggle that is already on reports no change when switched on again, so the tab is set and
    // the list reloaded directly.
    if (frameToggle && frameToggle->isOn()) {
        currentTab = Tab::Frame;
        if (recyclableScrollRect)
            recyclableScrollRect->ReloadData();
    } else if (frameToggle) {
        frameToggle->SetIsOn(true);
    } else {
        SelectTab(Tab::Frame);
    }
    if (panel) {
        glint::Tweens::Kill(panel->gameObject());
        // Starts below its resting place by its own height plus the shadow's rise, so a 600 high
        // panel begins at -600 less that rise and the shadow is out of sight too.
        panel->SetAnchoredPosition({0.f, -panel->sizeDelta().y - SheetFrame::SHADOW_RISE});
        glint::UITweens::AnchorPos(panel, {0.f, 0.f}, SLIDE_SECONDS)->SetEase(glint::Ease::InQuad);
    }
}

// The object stays active after the slide, so showing, not the active state, tells whether the
// sheet is up.
void DecoBottomSheet::Hide(bool animate) {
    if (!gameObject()->activeInHierarchy())
        return;
    showing = false;
    if (scrim)
        scrim->SetActive(false);
    if (backGuard)
        backGuard->TurnOff();
    if (!animate || !panel)
        return;
    glint::Tweens::Kill(panel->gameObject());
    glint::UITweens::AnchorPos(panel, {0.f, -panel->sizeDelta().y - SheetFrame::SHADOW_RISE}, SLIDE_SECONDS)
        ->SetEase(glint::Ease::OutQuad);
}

void DecoBottomSheet::SelectTab(Tab tab) {
    // The same tab is still reloaded when the list's count differs from the tab's, as when the
    // list was not filled yet.
    if (tab == currentTab && recyclableScrollRect && recyclableScrollRect->itemCount() == GetItemCount())
        return;
    // Set before the reload, because GetItemCount and SetCell read it.
    currentTab = tab;
    if (recyclableScrollRect)
        recyclableScrollRect->ReloadData();
}

void DecoBottomSheet::OnFrameSelect() {
    SelectTab(Tab::Frame);
}

void DecoBottomSheet::OnWallpaperSelect() {
    SelectTab(Tab::Wallpaper);
}

void DecoBottomSheet::OnColorSelect() {
    SelectTab(Tab::Color);
}

int DecoBottomSheet::GetItemCount() {
    switch (currentTab) {
        case Tab::Frame:
            return static_cast<int>(frameSprites.size());
        case Tab::Wallpaper:
            return static_cast<int>(wallpapers.size());
        case Tab::Color:
            return DecoRules::COLOR_COUNT;
    }
    return 0;
}

void DecoBottomSheet::BindCell(glint::GameObject* cell, int index) {
    SetCell(cell ? cell->GetComponent<CellDeco>() : nullptr, index);
}

// Cells are reused for other entries and tabs, so sprite, type, tint, badge, mark and listener are
// set anew at each binding; anything left out would show the previous entry's state.
void DecoBottomSheet::SetCell(IndexCell* cell, int index) {
    auto* deco = dynamic_cast<CellDeco*>(cell);
    if (!deco)
        throw std::logic_error("the decoration sheet binds decoration cells only");
    deco->index = index;
    // Named by entry, so scripted runs find them.
    deco->gameObject()->SetName("cell" + std::to_string(index));
    // The old listener carries the index of the entry the cell showed before and would select that
    // one as well.
    if (deco->toggle)
        deco->toggle->onValueChanged.RemoveAllListeners();
    if (glint::Image* img = deco->image) {
        std::shared_ptr<glint::Sprite> sprite;
        glint::Color tint = glint::Color::White();
        switch (currentTab) {
            case Tab::Color:
                // Entry 0 of the colours shows the first frame picture when there is one and is
                // not tinted; entry 3 is the card panel tinted with colors[3].
                if (index == 0 && !frameSprites.empty())
                    sprite = frameSprites[0];
                else
                    sprite = style::Panel("card");
                if (index > 0 && index < static_cast<int>(colors.size()))
                    tint = style::Hex(colors[index]);
                break;
            case Tab::Wallpaper:
                if (index < static_cast<int>(wallpapers.size()))
                    sprite = wallpapers[index];
                break;
            case Tab::Frame:
                if (index < static_cast<int>(frameSprites.size()))
                    sprite = frameSprites[index];
                break;
        }
        img->SetSprite(sprite);
        // A colour swatch is a rounded panel; pictures keep their aspect.
        const bool swatch = currentTab == Tab::Color && index > 0;
        img->SetType(swatch ? glint::Image::Type::Sliced : glint::Image::Type::Simple);
        img->preserveAspect = !swatch;
        img->SetColor(tint);
    }
    if (deco->badge)
        deco->badge->SetActive(false);
    const bool on = index == lastSelectIdx();
    if (deco->toggle) {
        deco->toggle->SetIsOnWithoutNotify(on);
        glint::Ref<DecoBottomSheet> self(this);
        glint::Ref<glint::Toggle> toggleRef(deco->toggle);
        deco->toggle->onValueChanged.AddListener([self, toggleRef, index](bool isOn) {
            DecoBottomSheet* s = self.Get();
            if (!s)
                return;
            if (!isOn) {
                // The chosen entry stays chosen: a second tap does not take it back.
                if (glint::Toggle* t = toggleRef.Get(); t && index == s->lastSelectIdx())
                    t->SetIsOnWithoutNotify(true);
                return;
            }
            s->OnCellOn(index);
        });
    }
    if (deco->highlight)
        deco->highlight->SetActive(on);
}

// The choice is stored first because Paint and the rebinding of the cells read it. A frame is not
// painted here; picking one switches Done on again after Show(false).
void DecoBottomSheet::OnCellOn(int index) {
    lastSelect.Select(currentTab, index);
    switch (currentTab) {
        case Tab::Frame:
            if (doneButton)
                doneButton->SetInteractable(true);
            if (closeButton)
                closeButton->SetInteractable(true);
            break;
        case Tab::Color:
        case Tab::Wallpaper:
            Paint();
            break;
    }
    // The other cells of the tab let go of their mark.
    if (recyclableScrollRect)
        recyclableScrollRect->RefreshVisible();
}

void DecoBottomSheet::AddToGallery(const std::shared_ptr<Pic>& pic) {
    if (!pic || !pic->IsValid()) {
        Log::Warning("add to gallery: no picture");
        return;
    }
    // The sheet's choice is this picture's: read from it when the sheet was last set up for another.
    if (setupPic_ != pic) {
        setupPic_ = pic;
        lastSelect.Read(pic->GalleryFrame(), pic->GalleryBg());
    }
    ShellNeighbours::Missions().AddToGallery();
    const auto [frame, bg] = CurrentSetting();
    pic->Update([&] {
        pic->ShowAtGallery = true;
        pic->GalleryBg = bg;
        pic->GalleryFrame = frame;
    });
}

// doneRunning_ keeps a second tap from starting another snapshot while the first waits for its
// frames.
void DecoBottomSheet::Done() {
    if (doneRunning_)
        return;
    std::shared_ptr<Pic> pic = GamePic();
    if (!pic || !pic->IsValid()) {
        Log::Warning("decoration done: no picture on the game page");
        Hide(true);
        return;
    }
    StartRoutine(RunDone(std::move(pic)));
}

glint::Routine DecoBottomSheet::RunDone(std::shared_ptr<Pic> pic) {
    doneRunning_ = true;
    const auto current = CurrentSetting();
    if (DecoRules::DoneWrites(pic->ShowAtGallery(), {pic->GalleryFrame(), pic->GalleryBg()}, current)) {
        pic->Update([&] {
            pic->GalleryFrame = current.first;
            pic->GalleryBg = current.second;
        });
    }
    // Snapshot spans several frames and hands its result back through this shared flag. A failed
    // snapshot still closes the sheet; the outcome stays in lastSnapshotOk.
    auto ok = std::make_shared<bool>(false);
    co_await Snapshot(pic, ok);
    lastSnapshotOk = *ok;
    doneRunning_ = false;
    Hide(true);
}

// Sets the page up for the picture, waits for a drawn frame, reads a square of the screen, puts
// the page back and then encodes and writes the PNG. ok stays false unless the end is reached.
glint::Routine DecoBottomSheet::Snapshot(std::shared_ptr<Pic> pic, std::shared_ptr<bool> ok) {
    *ok = false;
    // The page may be gone after the waits, so game and ui are compared with the current instances
    // again before use, and hand is held by handle.
    Game* game = Game::instance;
    UIManager* ui = UIManager::instance;
    glint::Ref<glint::GameObject> hand(ui ? ui->hand : nullptr);
    const bool handWasOn = hand && hand->activeSelf();
    if (game)
        game->ResetBoardTransform(0.8f);
    if (glint::GameObject* h = hand.Get())
        h->SetActive(false);
    // The square holds the picture on its background only: the sheet and the done controls step
    // out of it for the frame that is read.
    auto* group = gameObject()->GetComponent<glint::CanvasGroup>();
    const float alpha = group ? group->alpha : 1.f;
    // Transparent rather than inactive, since this component runs the routine.
    if (group)
        group->alpha = 0.f;
    Group* shareGroup = ui ? ui->shareGroup : nullptr;
    const bool shareWasOn = shareGroup && shareGroup->IsActive();
    if (shareWasOn)
        shareGroup->SetActive(false);

    // One frame passes so the changes take effect, and the read waits for the end of a frame, when
    // its drawing is finished.
    co_await glint::Wait::NextFrame();
    co_await glint::Wait::EndOfFrame();

    // Problems are gathered here instead of returning at once, so the restoring steps below still
    // run.
    std::string error;
    const int side = DecoRules::SnapshotReadSide(glint::Screen::width(), glint::Screen::height());
    const std::string path = pic && pic->IsValid() ? pic->GallerySnapshot() : std::string();
    std::shared_ptr<glint::Texture2D> texture;
    if (path.empty()) {
        error = "the picture has no file name for its snapshot";
    } else if (side <= 0) {
        error = "the screen has no size";
    } else {
        texture = glint::Texture2D::Create(side, side, glint::TextureFormat::RGB24, true);
        glint::RenderTexture* previous = glint::RenderTexture::active();
        // With no render texture active the read comes from the screen; the previous target is put
        // back whether or not the read worked.
        glint::RenderTexture::SetActive(nullptr);
        const bool read = texture->ReadPixels({0, 0, side, side}, 0, 0);
        glint::RenderTexture::SetActive(previous);
        if (!read)
            error = "the screen could not be read";
        else if (side > DecoRules::SNAPSHOT_MAX)
            TextureUtils::Resize(*texture, DecoRules::SNAPSHOT_MAX, DecoRules::SNAPSHOT_MAX, true,
                                 glint::FilterMode::Trilinear);
    }

    // Put back before anything is written: a failure below leaves the page as it was.
    if (Game* g = Game::instance; g && g == game)
        g->ResetBoardTransform(1.f);
    if (glint::GameObject* h = hand.Get())
        h->SetActive(handWasOn);
    if (group)
        group->alpha = alpha;
    if (shareWasOn && UIManager::instance == ui && ui)
        ui->ToggleShareUI(true);

    // An empty error means the read branch ran and succeeded, so texture is set.
    if (error.empty()) {
        const std::vector<uint8_t> png = texture->EncodeToPNG();
        // ec is not examined: a folder that could not be made shows up as a failed write.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (png.empty())
            error = "the snapshot could not be encoded";
        else if (!glint::WriteFileAtomic(path, png.data(), png.size()))
            error = path + " could not be written (folder missing or read-only, or the disk full)";
    }
    if (texture)
        texture->Destroy();
    if (!error.empty()) {
        Log::ErrorF("gallery snapshot of {}: {}", pic ? pic->NameText() : std::string("no picture"), error);
        co_return;
    }
    *ok = true;
}

}  // namespace glintwork
