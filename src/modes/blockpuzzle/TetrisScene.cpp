/*
 * Runs the page on which block puzzle play reveals a picture. UpdateUI loads the picture, derives
 * the reveal order from its pixels and restores or rebuilds stateTexture, the alpha mask with one
 * texel per picture cell that the thumb's material reads. UpdateProgress then turns gained cells
 * into opaque texels, and SaveSate writes the mask, progress, board and tray into the Pic. The
 * engine object is looked up when needed and may be absent. Dispose has to save before it drops
 * the mask and disposes the engine, and uiSerial_ makes work started for an earlier picture stop.
 */
#include "modes/blockpuzzle/TetrisScene.h"

#include "modes/blockpuzzle/ModelSettingTetris.h"
#include "modes/blockpuzzle/Tetris.h"
#include "modes/blockpuzzle/TetrisArt.h"
#include "modes/blockpuzzle/TetrisBlock.h"
#include "modes/blockpuzzle/TetrisCell.h"
#include "modes/blockpuzzle/TetrisHomeScene.h"
#include "modes/blockpuzzle/TetrisObjective.h"

#include "core/AssetLoadManager.h"
#include "core/DeviceHost.h"
#include "core/Facade.h"
#include "core/Group.h"
#include "core/IPlatformMethods.h"
#include "core/Utils.h"
#include "core/UtilsAnimation.h"
#include "core/UtilsTexture.h"
#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "core/sdk/RemoteControl.h"
#include "core/ui/HouseStyle.h"
#include "data/AppPaths.h"
#include "data/Pic.h"
#include "data/UserAgent.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/ui/UIManager.h"
#include "shell/ModalQuitWarn.h"
#include "shell/ModalSetting.h"
#include "shell/SceneManager.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace glintwork {

using glint::Color;
using glint::Ease;
using glint::GameObject;
using glint::RectTransform;
using glint::Vector2;
using glint::Vector3;

namespace {

constexpr int REVIVE_PRICE = 50;
constexpr const char* AD_PLACEMENT = "game_tetris";
constexpr const char* GALLERY = "Gallery";

// Null is accepted here and in the overload below, so widgets and lookups such as Holder or
// ProgressGroupObject can be passed on without a check.
void SetActive(GameObject* g, bool on) {
    if (g)
        g->SetActive(on);
}
// Switches the whole object that carries the component, children included; SetEnabled, used
// elsewhere on this page, affects only the one component.
template <class C>
void SetActive(C* c, bool on) {
    if (c)
        c->gameObject()->SetActive(on);
}
// The holder of a button image (its parent).
GameObject* Holder(glint::Component* c) {
    if (!c || !c->transform().parent())
        return nullptr;
    return c->transform().parent()->gameObject();
}

// Read afresh at each use instead of being stored, because the instance can be null; callers test
// the result.
Tetris* Engine() {
    return Tetris::instance;
}

}  // namespace

// ---------------------------------------------------------------- life

void TetrisScene::OnCreated() {
    ITetrisScene::current.Set(this);
}

void TetrisScene::OnDestroyed() {
    // Unregisters only itself: if another scene has taken the slot in the meantime, its
    // registration must survive this one's destruction.
    if (ITetrisScene::current.Get() == this)
        ITetrisScene::current.Reset();
    if (stateTexture)
        stateTexture->Destroy();
    stateTexture.reset();
}

// Passing false saves the run without sending an end event to the tracker.
void TetrisScene::OnAppQuit() {
    // Writes only when the engine reports a change, so the engine's own quit save does no harm.
    if (pic)
        SaveSate(false);
}

