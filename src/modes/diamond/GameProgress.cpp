/*
 * Follows each diamond change through to its colour, its area, the whole picture and the coins
 * due. OnDiamondCountChanged is the way in: it refreshes the progress, keeps the count per colour
 * and, as cells fill up, goes on to FinishColorInArea, FinishArea or FinishPicture. Coins gather
 * in rewardCoinCount until the next zoom-in or FinishPicture pays them. allColors holds the
 * colours open in the picture and currentColors those open in the area; both shrink here and grow
 * again when a diamond is taken off. Timers, animations and dialogs finish some of these steps
 * later.
 */
#include "core/UtilsUi.h"
#include "modes/diamond/EconomyServices.h"
#include "modes/diamond/Game.h"
#include "modes/diamond/GameNeighbours.h"
#include "modes/diamond/GameProcessRecorder.h"
#include "modes/diamond/RewardRules.h"
#include "modes/diamond/ui/GameTopBar.h"
#include "modes/diamond/ui/UIManager.h"

#include "core/Facade.h"
#include "core/UtilsAnimation.h"
#include "core/sdk/EventTracker.h"
#include "data/Pic.h"
#include "data/UserAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Texture.h"
#include "engine/storage/Audio.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace glintwork {

namespace {

UserAgent* Agent() {
    return UserAgent::instance.Get();
}
bool DrawPuzzle() {
    auto* a = Agent();
    return a && a->hasDrawPuzzle;
}
bool FillAnywhere() {
    auto* a = Agent();
    return a && a->hasFillAnywhere;
}
bool CanFillAnywhere() {
    auto* a = Agent();
    return a && a->canFillAnywhere;
}
bool AutoChangeColor() {
    auto* a = Agent();
    return a && a->canAutoChangeColor;
}
constexpr const char* PEN_BOB_ID = "diamond-pen-bob";

// Compares the squared distance, so colours match within 0.00001. Float noise passes, while two
// neighbouring 8-bit values, about 0.0039 apart, do not.
bool SameColor(const glint::Color& a, const glint::Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
template <class C>
bool Contains(const C& c, const glint::Color& color) {
    return std::find(c.begin(), c.end(), color) != c.end();
}
using Utils::SetActive;

}  // namespace

int Game::GetRewardCount(int size) {
    return RewardRules::RewardCount(size, DrawPuzzle());
}
int Game::GetRewardCountNew(int size) {
    return RewardRules::RewardCountNew(size);
}
int Game::GetPartRewardCount(int size, int idx) {
    return RewardRules::PartRewardCount(size, idx);
}
int Game::GetPartRewardCountNew(int size, int idx) {
    const IDrawPuzzlePrices* prices = GameNeighbours::prices.Get();
    // With no price source the coin price goes in as 0.
    return RewardRules::PartRewardCountNew(size, idx, prices ? prices->GetConsumeCoin(size) : 0);
}

int Game::GetPartRewardCount(float progress, float& lastProcess, int size, bool force) {
    // Every boundary crossed since lastProcess is due at once, so a forced ask at the end pays
    // exactly what is still unpaid and nothing twice.
    (void)force;
    bool drawPuzzle = DrawPuzzle();
    int parts = GetRewardCount(size);
    return RewardRules::CoinsDue(
        progress, lastProcess, parts,
        [&](int i) { return drawPuzzle ? GetPartRewardCountNew(size, i) : GetPartRewardCount(size, i); }, PaidParts());
}

// Adds up the plain price of each part, paid or not; without itemInfo the width counts as 0.
// OnRewardClosed hands the sum to the piggy bank check.
int Game::GetTotalRewards() const {
    int width = itemInfo ? itemInfo->width : 0;
    int total = 0;
    for (int i = 0, n = GetRewardCount(width); i < n; ++i)
        total += GetPartRewardCount(width, i);
    return total;
}

int Game::RewardParts() const {
    return GetRewardCount(itemInfo ? itemInfo->width : boardSize.x);
}

// Zero without hasFillAnywhere or a picture. That is also the only mode in which OnZoomInDone
// raises RewardCount.
int Game::PaidParts() const {
    return FillAnywhere() && pic ? int(pic->RewardCount) : 0;
}

// Counts the board afresh from the state texture on each call, so the progress cannot drift from a
// running sum. The raw data is read as one byte per cell, which needs a texture with a single
// 8-bit channel.
void Game::UpdateProgress() {
    int w = boardSize.x, h = boardSize.y;
    int filled = 0;
    if (stateTexture) {
        // Alpha within 0.01 of 1: bytes 253 and above.
        for (uint8_t b : stateTexture->GetRawTextureData())
            filled += b >= 253 ? 1 : 0;
    }
    int wrongs = 0;
    if (FillAnywhere())
        for (const auto& [area, n] : wrongCounts)
            wrongs += n;
    float progress = RewardRules::Progress(filled, wrongs, w * h);
    if (itemInfo)
        itemInfo->progress = progress;
    if (gameTopBar)
        gameTopBar->SetProgress(progress);

    // Coins are only noted here, not paid: they wait in rewardCoinCount while the player goes on
    // filling.
    int coins = GetPartRewardCount(progress, lastRewardProcess, itemInfo ? itemInfo->width : w, false);
    if (coins > 0) {
        rewardCoinCount += coins;
        if (auto* ui = UIManager::instance) {
            SetActive(ui->processTrail, false);
            int parts = RewardParts();
            // The value passed is the share of milestones reached, not the raw progress: 2 of 5
            // give 0.4. The casts are needed, as whole numbers would divide to 0.
            ui->PlaySinew(ui->giftSpark, float(RewardRules::MilestonesReached(progress, parts)) / float(parts));
        }
    }

    if (preProgress <= 0.f) {
        // The two pointers are compared only to tell whether this is still the same item and
        // picture. The event goes out again only after one of them has changed.
        if (firstProgressOpening != itemInfo.get() || firstProgressPic != pic.get()) {
            firstProgressOpening = itemInfo.get();
            firstProgressPic = pic.get();
            Facade::platformMethods().OnAdjsutEvent(RewardRules::FIRST_PROGRESS_TOKEN);
        }
    }
    preProgress = RewardRules::NextPreProgress(preProgress, progress);
}

void Game::UpdateProgressBar(float progress) {
    if (gameTopBar)
        gameTopBar->SetProgress(progress);
}

// Rounds outwards, so a partly covered cell is kept: x 2.5 with width 3 gives columns 2 to 5. The
// result is cut to the board, and a rectangle wholly outside it gets size 0, so loops over it do
// not run.
glint::RectInt Game::ClampedCurrentRect() const {
    int x0 = std::max(0, int(currentRect.x)), y0 = std::max(0, int(currentRect.y));
    int x1 = std::min(int(std::ceil(currentRect.x + currentRect.width)), boardSize.x);
    int y1 = std::min(int(std::ceil(currentRect.y + currentRect.height)), boardSize.y);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Takes a picture cell and mirrors it for the diamond layer and the error texture. Alpha 0 there
// means no wrong diamond. Without hasFillAnywhere or that texture, an occupied cell counts as
// correct.
bool Game::IsCorrectlyFilled(int x, int y) const {
    int dx = boardSize.x - 1 - x, dy = boardSize.y - 1 - y;
    if (!diamond || !diamond->IsOccupied(dx, dy))
        return false;
    if (FillAnywhere() && errorStateTexture)
        return errorStateTexture->GetPixel32(dx, dy).a == 0;
    return true;
}

// Share of this colour's cells in the open area that are filled correctly: 3 of 4 give 0.75. A
// colour with no cell there gives 0 instead of a division by zero.
float Game::CalculateProgress(glint::Color color) const {
    auto r = ClampedCurrentRect();
    int total = 0, done = 0;
    for (int x = r.x; x < r.x + r.width; ++x) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            if (!SameColor(GetPixel(x, y), color))
                continue;
            ++total;
            done += IsCorrectlyFilled(x, y) ? 1 : 0;
        }
    }
    return total > 0 ? float(done) / float(total) : 0.f;
}

