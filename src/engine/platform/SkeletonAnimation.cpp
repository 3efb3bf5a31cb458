/*
 * Parses skeleton JSON into shared read-only data, plays its animations on indexed tracks and
 * writes the sampled values into a skeleton's slots. A frame goes from OnFrame through Advance to
 * Update, which moves the track times and runs completion handlers, and then to Apply, which
 * samples the timelines at the new times. Timelines name a slot by its index in the set-up pose,
 * and the live slots are a copy of that pose, so state and skeleton need the same data. Track
 * entries point straight into the data's animations, which must outlive them.
 */
#include "engine/platform/SkeletonAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace glint {

namespace {

// The match is exact, including case. On failure out is left alone, and FromJson turns the false
// into an error.
bool ParseSlotProperty(const std::string& s, SlotProperty& out) {
    static const std::map<std::string, SlotProperty> names = {{"x", SlotProperty::X},
                                                              {"y", SlotProperty::Y},
                                                              {"rotation", SlotProperty::Rotation},
                                                              {"scaleX", SlotProperty::ScaleX},
                                                              {"scaleY", SlotProperty::ScaleY},
                                                              {"alpha", SlotProperty::Alpha},
                                                              {"visible", SlotProperty::Visible}};
    auto it = names.find(s);
    if (it == names.end())
        return false;
    out = it->second;
    return true;
}

// Timelines carry floats for every property, so visibility is cut at a threshold: 0.49 hides the
// slot and 0.5 shows it.
void SetSlot(SkeletonSlot& slot, SlotProperty p, float v) {
    switch (p) {
        case SlotProperty::X:
            slot.x = v;
            break;
        case SlotProperty::Y:
            slot.y = v;
            break;
        case SlotProperty::Rotation:
            slot.rotation = v;
            break;
        case SlotProperty::ScaleX:
            slot.scaleX = v;
            break;
        case SlotProperty::ScaleY:
            slot.scaleY = v;
            break;
        case SlotProperty::Alpha:
            slot.alpha = v;
            break;
        case SlotProperty::Visible:
            slot.visible = v >= 0.5f;
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- data

const SkeletonAnimationData* SkeletonData::FindAnimation(const std::string& name) const {
    // The result points into the animations vector, so it holds only while the data lives and that
    // vector is not changed.
    for (auto& a : animations)
        if (a.name == name)
            return &a;
    return nullptr;
}

// The index found here is what timelines store and Apply uses, so the order of setupPose must not
// change after parsing.
int SkeletonData::FindSlot(const std::string& name) const {
    for (size_t i = 0; i < setupPose.size(); ++i)
        if (setupPose[i].name == name)
            return int(i);
    return -1;
}

// The result is all or nothing: data is set only after the whole text has passed, so one bad key
// or unknown slot rejects the skeleton.
SkeletonDataParse SkeletonData::FromJson(const std::string& text) {
    SkeletonDataParse r;
    // With exceptions turned off, a syntax error comes back as a discarded value. Missing or
    // mistyped fields further in still throw and end in the catch below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        r.error = "skeleton: not a JSON object";
        return r;
    }
    auto data = std::make_shared<SkeletonData>();
    try {
        // Slots are read before animations because each timeline looks up its slot's index in the
        // finished list.
        for (auto& js : j.value("slots", nlohmann::json::array())) {
            SkeletonSlot s;
            s.name = js.at("name").get<std::string>();
            s.sprite = js.value("sprite", "");
            s.x = js.value("x", 0.f);
            s.y = js.value("y", 0.f);
            s.rotation = js.value("rotation", 0.f);
            s.scaleX = js.value("scaleX", 1.f);
            s.scaleY = js.value("scaleY", 1.f);
            s.alpha = js.value("alpha", 1.f);
            s.visible = js.value("visible", true);
            // FindSlot returns the first match, so a second slot of the same name could never be
            // reached by a timeline.
            if (data->FindSlot(s.name) >= 0)
                throw std::runtime_error("two slots named " + s.name);
            data->setupPose.push_back(std::move(s));
        }
        for (auto& ja : j.value("animations", nlohmann::json::array())) {
            SkeletonAnimationData a;
            a.name = ja.at("name").get<std::string>();
            a.duration = ja.value("duration", 0.f);
            for (auto& jt : ja.value("timelines", nlohmann::json::array())) {
                SkeletonTimeline t;
                std::string slot = jt.at("slot").get<std::string>();
                t.slot = data->FindSlot(slot);
                if (t.slot < 0)
                    throw std::runtime_error("no slot " + slot);
                std::string prop = jt.at("property").get<std::string>();
                if (!ParseSlotProperty(prop, t.property))
                    throw std::runtime_error("unknown property " + prop);
                std::string interp = jt.value("interpolation", "linear");
                // Any other text falls back to linear, while an unknown property is an error.
                t.curve.interpolation = interp == "constant" ? KeyInterpolation::Constant
                                        : interp == "smooth" ? KeyInterpolation::Smooth
                                                             : KeyInterpolation::Linear;
                for (auto& k : jt.at("keys")) {
                    if (!k.is_array() || k.size() != 2)
                        throw std::runtime_error("a key is [time, value]");
                    float time = k[0].get<float>(), value = k[1].get<float>();
                    if (!std::isfinite(time) || !std::isfinite(value) || time < 0)
                        throw std::runtime_error("key times must be 0 or more and values finite");
                    t.curve.keys.push_back({time, value});
                }
                // The sort is stable so that keys at the same time keep their written order: [0.5,
                // 0] then [0.5, 1] stays a step up.
                std::stable_sort(t.curve.keys.begin(), t.curve.keys.end(),
                                 [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; });
                // A late key lengthens the animation: duration 1 with a last key at 1.2 becomes
                // 1.2, so no key lies past the end.
                if (!t.curve.keys.empty())
                    a.duration = std::max(a.duration, t.curve.keys.back().time);
                a.timelines.push_back(std::move(t));
            }
            // A negative duration gets this far only when no key raised it. The negated test would
            // catch NaN too.
            if (!(a.duration >= 0))
                a.duration = 0;
            if (data->FindAnimation(a.name))
                throw std::runtime_error("two animations named " + a.name);
            data->animations.push_back(std::move(a));
        }
    } catch (const std::exception& e) {
        r.error = std::string("skeleton: ") + e.what();
        return r;
    }
    r.ok = true;
    r.data = std::move(data);
    return r;
}

// ---------------------------------------------------------------- skeleton

void Skeleton::SetData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    SetToSetupPose();
}

void Skeleton::SetToSetupPose() {
    // The slots are copied, so playing an animation changes this skeleton alone and never the
    // shared data.
    if (data_)
        slots = data_->setupPose;
    else
        slots.clear();
}

// ---------------------------------------------------------------- state

float TrackEntry::AnimationTime() const {
    // With duration 1.2 and track time 3.0, a single play holds at 1.2 and a loop is at 0.6. A
    // loop exactly at its end is back at 0. The early return keeps fmod from dividing by zero.
    float d = animation_->duration;
    if (d <= 0)
        return 0;
    if (!loop)
        return std::min(time_, d);
    return std::fmod(time_, d);
}

// Each call makes a fresh entry at time 0 with no handlers, so handlers must be added again after
// it. The track owns the entry: the returned pointer is good until the track is replaced or
// cleared. On failure the tracks stay as they were.
TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimationData* anim = data_ ? data_->FindAnimation(name) : nullptr;
    if (!anim || track < 0) {
        Log::ErrorF("skeleton: no animation \"{}\"", name);
        return nullptr;
    }
    // Setting track 3 on an empty state leaves tracks 0 to 2 null, which is why the loops over
    // tracks skip null entries.
    if (size_t(track) >= tracks_.size())
        tracks_.resize(size_t(track) + 1);
    auto e = std::make_shared<TrackEntry>();
    e->animation_ = anim;
    e->track_ = track;
    e->loop = loop;
    tracks_[size_t(track)] = e;
    return e.get();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    return track >= 0 && size_t(track) < tracks_.size() ? tracks_[size_t(track)].get() : nullptr;
}