// Takes over the shared background and neighbours of the page. OnDisabled is the counterpart, so a
// change to shared state made here needs its reversal there.
void TetrisScene::OnEnabled() {
    UIManager* ui = UIManager::instance;
    if (ui && ui->bgImage) {
        if (glint::Transform* parent = ui->bgImage->transform().parent())
            parent->gameObject()->SetActive(true);
        if (ui->bgImage->material)
            ui->bgImage->material->SetFloat("_ShowBg", 0.f);
    }
    if (ui) {
        SetActive(ui->bottomBarBg, false);
        ui->SetBgColor({bgColor});
    }
    if (bgImage)
        bgImage->SetColor(bgColor);
    // The diamond page's top band and island panel share the page; they are not this mode's.
    hiddenNeighbours_.clear();
    // Only panels that are active now are hidden and remembered. One that was already off is not
    // recorded, so OnDisabled does not switch it on by mistake.
    if (glint::Transform* page = transform().parent())
        for (const char* name : {"TopBand", "IslandPanel", "IslandHolidayHint"})
            if (GameObject* g = page->gameObject()->Find(name); g && g->activeSelf()) {
                g->SetActive(false);
                hiddenNeighbours_.emplace_back(g);
            }
}

void TetrisScene::OnDisabled() {
    // Runs before the UIManager test below, so the neighbours come back even when there is no
    // UIManager. A panel destroyed in the meantime gives null and is skipped.
    for (const auto& g : hiddenNeighbours_)
        if (GameObject* o = g.Get())
            o->SetActive(true);
    hiddenNeighbours_.clear();
    UIManager* ui = UIManager::instance;
    if (!ui)
        return;
    if (ui->bgImage) {
        if (glint::Transform* parent = ui->bgImage->transform().parent())
            parent->gameObject()->SetActive(false);
        if (ui->bgImage->material)
            ui->bgImage->material->SetFloat("_ShowBg", 1.f);
    }
    ui->SetBgColor({ui->normalBgColor});
    if (ui->gameGroup)
        ui->gameGroup->SetActive(true);
    if (ownGroup && ownGroup->IsActive())
        ownGroup->SetActive(false);
}

// ---------------------------------------------------------------- entering a picture

void TetrisScene::UpdateUI(const std::shared_ptr<Pic>& p, bool skipEnterAnimate, std::function<void()> action) {
    UpdateUIAsync(p, skipEnterAnimate, std::move(action)).Forget();
}