void Game::OnFillItem(int index, glint::GameObject* item) {
    if (index < 0 || index >= int(currentColors.size()) || !item)
        return;
    auto* swatch = item->GetComponent<ItemColor>();
    if (!swatch)
        return;
    glint::Color c = currentColors[size_t(index)];
    auto it = std::find(allColors.begin(), allColors.end(), c);
    // index counts in currentColors, but the swatch gets the position in allColors, the numbering
    // that lastSelectIndex and OnColorItemClick use. A colour no longer in allColors gets -1.
    int j = it == allColors.end() ? -1 : int(it - allColors.begin());
    swatch->SetColorAndIndex(c, j, "m256", CalculateProgress(c), false);
    swatch->SetLabel(std::to_string(OriginIndex(j) + 1));
    bool selected = j == ItemColor::lastSelectIndex;
    swatch->SetSelect(selected, selected);
}

// action is taken by value, so the coroutine holds its own copy through the wait.
glint::Routine Game::RunAfter(float seconds, std::function<void()> action) {
    co_await glint::Wait::Seconds(seconds);
    if (action)
        action();
}

void Game::BobPen() {
    glint::Transform* holder = pen ? pen->parent() : nullptr;
    if (!holder || boardSize.x <= 0)
        return;
    // The heights shrink as the board gets more columns. At 50 columns a is 0.2, and the pen
    // starts at 0.28, dips to 0.1 and comes back.
    const float a = 10.f / float(boardSize.x);
    // Only the height moves: the layer slides the holder across the board meanwhile.
    // Each step ends with the holder: tweens without a target would outlive it.
    glint::GameObject* target = holder->gameObject();
    auto setY = [ref = glint::Ref<glint::GameObject>(target)](float y) {
        if (glint::GameObject* go = ref.Get()) {
            auto p = go->transform().localPosition;
            go->transform().localPosition = {p.x, y, p.z};
        }
    };
    // An earlier bob is ended first. Diamonds can follow each other faster than 0.4 seconds, and
    // two tweens would then both write the height.
    if (auto* e = glint::Engine::Current())
        e->tweens().KillById(PEN_BOB_ID);
    setY(a * 1.4f);
    // Down over 0.2 s, back up over 0.2 s, each half smoothly eased.
    glint::Tweens::Progress(0.4f,
                            [setY, a](float t) {
                                // The tween itself is linear because each half is eased here. At t
                                // 0.75 the second half stands at 0.5, midway through the way up.
                                const bool down = t < 0.5f;
                                const float k = glint::EaseValue(glint::Ease::Smooth, down ? t * 2.f : t * 2.f - 1.f);
                                setY(down ? a * (1.4f + (0.5f - 1.4f) * k) : a * (0.5f + (1.4f - 0.5f) * k));
                            })
        ->SetEase(glint::Ease::Linear)
        .SetTarget(target)
        .SetId(PEN_BOB_ID);
}

