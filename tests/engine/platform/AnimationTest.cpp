/*
 * Plays clips parsed from JSON on a small object tree, stepping a 0.1 s fake clock, and compares
 * poses and received events with values worked out from the keys. The Animation writes curve
 * values to the objects and sends events as messages to the components beside it. EventSink
 * records those messages and can change the tree in response, which lets the tests cover events
 * that destroy the very object being animated.
 */
#include "engine/platform/Animation.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace glint;

namespace {

// Like the game's animation-event hooks: records the calls it gets.
class EventSink : public Component {
public:
    bool OnMessage(std::string_view method, std::string_view arg) override {
        calls.push_back(std::string(method) + "(" + std::string(arg) + ")");
        if (method == "Active" || method == "DeActive") {
            // The argument is a child index as decimal text; std::stoi throws if it is not a
            // number.
            GameObject* child = gameObject()->GetChild(std::stoi(std::string(arg)));
            if (child)
                child->SetActive(method == "Active");
        }
        if (method == "OnDone")
            GameObject::Destroy(gameObject());
        return true;
    }
    std::vector<std::string> calls;
};

AnimationClip MustParse(const std::string& text) {
    auto r = AnimationClip::FromJson(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.clip;
}

struct AnimFixture : ::testing::Test {
    AnimFixture() {
        engine.UseFakeClock(0.1);
        obj = GameObject::Create("Effect");
        // Created first, so Star is child 0, the one that "Active" with argument 0 switches on.
        GameObject::Create("Star", obj, false);
        GameObject::Create("Glow", obj);
        sink = obj->AddComponent<EventSink>();
        anim = obj->AddComponent<Animation>();
    }
    Engine engine;
    GameObject* obj;
    EventSink* sink;
    Animation* anim;
};

}  // namespace

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsOutside) {
    AnimationCurve c;
    c.keys = {{0, 0}, {1, 10}, {2, 10}, {3, 0}};
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 10);
    // Three quarters of the way from 10 at t = 2 down to 0 at t = 3.
    EXPECT_FLOAT_EQ(c.Evaluate(2.75f), 2.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(9), 0);
    c.interpolation = KeyInterpolation::Constant;
    EXPECT_FLOAT_EQ(c.Evaluate(0.9f), 0);
    c.interpolation = KeyInterpolation::Smooth;
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5);
    // Smooth starts slowly, so a quarter of the way in it lies below the linear 2.5, although both
    // pass 5 in the middle.
    EXPECT_LT(c.Evaluate(0.25f), 2.5f);
}

TEST_F(AnimFixture, OnceClipAnimatesFiresEventsInOrderAndCompletes) {
    // The events are listed out of time order and must fire by time. A curve without a path moves
    // the object itself, and with no length given the clip ends at 1 s, the time of its last keys
    // and event.
    anim->AddClip(MustParse(R"({"name": "done", "curves": [
        {"path": "Glow", "property": "localScale.x", "keys": [[0, 0], [1, 2]]},
        {"property": "localPosition.y", "keys": [[0, 0], [1, 5]]}],
      "events": [{"time": 0.5, "function": "Active", "argument": 0},
                 {"time": 0, "function": "OnStart"},
                 {"time": 1.0, "function": "OnHide"}]})"));
    std::vector<std::string> completed;
    anim->onComplete = [&](const std::string& c) { completed.push_back(c); };
    ASSERT_TRUE(anim->Play("done"));
    GameObject* glow = obj->Find("Glow");
    engine.Step();  // t = 0.1
    EXPECT_EQ(sink->calls, std::vector<std::string>{"OnStart()"});
    EXPECT_NEAR(glow->transform().localScale.x, 0.2f, 1e-5);
    engine.Run(4);  // t = 0.5
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"OnStart()", "Active(0)"}));
    EXPECT_TRUE(obj->Find("Star")->activeSelf());
    engine.Run(10);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"OnStart()", "Active(0)", "OnHide()"}));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(completed, std::vector<std::string>{"done"});
    EXPECT_FLOAT_EQ(glow->transform().localScale.x, 2);  // the end pose stays
    EXPECT_FLOAT_EQ(obj->transform().localPosition.y, 5);
}