// The picture and the action are taken by value because the coroutine goes on after the caller has
// returned, when references to the caller's arguments could be dead.
glint::Task<void> TetrisScene::UpdateUIAsync(std::shared_ptr<Pic> p, bool skipEnterAnimate,
                                             std::function<void()> action) {
    glint::Ref<TetrisScene> self(this);
    // Marks this entry as the latest. If picture A starts with serial 1 and B is entered while A
    // still loads, B takes 2; when A's load ends, 1 differs from 2 and A stops without touching
    // B's page.
    const int serial = ++uiSerial_;
    pic = p;
    if (!p) {
        LeaveAfterFailure("no picture");
        co_return;
    }
    if (bgImage)
        bgImage->SetEnabled(false);
    if (backButton && !backSprites.empty())
        backButton->SetSprite(backSprites[0]);
    SetActive(Holder(settingButton), true);
    SetActive(board, true);
    FitBoard();
    SetActive(comboBgEffect, false);
    ActiveThumb(true);
    // Baseline for the tracker: end events report the progress gained since this value, not the
    // picture's total.
    startProgress = p->Progress();

    const std::string address = p->ImageUriText();
    std::shared_ptr<glint::Texture2D> image;
    std::string error;
    // A thrown load error is kept as text, so an exception, a null texture and an empty one all
    // leave through the same failure path below.
    try {
        image = co_await AssetLoadManager::LoadTextureAddressable(address);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Must come first after the wait: the scene may have been destroyed or another picture
    // entered, and everything below writes members.
    if (!self || serial != uiSerial_)
        co_return;
    if (!image || image->width() <= 0 || image->height() <= 0) {
        LeaveAfterFailure("the picture " + address + " could not be loaded" + (error.empty() ? "" : ": " + error));
        co_return;
    }
    // Point filtering keeps each picture cell a sharp square when the small image is scaled up.
    image->SetFilterMode(glint::FilterMode::Point);
    if (thumb)
        thumb->SetSprite(Utils::ToSprite(image));

    // The reveal order from the picture's pixels.
    const std::vector<glint::Color32> px = image->GetPixels32();
    // Repacks the pixels as four bytes each in r, g, b, a order, the input of InitSequence; pixel
    // 2, for example, fills bytes 8 to 11.
    std::vector<uint8_t> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        rgba[i * 4] = px[i].r;
        rgba[i * 4 + 1] = px[i].g;
        rgba[i * 4 + 2] = px[i].b;
        rgba[i * 4 + 3] = px[i].a;
    }
    reveal.sequences = TetrisReveal::InitSequence(rgba, image->width(), image->height());

    // The reveal texture: the saved one, or all shown / all hidden.
    if (stateTexture)
        stateTexture->Destroy();
    // Has the picture's own size, so a reveal point (x, y) addresses the same texel in both
    // textures.
    stateTexture = glint::Texture2D::Create(image->width(), image->height(), glint::TextureFormat::Alpha8, false);
    stateTexture->name = "StateTex";
    stateTexture->SetFilterMode(glint::FilterMode::Point);
    stateTexture->SetWrapMode(glint::TextureWrapMode::Clamp);
    const auto& saved = p->IndexBytes();
    bool decoded = false;
    // Fewer than two bytes count as no saved reveal; the mask is then rebuilt from the progress.
    if (saved && saved->size() >= 2) {
        std::string why;
        decoded = stateTexture->LoadImage(saved->data(), saved->size(), &why);
        if (!decoded)
            glint::Log::WarningF(
                "block-puzzle screen: the saved reveal of {} is unreadable ({}); rebuilt from progress", p->NameText(),
                why);
        else if (stateTexture->width() != image->width() || stateTexture->height() != image->height()) {
            glint::Log::WarningF("block-puzzle screen: the saved reveal of {} has another size; rebuilt",
                                 p->NameText());
            // Decoding gave the texture the saved image's size. It is replaced by one of the
            // picture's size, since the points of the reveal order are picture coordinates and
            // would miss their texels otherwise.
            stateTexture->Destroy();
            stateTexture =
                glint::Texture2D::Create(image->width(), image->height(), glint::TextureFormat::Alpha8, false);
            stateTexture->SetFilterMode(glint::FilterMode::Point);
            stateTexture->SetWrapMode(glint::TextureWrapMode::Clamp);
            decoded = false;
        }
    }
    // Uses the picture's recorded size and falls back to the loaded image when that product is
    // zero, so the cell total is positive.
    const int total = p->Width() * p->Height();
    // Has to run before the rebuild below, which reads totalFilledCount from it.
    reveal.Start(total > 0 ? total : image->width() * image->height(), p->Progress(), p->IsComplete());
    if (!decoded) {
        // Without a readable saved texture the cells the progress counts are the first of the order.
        std::vector<glint::Color32> fill(static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()),
                                         {255, 255, 255, 0});
        if (p->IsComplete()) {
            for (auto& c : fill)
                c.a = 255;
        } else {
            // Limited to the length of the order, as the count comes from stored progress and
            // could exceed the points available.
            const int n = std::min(reveal.totalFilledCount, static_cast<int>(reveal.sequences.size()));
            for (int i = 0; i < n; ++i) {
                const TetrisPoint q = reveal.sequences[static_cast<size_t>(i)];
                // Row by row index: the point (3, 2) in a picture 10 wide is entry 2 * 10 + 3 =
                // 23.
                fill[static_cast<size_t>(q.y) * static_cast<size_t>(image->width()) + static_cast<size_t>(q.x)].a = 255;
            }
        }
        stateTexture->SetPixels32(fill);
    }
    // Uploads the texels whichever way they were obtained; the thumb is bound to this new texture
    // right after.
    stateTexture->Apply(false);
    SetThumbState(thumb);

    SetActive(progress, true);
    SetActive(progressLabel, true);
    SetActive(ProgressGroupObject(), !p->IsTetrisEnd());
    SetProgressBar();

    // For this mode Pic.Random carries the fail count: SaveSate stores failCount through it and
    // Reset writes 0.
    failCount = p->Random();
    // With no fail so far the revive button is offered, after that the ad button. The fail group's
    // first entry is set to the same choice below, so that the group works on the button in use.
    SetActive(reviveButton, failCount == 0);
    SetActive(watchAdButton, failCount != 0);
    if (failGroup && !failGroup->objects.empty())
        failGroup->objects[0] = glint::Ref<GameObject>(failCount == 0 ? reviveButton : watchAdButton);

    // The order of the cases matters: a complete picture shows its success page whatever else is
    // stored, then a RewardCount of 1 reopens the fail page, and only a run still in play reaches
    // the objective or the action.
    if (p->IsComplete()) {
        ShowSuccess(false, nullptr);
        SetActive(continueButton, false);
    } else if (p->RewardCount() == 1) {
        ShowFail(nullptr, nullptr);
    } else if (skipEnterAnimate || !objective) {
        ActiveThumb(true);
        if (action)
            action();
    } else {
        // The thumb and the progress group stay hidden while the objective shows the same sprite
        // and mask; its callback brings them back before the action runs.
        ActiveThumb(false);
        SetActive(ProgressGroupObject(), false);
        auto sprite = thumb ? thumb->sprite() : nullptr;
        objective->Show(sprite, stateTexture, thumb ? thumb->rectTransform() : nullptr, [self, action, serial] {
            TetrisScene* s = self.Get();
            // The callback comes later, so it repeats the check made after the load: a destroyed
            // scene or a newer entry ends it here.
            if (!s || serial != s->uiSerial_)
                return;
            s->ActiveThumb(true);
            SetActive(s->ProgressGroupObject(), s->pic && !s->pic->IsTetrisEnd());
            if (action)
                action();
        });
    }
    // Reached by every case above. A failed load hides the loading view in LeaveAfterFailure, and
    // a superseded load leaves that to the newer entry.
    if (SceneManager* m = SceneManager::instance)
        m->HideLoading();
}