// Only playback stops: the slots keep the values last written until something else sets them or
// the set-up pose is restored.
void AnimationState::ClearTrack(int track) {
    if (track >= 0 && size_t(track) < tracks_.size())
        tracks_[size_t(track)].reset();
}

void AnimationState::ClearTracks() {
    tracks_.clear();
}

void AnimationState::Update(float dt) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 0 and cannot
    // spoil the track times.
    if (!(dt >= 0))
        dt = 0;
    // Handlers may clear or replace tracks: hold the entries while they run.
    auto entries = tracks_;
    // An entry that a handler adds is not in this copy, so it first advances at the next Update.
    for (auto& e : entries) {
        if (!e)
            continue;
        float prev = e->time_;
        // The two scales multiply: 2 on the state and 0.5 on the entry give normal speed.
        e->time_ += dt * timeScale * e->timeScale;
        float d = e->animation_->duration;
        int completions = 0;
        // The time keeps growing past the end here, so completedOnce_ is what stops a second
        // completion.
        if (!e->loop) {
            if (!e->completedOnce_ && e->time_ >= d)
                completions = 1;
        } else if (d <= 0) {
            // A loop with no length has no passes to count, so it completes once in each Update.
            completions = 1;
        } else {
            // Counts the pass ends crossed in this step: with d = 1, going from 0.9 to 3.2 gives 3
            // - 0 = 3 completions. The cap of 100 bounds the handler calls after a huge step, and
            // a step backwards runs none.
            completions = int(std::min(100.0, std::floor(double(e->time_) / d) - std::floor(double(prev) / d)));
        }
        for (int i = 0; i < completions; ++i) {
            e->completedOnce_ = true;
            // The handlers are copied because one of them may add to onComplete, which could move
            // the vector during the loop. The whole copy runs even if an early handler clears the
            // track; the check below then drops the remaining passes.
            auto handlers = e->onComplete;
            for (auto& h : handlers)
                if (h)
                    h(*e);
            if (GetCurrent(e->track_) != e.get())
                break;  // cleared or replaced by a handler
        }
    }
}