TEST_F(AnimFixture, LoopingClipFiresEachEventOncePerPass) {
    anim->AddClip(MustParse(R"({"name": "pulse", "wrap": "loop", "length": 1,
      "curves": [{"property": "localScale.y", "keys": [[0, 1], [0.5, 2], [1, 1]]}],
      "events": [{"time": 0.25, "function": "Tick"}]})"));
    anim->Play("pulse");
    engine.Run(25);  // 2.5 s
    // Fired at 0.25, 1.25 and 2.25 s. At 2.5 s the third pass is at its 0.5 s key, where the scale
    // is 2.
    EXPECT_EQ(sink->calls.size(), 3u);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(obj->transform().localScale.y, 2, 1e-4);
    // Goes from 2.5 s to 5.5 s, past the events due at 3.25, 4.25 and 5.25 s.
    anim->Advance(3.0f);  // a long frame passes three more event times: each fires
    EXPECT_EQ(sink->calls.size(), 6u);
}

TEST_F(AnimFixture, EventsCanDestroyTheObjectOrRestartTheClip) {
    // Both events share one time, so they are taken in listed order and "Again" gets the chance to
    // cut off "Late".
    anim->AddClip(MustParse(
        R"({"name": "a", "events": [{"time": 0.1, "function": "Again"}, {"time": 0.1, "function": "Late"}]})"));
    anim->AddClip(MustParse(R"({"name": "b", "events": [{"time": 0.2, "function": "OnDone"}]})"));
    class Restarter : public Component {
    public:
        bool OnMessage(std::string_view m, std::string_view) override {
            if (m == "Again")
                GetComponent<Animation>()->Play("b");
            return m == "Again" || m == "Late";
        }
    };
    obj->AddComponent<Restarter>();
    anim->Play("a");
    engine.Step();
    // "Again" started another clip, so the rest of the first clip's events did not fire.
    EXPECT_EQ(sink->calls, std::vector<std::string>{"Again()"});
    EXPECT_TRUE(anim->IsPlaying("b"));
    // The Ref turns false once its object is destroyed. The plain pointers `obj`, `sink` and
    // `anim` must not be used after the run below.
    Ref<GameObject> ref(obj);
    engine.Run(3);
    EXPECT_FALSE(ref);  // OnDone destroyed the object; nothing ran on it afterwards
}

TEST_F(AnimFixture, LayersBlendOverTheBaseValueByWeight) {
    obj->transform().localPosition.x = 10;
    anim->AddClip(MustParse(R"({"name": "part1", "wrap": "loop", "length": 1,
      "curves": [{"property": "localPosition.x", "keys": [[0, 20], [1, 20]]}]})"));
    anim->SetLayerClip(1, "part1");
    engine.Step();
    EXPECT_FLOAT_EQ(obj->transform().localPosition.x, 10);  // weight 0: no effect
    anim->SetLayerWeight(1, 0.5f);
    engine.Step();
    EXPECT_FLOAT_EQ(obj->transform().localPosition.x, 15);
    anim->SetLayerWeight(1, 1);
    engine.Step();
    EXPECT_FLOAT_EQ(obj->transform().localPosition.x, 20);
}

TEST_F(AnimFixture, CustomPropertiesAndBadClips) {
    float alpha = 1;
    // The lambdas refer to the local `alpha`, so the property may be animated only while this test
    // body runs.
    RegisterAnimatedProperty("test.alpha",
                             {[&](GameObject&) { return alpha; }, [&](GameObject&, float v) { alpha = v; }});
    anim->AddClip(MustParse(R"({"name": "fade", "curves": [{"property": "test.alpha", "keys": [[0, 1], [1, 0]]},
                                                          {"property": "no.such", "keys": [[0, 1]]},
                                                          {"path": "Missing", "property": "active", "keys": [[0, 1]]}]})"));
    // Curves with an unknown property or a path that finds no object still load and are passed
    // over; the first curve plays regardless.
    anim->Play("fade");
    engine.Run(5);
    EXPECT_NEAR(alpha, 0.5f, 1e-5);
    EXPECT_FALSE(anim->Play("unknown"));

    // In turn: not an object, no name, an unknown wrap mode, a key without a value, a key with a
    // negative time.
    for (const char* bad : {"[]", R"({"curves": []})", R"({"name": "x", "wrap": "sometimes"})",
                            R"({"name": "x", "curves": [{"property": "active", "keys": [[0]]}]})",
                            R"({"name": "x", "curves": [{"property": "active", "keys": [[-1, 0]]}]})"}) {
        SCOPED_TRACE(bad);
        auto r = AnimationClip::FromJson(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST_F(AnimFixture, DefaultClipPlaysOnStart) {
    anim->AddClip(MustParse(
        R"({"name": "idle", "wrap": "loop", "length": 1, "curves": [{"property": "localScale.z", "keys": [[0, 3], [1, 3]]}]})"));
    // No Play call follows: the clip is picked up during the first step, so the name has to be set
    // before that.
    anim->defaultClip = "idle";
    engine.Step();
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(obj->transform().localScale.z, 3);
}