// Frees the busy flag and both touch blockers before going home, so the page behind is usable. The
// picture is dropped last; with pic null, a later SaveSate has nothing to write.
void TetrisScene::LeaveAfterFailure(const std::string& why) {
    glint::Log::ErrorF("block-puzzle screen: {}; back home", why);
    SetBusy(false, true, false);
    if (SceneManager* m = SceneManager::instance) {
        m->HideLoading();
        SetActive(m->blockTouch, false);
    }
    if (UIManager* ui = UIManager::instance)
        ui->OnBackClick(true);
    if (ownGroup)
        ownGroup->SetActive(false);
    if (Tetris* t = Engine())
        t->Dispose(true);
    pic.reset();
}

void TetrisScene::SetThumbState(glint::Image* image) {
    if (!image)
        return;
    // The material is created once per image and kept; later calls only swap the mask. Call this
    // again whenever stateTexture is replaced, or the material goes on holding the former texture.
    if (!image->material)
        image->material = glint::Material::Create("tetris_thumb");
    if (image->material)
        image->material->SetTexture("StateTex", stateTexture);
}

void TetrisScene::FitBoard() {
    RectTransform* page = RectTransform::Of(gameObject());
    if (!board || !page)
        return;
    // A narrow canvas (a tall screen) keeps the whole board and its frame inside the page.
    const float need = blockSize * 8.f + 32.f + 2.f * style::INSET;
    // Shrinks but never enlarges: a need of 1000 on a page 900 wide gives 0.9, while a page 1200
    // wide gives 1.
    const float k = std::min(1.f, page->rect().width / need);
    // A page without width gives 0 or less; the previous scale is then kept instead of collapsing
    // the board.
    if (k > 0.f)
        board->localScale = Vector3(k, k, 1.f);
}

// Climbs two levels from the thumb, past the glow to the holder. The result depends on that
// nesting, so moving the thumb in the hierarchy changes what ActiveThumb hides.
GameObject* TetrisScene::ThumbHolderObject() const {
    glint::Transform* glow = thumb ? thumb->transform().parent() : nullptr;
    glint::Transform* holder = glow ? glow->parent() : nullptr;
    return holder ? holder->gameObject() : nullptr;
}

// Also two levels up, from the bar through its track to the group; null when a level is absent.
GameObject* TetrisScene::ProgressGroupObject() const {
    if (!progress)
        return nullptr;
    glint::Transform* track = progress->transform().parent();
    glint::Transform* group = track ? track->parent() : nullptr;
    return group ? group->gameObject() : nullptr;
}

