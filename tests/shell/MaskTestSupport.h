/*
 * Stands in for the game and home page that the spotlight mask asks for positions and actions. A
 * test fills in the points and flags, hands the object to the mask and drives the mask. Getters
 * answer from those fields, while actions append a short string to one shared list, so a test can
 * check both what was asked and in which order. Opening a first pick takes two stages: the getter
 * hands out a callback, and the entry appears when that callback runs.
 */
#pragma once
// Targets of the tutorial spotlight without a game or a home page: every point is set by the
// test, every action is recorded.
//
//   auto targets = std::make_shared<FakeMaskTargets>();
//   targets->cells[{19, 18}] = {300, 500};
//   mask->targets = targets;

#include "shell/ModalMask.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glintwork::testing {

struct FakeMaskTargets : MaskTargets {
    std::map<std::pair<int, int>, mask::Point> cells;
    mask::Point fill{900, 300}, forceps{180, 300}, back{80, 1800};
    // An empty optional means the target does not exist. The diamond list and the level list start
    // out absent, the first pick present.
    std::optional<mask::Point> playDiamond, firstPick{mask::Point{700, 1300}}, firstPickLevel;
    bool stitch = false, swapped = false;
    float banner = 0;
    // What the spotlight asked for, in order.
    std::vector<std::string> calls;

    mask::Point BoardCell(int x, int y) const override {
        // A cell the test did not set yields a default point instead of failing, so a forgotten
        // entry shows up as a wrong position.
        auto it = cells.find({x, y});
        return it == cells.end() ? mask::Point{} : it->second;
    }
    mask::Point FillButton() const override { return fill; }
    mask::Point ForcepsButton() const override { return forceps; }
    mask::Point GameBackButton() const override { return back; }
    mask::Point FirstHomeTab() const override { return {}; }
    std::optional<mask::Point> PlayDiamondCell() const override { return playDiamond; }
    std::optional<mask::Point> FirstPickCell() const override { return firstPick; }
    std::optional<mask::Point> FirstPickLevel() const override { return firstPickLevel; }
    std::function<void()> FirstPickOpen() const override {
        if (!firstPick)
            return nullptr;
        // The getter is const but the callback must record, hence the cast. The callback holds a
        // bare pointer, so it must not run after this object is gone.
        auto* self = const_cast<FakeMaskTargets*>(this);
        return [self] { self->calls.push_back("open first pick"); };
    }
    std::function<void()> FirstPickLevelOpen() const override {
        if (!firstPickLevel)
            return nullptr;
        auto* self = const_cast<FakeMaskTargets*>(this);
        return [self] { self->calls.push_back("open first level"); };
    }
    void OpenPlayDiamond() override { calls.push_back("open play diamond"); }
    void PressFill() override { calls.push_back("fill"); }
    void TurnForcepsOn() override { calls.push_back("forceps on"); }
    void PressBack() override { calls.push_back("back"); }
    bool StitchOffered() const override { return stitch; }
    bool TabsSwapped() const override { return swapped; }
    float BannerHeight() const override { return banner; }
    void EndHomeWalk(bool stitchNext) override { calls.push_back(stitchNext ? "walk end, stitch next" : "walk end"); }
};

}  // namespace glintwork::testing
