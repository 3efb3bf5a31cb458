#pragma once
// The newcomer ladder's dialog: six steps at a time on a snake of slots (two columns, three rows),
// taken one after another through the reward dialog or the store; a taken step flips to done and
// the rest slide up one slot while the next row grows in. The rules and saved progress are
// NewComerLadder's; this draws them and runs the claim animations.
//
//   BuildModalNewComer(canvas, config, config2);          // with the other dialogs
//   ShellNeighbours::NewComer().CheckActive(firstStart);  // the splash's start-up step

#include "economy/GrantTargets.h"
#include "economy/NewComerLadder.h"
#include "shell/ShellNeighbours.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Text;
class Window;
}  // namespace glint

namespace glintwork {

class CellNovice;

class ModalNewComer : public glint::Component, public INewComerEntry, public IGrantLadder {
public:
    using CellData = NewComerLadder::CellData;
    static inline glint::Ref<ModalNewComer> instance;
    static constexpr const char* PLACEMENT = "novice_pack";
    static constexpr const char* AD_BUTTON_PLACEMENT = "newbie_welfare";
    static constexpr float SCREEN_RATIO = 1.7777778f;
    static constexpr float SCALE = 0.92f;
    // The claim choreography.
    static constexpr float SLIDE_SECONDS = 0.125f;
    static constexpr float TOAST_SECONDS = 1.f;

    // ---- scene references (BuildModalNewComer sets them)
    glint::Ref<glint::Window> window;
    glint::Ref<glint::Text> text;
    glint::Ref<glint::GameObject> card, cellContainer;
    std::string config, config2;
    // Makes one step cell under the container (the template).
    std::function<CellNovice*(glint::GameObject* parent)> cellTemplate;

    std::vector<glint::Vector2> cellPositions;
    std::unique_ptr<NewComerLadder> ladder;

    void OnCreated() override;
    void OnDestroyed() override;

    // ---- INewComerEntry
    bool CheckActive(bool firstTimeStartUp) override;
    bool CanShow() const override;
    void Show() override;
    void SetCheckShow() override;
    bool HasStartTime() const override { return ladder && ladder->isStartTimeSet; }
    bool HasShown() const override { return ladder && ladder->hasShown; }
    std::string GetRemindText() const override;

    // ---- IGrantLadder
    bool IsShowing() const override;
    void NoviceBought(const std::string& sku, bool dialogOpen) override;
    void AnimateNoviceClaim(const std::string& sku) override { AnimateClaimSku(sku); }

    void Init();
    void SetStartTime(bool firstTime);
    // Ignored while a claim runs.
    void Hide();
    void SetSkipShowOnce(bool skip);
    bool IsBusy() const { return ladder && ladder->busy; }
    bool IsStartTimeSet() const { return HasStartTime(); }

    // Takes the step shown in child idx of the container.
    void AnimateClaim(int idx);
    void AnimateClaimSku(const std::string& sku);
    void SetLastBoughtSku(const std::string& sku);

    // The cell in child idx of the container, or null.
    CellNovice* Cell(int idx) const;
    int CellCount() const;
    // A step's button was tapped (CellNovice.OnClick).
    void OnCellClick(CellNovice& cell);

    // The dialog's scale on a screen of this height / width.
    static float ScaleFor(float ratio);

private:
    // counted: a step already counted (a pack's grant, or a reward dialog opened for it).
    void AnimateClaim(int idx, bool counted);
    CellNovice* MakeCell(int row, bool locked, bool obtained, int slot);
    void Place(glint::GameObject* cell, int slot) const;
    void ClaimReward(int idx, NewComerLadder::Grant grant, const std::string& sku);
    void Advance(const NewComerLadder::Claim& claim);
    void Finish(const NewComerLadder::Claim& claim);
};

// The dialog under the canvas, closed, on the two ladder texts.
ModalNewComer* BuildModalNewComer(glint::GameObject* canvas, std::string config, std::string config2);
// The same on the shipped ladder texts.
ModalNewComer* BuildModalNewComer(glint::GameObject* canvas);

}  // namespace glintwork
