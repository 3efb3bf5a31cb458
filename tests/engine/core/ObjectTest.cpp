/*
 * Pins down the life cycle of objects and components: the order of hooks, deferred destruction,
 * search, messages, transforms, scenes and exceptions in hooks. Recorder components append
 * "tag.hook" to a shared event list, and a test steps the engine and compares what Take returns.
 * Frames run only when a test calls Step or Run, so it can look at the state between a request and
 * its effect.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace glint;

namespace {

// Points at the running test's list and is null between tests; Recorder drops its events while it
// is null.
std::vector<std::string>* gEvents = nullptr;

// Writes down each hook it receives. The tag tells several recorders apart in one list, as in
// "p.enabled" and "c.enabled".
struct Recorder : Component {
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
    void Add(const char* what) {
        if (gEvents)
            gEvents->push_back(tag + "." + what);
    }
    void OnCreated() override { Add("created"); }
    void OnStarted() override { Add("started"); }
    void OnEnabled() override { Add("enabled"); }
    void OnDisabled() override { Add("disabled"); }
    void OnDestroyed() override { Add("destroyed"); }
    void OnFrame() override { Add("frame"); }
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents = &events;
        // A fixed step of a sixtieth of a second keeps the frames independent of real time.
        engine.UseFakeClock(1 / 60.0);
    }
    void TearDown() override {
        // Objects go while the list still exists, so their last hooks have somewhere to write. The
        // pointer is then cleared because events, declared after engine, is destroyed before it.
        engine.DestroyAll();
        gEvents = nullptr;
    }
    // Empties the list as it returns it, so each comparison sees only the events since the last
    // call.
    std::vector<std::string> Take() {
        auto e = events;
        events.clear();
        return e;
    }
    Engine engine;
    std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(ObjectTest, HookOrderAcrossActivationScenarios) {
    struct Scenario {
        const char* name;
        std::function<void()> act;
        V expected;
    };
    // Declared ahead of the scenarios, whose lambdas capture these pointers by reference.
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    Recorder* rp = nullptr;
    Recorder* rc = nullptr;

    // Add to an active object: created and enabled before AddComponent returns.
    parent = GameObject::Create("parent");
    rp = parent->AddComponent<Recorder>("p");
    EXPECT_EQ(Take(), (V{"p.created", "p.enabled"}));

    // An inactive child: nothing runs until it becomes active.
    child = GameObject::Create("child", parent, false);
    rc = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(Take().empty());

    // The steps run in this order on the same two objects, each starting from the state the last
    // one left. In a frame, newly live components are started before the frame hooks run, hence
    // c.started ahead of p.frame. The last step has no c.disabled because the child's component
    // was already disabled three steps earlier.
    std::vector<Scenario> scenarios = {
        {"first frame starts both that are live", [&] { engine.Step(); }, V{"p.started", "p.frame"}},
        {"child activated", [&] { child->SetActive(true); }, V{"c.created", "c.enabled"}},
        {"child starts next frame", [&] { engine.Step(); }, V{"c.started", "p.frame", "c.frame"}},
        {"parent off disables both, parent first", [&] { parent->SetActive(false); }, V{"p.disabled", "c.disabled"}},
        {"no frames while inactive", [&] { engine.Step(); }, V{}},
        {"parent on again: no second created", [&] { parent->SetActive(true); }, V{"p.enabled", "c.enabled"}},
        {"component disabled", [&] { rc->SetEnabled(false); }, V{"c.disabled"}},
        {"disabled component gets no frame", [&] { engine.Step(); }, V{"p.frame"}},
        {"destroy is deferred", [&] { GameObject::Destroy(parent); }, V{}},
        {"end of frame: disable then destroyed, subtree", [&] { engine.Step(); },
         V{"p.frame", "p.disabled", "p.destroyed", "c.destroyed"}},
    };
    for (auto& s : scenarios) {
        s.act();
        EXPECT_EQ(Take(), s.expected) << s.name;
    }
    (void)rp;
}

TEST_F(ObjectTest, DestroyedReferencesReadEmpty) {
    GameObject* g = GameObject::Create("g");
    auto* r = g->AddComponent<Recorder>("r");
    Ref<GameObject> rg(g);
    Ref<Recorder> rr(r);
    GameObject::Destroy(g);
    EXPECT_TRUE(rg);  // still there until the end of the frame
    engine.Step();
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rr);
    // A reference to a destroyed object gives null instead of a dangling pointer.
    EXPECT_EQ(rg.Get(), nullptr);

    GameObject* h = GameObject::Create("h");
    auto* c = h->AddComponent<Recorder>("c");
    Ref<Recorder> rc(c);
    // Destroying a component alone leaves its object in place: h can still be asked for a Recorder
    // and has none.
    GameObject::Destroy(c);
    engine.Step();
    EXPECT_FALSE(rc);
    EXPECT_EQ(h->GetComponent<Recorder>(), nullptr);
}

TEST_F(ObjectTest, ManyDestroysInOneFrameLeaveTheRestInOrder) {
    GameObject* parent = GameObject::Create("parent");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 10; ++i)
        kids.push_back(GameObject::Create("k" + std::to_string(i), parent));
    GameObject* grandchild = GameObject::Create("g", kids[3]);
    Ref<GameObject> rg(grandchild);
    GameObject* root = GameObject::Create("root");
    Ref<GameObject> rroot(root);
    // Every other child, a child together with its own child, and a root, in one frame.
    for (int i = 0; i < 10; i += 2)
        GameObject::Destroy(kids[i]);
    GameObject::Destroy(kids[3]);
    // Its parent was marked just above, so this object is due for destruction twice over and must
    // still be removed only once.
    GameObject::Destroy(grandchild);
    GameObject::Destroy(root);
    engine.Step();
    std::vector<std::string> left;
    for (const auto& c : parent->children())
        left.push_back(c->name());
    // The loop takes k0, k2, k4, k6 and k8, and k3 goes on its own. The remaining four keep their
    // relative order.
    EXPECT_EQ(left, (V{"k1", "k5", "k7", "k9"}));
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rroot);
    EXPECT_EQ(GameObject::FindGlobal("root"), nullptr);
    EXPECT_EQ(parent->Find("k5"), kids[5]);
}

TEST_F(ObjectTest, ObjectsCreatedDuringAFrameStartInTheNext) {
    struct Spawner : Component {
        // Limits the spawning to the first frame, so the second step shows the events of a single
        // new object.
        bool spawned = false;
        void OnFrame() override {
            if (spawned)
                return;
            spawned = true;
            GameObject::Create("late")->AddComponent<Recorder>("late");
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    engine.Step();
    // Created and enabled run inside AddComponent, even in the middle of a frame; started and the
    // first frame hook wait for the next step.
    EXPECT_EQ(Take(), (V{"late.created", "late.enabled"}));
    engine.Step();
    EXPECT_EQ(Take(), (V{"late.started", "late.frame"}));
}

TEST_F(ObjectTest, FindByNameAndPathAndMessages) {
    struct Receiver : Component {
        std::string got;
        // Takes a single message name and answers false for the rest. The argument is copied into
        // a string because a string_view doesn't own its text.
        bool OnMessage(std::string_view m, std::string_view arg) override {
            if (m != "OnResult")
                return false;
            got = std::string(arg);
            return true;
        }
    };
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* popup = GameObject::Create("Popup", canvas);
    GameObject* title = GameObject::Create("Title", popup);
    GameObject* hidden = GameObject::Create("Hidden", canvas, false);
    EXPECT_EQ(canvas->Find("Popup/Title"), title);
    EXPECT_EQ(GameObject::FindGlobal("Canvas/Popup/Title"), title);
    // A bare name is found at any depth, here two levels below the root, while a path is followed
    // from its first part.
    EXPECT_EQ(GameObject::FindGlobal("Title"), title);
    EXPECT_EQ(canvas->Find("Hidden"), hidden);             // children are found even when inactive
    EXPECT_EQ(GameObject::FindGlobal("Hidden"), nullptr);  // global search sees active ones only
    EXPECT_EQ(title->Path(), "Canvas/Popup/Title");

    auto* rcv = GameObject::Create("Bridge")->AddComponent<Receiver>();
    engine.SendMessageTo("Bridge", "OnResult", "{\"identifier\":1}");
    EXPECT_TRUE(rcv->got.empty());  // delivered on the main thread, next frame
    engine.Step();
    EXPECT_EQ(rcv->got, "{\"identifier\":1}");
}

TEST_F(ObjectTest, HierarchyAndTransforms) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c", a);
    a->transform().localPosition = {10, 0, 0};
    a->transform().localScale = Vector3(2.f);
    b->transform().localPosition = {1, 2, 0};
    // The parent's scale applies before its position: x = 10 + 2 * 1 = 12 and y = 0 + 2 * 2 = 4.
    // The next line takes the same point back to b's origin.
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(12, 4, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(b->transform().InverseTransformPoint({12, 4, 0}), Vector3(0)), 0, 1e-5);

    EXPECT_EQ(c->GetSiblingIndex(), 1);
    c->SetSiblingIndex(0);
    EXPECT_EQ(a->GetChild(0), c);

    // Reparent keeping the world position.
    b->SetParent(nullptr, true);
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(12, 4, 0)), 0, 1e-5);
    // With no parent left to supply the scale of 2, b has to carry it itself to keep its size in
    // the world.
    EXPECT_NEAR(b->transform().localScale.x, 2.f, 1e-5);
    b->SetParent(c, true);
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(12, 4, 0)), 0, 1e-4);

    a->transform().SetLocalEulerAngles({0, 0, 90});
    Vector3 e = a->transform().localEulerAngles();
    EXPECT_NEAR(e.z, 90, 1e-3);
    // A quarter turn about z takes the x axis to the y axis. The result has length 1 although a is
    // scaled by 2, so directions ignore scale.
    EXPECT_NEAR(glm::distance(a->transform().TransformDirection({1, 0, 0}), Vector3(0, 1, 0)), 0, 1e-5);

    GameObject* pivot = GameObject::Create("pivot");
    pivot->transform().localPosition = {1, 0, 0};
    // Turns the position about the given point and not just the object in place, so (1, 0, 0)
    // moves to (0, 1, 0).
    pivot->transform().RotateAround({0, 0, 0}, {0, 0, 1}, 90);
    EXPECT_NEAR(glm::distance(pivot->transform().position(), Vector3(0, 1, 0)), 0, 1e-5);

    // A cycle is refused.
    a->SetParent(b);
    // b hangs under c and c under a, so putting a under b would close a loop; a stays a root.
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(ObjectTest, ScenesReplaceObjectsExceptSurvivors) {
    engine.RegisterScene("Dia", [] { GameObject::Create("home"); });
    engine.RegisterScene("Dia3", [] { GameObject::Create("map"); });
    GameObject* keep = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keep);
    engine.LoadScene("Dia");
    EXPECT_NE(GameObject::FindGlobal("home"), nullptr);
    engine.LoadScene("Dia3");
    // The old scene's objects are gone as soon as LoadScene returns, with no step in between,
    // unlike those passed to Destroy.
    EXPECT_EQ(GameObject::FindGlobal("home"), nullptr);
    EXPECT_NE(GameObject::FindGlobal("map"), nullptr);
    // The survivor is the very same object, so pointers to it stay valid across both loads.
    EXPECT_EQ(GameObject::FindGlobal("keeper"), keep);
    EXPECT_EQ(engine.activeScene(), "Dia3");
}

TEST_F(ObjectTest, HookExceptionIsLoggedAndTheLoopGoesOn) {
    struct Thrower : Component {
        int frames = 0;
        void OnFrame() override {
            // Counted before the throw, so three frames give 3 only if the component keeps getting
            // its hook after it has failed.
            ++frames;
            throw std::runtime_error("boom");
        }
    };
    LogCapture log;
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    engine.Run(3);
    EXPECT_EQ(t->frames, 3);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
}

}  // namespace