// Later tracks overwrite earlier ones where both key the same property. Properties without a
// timeline are not touched, so they keep what an earlier animation left there.
void AnimationState::Apply(Skeleton& skeleton) const {
    for (auto& e : tracks_) {
        if (!e)
            continue;
        float t = e->AnimationTime();
        for (auto& tl : e->animation_->timelines)
            if (tl.slot >= 0 && size_t(tl.slot) < skeleton.slots.size())
                SetSlot(skeleton.slots[size_t(tl.slot)], tl.property, tl.curve.Evaluate(t));
    }
}

// ---------------------------------------------------------------- component

void SkeletonAnimation::SetData(std::shared_ptr<const SkeletonData> data) {
    // Tracks go first because their entries hold bare pointers into the old data, which may be
    // freed once the state and the skeleton let go of it.
    state_.ClearTracks();
    state_.SetData(data);
    skeleton_.SetData(std::move(data));
}

void SkeletonAnimation::Advance(float dt) {
    // Update runs before Apply so that an animation started by a completion handler shows its
    // first pose in the same frame.
    state_.Update(dt);
    state_.Apply(skeleton_);
}

void SkeletonAnimation::OnStarted() {
    // A track 0 that is already playing wins over startingAnimation. Applying at once shows the
    // opening pose without waiting for the first OnFrame.
    if (!startingAnimation.empty() && !state_.GetCurrent(0)) {
        state_.SetAnimation(0, startingAnimation, startingLoop);
        state_.Apply(skeleton_);
    }
}

void SkeletonAnimation::OnFrame() {
    Engine* e = gameObject() ? gameObject()->engine() : nullptr;
    if (!e)
        return;
    Advance(useUnscaledTime ? e->time().unscaledDeltaTime : e->time().deltaTime);
}

}  // namespace glint
