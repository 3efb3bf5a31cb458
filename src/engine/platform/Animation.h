#pragma once
// The engine's animation component: clips of keyframed properties, played on the object that
// holds the component and its children, with named events that call methods of the object's
// components (GameObject::SendMessage: the handler's OnMessage gets the function name and the
// event's text argument).
//
//   auto* anim = obj->AddComponent<Animation>();
//   anim->AddClip(AnimationClip::FromJson(text).clip);
//   anim->Play("appear");
//
// A clip animates properties of the object reached by a path ("" = the object itself,
// "Icon/Glow" = a descendant). Built-in properties: "localPosition.x|y|z", "localScale.x|y|z",
// "localEulerAngles.x|y|z" and "active" (on from 0.5 up). Other areas add their own (a UI
// image's "color.a") with RegisterAnimatedProperty.
//
// Layers: Play uses layer 0 at full weight. SetLayerClip/SetLayerWeight play more clips, each
// looping on its own layer; a layer's value is blended over the layers below by its weight
// (0 = no effect), so that turning a layer "fully on" (weight 1) applies its clip.
//
// Clips advance in the component's OnFrame with scaled time (unscaled with useUnscaledTime).
// Events of a clip fire when the play time passes them: each event once per pass, in time order,
// one at 0 on the first frame of a play, one at the clip's end when a clip that does not loop
// ends. Ping-pong clips fire their events on the forward pass only.

#include "engine/core/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glint {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct Keyframe {
    float time = 0;
    float value = 0;
};

enum class KeyInterpolation { Linear, Constant, Smooth };

struct AnimationCurve {
    std::string path;      // "" = the animated object itself
    std::string property;  // "localPosition.x", "active", ...
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time
    float Evaluate(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // the message sent to the object's components
    std::string argument;  // its text argument ("" for none; numbers as text, "2")
};

struct AnimationClipParse;

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; at least the last key's time
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Sorts keys and events, and stretches length to cover them.
    void Normalize();

    // {"name": "appear", "length": 1.0, "wrap": "once"|"loop"|"pingpong"|"clamp",
    //  "curves": [{"path": "Icon", "property": "localScale.x", "interpolation": "linear"|"constant"|"smooth",
    //              "keys": [[0, 0], [0.5, 1.2], [1, 1]]}],
    //  "events": [{"time": 0.5, "function": "OnHide", "argument": ""}]}
    static AnimationClipParse FromJson(const std::string& text);
};

struct AnimationClipParse {
    bool ok = false;
    std::string error;
    AnimationClip clip;
};

// A property that clips can animate: read its current value, write a sampled one.
struct AnimatedProperty {
    std::function<float(GameObject&)> get;
    std::function<void(GameObject&, float)> set;
};
// Names of the form "color.a"; the built-in names cannot be replaced.
void RegisterAnimatedProperty(const std::string& name, AnimatedProperty property);
const AnimatedProperty* FindAnimatedProperty(const std::string& name);

class Animation : public Component {
public:
    // Played on start (OnStarted) when set and playAutomatically is true.
    std::string defaultClip;
    bool playAutomatically = true;
    bool useUnscaledTime = false;
    float speed = 1;

    void AddClip(AnimationClip clip);
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
    const AnimationClip* GetClip(const std::string& name) const;

    // Plays the clip from its start on layer 0; false (logged) when there is no such clip.
    bool Play(const std::string& name);
    bool Play() { return Play(defaultClip); }
    // Stops layer 0 where it is (its properties keep their values).
    void Stop();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Seconds into the clip of layer 0.
    float time() const;
    // Jumps layer 0 to a time and applies the pose there, without firing events.
    void Sample(float time);
    // Runs when a clip played with Play ends (Once clips; never for loops).
    std::function<void(const std::string& clip)> onComplete;

    void SetLayerClip(int layer, const std::string& name);
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Advances by dt seconds at once (the frame hook does this with the frame's delta).
    void Advance(float dt);

    void OnStarted() override;
    void OnFrame() override;

private:
    struct Layer {
        const AnimationClip* clip = nullptr;
        float time = 0;
        float weight = 0;
        bool playing = false;
        bool fresh = false;  // nothing fired yet: an event at 0 is still due
    };
    struct Binding {
        Ref<GameObject> target;
        const AnimatedProperty* property = nullptr;
        float base = 0;  // the value before any layer wrote it
    };
    Layer& LayerAt(int index);
    void ApplyPose();
    float LocalTime(const Layer& l) const;
    Binding* Bind(const AnimationCurve& c);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom, int serial);

    std::map<std::string, AnimationClip> clips_;
    std::vector<Layer> layers_;
    std::map<std::string, Binding> bindings_;  // by path + "|" + property
    int serial_ = 0;  // bumped by Play, Stop and clip changes, so events can tell they were overtaken
};

}  // namespace glint