void TetrisScene::SetProgressBar() {
    if (progress) {
        const float fill = reveal.BarFill();
        progress->SetFillAmount(fill);
        // The pill keeps its round ends: at least as wide as it is high, hidden when empty.
        if (RectTransform* rt = progress->rectTransform())
            if (RectTransform* trackRect = rt->parentRect()) {
                const float w = trackRect->rect().width, h = rt->rect().height;
                // For a track 200 wide and a bar 20 high, a fill of 0.05 would give 10, so the
                // height 20 is used; a fill of 0.5 gives 100.
                rt->SetSizeDelta({std::max(h, w * fill), rt->sizeDelta().y});
            }
        progress->SetEnabled(fill > 0.f);
    }
    if (progressLabel)
        progressLabel->SetText(std::to_string(reveal.DisplayPercentage()) + "%");
}

// ---------------------------------------------------------------- progress and saving

bool TetrisScene::UpdateProgress(int delta) {
    // The earlier count is kept because only a real increase should touch the mask; the bar is
    // refreshed in either case.
    const int old = reveal.totalFilledCount;
    std::vector<TetrisPoint> newly;
    const bool complete = reveal.Add(delta, &newly);
    SetProgressBar();
    // Writes just the newly revealed texels and uploads once after the loop, not once per cell.
    // Without a mask the progress still counts and the result is still returned.
    if (reveal.totalFilledCount > old && stateTexture && !newly.empty()) {
        for (const TetrisPoint& q : newly)
            stateTexture->SetPixel32(q.x, q.y, {255, 255, 255, 255});
        stateTexture->Apply(false);
    }
    return complete;
}

bool TetrisScene::CheckSuccess(int delta) const {
    return reveal.CheckSuccess(delta);
}

int TetrisScene::GetDisplayProgressPercentage() const {
    return reveal.DisplayPercentage();
}

// Saves only when there is a picture and the engine reports a change; tracking is separate and
// happens even when nothing was written.
void TetrisScene::SaveSate(bool track) {
    Tetris* t = Engine();
    if (pic && t && t->IsChanged) {
        std::vector<uint8_t> png;
        // The mask is encoded only for a partly revealed picture. At 0 or 1 it would be all hidden
        // or all shown, which UpdateUIAsync can rebuild without bytes.
        if (reveal.lastProgress > 0.f && reveal.lastProgress < 1.f && stateTexture)
            png = stateTexture->EncodeToPNG();
        const float lastProgress = reveal.lastProgress;
        const int fails = failCount;
        const bool failed = isFailed;
        std::shared_ptr<Pic> p = pic;
        try {
            p->Update([&] {
                // The engine's encodings are taken inside the transaction.
                const bool done = lastProgress >= 1.f;
                // A finished picture passes empty bytes for the board and the tray, as there is no
                // run left to resume.
                const TetrisSaveFields f =
                    MakeTetrisSave(lastProgress, fails, failed, png, done ? glint::Bytes{} : t->EncodeStepBytes(),
                                   done ? glint::Bytes{} : t->EncodePieces());
                p->IsComplete = f.isComplete;
                p->Progress = f.progress;
                p->IndexBytes = f.indexBytes;
                p->Random = f.random;
                p->Steps = f.steps;
                p->ErrorSnapshot = f.errorSnapshot;
                p->RewardCount = f.rewardCount;
            });
            // Cleared only after Update has returned. If it throws, the flag stays set and the
            // next save tries again.
            t->IsChanged = false;
        } catch (const std::exception& e) {
            glint::Log::ErrorF("block-puzzle screen: the run of {} could not be saved: {}", p->NameText(), e.what());
        }
    }
    // Reads the Pic after the save above, so the progress just written is included. Going from
    // 0.25 to 0.5 on a 20 by 20 picture reports 0.25 * 400 = 100 cells.
    if (track && pic)
        if (EventTracker* tracker = EventTracker::instance.Get())
            tracker->TrackTetrisEnd(pic->IsComplete(),
                                    static_cast<int>(std::floor((pic->Progress() - startProgress) *
                                                                static_cast<float>(pic->Width() * pic->Height()))));
}

