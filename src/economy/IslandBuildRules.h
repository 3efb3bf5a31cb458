#pragma once
// The island builder's numbers and decisions, without the 3D view: how many diamonds a build
// frame pours into the open island, when a part completes, when the wallet is debited and the
// invested count stored, and what happens once the last part is done. IslandBuilder feeds it
// the pointer state each frame and applies the returned StepResult to the scene.
//
// Persisted progress goes through IslandProgressStore. A write stays in memory until a commit
// debits the wallet and saves, so the invested count and the wallet always reach the file
// together: wallet + invested survives a kill at any point.

#include <string>
#include <vector>

namespace glintwork {

// What the builder keeps across runs.
struct IslandProgress {
    int currentIslandIdx = 0;
    int currentIslandDiamondAccCount = 0;
    int holidayIslandDiamondAccCount = 0;
    // Props of a finished island whose reward dialog has not taken them over yet.
    int owedReward = 0;
    bool holidayComplete = false;
    bool operator==(const IslandProgress&) const = default;
};

class IslandProgressStore {
public:
    virtual ~IslandProgressStore() = default;
    virtual IslandProgress Load() = 0;
    // Puts the progress into the store; it reaches the disk with the next commit or with any
    // other save of the store (a reward dialog's grant, say).
    virtual void Write(const IslandProgress& progress) = 0;
    // Takes debit island diamonds from the wallet and saves everything written, in one save.
    virtual void Commit(int debit) = 0;
    // Island diamonds in the wallet.
    virtual int Wallet() const = 0;

    void Save(const IslandProgress& progress, int debit) {
        Write(progress);
        Commit(debit);
    }
};

// The engine's preference store and UserAgent's wallet.
class PrefsIslandProgressStore : public IslandProgressStore {
public:
    static constexpr const char* KEY_INDEX = "currentIslandIdx";
    static constexpr const char* KEY_ACC = "currentIslandDiamondAccCount";
    static constexpr const char* KEY_OWED_REWARD = "islandRewardOwed";

    // The season's holiday keys ("halloweenIslandDiamondAccCount" and "isHolidayComplete", or
    // the winter pair); empty keys read 0 and are never written.
    PrefsIslandProgressStore(std::string holidayAccKey = {}, std::string holidayCompleteKey = {});

    IslandProgress Load() override;
    void Write(const IslandProgress& progress) override;
    void Commit(int debit) override;
    int Wallet() const override;

private:
    std::string holidayAccKey_, holidayCompleteKey_;
};

// The island a build view opens on.
struct IslandBuildView {
    std::vector<int> costs;  // per build step (GetDiamonds of the active island)
    int reward = 0;          // props when it is finished (GetReward)
    bool holiday = false;
    bool hasNext = false;   // a later position follows in the build order
    bool allBuilt = false;  // the stored position lay past the end: every part shows built
    bool fromTutorial = false;
};

// What one frame asks of the scene.
struct StepResult {
    bool built = false;  // StepBuild ran
    bool exitHolidayEntrance = false;
    bool outOfDiamonds = false;  // building stopped; show the gallery controls and the hint
    int galleryIdx = -1;         // with outOfDiamonds: the position the gallery controls show
    bool trackTutorial = false;  // report "guide_bulid"
    bool vibrate = false;
    int spend = 0;
    int step = -1;                // the part filled this frame
    float fill = 0.f;             // its fill, 0..1
    bool partCompleted = false;   // step is done: layers, sound, event, sparks
    bool islandFinished = false;  // and it was the last part
    bool gemFrame = false;
    bool showLabel = false;
    bool pulse = false;
    bool startBuildAudio = false;
    bool saved = false;  // progress stored and the wallet debited this frame
};

// After the last part (SetNextState).
struct FinishPlan {
    bool rewardDialog = false;  // a next position exists
    bool quiet = false;         // wallet empty or holiday island
    float rewardDelay = 0.f;    // seconds of game time before the dialog
    int reward = 0;
    bool closeOpensNext = false;  // closing the dialog opens the next island to build on
    bool updateToNextBeforeClose = false;
};

class IslandBuildRules {
public:
    static constexpr int TOUCH_FRAMES_BEFORE_BUILD = 10;
    static constexpr float FIRST_ACCELERATION_S = 3.f;
    static constexpr float SECOND_ACCELERATION_S = 6.f;
    static constexpr float VIBRATE_INTERVAL_S = 0.1f;
    static constexpr int LABEL_FROM_BUILD_COUNT = 5;
    static constexpr float QUIET_REWARD_DELAY_S = 0.4f;
    static constexpr float REWARD_DELAY_S = 1.6f;