// Takes one report of planted (delta above 0) or removed (below 0) diamonds. Until inited is set,
// the counts are kept but progress, sounds and hints are left out. Wrong diamonds do not enter the
// count per colour. batch is false for an area fill: FinishArea receives its opposite as
// fromAreaFill.
void Game::OnDiamondCountChanged(glint::Color color, glint::Vector2Int pos, int delta, bool wrong, bool batch) {
    // Shared with the animation callback, which can run after this method has returned.
    // successPlayed keeps the success sound to one per report.
    auto flags = std::make_shared<ReportFlags>();
    const bool open = inited;
    bool finishedPicture = false;

    if (open)
        newPeeledList.erase(currentPeelIdx);
    // Once FinishPicture has set isComplete, later reports change no counts and bring no coins.
    if (itemInfo && itemInfo->isComplete) {
        HideFillTutorial();
        return;
    }
    if (wrong && open && FillAnywhere())
        UpdateWrongLabel(delta, false);
    if (open) {
        UpdateProgress();
        if (delta >= 1) {
            auto* recorder = GameProcessRecorder::Get();
            if (recorder && recorder->ShouldRecordCompletePart() && diamondBoard) {
                auto r = ClampedCurrentRect();
                int count = 0;
                for (int x = r.x; x < r.x + r.width; ++x)
                    for (int y = r.y; y < r.y + r.height; ++y)
                        count += diamondBoard->GetState(x, y) >= 1.f ? 1 : 0;
                // An area is recorded at 80 percent, before it is finished: 80 of 100 cells will
                // do. Each further diamond passes this test too, and AddCompletePart drops the
                // repeats.
                float cells = currentRect.width * currentRect.height;
                if (cells > 0 && float(count) / cells >= 0.8f && itemInfo)
                    recorder->AddCompletePart(itemInfo->name, currentPeelIdx);
            }
        }
        if (batch)
            BobPen();
        if (wrong && errorStateTexture) {
            // Alpha holds the colour's position plus one, so the first colour writes 1 and 0 is
            // left to mean no wrong diamond. The immutable list is used because allColors shrinks,
            // which would shift the numbers. The cap at 255 fits the byte.
            auto it = std::find(allColorsImmutable.begin(), allColorsImmutable.end(), color);
            int k = it == allColorsImmutable.end() ? 0 : int(it - allColorsImmutable.begin()) + 1;
            errorStateTexture->SetPixel32(pos.x, pos.y, {0, 0, 0, uint8_t(delta >= 1 ? std::min(k, 255) : 0)});
            errorStateTexture->Apply(false);
        }
    }
    isChange = open;

    if (wrong) {
        if (open)
            PlayAudio(delta > 0 ? audioPaintDown : audioEraser);
    } else {
        // Only planting creates a count for a new colour. A removal without one leaves the
        // iterator at the end, which is why it is tested again below.
        auto it = colorCurrentCountDict.find(color);
        if (it != colorCurrentCountDict.end())
            it->second += delta;
        else if (delta >= 1)
            it = colorCurrentCountDict.emplace(color, delta).first;
        auto total = colorCountDict.find(color);
        if (it != colorCurrentCountDict.end() && total != colorCountDict.end() && it->second == total->second) {
            allColors.erase(std::remove(allColors.begin(), allColors.end(), color), allColors.end());
            doneColors.insert(color);
            // doneColors is a set, so a colour completed twice counts once. finishedPicture then
            // keeps the area steps and the hints below from running on a finished picture.
            if (int(doneColors.size()) >= allColorsCount && itemInfo && !itemInfo->isComplete) {
                finishedPicture = true;
                FinishPicture(open);
            }
            if (open && !flags->successPlayed) {
                flags->successPlayed = true;
                PlayAudio(finishedPicture ? audioComplete : audioSuccess);
            }
        }

        if (open && !finishedPicture) {
            auto r = ClampedCurrentRect();
            // The area is done when it holds no wrong diamond and each cell has a state of at
            // least 0.5. areaDone in both loop conditions ends the scan at the first open cell.
            bool areaDone = GetErrorCount(currentArea) == 0 && diamondBoard;
            for (int x = r.x; areaDone && x < r.x + r.width; ++x)
                for (int y = r.y; areaDone && y < r.y + r.height; ++y)
                    areaDone = diamondBoard->GetState(x, y) >= 0.5f;
            if (areaDone) {
                FinishArea(!batch);
            } else {
                ItemColor* last = ItemColor::FindLast();
                glint::Color lastColor = last ? last->color : glint::Color(0, 0, 0, 0);
                int lastTotal = 0, lastDone = 0;
                // One scan serves two ends: the progress of the last selected colour, shown on its
                // swatch, and the set of colours that still have a cell to fill.
                std::set<glint::Color, ColorLess> open_;
                for (int x = r.x; x < r.x + r.width; ++x) {
                    for (int y = r.y; y < r.y + r.height; ++y) {
                        glint::Color c = GetPixel(x, y);
                        bool ok = IsCorrectlyFilled(x, y);
                        if (c == lastColor) {
                            ++lastTotal;
                            lastDone += ok ? 1 : 0;
                        }
                        if (!ok)
                            open_.insert(c);
                    }
                }
                if (batch && last && lastTotal >= 1)
                    last->SetProgress(float(lastDone) / float(lastTotal));
                // Fewer open colours than listed ones means that at least one listed colour is
                // finished here. A single report handles only the first of them.
                if (delta >= 1 && open_.size() < currentColors.size()) {
                    auto done = std::find_if(currentColors.begin(), currentColors.end(),
                                             [&](const glint::Color& c) { return !open_.count(c); });
                    if (done != currentColors.end()) {
                        glint::Color c = *done;
                        // An area fill drops the colour without sound, list update or new
                        // selection.
                        if (!batch) {
                            currentColors.erase(done);
                        } else if (!last || isTutorialMode || !colorCompleteAnimationTemplate) {
                            FinishColorInArea(c, flags);
                        } else {
                            // FinishColorInArea lifts this block again, so the animation has to
                            // call its second callback.
                            if (auto* s = GameNeighbours::shell.Get())
                                s->SetBlockTouch(true);
                            // The callbacks run later, when the swatch or the game may be gone, so
                            // both are held through a Ref and looked up again.
                            glint::Ref<ItemColor> swatch(last);
                            colorCompleteAnimationTemplate(
                                last->gameObject(),
                                [swatch] {
                                    if (auto* sw = swatch.Get(); sw && sw->mainImage.Get())
                                        glint::Tweens::Scale(&sw->mainImage.Get()->transform(), 0.f, 0.1f);
                                },
                                [self = glint::Ref<Game>(this), c, flags] {
                                    if (Game* g = self.Get())
                                        g->FinishColorInArea(c, flags);
                                });
                        }
                    }
                }
            }
        }
        if (open && delta < 0)
            PlayAudio(audioEraser);
    }

    // A finished colour that lost a diamond is open again wherever it was taken off, or the
    // other colours alone would finish the picture with that cell empty.
    if (delta < 0 && !wrong && doneColors.count(color)) {
        auto have = colorCurrentCountDict.find(color);
        auto total = colorCountDict.find(color);
        if (have != colorCurrentCountDict.end() && total != colorCountDict.end() && have->second < total->second) {
            doneColors.erase(color);
            if (!Contains(allColors, color))
                allColors.push_back(color);
        }
    }
    // The same for the open area: a colour that belongs to it but had left the list is put back at
    // the end, and the list is rebuilt so that it can be picked again.
    if (delta < 0 && !wrong && !Contains(currentColors, color) && Contains(currentColorsImmutable, color)) {
        currentColors.push_back(color);
        if (!Contains(allColors, color))
            allColors.push_back(color);
        doneColors.erase(color);
        InitScrollList();
    }

    // Hints follow only diamonds placed or taken off by hand. Wrong diamonds in the area bring the
    // tools hint first; the colour hint comes when there are none, or when this report finished a
    // colour.
    if (batch && !AutoChangeColor() && open && !isTutorialMode && !finishedPicture) {
        int e = GetErrorCount(currentArea);
        if (e >= 1 && FillAnywhere())
            ScheduleToolsHint();
        else if (e == 0 || flags->colorFinished)
            ScheduleSelectColorHint();
    }
    HideFillTutorial();
}