void TetrisScene::SetBusy(bool busy, bool block, bool global) {
    isBusy = busy;
    // Without block only the flag changes: a drag's end must not free the app-wide blocker that
    // a piece's fly-back holds.
    if (!block)
        return;
    SetActive(blockTouch, busy);
    SceneManager* m = SceneManager::instance;
    if (!m || !m->blockTouch)
        return;
    // The global argument matters only when raising the blocker: freeing with block set takes the
    // app-wide one down too, whoever raised it.
    if (!busy)
        m->blockTouch->SetActive(false);
    else if (global)
        m->blockTouch->SetActive(true);
}

// ---------------------------------------------------------------- blocks

void TetrisScene::InitBlock() {
    // A filled list means the sprites are already loaded, so the methods that need them can call
    // this freely.
    if (!blockSprites.empty())
        return;
    std::string names = colorNames;
    size_t start = 0;
    // Splits at commas; a sprite's position in the list is its colour index, so the order of names
    // matters. For "red,blue" the first end is 3 and start becomes 4; the next search finds no
    // comma, is clamped to 8, and start becomes 9, which ends the loop.
    while (start <= names.size()) {
        const size_t end = std::min(names.find(',', start), names.size());
        blockSprites.push_back(TetrisArt::Get("sticker_" + names.substr(start, end - start)));
        start = end + 1;
    }
    xSprite = TetrisArt::Get("x");
}

glint::Vector2 TetrisScene::CellPosition(int x, int y) const {
    // The row x runs downwards and the column y to the right, so they swap axes here. With a
    // blockSize of 100, cell (2, 3) has its centre at (350, -250) from the top left corner.
    return {blockSize * 0.5f + blockSize * static_cast<float>(y),
            -blockSize * 0.5f - blockSize * static_cast<float>(x)};
}

TetrisBlock* TetrisScene::AddBlock(int x, int y, const std::shared_ptr<glint::Sprite>& sprite,
                                   glint::RectTransform* container, float alpha) {
    if (!container)
        return nullptr;
    GameObject* g =
        style::Node("block", container->gameObject(), CellPosition(x, y), {blockSize, blockSize}, {0.f, 1.f});
    auto* image = g->AddComponent<glint::Image>();
    // Neither the block nor its shine takes touches, so they do not get in the way of input meant
    // for what lies beneath.
    image->raycastTarget = false;
    GameObject* shineObj = style::Stretch("shine", g);
    auto* shine = shineObj->AddComponent<glint::Image>();
    shine->raycastTarget = false;
    shine->SetSprite(TetrisArt::Get("cell_bg"));
    // Starts fully transparent, so the shine stays invisible until something raises its alpha.
    shine->SetColor({1, 1, 1, 0});
    auto* block = g->AddComponent<TetrisBlock>();
    block->image = image;
    block->shine = shine;
    block->Init(sprite, alpha);
    return block;
}

TetrisBlock* TetrisScene::AddBlock(int x, int y, int colorIndex, bool shiny, const std::string& prefix) {
    InitBlock();
    TetrisBlock* b = AddBlock(x, y, GetBlockSprite(colorIndex), cellContainer, 1.f);
    if (!b)
        return nullptr;
    // The name holds row and then column: the prefix "b" with cell (2, 3) gives "b2-3".
    b->gameObject()->SetName(prefix + std::to_string(x) + "-" + std::to_string(y));
    if (shiny)
        b->Shiny();
    return b;
}

// Goes into the temporary container at half opacity, which keeps it apart from the blocks really
// on the board.
TetrisBlock* TetrisScene::AddTempBlock(int x, int y, int colorIndex) {
    InitBlock();
    return AddBlock(x, y, GetBlockSprite(colorIndex), tempCellContainer, 0.5f);
}

