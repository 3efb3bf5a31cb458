#pragma once
// A small 2D skeletal animation runtime for UI effects (sparks, cheers, gift openings), drawn as
// keyframed sprites: a skeleton is a list of slots, each showing one sprite with a position,
// rotation, scale, alpha and visibility; an animation keys those values over time.
//
//   auto* fx = obj->AddComponent<SkeletonAnimation>();
//   fx->SetData(SkeletonData::FromJson(text).data);
//   fx->skeleton().SetToSetupPose();
//   fx->state().ClearTracks();
//   TrackEntry* e = fx->state().SetAnimation(0, "animation", false);
//   e->onComplete.push_back([&](TrackEntry&) { ... });
//
// Data (JSON):
//   {"slots": [{"name": "spark", "sprite": "spark.png", "x": 0, "y": 0, "rotation": 0,
//               "scaleX": 1, "scaleY": 1, "alpha": 1, "visible": true}],
//    "animations": [{"name": "animation", "duration": 1.2,
//                    "timelines": [{"slot": "spark", "property": "alpha", "interpolation": "linear",
//                                   "keys": [[0, 0], [0.6, 1], [1.2, 0]]}]}]}
// Properties: "x", "y", "rotation" (degrees), "scaleX", "scaleY", "alpha", "visible" (on from 0.5).
//
// Completion: a track entry that does not loop completes once, when its time reaches the
// animation's duration, and then holds its last pose until the track is cleared; a looping one
// completes at the end of every pass. The pose is applied in the component's OnFrame; drawing is
// the render side's: it reads skeleton().slots (positions in the object's local units).

#include "engine/core/Object.h"
#include "engine/platform/Animation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glint {

struct SkeletonSlot {
    std::string name;
    std::string sprite;  // the image the slot shows (an asset address)
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float alpha = 1;
    bool visible = true;
};

enum class SlotProperty { X, Y, Rotation, ScaleX, ScaleY, Alpha, Visible };

struct SkeletonTimeline {
    int slot = 0;
    SlotProperty property = SlotProperty::Alpha;
    AnimationCurve curve;  // only its keys and interpolation are used
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;
    std::vector<SkeletonTimeline> timelines;
};

struct SkeletonDataParse;

struct SkeletonData {
    std::vector<SkeletonSlot> setupPose;
    std::vector<SkeletonAnimationData> animations;

    const SkeletonAnimationData* FindAnimation(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    static SkeletonDataParse FromJson(const std::string& text);
};

struct SkeletonDataParse {
    bool ok = false;
    std::string error;
    std::shared_ptr<const SkeletonData> data;
};

class Skeleton {
public:
    void SetData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* data() const { return data_.get(); }
    // Every slot back to its set-up values.
    void SetToSetupPose();
    std::vector<SkeletonSlot> slots;

private:
    std::shared_ptr<const SkeletonData> data_;
};

class TrackEntry {
public:
    const std::string& animationName() const { return animation_->name; }
    const SkeletonAnimationData& animation() const { return *animation_; }
    int trackIndex() const { return track_; }
    bool loop = false;
    float timeScale = 1;
    float trackTime() const { return time_; }
    // Seconds into the current pass.
    float AnimationTime() const;
    bool completed() const { return completedOnce_; }
    // Run at each completion (see the header comment); a handler may clear the track.
    std::vector<std::function<void(TrackEntry&)>> onComplete;

private:
    friend class AnimationState;
    const SkeletonAnimationData* animation_ = nullptr;
    int track_ = 0;
    float time_ = 0;
    bool completedOnce_ = false;
};

class AnimationState {
public:
    void SetData(std::shared_ptr<const SkeletonData> data) { data_ = std::move(data); }
    // Replaces what the track plays. Null (logged) when there is no animation of that name.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    TrackEntry* GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    float timeScale = 1;

    // Advances every track and runs completion handlers.
    void Update(float dt);
    // Writes the tracks' poses into the skeleton's slots, track 0 first.
    void Apply(Skeleton& skeleton) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
};

class SkeletonAnimation : public Component {
public:
    // Sets the data of the skeleton and the state; the skeleton takes its set-up pose.
    void SetData(std::shared_ptr<const SkeletonData> data);
    Skeleton& skeleton() { return skeleton_; }
    AnimationState& state() { return state_; }
    // Played when the component starts, if set.
    std::string startingAnimation;
    bool startingLoop = false;
    bool useUnscaledTime = false;

    // Advances by dt and applies the pose (OnFrame does this with the frame's delta).
    void Advance(float dt);
    void OnStarted() override;
    void OnFrame() override;

private:
    Skeleton skeleton_;
    AnimationState state_;
};

}  // namespace glint
