/*
 * Plays keyframe clips on a GameObject and its children. Clips arrive through AddClip, from
 * FromJson or built in code, and are sorted by Normalize; layers point at them and carry time and
 * weight. Each frame Advance moves the layer clocks, fires the events passed, and has ApplyPose
 * sample the curves, blend the layers and write through the property table. Event handlers may
 * call back into the component, so serial_ is raised on changes of clips or playback, and a
 * running step stops when it sees a new value.
 */
#include "engine/platform/Animation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace glint {

// ---------------------------------------------------------------- curves and clips

float AnimationCurve::Evaluate(float t) const {
    // Needs keys sorted by time. Outside their range the first or last value holds.
    if (keys.empty())
        return 0;
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // Finds the first key later than t. The two checks above guarantee that it exists and has a
    // predecessor. Of several keys at one time the last becomes the left end, which makes a jump.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (interpolation == KeyInterpolation::Constant || b.time <= a.time)
        return a.value;
    // With keys (0, 0) and (2, 10), t = 0.5 gives u = 0.25 and a linear value of 2.5; smoothing
    // turns u into 0.15625 and the value into 1.5625.
    float u = (t - a.time) / (b.time - a.time);
    if (interpolation == KeyInterpolation::Smooth)
        u = u * u * (3 - 2 * u);
    return a.value + (b.value - a.value) * u;
}