glint::RectTransform* TetrisScene::AddStrip(bool horizontal, glint::Color colour) {
    if (!tempCellContainer)
        return nullptr;
    const float side = blockSize * 8.f;
    // Both kinds start at the centre of the board: with a blockSize of 100 a horizontal strip is
    // 800 by 100 at (400, -400). The returned rect lets the caller move it to its line.
    GameObject* g = glint::CreateUIObject(horizontal ? "stripH" : "stripV", tempCellContainer->gameObject(), {0.f, 1.f},
                                          {0.f, 1.f}, {side * 0.5f, -side * 0.5f},
                                          horizontal ? Vector2{side, blockSize} : Vector2{blockSize, side});
    auto* image = g->AddComponent<glint::Image>();
    image->raycastTarget = false;
    image->SetSprite(TetrisArt::Get(horizontal ? "strip_h" : "strip_v"));
    image->SetColor(colour);
    return RectTransform::Of(g);
}

std::shared_ptr<glint::Sprite> TetrisScene::GetBlockSprite(int colorIndex) {
    InitBlock();
    // An index outside the list, such as the -1 used for an empty cell, yields null instead of
    // reading past the end.
    if (colorIndex < 0 || colorIndex >= static_cast<int>(blockSprites.size()))
        return nullptr;
    return blockSprites[static_cast<size_t>(colorIndex)];
}

void TetrisScene::ShowComboBgEffect() {
    if (!comboBgEffect)
        return;
    // The callback fires when "action" ends, by which time the effect may be destroyed, so it
    // holds a checked reference. It then loops "idle" until something else is played.
    glint::Ref<glint::SkeletonAnimation> fx(comboBgEffect);
    Utils::Play(
        comboBgEffect, "action",
        [fx] {
            if (auto* a = fx.Get())
                Utils::Play(a, "idle", nullptr, true);
        },
        false);
}

// ---------------------------------------------------------------- leaving

void TetrisScene::OnBackClick() {
    // Ignored while busy, so a running move is not cut off by leaving the page.
    if (isBusy)
        return;
    if (SceneManager* m = SceneManager::instance)
        SetActive(m->blockTouch, true);
    if (ModalSetting* settings = ModalSetting::instance)
        settings->Hide();
    if (UIManager* ui = UIManager::instance)
        ui->OnBackClick(true);
    if (ownGroup)
        ownGroup->SetActive(false);
    Dispose(true);
    // The blocker covers the way home only; nothing else would take it down.
    glint::Tweens::DelayedCall(0.2f, [] {
        // Runs after the page has been left, so it captures nothing of the scene and looks the
        // manager up again.
        if (SceneManager* m = SceneManager::instance)
            SetActive(m->blockTouch, false);
    });
}

void TetrisScene::Dispose(bool quit) {
    // Raised first so that a picture still loading or an objective still showing finds its serial
    // outdated and does nothing.
    ++uiSerial_;
    if (failPage)
        failPage->gameObject()->SetActive(false);
    SetActive(endCard, false);
    SetActive(tutorialHand, false);
    ClearCrosses();
    if (lastState)
        lastState->Kill();
    lastState.reset();
    if (shinyBg)
        shinyBg->SetEnabled(false);
    // Must precede the steps below: it encodes stateTexture, reads isFailed and takes the board
    // and tray from the engine, all of which are destroyed, reset or disposed next.
    SaveSate(true);
    if (stateTexture)
        stateTexture->Destroy();
    stateTexture.reset();
    isFailed = false;
    ActiveThumb();
    if (Tetris* t = Engine())
        t->Dispose(quit);
}

void TetrisScene::OnContinueClick() {
    // The next picture is asked for before anything is torn down. With none left, the click acts
    // as the back button and the normal way home does the cleaning up.
    std::shared_ptr<Pic> next = TetrisHomeScene::instance ? TetrisHomeScene::instance->MoveToNext() : nullptr;
    if (!next) {
        OnBackClick();
        return;
    }
    // False tells the engine that the mode is not being left, since InitGame starts the next
    // picture on it straight away.
    Dispose(false);
    if (Tetris* t = Engine())
        t->InitGame(next);
}

void TetrisScene::OnSettingClick() {
    glint::Ref<TetrisScene> self(this);
    if (ModelSettingTetris* dialog = ModelSettingTetris::instance)
        dialog->Show([self] {
            if (TetrisScene* s = self.Get())
                s->OnRestartClick();
        });
}