void Game::FinishColorInArea(glint::Color c, const std::shared_ptr<ReportFlags>& flags) {
    auto it = std::find(currentColors.begin(), currentColors.end(), c);
    // After the erase, position k holds the colour that came next, so selecting k moves on by one.
    // If the colour has already gone when the animation ends, nothing is erased and k is 0.
    int k = it == currentColors.end() ? 0 : int(it - currentColors.begin());
    if (it != currentColors.end())
        currentColors.erase(it);
    if (CanFillAnywhere())
        ItemColor::lastSelectIndex = -1;
    InitScrollList();
    if (!flags->successPlayed) {
        flags->successPlayed = true;
        PlayAudio(audioSuccess);
    }
    flags->colorFinished = true;
    // In the tutorial a colour finished at position 8 is followed by position 7, not by the entry
    // that moved into its place.
    if (isTutorialMode || AutoChangeColor())
        AutoSelectNextInRect(isTutorialMode && k == 8 ? 7 : k);
    if (auto* s = GameNeighbours::shell.Get())
        s->SetBlockTouch(false);
}

void Game::FinishArea(bool fromAreaFill) {
    glint::Vector2Int next{0, 0};
    if (diamond) {
        auto cells = diamond->GetCellCounts();
        bool found = false;
        // Goes through the columns, and the bands within each, to the first area not yet peeled;
        // if all are peeled, next stays {0, 0}. It only feeds UpdatePeelArea below: the area that
        // opens is chosen by FindNextPeel inside ZoomBack.
        for (int col = 0; col < cells.x && !found; ++col) {
            for (int band = 0; band < cells.y && !found; ++band) {
                if (!hasPeeledList.count(band + col * boardSize.x)) {
                    next = {col, band};
                    found = true;
                }
            }
        }
    }
    if (auto* ui = UIManager::instance)
        SetActive(ui->toolFillButton, false);
    // The zoom-back is forced, so it runs even if another zoom has started during the wait, and it
    // leads on to the next area.
    StartRoutine(RunAfter(fromAreaFill ? 0.3f : 0.4f, [this, next] {
        ZoomBack(
            true,
            [this, next] {
                if (!isTutorialMode) {
                    SaveState(nullptr, true);
                    UpdatePeelArea(next);
                }
                // Read and then cleared, so one use of a tool counts for one area only.
                if (trackUseTool && !DrawPuzzle())
                    if (auto* o = GameNeighbours::offers.Get())
                        o->AchievementUseProp();
                trackUseTool = false;
            },
            false);
    }));
}