// The sorts are stable, so keys or events at the same time keep their given order. The length only
// grows to cover the last key and event; a longer stated length stays, leaving a pause at the end.
void AnimationClip::Normalize() {
    for (auto& c : curves) {
        std::stable_sort(c.keys.begin(), c.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        if (!c.keys.empty())
            length = std::max(length, c.keys.back().time);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (!events.empty())
        length = std::max(length, events.back().time);
    // Written as a negation so that NaN becomes 0 as well as negative lengths.
    if (!(length >= 0))
        length = 0;
}

AnimationClipParse AnimationClip::FromJson(const std::string& text) {
    AnimationClipParse r;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        r.error = "animation clip: not a JSON object";
        return r;
    }
    // Missing fields and wrong types throw from the JSON library and unknown words throw below;
    // both end in the one catch, which returns an empty clip with the reason.
    try {
        AnimationClip& c = r.clip;
        c.name = j.at("name").get<std::string>();
        c.length = j.value("length", 0.f);
        std::string wrap = j.value("wrap", "once");
        if (wrap == "once")
            c.wrapMode = WrapMode::Once;
        else if (wrap == "loop")
            c.wrapMode = WrapMode::Loop;
        else if (wrap == "pingpong")
            c.wrapMode = WrapMode::PingPong;
        else if (wrap == "clamp")
            c.wrapMode = WrapMode::ClampForever;
        else
            throw std::runtime_error("unknown wrap " + wrap);
        for (auto& jc : j.value("curves", nlohmann::json::array())) {
            AnimationCurve curve;
            curve.path = jc.value("path", "");
            curve.property = jc.at("property").get<std::string>();
            std::string interp = jc.value("interpolation", "linear");
            if (interp == "linear")
                curve.interpolation = KeyInterpolation::Linear;
            else if (interp == "constant")
                curve.interpolation = KeyInterpolation::Constant;
            else if (interp == "smooth")
                curve.interpolation = KeyInterpolation::Smooth;
            else
                throw std::runtime_error("unknown interpolation " + interp);
            for (auto& k : jc.at("keys")) {
                if (!k.is_array() || k.size() != 2)
                    throw std::runtime_error("a key is [time, value]");
                curve.keys.push_back({k[0].get<float>(), k[1].get<float>()});
            }
            c.curves.push_back(std::move(curve));
        }
        for (auto& je : j.value("events", nlohmann::json::array())) {
            AnimationEvent e;
            e.time = je.at("time").get<float>();
            e.function = je.at("function").get<std::string>();
            const auto& arg = je.value("argument", nlohmann::json(""));
            // Handlers receive text, so a string is passed without quotes and other JSON in its
            // written form: 5 arrives as "5".
            e.argument = arg.is_string() ? arg.get<std::string>() : arg.dump();
            c.events.push_back(std::move(e));
        }
        for (auto& curve : c.curves)
            for (auto& k : curve.keys)
                if (!std::isfinite(k.time) || !std::isfinite(k.value) || k.time < 0)
                    throw std::runtime_error("key times must be 0 or more and values finite");
        c.Normalize();
        r.ok = true;
    } catch (const std::exception& e) {
        r.error = std::string("animation clip: ") + e.what();
        r.clip = {};
    }
    return r;
}

// ---------------------------------------------------------------- properties

namespace {

// One table for the program, filled with the built-in names on first use. Bindings keep pointers
// to its entries; a std::map leaves those in place when others are added, and a repeated
// registration replaces the functions inside the same entry.
std::map<std::string, AnimatedProperty>& Properties() {
    static std::map<std::string, AnimatedProperty> props = [] {
        std::map<std::string, AnimatedProperty> p;
        auto vec = [&](const std::string& prefix, auto get, auto set) {
            for (int axis = 0; axis < 3; ++axis) {
                std::string name = prefix + "." + "xyz"[axis];
                p[name] = {[get, axis](GameObject& g) { return get(g)[axis]; },
                           [get, set, axis](GameObject& g, float v) {
                               // A curve drives one axis, so the whole vector is read, one
                               // component changed and the rest written back.
                               Vector3 cur = get(g);
                               cur[axis] = v;
                               set(g, cur);
                           }};
            }
        };
        vec(
            "localPosition", [](GameObject& g) { return g.transform().localPosition; },
            [](GameObject& g, Vector3 v) { g.transform().localPosition = v; });
        vec(
            "localScale", [](GameObject& g) { return g.transform().localScale; },
            [](GameObject& g, Vector3 v) { g.transform().localScale = v; });
        vec(
            "localEulerAngles", [](GameObject& g) { return g.transform().localEulerAngles(); },
            [](GameObject& g, Vector3 v) { g.transform().SetLocalEulerAngles(v); });
        p["active"] = {[](GameObject& g) { return g.activeSelf() ? 1.f : 0.f; },
                       [](GameObject& g, float v) {
                           bool on = v >= 0.5f;
                           // Set only on a change, so a curve that holds its value does not call
                           // SetActive each frame.
                           if (g.activeSelf() != on)
                               g.SetActive(on);
                       }};
        return p;
    }();
    return props;
}

// Tests prefixes, so an unused name such as "localScale.w" is reserved too.
bool IsBuiltIn(const std::string& name) {
    return name == "active" || name.rfind("localPosition.", 0) == 0 || name.rfind("localScale.", 0) == 0 ||
           name.rfind("localEulerAngles.", 0) == 0;
}

}  // namespace

void RegisterAnimatedProperty(const std::string& name, AnimatedProperty property) {
    if (IsBuiltIn(name) || !property.get || !property.set) {
        Log::WarningF("animation: property {} not registered", name);
        return;
    }
    Properties()[name] = std::move(property);
}

const AnimatedProperty* FindAnimatedProperty(const std::string& name) {
    auto& p = Properties();
    auto it = p.find(name);
    return it == p.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- component

void Animation::AddClip(AnimationClip clip) {
    // Sorted here because Evaluate and the event order rely on it, also for clips built by hand.
    clip.Normalize();
    std::string name = clip.name;
    // Layers point into the map; re-point them when a clip of the same name is replaced.
    std::vector<int> users;
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].clip && layers_[i].clip->name == name)
            users.push_back(int(i));
    clips_[name] = std::move(clip);
    for (int i : users)
        layers_[size_t(i)].clip = &clips_[name];
    // A step in progress may hold the replaced clip's data, so it has to stop.
    ++serial_;
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

// Creates missing layers on demand: asking for index 3 with one layer present adds three. Negative
// indexes mean layer 0.
Animation::Layer& Animation::LayerAt(int index) {
    if (index < 0)
        index = 0;
    if (size_t(index) >= layers_.size()) {
        layers_.resize(size_t(index) + 1);
        ++serial_;  // references into the layers are gone
    }
    return layers_[size_t(index)];
}

// Restarts layer 0 at full weight, even when the same clip is already running, and leaves the
// other layers alone. The first pose is written at once, but events at time 0 wait for the next
// Advance, which is told by the fresh flag. An unknown name leaves the current clip playing.
bool Animation::Play(const std::string& name) {
    const AnimationClip* clip = GetClip(name);
    if (!clip) {
        Log::WarningF("animation: {} has no clip \"{}\"", gameObject() ? gameObject()->name() : "?", name);
        return false;
    }
    Layer& l = LayerAt(0);
    l.clip = clip;
    l.time = 0;
    l.weight = 1;
    l.playing = true;
    l.fresh = true;
    ++serial_;
    ApplyPose();
    return true;
}

// Stops layer 0 where it is: pose and time stay, other layers go on, and onComplete is not called.
void Animation::Stop() {
    if (layers_.empty())
        return;
    layers_[0].playing = false;
    ++serial_;
}

bool Animation::IsPlaying() const {
    return !layers_.empty() && layers_[0].playing;
}

bool Animation::IsPlaying(const std::string& name) const {
    return IsPlaying() && layers_[0].clip && layers_[0].clip->name == name;
}

float Animation::time() const {
    return layers_.empty() ? 0 : LocalTime(layers_[0]);
}

void Animation::Sample(float t) {
    if (layers_.empty() || !layers_[0].clip)
        return;
    Layer& l = layers_[0];
    bool wasPlaying = l.playing;
    l.time = std::max(0.f, t);
    // ApplyPose skips layers that are not playing, so the flag is raised just for this call. No
    // events fire, and the clock stays at the sampled time.
    l.playing = true;
    ApplyPose();
    l.playing = wasPlaying;
}

// Starts the clip from 0 but does not touch the weight, and the pose first changes with the next
// ApplyPose.
void Animation::SetLayerClip(int layer, const std::string& name) {
    const AnimationClip* clip = GetClip(name);
    if (!clip) {
        Log::WarningF("animation: no clip \"{}\" for layer {}", name, layer);
        return;
    }
    Layer& l = LayerAt(layer);
    l.clip = clip;
    l.time = 0;
    l.playing = true;
    l.fresh = true;
    ++serial_;
}

void Animation::SetLayerWeight(int layer, float weight) {
    LayerAt(layer).weight = std::clamp(weight, 0.f, 1.f);
}

float Animation::GetLayerWeight(int layer) const {
    return layer >= 0 && size_t(layer) < layers_.size() ? layers_[size_t(layer)].weight : 0.f;
}

// Maps the running clock into the clip. For a length of 2, a clock of 5 gives 1 when looping; in
// ping-pong a clock of 3 is on the way back and also gives 1.
float Animation::LocalTime(const Layer& l) const {
    if (!l.clip)
        return 0;
    float len = l.clip->length;
    if (len <= 0)
        return 0;
    switch (l.clip->wrapMode) {
        case WrapMode::Once:
        case WrapMode::ClampForever:
            return std::min(l.time, len);
        case WrapMode::Loop:
            return std::fmod(l.time, len);
        case WrapMode::PingPong: {
            float u = std::fmod(l.time, 2 * len);
            return u <= len ? u : 2 * len - u;
        }
    }
    return 0;
}

Animation::Binding* Animation::Bind(const AnimationCurve& c) {
    std::string key = c.path + "|" + c.property;
    auto it = bindings_.find(key);
    // A failed lookup is stored with an empty target, so it is tried again on each pose and can
    // succeed once the child or property exists, while the warning is logged just the first time.
    if (it != bindings_.end() && it->second.target)
        return it->second.property ? &it->second : nullptr;
    GameObject* target = c.path.empty() ? gameObject() : gameObject()->Find(c.path);
    const AnimatedProperty* prop = FindAnimatedProperty(c.property);
    if (!target || !prop) {
        if (it == bindings_.end())
            Log::WarningF("animation: {} cannot animate {} of \"{}\"", gameObject()->name(), c.property, c.path);
        bindings_[key] = Binding{};
        return nullptr;
    }
    // The value at binding time becomes the base that partly weighted layers blend from.
    Binding b{Ref<GameObject>(target), prop, prop->get(*target)};
    return &(bindings_[key] = b);
}

void Animation::ApplyPose() {
    if (!gameObject())
        return;
    struct Acc {
        Binding* binding;
        float value;
    };
    // Values are gathered over all layers first, so each property is written once per pose. The
    // binding pointers must stay valid while further Bind calls add entries.
    std::map<std::string, Acc> values;
    for (const Layer& l : layers_) {
        if (!l.clip || !l.playing || l.weight <= 0)
            continue;
        float t = LocalTime(l);
        for (const AnimationCurve& c : l.clip->curves) {
            Binding* b = Bind(c);
            if (!b)
                continue;
            std::string key = c.path + "|" + c.property;
            auto [it, added] = values.try_emplace(key, Acc{b, b->base});
            float sample = c.Evaluate(t);
            // Later layers blend over earlier ones. If layer 0 gives 10 at full weight and layer 1
            // samples 20 at weight 0.25, the result is 12.5; at full weight a layer replaces what
            // lies below.
            it->second.value = l.weight >= 1 ? sample : it->second.value + (sample - it->second.value) * l.weight;
        }
    }
    for (auto& [key, acc] : values)
        if (GameObject* g = acc.binding->target.Get())
            acc.binding->property->set(*g, acc.value);
}

// Fires events after from and up to and including to, so consecutive steps do not fire one twice.
// includeFrom adds the start itself, for a fresh clip or a new pass.
void Animation::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom, int serial) {
    for (const AnimationEvent& e : clip.events) {
        // Checked before each event, since the previous handler may have played another clip or
        // destroyed the object.
        if (serial != serial_ || !gameObject() || destroyed())
            return;
        if (e.time < from || e.time > to || (e.time == from && !includeFrom))
            continue;
        gameObject()->SendMessage(e.function, e.argument);
    }
}

