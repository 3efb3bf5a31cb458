#pragma once
// The cross-stitch mode as the page shell and the tutorial spotlight reach it: one component
// beside the controller that registers itself in ShellNeighbours when created.
//
//   ShellNeighbours::stitch.Get()->InitGame(pic);              // SceneManager.ShowStitch
//   ShellNeighbours::stitchTutorial.Get()->BombAt(13, 42);      // the TOOL2 tap

#include "shell/ShellNeighbours.h"

#include "engine/core/Object.h"

namespace glintwork {

class StitchGame;

class StitchEntry : public glint::Component, public IStitchEntry, public IStitchTutorial {
public:
    StitchGame* game = nullptr;

    void OnCreated() override;
    void OnDestroyed() override;

    // ---- IStitchEntry
    bool InitGame(const std::shared_ptr<Pic>& pic) override;
    void Back() override;
    bool IsTutorialMode() const override;
    void OnToolFitClick() override;
    void Share(const std::string& platform) override;
    void ShowList(bool shown) override;
    std::shared_ptr<Pic> ListPic(int index) const override;
    void SetTouchable(bool touchable) override;

    // ---- IStitchTutorial
    glint::Vector2 GridScreenPoint(float x, float y) const override;
    void TapZoom(glint::Vector2 screen) override;
    void SetPendingTutorialStep(int step) override;
    void SelectFirstColor() override;
    glint::GameObject* FirstColorItem() const override;
    glint::GameObject* BombButton() const override;
    glint::GameObject* FitButton() const override;
    void ZoomOutWithFit() override;
    void BombAt(int x, int y) override;

private:
    StitchGame* Game() const;
};

}  // namespace glintwork