void TetrisScene::OnRestartClick() {
    glint::Ref<TetrisScene> self(this);
    auto confirmed = [self] {
        TetrisScene* s = self.Get();
        if (!s)
            return;
        // The page and the saved fields are cleared before the engine restarts, so the new run
        // begins on an empty mask and zero progress.
        s->Reset();
        if (RemoteControl* remote = RemoteControl::instance.Get())
            remote->ShowInterstitial(AD_PLACEMENT);
        if (Tetris* t = Engine())
            t->ResetTutorialIfNeed();
        s->TrackReStart(true);
        if (Tetris* t = Engine())
            t->Restart();
    };
    // Without the warning dialog there is nobody to ask, and the restart goes ahead at once.
    if (ModalQuitWarn* warn = ModalQuitWarn::instance)
        warn->Show(confirmed);
    else
        confirmed();
}

void TetrisScene::Reset() {
    ReActive();
    reveal.Clear();
    failCount = 0;
    if (stateTexture) {
        std::vector<glint::Color32> clear(
            static_cast<size_t>(stateTexture->width()) * static_cast<size_t>(stateTexture->height()),
            {255, 255, 255, 0});
        // Clears the texels in place and keeps the texture object, so the thumb's material needs
        // no new binding.
        stateTexture->SetPixels32(clear);
        stateTexture->Apply(false);
    }
    SetProgressBar();
    if (!pic)
        return;
    try {
        std::shared_ptr<Pic> p = pic;
        // The run's fields are emptied together in one update, so the next entry finds no old
        // board, tray or mask beside zero progress. If the write fails, the error is logged and
        // the restart on screen goes on.
        p->Update([&] {
            p->Progress = 0.f;
            p->IndexBytes = std::nullopt;
            p->Random = 0;
            p->Steps = std::nullopt;
            p->ErrorSnapshot = std::nullopt;
            p->RewardCount = 0;
        });
    } catch (const std::exception& e) {
        glint::Log::ErrorF("block-puzzle screen: the restart of {} could not be saved: {}", pic->NameText(), e.what());
    }
}

// Undoes what the success and fail pages change and returns to the playing layout; progress and
// saved data are left to the caller.
void TetrisScene::ReActive() {
    ActiveThumb(true);
    SetActive(endCard, false);
    if (bgImage)
        bgImage->SetEnabled(false);
    SetActive(progress, true);
    SetActive(progressLabel, true);
    if (backButton && !backSprites.empty())
        backButton->SetSprite(backSprites[0]);
    isFailed = false;
    SetActive(Holder(settingButton), true);
    SetActive(board, true);
    if (successGroup)
        successGroup->SetActive(false);
    if (failGroup)
        failGroup->SetActive(false);
    ClearCrosses();
    ActiveThumb();
}

// Unlike the overload with a flag, this leaves the holder's visibility alone: it puts the glow
// back to its rest position and scale and shows the progress group.
void TetrisScene::ActiveThumb() {
    if (shinyBg) {
        shinyBg->transform().localPosition = Vector3(0.f);
        shinyBg->transform().localScale = Vector3(1.f);
    }
    SetActive(ProgressGroupObject(), true);
}

void TetrisScene::ActiveThumb(bool shown) {
    SetActive(ThumbHolderObject(), shown);
}

void TetrisScene::TrackReStart(bool skipStart) {
    EventTracker* tracker = EventTracker::instance.Get();
    if (tracker && pic)
        tracker->TrackTetrisEnd(false, static_cast<int>(std::floor((reveal.lastProgress - startProgress) *
                                                                   static_cast<float>(pic->Width() * pic->Height()))));
    // Moves the baseline, so the next end event counts only cells gained from here on.
    startProgress = reveal.lastProgress;
    if (skipStart)
        return;
    // The level count is read when the delay ends, not now, so it reflects the engine's state at
    // that moment; without an engine 0 is sent.
    glint::Tweens::DelayedCall(0.08f, [] {
        if (EventTracker* t = EventTracker::instance.Get())
            t->TrackTetrisStart(Tetris::instance ? Tetris::instance->clearLevels : 0);
    });
}

}  // namespace glintwork