void Game::FinishPicture(bool open) {
    if (diamondBoard)
        diamondBoard->SetHighlightIndex(NO_HIGHLIGHT);
    SetPenActive(false);
    // Set before the reward and the save, so any report that arrives from now on ends at the top
    // of OnDiamondCountChanged.
    if (itemInfo)
        itemInfo->isComplete = true;
    HideFillTutorial();
    ResetGameBoardTransform(true);
    if (auto* ui = UIManager::instance)
        SetActive(ui->colorsPanel, false);

    // Copied before it is cleared, as the reward closes later and OnRewardClosed still needs the
    // answer.
    bool used = trackUseTool;
    trackUseTool = false;
    int width = itemInfo ? itemInfo->width : boardSize.x;
    // Pending part coins plus whatever part is still unpaid: every milestone once.
    int coins = std::max(0, rewardCoinCount) + GetPartRewardCount(1.f, lastRewardProcess, width, true);
    rewardCoinCount = 0;
    // Under hasDrawPuzzle a picture up to 18 wide brings coins only; in the other cases the reward
    // type is CoinDia with a count of 1.
    bool dia = !(DrawPuzzle() && width <= 18);
    int islandDiamonds = isTutorialMode ? 800 : EconomyServices::GetCountBySize(boardSize.x * boardSize.y);
    EconomyServices::ShowReward(
        coins, dia ? ObtainType::CoinDia : ObtainType::Coin, "", !isTutorialMode,
        [self = glint::Ref<Game>(this), used] {
            // The dialog may outlive the game screen.
            if (Game* g = self.Get())
                g->OnRewardClosed(used);
        },
        dia ? 1 : 0, islandDiamonds, !isTutorialMode, isTutorialMode);
    if (auto* t = EventTracker::instance.Get())
        t->TrackProgressReward();
    if (auto* page = GamePage::instance; page && page->thumb && page->thumb->gameObject()->parent())
        page->thumb->gameObject()->parent()->SetActive(false);
    // open is the inited flag of the caller: a picture found complete before play has opened is
    // not saved here.
    if (open)
        SaveState(nullptr, false);
    SetupFreeDragTouchHandler();
}

void Game::OnRewardClosed(bool usedTool) {
    // The piggy bank check is handed to AchievementCompletePic, and is run here when that call
    // returns false or is not made at all.
    auto piggy = [this] {
        if (auto* o = GameNeighbours::offers.Get())
            o->CheckPiggyBank(GetTotalRewards());
    };
    auto* offers = GameNeighbours::offers.Get();
    if (!DrawPuzzle() && offers) {
        if (!offers->AchievementCompletePic(pic, usedTool, piggy))
            piggy();
    } else {
        piggy();
    }
    SetDone(true);
    if (auto* ui = UIManager::instance; ui && ui->cheerAnim)
        if (auto* anim = ui->cheerAnim->GetComponent<glint::SkeletonAnimation>())
            Utils::Play(anim, "animation", nullptr, false);
}

}  // namespace glintwork
