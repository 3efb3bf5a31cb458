/*
 * Keeps island progress in the preference store and turns held frames into diamonds poured into
 * the open island. Load reads the stored counts, Open takes a snapshot of the wallet and works out
 * the parts already built, and Arm lets OnFrame pass held frames on to StepBuild, so they are
 * called in that order. StepBuild raises the invested count and the undebited spend together in
 * memory. SaveProgress then writes the one and debits the other in a single commit, on gem frames,
 * when the diamonds run out, when the island finishes and on Dispose.
 */
#include "economy/IslandBuildRules.h"

#include "data/UserAgent.h"

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace glintwork {

// ---------------------------------------------------------------- the preference store

PrefsIslandProgressStore::PrefsIslandProgressStore(std::string holidayAccKey, std::string holidayCompleteKey)
    : holidayAccKey_(std::move(holidayAccKey)), holidayCompleteKey_(std::move(holidayCompleteKey)) {}

namespace {
// A negative count can only come from a damaged or hand-edited store; building on it would
// pay parts twice or never.
int ReadCount(const glint::Preferences& prefs, const std::string& key) {
    if (key.empty())
        return 0;
    int v = prefs.GetInt(key, 0);
    if (v < 0) {
        glint::Log::Warning("island: \"" + key + "\" held " + std::to_string(v) + ", read as 0");
        return 0;
    }
    return v;
}
}  // namespace

IslandProgress PrefsIslandProgressStore::Load() {
    auto& prefs = glint::Preferences::Current();
    IslandProgress p;
    p.currentIslandIdx = ReadCount(prefs, KEY_INDEX);
    p.currentIslandDiamondAccCount = ReadCount(prefs, KEY_ACC);
    p.holidayIslandDiamondAccCount = ReadCount(prefs, holidayAccKey_);
    p.owedReward = ReadCount(prefs, KEY_OWED_REWARD);
    p.holidayComplete = !holidayCompleteKey_.empty() && prefs.GetInt(holidayCompleteKey_, 0) == 1;
    return p;
}

void PrefsIslandProgressStore::Write(const IslandProgress& p) {
    auto& prefs = glint::Preferences::Current();
    prefs.SetInt(KEY_INDEX, p.currentIslandIdx);
    prefs.SetInt(KEY_ACC, p.currentIslandDiamondAccCount);
    if (!holidayAccKey_.empty())
        prefs.SetInt(holidayAccKey_, p.holidayIslandDiamondAccCount);
    prefs.SetInt(KEY_OWED_REWARD, p.owedReward);
    // The flag is only ever raised here: progress with holidayComplete false leaves a stored 1 as
    // it is.
    if (!holidayCompleteKey_.empty() && p.holidayComplete)
        prefs.SetInt(holidayCompleteKey_, 1);
}

void PrefsIslandProgressStore::Commit(int debit) {
    auto& prefs = glint::Preferences::Current();
    // Write has to come before this, because the wallet's save carries the written progress to
    // disk with the debit.
    if (debit > 0 && UserAgent::instance)
        UserAgent::instance->AddDiamonds(-debit, "island_build");  // saves the whole store
    // Nothing to debit, or a wallet that a development override keeps out of the store.
    if (prefs.dirty() && !prefs.Save())
        glint::Log::Error("island: the progress could not be saved");
}

int PrefsIslandProgressStore::Wallet() const {
    return UserAgent::instance ? UserAgent::instance->diamonds : 0;
}

// ---------------------------------------------------------------- numbers

int IslandBuildRules::LastStep(const std::vector<int>& costs, int invested) {
    // Summed in 64 bits so that large costs cannot overflow. With costs 10, 20, 30 and 30
    // invested, the sums 10 and 30 pass and 60 does not, giving 2. A zero-cost step counts as
    // built once those before it are paid.
    int64_t sum = 0;
    int n = 0;
    for (int cost : costs) {
        sum += cost;
        if (sum > invested)
            break;
        ++n;
    }
    return n;
}

// A step past the end gives the total of all costs, which is how callers ask for the whole
// island's price.
int IslandBuildRules::CostBefore(const std::vector<int>& costs, int step) {
    int64_t sum = 0;
    for (int i = 0; i < step && i < static_cast<int>(costs.size()); ++i)
        sum += costs[i];
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

// The limits are exclusive: a hold of exactly 3 s still gets no bonus. On the base speed of 1 this
// makes 1, 2 or 3 diamonds a frame.
int IslandBuildRules::SpendBonus(float holdSeconds) {
    if (holdSeconds > SECOND_ACCELERATION_S)
        return 2;
    if (holdSeconds > FIRST_ACCELERATION_S)
        return 1;
    return 0;
}

int IslandBuildRules::GemInterval(float holdSeconds) {
    if (holdSeconds > SECOND_ACCELERATION_S)
        return 2;
    if (holdSeconds > FIRST_ACCELERATION_S)
        return 4;
    return 8;
}

float IslandBuildRules::TriangleWave(float x) {
    // At x = 5, fmod gives 10, the inner term is 0 and the result 15; at x = 15, fmod wraps to 0,
    // the term is -1 and the result -15. The range holds for x from -5 up, since fmod keeps the
    // sign of a negative argument.
    return 15.f - 30.f * std::fabs(std::fmod(x + 5.f, 20.f) / 20.f * 2.f - 1.f);
}

std::string IslandBuildRules::PercentText(float fill) {
    // nearbyint follows the default rounding mode, so 0.125 (12.5) becomes "12%" and 0.375 (37.5)
    // becomes "38%".
    return std::to_string(static_cast<int>(std::nearbyint(static_cast<double>(fill) * 100.0))) + "%";
}

bool IslandBuildRules::IsAllComplete(int currentIslandIdx, int islandCount, int lastStep, int parts) {
    return currentIslandIdx >= islandCount || (islandCount == currentIslandIdx + 1 && lastStep >= parts);
}

// ---------------------------------------------------------------- the open view

IslandBuildRules::IslandBuildRules(IslandProgressStore& store) : store_(store) {}

void IslandBuildRules::Load() {
    progress_ = store_.Load();
    committed_ = progress_;
}

int& IslandBuildRules::Acc() {
    return view_.holiday ? progress_.holidayIslandDiamondAccCount : progress_.currentIslandDiamondAccCount;
}

// Finish zeroes the stored count, so a finished view answers from the copy taken just before.
int IslandBuildRules::currentAccCount() const {
    if (finished_)
        return finishedAcc_;
    return view_.holiday ? progress_.holidayIslandDiamondAccCount : progress_.currentIslandDiamondAccCount;
}

void IslandBuildRules::Open(const IslandBuildView& view) {
    // A view opened over one not cleared must not drop the spend still to be debited.
    if (open_ && lastSavedUsedCount_ > 0)
        SaveProgress();
    view_ = view;
    viewIdx_ = progress_.currentIslandIdx;
    open_ = true;
    finished_ = false;
    movedOn_ = false;
    // A view past the end has no invested count to cover its costs, so its parts are taken as
    // built directly.
    lastStep_ = view.allBuilt ? parts() : LastStep(view.costs, currentAccCount());
    isStartBuild_ = false;
    buildTriggerCount_ = 0;
    buildCount_ = 0;
    lastSavedUsedCount_ = 0;
    usedDiamondCount_ = 0;
    // Spending is measured against this snapshot until the next Open; wallet changes made
    // meanwhile do not alter diamondsLeft.
    startDiamondCount_ = std::max(0, store_.Wallet());
    buildTotalTime_ = 0.f;
    hasPlayStartBuildAudio_ = false;
    firstBuildFrame_ = true;
    tutorialTracked_ = false;
}

void IslandBuildRules::Arm() {
    if (open_)
        isStartBuild_ = true;
}

// With costs 10 and 20 and 15 invested, step 1 gives (15 - 10) / 20 = 0.25. The bounds test must
// precede the cost lookup, because lastStep_ equals parts() once everything is built.
float IslandBuildRules::Fill(int step) const {
    if (step < lastStep_)
        return 1.f;
    if (step > lastStep_ || step >= parts())
        return 0.f;
    int cost = view_.costs[step];
    if (cost <= 0)
        return 1.f;
    float p = static_cast<float>(currentAccCount() - CostBefore(view_.costs, step)) / static_cast<float>(cost);
    return std::clamp(p, 0.f, 1.f);
}

float IslandBuildRules::Progress() const {
    int total = CostBefore(view_.costs, parts());
    if (finished_ || total <= 0)
        return 1.f;
    return std::min(1.f, static_cast<float>(currentAccCount()) / static_cast<float>(total));
}

float IslandBuildRules::ButtonFill() const {
    if (startDiamondCount_ <= 0)
        return 0.f;
    return static_cast<float>(diamondsLeft()) / static_cast<float>(startDiamondCount_);
}

// The pending debit is cleared right after the save so that no later save takes it again, and
// committed_ then matches what was written.
void IslandBuildRules::SaveProgress() {
    store_.Save(progress_, lastSavedUsedCount_);
    lastSavedUsedCount_ = 0;
    committed_ = progress_;
}

StepResult IslandBuildRules::OnFrame(bool held, float dt, float now) {
    if (!open_ || !isStartBuild_)
        return {};
    if (!held) {
        // A hold that reached its first gem frame ends here, and so does its acceleration.
        if (hasPlayStartBuildAudio_) {
            buildTotalTime_ = 0.f;
            hasPlayStartBuildAudio_ = false;
        }
        return {};
    }
    // Releasing does not reset this count, so the wait is served once per opened view and short
    // touches add up. The eleventh held frame is the first to build.
    ++buildTriggerCount_;
    if (buildTriggerCount_ <= TOUCH_FRAMES_BEFORE_BUILD)
        return {};
    return StepBuild(dt, now);
}

StepResult IslandBuildRules::StepBuild(float dt, float now) {
    StepResult r;
    if (!open_)
        return r;
    r.built = true;
    r.exitHolidayEntrance = firstBuildFrame_;
    firstBuildFrame_ = false;

    if (usedDiamondCount_ >= startDiamondCount_) {
        isStartBuild_ = false;
        SaveProgress();
        r.outOfDiamonds = true;
        // With nothing in the current island the gallery shows the one before; there is none
        // before the first.
        r.galleryIdx = (currentAccCount() > 0 || viewIdx_ <= 0) ? viewIdx_ : viewIdx_ - 1;
        return r;
    }
    // Reached by a view opened with every part built or with no costs; it also keeps the lookup of
    // view_.costs[lastStep_] in range.
    if (lastStep_ >= parts()) {
        isStartBuild_ = false;
        return r;
    }
    if (view_.fromTutorial && !tutorialTracked_) {
        tutorialTracked_ = true;
        r.trackTutorial = true;
    }

    buildTotalTime_ += dt;
    if (now - lastVibrateTime_ > VIBRATE_INTERVAL_S) {
        r.vibrate = true;
        lastVibrateTime_ = now;
    }

    int spend = std::min(buildSpeed_ + SpendBonus(buildTotalTime_), diamondsLeft());
    // The last part takes only what it still lacks: diamonds beyond it would leave the wallet
    // and go into no island.
    if (lastStep_ == parts() - 1)
        spend = std::min(spend, CostBefore(view_.costs, parts()) - currentAccCount());
    // A frame completes at most one part, so with very cheap parts the invested count can run
    // ahead of the total. The lack is then negative, and this floor keeps the spend from flowing
    // backwards.
    spend = std::max(spend, 0);
    usedDiamondCount_ += spend;
    lastSavedUsedCount_ += spend;
    Acc() += spend;
    r.spend = spend;

    // Taken before lastStep_ moves, so step and fill describe the part that was just filled, even
    // when it completes.
    r.step = lastStep_;
    int cost = view_.costs[lastStep_];
    float p = cost <= 0 ? 1.f
                        : static_cast<float>(currentAccCount() - CostBefore(view_.costs, lastStep_)) /
                              static_cast<float>(cost);
    r.fill = std::clamp(p, 0.f, 1.f);

    // Surplus carries over: a first part costing 10 with 9 invested and a spend of 3 reaches 12,
    // shows full, and leaves 2 in the next part.
    if (p >= 1.f) {
        r.partCompleted = true;
        ++lastStep_;
        if (lastStep_ >= parts()) {
            isStartBuild_ = false;
            r.islandFinished = true;
            Finish();
            r.saved = true;
            return r;
        }
    }

    // The count before the increment is tested, so the view's first build frame is a gem frame; at
    // interval 8 the next are the 9th and 17th.
    int before = buildCount_++;
    if (before % GemInterval(buildTotalTime_) != 0)
        return r;
    r.gemFrame = true;
    r.showLabel = buildCount_ >= LABEL_FROM_BUILD_COUNT;
    r.pulse = true;
    SaveProgress();
    r.saved = true;
    if (!hasPlayStartBuildAudio_) {
        hasPlayStartBuildAudio_ = true;
        r.startBuildAudio = true;
    }
    return r;
}

// The count is copied before it is zeroed, and the save comes last so that the new position, the
// owed reward and the final debit reach the store together.
void IslandBuildRules::Finish() {
    finished_ = true;
    finishedAcc_ = Acc();
    Acc() = 0;
    progress_.currentIslandIdx += 1;
    if (view_.holiday)
        progress_.holidayComplete = true;
    if (view_.hasNext)
        progress_.owedReward += view_.reward;
    SaveProgress();
}

FinishPlan IslandBuildRules::NextState() const {
    FinishPlan plan;
    if (!finished_)
        return plan;
    plan.reward = view_.reward;
    if (!view_.hasNext) {
        plan.updateToNextBeforeClose = true;
        return plan;
    }
    plan.rewardDialog = true;
    // Asks the wallet itself, which Finish has already debited, rather than the snapshot from
    // Open.
    plan.quiet = store_.Wallet() <= 0 || view_.holiday;
    plan.rewardDelay = plan.quiet ? QUIET_REWARD_DELAY_S : REWARD_DELAY_S;
    plan.closeOpensNext = !plan.quiet;
    return plan;
}

// finished_ stays set, so Progress still reports 1 although the costs are gone.
void IslandBuildRules::MoveToNext() {
    if (!finished_ || movedOn_)
        return;
    movedOn_ = true;
    isStartBuild_ = false;
    lastStep_ = 0;
    view_.costs.clear();
}

int IslandBuildRules::TakeOwedReward() {
    int n = progress_.owedReward;
    if (n <= 0)
        return 0;
    progress_.owedReward = 0;
    // Cleared in both copies: committed_ is written now, and progress_ would otherwise bring the
    // reward back at the next SaveProgress. If 40 are invested in memory but only 30 debited, 30
    // is what gets written.
    committed_.owedReward = 0;
    // The committed state matches the wallet on disk, whatever the open view holds in memory.
    store_.Write(committed_);
    return n;
}

void IslandBuildRules::Dispose() {
    if (!open_)
        return;
    SaveProgress();
    open_ = false;
    isStartBuild_ = false;
    buildTotalTime_ = 0.f;
    buildTriggerCount_ = 0;
    lastVibrateTime_ = 0.f;
    hasPlayStartBuildAudio_ = false;
}

}  // namespace glintwork
