// The fill replay of a finished picture and the share view's whole-picture meshes.
#include "core/Coroutines.h"
#include "core/DevSwitch.h"
#include "core/Utils.h"
#include "engine/core/Log.h"
#include "modes/diamond/DiamondObject.h"
#include "modes/diamond/IDiamondBoard.h"
#include "modes/diamond/ReplayRules.h"

#include <atomic>
#include <map>

namespace glintwork {

struct DiamondObject::ReplayRun {
    int placed = 0;
    // Placements to make; w*h for every order the rules give.
    int total = 0;
    // Counted with atomic increment and exchange, though only the main thread touches it.
    std::atomic<int64_t> mergeCounter{0};
    int64_t startMillis = 0;
    std::function<void()> doneAction;
    // The picture replayed: a layer set up again for another one without Dispose drops the run.
    std::weak_ptr<glint::Texture2D> picture;
};

void DiamondObject::AnimateFill(bool preferManualSteps, std::function<void()> doneAction) {
    const int w = boardSize_.x, h = boardSize_.y;
    const int64_t now = Utils::CurrentTimeMillis();
    currentAnimateDiamondCount = 0;
    isAnimating_ = true;
    auto run = std::make_shared<ReplayRun>();
    run->startMillis = now;
    run->doneAction = std::move(doneAction);
    run->picture = currentTexture;
    replayRun = run;

    EmptyContainers();
    // The far look lived under a merged mesh that is now gone.
    farGems.Reset();
    if (diamondBoard)
        diamondBoard->ClearState();
    hitSet.clear();

    const int total = w > 0 && h > 0 ? w * h : 0;
    const int budget = ReplayRules::FrameBudget(w);
    std::vector<uint16_t> order = ReplayRules::Order(
        w, h, game->AllColorsImmutable(), [this](int px, int py) { return game->GetPixel(px, py); }, steps.get(),
        preferManualSteps, now);
    run->total = static_cast<int>(order.size());
    if (run->total == 0) {
        glint::Log::Warning("diamond layer: nothing to replay");
        return;
    }

    // One post per frame instead of one per cell: the same frames and order with far fewer
    // routines for the runner to step.
    std::map<int, std::vector<uint16_t>> byFrame;
    for (size_t m = 0; m < order.size(); ++m)
        byFrame[ReplayRules::FrameOf(static_cast<int>(m), budget, total)].push_back(order[m]);
    Coroutines* runner = coroutines.Get();
    if (!runner)
        glint::Log::Warning("diamond layer: no deferred-action runner, the replay is shown at once");
    std::weak_ptr<bool> life = alive;
    for (auto& [frame, cells] : byFrame) {
        if (!IsCurrentReplay(run))
            break;
        auto place = [this, life, run, cells = std::move(cells)] {
            auto a = life.lock();
            if (!a || !*a)
                return;
            for (uint16_t index : cells) {
                // The last placement's action may start another replay or drop the layer.
                if (!*a || !IsCurrentReplay(run) || run->picture.lock() != currentTexture)
                    break;
                PlaceReplayed(run, index);
            }
            if (*a && diamondBoard)
                diamondBoard->ApplyChange();
        };
        if (runner)
            runner->Post(std::move(place), frame);
        else
            place();
    }
}

void DiamondObject::PlaceReplayed(const std::shared_ptr<ReplayRun>& run, uint16_t index) {
    const int w = boardSize_.x;
    ++run->placed;
    placingReplay = true;
    AddDiamond(index % w, index / w, false, false, false, glint::Color::Clear());
    placingReplay = false;
    ++currentAnimateDiamondCount;
    if (run->mergeCounter.fetch_add(1) + 1 >= combineMeshPerCount_) {
        run->mergeCounter.exchange(0);
        CombineDoneMeshes();
    }
    if (run->placed != run->total)
        return;
    if (DevSwitch::enabled)
        glint::Log::InfoF("animateFill elapse:{}ms", Utils::CurrentTimeMillis() - run->startMillis);
    if (run->doneAction) {
        // Moved out first: the action may start the next replay, which drops this run.
        auto done = std::move(run->doneAction);
        done();
        return;
    }
    IDiamondGame* g = game;
    std::weak_ptr<bool> life = alive;
    auto again = [this, g, life, run] {
        auto a = life.lock();
        if (a && *a && IsCurrentReplay(run) && run->picture.lock() == currentTexture)
            g->AnimateFill(nullptr);
    };
    if (Coroutines* c = coroutines.Get())
        c->Post(std::move(again), 3.f, true);
}

void DiamondObject::PrepareShare() {
    CancelAnimate();
    // The whole picture replaces whatever the replay had placed, rather than doubling it.
    EmptyContainers();
    farGems.Reset();
    if (diamondBoard)
        diamondBoard->PrepareShare();
    CreateCompleteMesh();
}

}  // namespace glintwork