void Animation::Advance(float dt) {
    if (!gameObject())
        return;
    dt *= speed;
    // Negative and NaN steps become 0, so a negative speed holds the animation still instead of
    // running it backwards.
    if (!(dt >= 0))
        dt = 0;
    int serial = serial_;
    std::vector<std::string> completed;
    for (size_t i = 0; i < layers_.size(); ++i) {
        Layer& l = layers_[i];
        if (!l.clip || !l.playing)
            continue;
        const AnimationClip* clip = l.clip;
        float len = clip->length;
        float prev = l.time;
        bool fresh = l.fresh;
        l.fresh = false;
        l.time += dt;
        bool fires = l.weight > 0 && !clip->events.empty();
        // A looping clip without length is handled as a one-shot, because its period would be 0 in
        // the divisions below.
        if (clip->wrapMode == WrapMode::Once || clip->wrapMode == WrapMode::ClampForever || len <= 0) {
            // Once a clamped clip's clock has passed the end, prev lies beyond this limit, so its
            // last events do not fire again.
            float end = std::min(l.time, len);
            if (fires)
                FireEvents(*clip, prev, end, fresh, serial);
            if (serial != serial_)
                return;  // an event played or stopped something: it took over
            if (l.time >= len && clip->wrapMode != WrapMode::ClampForever) {
                l.time = len;
                // Write the end pose once more, then let the layer rest.
                ApplyPose();
                // Cleared after ApplyPose, which would otherwise leave this layer out of the end
                // pose.
                l.playing = false;
                if (i == 0)
                    completed.push_back(clip->name);
            }
            continue;
        }
        if (!fires)
            continue;
        // Looping clips: unroll the passes this step went through. Ping-pong passes are twice as
        // long, and their events (all within the forward half) fire on the way out.
        float period = clip->wrapMode == WrapMode::PingPong ? 2 * len : len;
        // Pass numbers before and after the step, with a and b the positions inside them. For a
        // period of 1, going from 0.9 to 1.2 gives passes 0 and 1, a = 0.9 and b = 0.2: events
        // after 0.9 up to 1 fire, then those from 0 to 0.2.
        double c0 = std::floor(prev / period), c1 = std::floor(l.time / period);
        float a = float(prev - c0 * period), b = float(l.time - c1 * period);
        if (c0 == c1) {
            FireEvents(*clip, a, b, fresh, serial);
        } else {
            FireEvents(*clip, a, period, fresh, serial);
            // Whole passes skipped by a long frame each fire too (a hitch of minutes fires at
            // most a hundred).
            for (double k = 1; k < std::min(c1 - c0, 101.0); ++k)
                FireEvents(*clip, 0, period, true, serial);
            FireEvents(*clip, 0, b, true, serial);
        }
        // An event took over; its own call has set up the layers, and the reference l may no
        // longer be valid.
        if (serial != serial_)
            return;
        // Keep the clock small so that float precision lasts through long sessions.
        if (l.time > 1000 * period)
            l.time = std::fmod(l.time, period);
    }
    ApplyPose();
    // Reported after the final pose is written, so a callback can start the next clip without this
    // step overwriting it. Only layer 0 reports completion.
    for (auto& name : completed)
        if (onComplete)
            onComplete(name);
}

void Animation::OnStarted() {
    // A clip already started by other code takes precedence over the default one.
    if (playAutomatically && !defaultClip.empty() && !IsPlaying())
        Play(defaultClip);
}

void Animation::OnFrame() {
    Engine* e = gameObject() ? gameObject()->engine() : nullptr;
    if (!e)
        return;
    Advance(useUnscaledTime ? e->time().unscaledDeltaTime : e->time().deltaTime);
}

}  // namespace glint