    // Completed parts for an invested count: the largest n whose first n costs add up to at most
    // invested. A part paid exactly is built, so it never completes a second time.
    static int LastStep(const std::vector<int>& costs, int invested);
    // Sum of the costs of the steps below step.
    static int CostBefore(const std::vector<int>& costs, int step);
    // Diamonds per build frame on top of the base speed, and the build frames between gems, for
    // a hold of that many seconds.
    static int SpendBonus(float holdSeconds);
    static int GemInterval(float holdSeconds);
    // The island's rocking in degrees: 0 at 0 s, 15 at 5 s, 0 at 10 s, -15 at 15 s; period 20 s.
    static float TriangleWave(float x);
    // "{0}%" of fill × 100, rounded half to even.
    static std::string PercentText(float fill);
    // Every island built: past the end, or on the last position with every part done.
    static bool IsAllComplete(int currentIslandIdx, int islandCount, int lastStep, int parts);

    explicit IslandBuildRules(IslandProgressStore& store);

    // At launch: reads the stored progress.
    void Load();
    const IslandProgress& progress() const { return progress_; }

    // Opens a build view (Init); building arms when the opening finishes (Arm).
    void Open(const IslandBuildView& view);
    void Arm();
    bool isOpen() const { return open_; }

    // One frame: held = a touch or the primary button with the pointer off the UI.
    StepResult OnFrame(bool held, float dt, float now);
    // One build frame (normally reached through OnFrame).
    StepResult StepBuild(float dt, float now);

    // After the last part: the reward dialog and the close action.
    FinishPlan NextState() const;
    // The dialog's close (MoveToNext of the open view): the view forgets the finished island.
    // The stored position moved when the last part completed, so this never advances it again.
    void MoveToNext();
    // Hands the owed props to the reward dialog: clears them in the store without saving, so the
    // dialog's own save of the grant carries the clearing. 0 when nothing is owed.
    int TakeOwedReward();

    // Clears the view: stores the invested count and takes what is still owed from the wallet.
    void Dispose();

    // The stored position when the view opened (currentIslandIdx of the open view); the stored
    // one moves on as soon as the island is finished.
    int viewIslandIdx() const { return viewIdx_; }
    bool holiday() const { return view_.holiday; }
    int parts() const { return static_cast<int>(view_.costs.size()); }
    int lastStep() const { return lastStep_; }
    int currentAccCount() const;
    int startDiamondCount() const { return startDiamondCount_; }
    int usedDiamondCount() const { return usedDiamondCount_; }
    int diamondsLeft() const { return startDiamondCount_ - usedDiamondCount_; }
    int lastSavedUsedCount() const { return lastSavedUsedCount_; }
    int buildCount() const { return buildCount_; }
    int buildTriggerCount() const { return buildTriggerCount_; }
    float buildTotalTime() const { return buildTotalTime_; }
    bool isStartBuild() const { return isStartBuild_; }
    bool finished() const { return finished_; }
    // Fill of a step: 1 below lastStep, the invested share at it, 0 beyond.
    float Fill(int step) const;
    // The island's progress, 0..1.
    float Progress() const;
    // The build button's fill: diamonds left of those held at opening; 0 when none were held.
    float ButtonFill() const;

private:
    int& Acc();
    void SaveProgress();
    void Finish();

    IslandProgressStore& store_;
    IslandProgress progress_;
    IslandProgress committed_;  // as last saved with its wallet debit
    IslandBuildView view_;
    int viewIdx_ = 0;  // the position the view builds
    bool open_ = false, finished_ = false, movedOn_ = false;
    int finishedAcc_ = 0;  // the finished island's invested count, for its display
    bool tutorialTracked_ = false;
    int lastStep_ = 0;
    bool isStartBuild_ = false;
    int buildTriggerCount_ = 0;
    int startDiamondCount_ = 0, usedDiamondCount_ = 0, lastSavedUsedCount_ = 0;
    int buildCount_ = 0;
    int buildSpeed_ = 1;
    float buildTotalTime_ = 0.f;
    bool hasPlayStartBuildAudio_ = false;
    float lastVibrateTime_ = 0.f;
    bool firstBuildFrame_ = true;
};

}  // namespace glintwork
