/*
 * Drives small UI components through an engine on a fake clock and reads back the transforms,
 * sprites, mask padding and material values they leave behind. The inherited fixture steps 1/60 s
 * at a time, so durations are asserted as frame counts. Tests build an object, configure its
 * component and then step, send a message or toggle activity; where a component acts on
 * activation, its lists are filled while the object is still inactive. Objects that end by
 * destroying themselves are watched through a glint::Ref, which tests false once the object is
 * gone.
 */
#include "core/ui/Behaviours.h"
#include "core/ui/DevComponents.h"
#include "core/ui/Masks.h"

#include "CoreUiSupport.h"

#include "engine/core/Tween.h"
#include "engine/render/Material.h"

namespace glintwork::testing {
namespace {

using glint::Vector2;
using glint::Vector3;
using glint::Vector4;

class BehavioursTest : public CoreUiTest {};

// The changing rows fit a scale of 0.5625 / aspect held at 0.9 or above, and a top of -960 * (1 -
// scale). Aspect 0.6 gives 0.9375 and -60; aspect 0.75 would give 0.75, so it is held at 0.9 with
// -96. Screens at 0.5625 or narrower get no value, meaning the pad is left as it is.
TEST_F(BehavioursTest, FitPadByScreenAspect) {
    struct Case {
        float aspect;
        bool changes;
        float scale, top;
    };
    for (const Case& c : {Case{0.5625f, false, 1, 0}, Case{0.5f, false, 1, 0}, Case{0.75f, true, 0.9f, -96},
                          Case{0.6f, true, 0.9375f, -60}}) {
        auto fit = FitPad::ScaleFor(c.aspect);
        ASSERT_EQ(fit.has_value(), c.changes) << c.aspect;
        if (fit) {
            EXPECT_NEAR(fit->first, c.scale, 1e-5f) << c.aspect;
            EXPECT_NEAR(fit->second, c.top, 1e-3f) << c.aspect;
        }
    }
    // 1080 / 1440 is the 0.75 row of the table. The size must be set before AddComponent, because
    // the result is read without a Step.
    glint::Screen::SetSize(1080, 1440);
    glint::GameObject* g = glint::CreateUIObject("Pad", canvasObject);
    Rt(g)->SetAnchors({0, 0}, {1, 1});
    Rt(g)->SetOffsetMax({-5, 0});
    g->AddComponent<FitPad>();
    EXPECT_NEAR(g->transform().localScale.x, 0.9f, 1e-5f);
    // The top of -96 arrives as an offsetMax of +96, so the sign flips between ScaleFor and the
    // rectangle. The x offset of -5 has to survive the change.
    EXPECT_NEAR(Rt(g)->offsetMax().y, 96, 1e-3f);
    EXPECT_NEAR(Rt(g)->offsetMax().x, -5, 1e-3f);
}

TEST_F(BehavioursTest, KeepScaleCapsAtOne) {
    // Both wanted values fit 0.8 / parentScale capped at one: 0.8 / 0.5 = 1.6 becomes 1, and 0.8 /
    // 2 = 0.4 stays.
    for (auto [parentScale, want] : {std::pair{0.5f, 1.f}, std::pair{2.f, 0.4f}}) {
        glint::GameObject* parent = glint::GameObject::Create("Parent");
        parent->transform().localScale = Vector3(parentScale);
        glint::GameObject* child = glint::GameObject::Create("Child", parent);
        child->AddComponent<KeepScale>();
        Step();
        EXPECT_NEAR(child->transform().localScale.x, want, 1e-5f) << parentScale;
        EXPECT_EQ(child->transform().localScale.x, child->transform().localScale.z);
    }
}

TEST_F(BehavioursTest, CurvedFlightBowsToItsSideAndEnds) {
    for (bool right : {true, false}) {
        glint::GameObject* g = glint::GameObject::Create("Flyer");
        g->transform().SetPosition({0, 0, 0});
        auto* fly = g->AddComponent<CurvedTranslation>();
        int almost = 0, ended = 0;
        fly->Play(
            {10, 0, 0}, right, 0.5f, [&] { ++almost; }, [&] { ++ended; });
        // The curve is sampled straight from the control points Play has just set, so the shape is
        // checked before a frame runs. The flight goes along y = 0, hence a negative y at the
        // middle means it sags below the straight line.
        Vector3 mid = CurvedTranslation::Bezier(fly->controlPoints, 0.5f);
        EXPECT_LT(mid.y, 0.f);
        if (right)
            EXPECT_GT(fly->controlPoints[1].x, 0.f);
        else
            EXPECT_LT(fly->controlPoints[1].x, 0.f);
        glint::Ref<glint::GameObject> ref(g);
        int frames = 0;
        // The component destroys its object on arrival, so the Ref going false ends the loop; the
        // limit of 100 keeps a flight that fails to end from hanging the test.
        while (ref && frames < 100) {
            Step();
            ++frames;
        }
        // One frame adds 2.2 / 60 = 0.0367 of the path, so 27 frames reach 0.99 and the 28th
        // passes 1.
        EXPECT_EQ(frames, 28) << "about 0.45 s at 2.2 a second";
        EXPECT_EQ(almost, 1);
        EXPECT_EQ(ended, 1);
    }
    // Already at the destination: stays on the spot for the same time.
    glint::GameObject* g = glint::GameObject::Create("Still");
    g->transform().SetPosition({3, 4, 0});
    auto* fly = g->AddComponent<CurvedTranslation>();
    int ended = 0;
    fly->Play({3, 4, 0}, true, 2.f, nullptr, [&] { ++ended; });
    glint::Ref<glint::GameObject> ref(g);
    // The same 28 frames apply with no distance to cover: the object must survive 27 of them
    // without drifting or turning into NaN, and go on the next.
    for (int i = 0; i < 27; ++i) {
        Step();
        ASSERT_TRUE(ref);
        EXPECT_NEAR(glm::length(g->transform().position() - Vector3(3, 4, 0)), 0.f, 1e-5f);
    }
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ended, 1);
}

TEST_F(BehavioursTest, ArcFlightStopsAtNinetyTwoPercentAndEndsAtFullScale) {
    glint::GameObject* g = glint::GameObject::Create("Gem");
    g->transform().SetPosition({0, 0, 0});
    auto* arc = g->AddComponent<CurvePositionTransition>();
    arc->StartTransition({4, 0, 0}, Vector3(2.f), 1.f, true);
    // The arc's centre is the midpoint of the path, (2, 0, 0), lowered by 0.5. Slerp works on
    // offsets from that centre, so the centre is added back to get a position.
    Vector3 centre(2, -0.5f, 0);
    Vector3 at92 = centre + CurvePositionTransition::Slerp(Vector3(0) - centre, Vector3(4, 0, 0) - centre, 0.92f);
    glint::Ref<glint::GameObject> ref(g);
    // The first frame counts as p = 0, so 56 frames end at 55/60 = 0.917, just short of the 0.92
    // where the position freezes.
    Step(56);  // p = 55/60 on the last frame
    EXPECT_LT(g->transform().position().x, at92.x);
    // Two more frames cross the limit. The position must equal the point at exactly 0.92, not the
    // one at the frame's own p.
    Step(2);  // p = 57/60 > 0.92
    EXPECT_NEAR(glm::length(g->transform().position() - at92), 0.f, 1e-4f);
    float scale = g->transform().localScale.x;
    Step(1);
    EXPECT_NEAR(glm::length(g->transform().position() - at92), 0.f, 1e-4f);
    EXPECT_GT(g->transform().localScale.x, scale) << "the scale keeps changing";
    // Destroyed on the first frame at or after one second, at full destination scale.
    struct Last : glint::Component {
        // The object is gone by the time the loop ends, so its final scale is copied out while it
        // is being destroyed. The pointer must outlive the component.
        Vector3* out;
        explicit Last(Vector3* o) : out(o) {}
        void OnDestroyed() override { *out = transform().localScale; }
    };
    Vector3 lastScale(0);
    g->AddComponent<Last>(&lastScale);
    // Carries on from the 56 + 2 + 1 frames already run. With p = 0 on the first frame, p = 1
    // falls on frame 61; the tolerance of one allows for rounding in the summed time.
    int frames = 59;
    while (ref && frames < 70) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 61, 1);
    EXPECT_EQ(lastScale, Vector3(2.f));
    // The arc turns about a centre below the straight line, so it rises above it; its ends stay.
    Vector3 mid = centre + CurvePositionTransition::Slerp(Vector3(0) - centre, Vector3(4, 0, 0) - centre, 0.5f);
    EXPECT_GT(mid.y, 0.f);
    // The two vectors differ in length, so this also checks that the length is blended and the end
    // is reached exactly.
    EXPECT_NEAR(glm::length(CurvePositionTransition::Slerp({1, 0, 0}, {0, 2, 0}, 1.f) - Vector3(0, 2, 0)), 0, 1e-5f);
}

TEST_F(BehavioursTest, ToggleGroupSwapsSpritesAndFires) {
    auto tex = glint::Texture2D::Create(2, 2);
    auto sprite = [&] { return glint::Sprite::FromTexture(tex); };
    glint::GameObject* g = glint::CreateUIObject("Toggles", canvasObject);
    auto* group = g->AddComponent<ButtonToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        group->onSprites.push_back(sprite());
        group->offSprites.push_back(sprite());
        group->toggleImages.push_back(glint::CreateUIObject("T", g)->AddComponent<glint::Image>());
    }
    std::vector<int> fired;
    group->OnChange().AddListener([&](int i) { fired.push_back(i); });
    // On a new group index 0 raises no event, while moving to 2 raises exactly one that carries
    // the new index.
    group->OnToggleChange(0);
    EXPECT_TRUE(fired.empty());
    group->OnToggleChange(2);
    EXPECT_EQ(fired, std::vector<int>{2});
    EXPECT_EQ(group->selectIndex, 2);
    EXPECT_EQ(group->toggleImages[2]->sprite(), group->onSprites[2]);
    EXPECT_EQ(group->toggleImages[0]->sprite(), group->offSprites[0]);
}

TEST_F(BehavioursTest, MaskPaddingFollowsTheFrame) {
    glint::GameObject* area = Box("Area", canvasObject, {0, 0, 600, 600});
    glint::GameObject* frame = glint::CreateUIObject("Frame", area);
    Rt(frame)->SetAnchors({0, 0}, {1, 1});
    Rt(frame)->SetSizeDelta({0, 0});
    auto* mask = area->AddComponent<glint::RectMask2D>();
    auto* fit = area->AddComponent<FitRectTransform>();
    fit->target = Rt(frame);
    fit->Init({600, 600});
    Step();
    EXPECT_EQ(mask->padding, Vector4(0));
    EXPECT_EQ(fit->lastPaddingNormal, Vector4(0, 0, 1, 1));
    // A marker value that the component would overwrite if it applied the padding every frame. It
    // must survive a Step in which the frame has not moved.
    mask->padding = Vector4(7);
    Step();
    EXPECT_EQ(mask->padding, Vector4(7)) << "applied again without a move";
    // Left edge in by 60, top edge down by 150.
    Rt(frame)->SetOffsetMin({60, 0});
    Rt(frame)->SetOffsetMax({0, -150});
    Step();
    // Padding is ordered left, bottom, right, top. In the normalised form x is 60 / 600 = 0.1 and
    // y is 150 / 600 = 0.25, so y there is measured from the top edge.
    EXPECT_EQ(mask->padding, Vector4(60, 0, 0, 150));
    EXPECT_NEAR(fit->lastPaddingNormal.x, 0.1f, 1e-6f);
    EXPECT_NEAR(fit->lastPaddingNormal.y, 0.25f, 1e-6f);

    // With an image the material gets the normalised rectangle, and its reset on destruction.
    auto* img = Box("Photo", canvasObject, {0, 0, 10, 10})->AddComponent<glint::Image>();
    img->material = std::make_shared<glint::Material>(nullptr);
    img->material->SetFloat("rotation", 1.5f);
    fit->image = img;
    // No padding computed here equals -1 on every side, so the next Step sees a change and applies
    // the values again, this time to the image's material as well.
    fit->lastPadding = Vector4(-1);
    Step();
    EXPECT_EQ(img->material->GetVector("maskPadding"), fit->lastPaddingNormal);
    // The photo hangs under the canvas, not under the area, so its material can still be read
    // after the area is destroyed.
    glint::GameObject::DestroyImmediate(area);
    EXPECT_EQ(img->material->GetVector("maskPadding"), Vector4(0, 0, 1, 1));
    EXPECT_EQ(img->material->GetFloat("rotation"), 0.f);
}

TEST_F(BehavioursTest, ClipMaskDrivesItsMaterials) {
    auto* img = Box("Page", canvasObject, {0, 0, 10, 10})->AddComponent<glint::Image>();
    img->material = std::make_shared<glint::Material>(nullptr);
    glint::GameObject* m = Box("Clip", canvasObject, {100, 200, 50, 80});
    // Kept inactive until the image is in the list, because activation is what sets "enable" on
    // the listed materials; the check at once after SetActive(true) runs before any Step.
    m->SetActive(false);
    auto* clip = m->AddComponent<ClipMask>();
    clip->maskedImages.push_back(img);
    m->SetActive(true);
    EXPECT_EQ(img->material->GetInt("enable"), 1);
    Step();
    // The corners are written during a Step, not on activation. p0 is the bottom left and p2 the
    // top right: 100 + 50 and 200 + 80.
    EXPECT_EQ(img->material->GetVector("p0"), Vector4(100, 200, 0, 0));
    EXPECT_EQ(img->material->GetVector("p2"), Vector4(150, 280, 0, 0));
    clip->SetEnabled(false);
    EXPECT_EQ(img->material->GetInt("enable"), 0);
}

TEST_F(BehavioursTest, AnchorsFollowersAndAnimationEvents) {
    glint::GameObject* g = Box("Anchored", canvasObject, {10, 20, 5, 5});
    g->AddComponent<FixAnchor>();
    // FixAnchor has already noted (10, 20), so this move is undone when the object is activated
    // again.
    Rt(g)->SetAnchoredPosition({300, 300});
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(Rt(g)->anchoredPosition(), Vector2(10, 20));

    glint::GameObject* buddy = glint::GameObject::Create("Buddy", nullptr, false);
    glint::GameObject* leader = glint::GameObject::Create("Leader", nullptr, false);
    // The list is filled while the leader is inactive, so its first activation already reaches the
    // buddy.
    leader->AddComponent<VisibilityFollow>()->objects.push_back(buddy);
    leader->SetActive(true);
    EXPECT_TRUE(buddy->activeSelf());
    leader->SetActive(false);
    EXPECT_FALSE(buddy->activeSelf());

    glint::GameObject* fx = glint::GameObject::Create("Fx");
    glint::GameObject::Create("A", fx, false);
    glint::GameObject* b = glint::GameObject::Create("B", fx, false);
    fx->AddComponent<AnimateEventHandler>();
    // The string is a child index: "0" would be A, "1" is B. Both children start inactive.
    fx->SendMessage("Active", "1");
    EXPECT_TRUE(b->activeSelf());
    fx->SendMessage("DeActive", "1");
    EXPECT_FALSE(b->activeSelf());
    fx->SendMessage("Active", "9");  // no such child: nothing

    auto* done = fx->AddComponent<CompleteAnimation>();
    int hidden = 0, finished = 0;
    done->SetCallback([&] { ++hidden; }, [&] { ++finished; });
    fx->SendMessage("OnHide");
    fx->SendMessage("OnDone");
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(finished, 1);
    glint::Ref<glint::GameObject> ref(fx);
    // The object outlives the OnDone message itself and is gone after the next frame.
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(BehavioursTest, PulseRunsOneChain) {
    glint::GameObject* g = glint::GameObject::Create("Pulse");
    auto* pulse = g->AddComponent<BreatheScaleAnimation>();
    EXPECT_TRUE(pulse->start);
    // Stops partway into the first pulse, so the off and on below falls while a tween is running.
    Step(6);
    g->SetActive(false);
    g->SetActive(true);  // during a pulse: no second chain
    Step(19);            // 0.4 s in all
    EXPECT_NEAR(g->transform().localScale.x, 1.1f, 1e-3f);
    // The peak of 1.1 comes after 25 frames in all, and 24 more bring the scale back to 1. A
    // second chain would show up as a second active tween.
    Step(24);
    EXPECT_NEAR(g->transform().localScale.x, 1.f, 1e-3f);
    EXPECT_EQ(engine.tweens().activeCount(), 1);
    g->SetActive(false);
    // Half a second lets the running tween finish. With the object inactive no further pulse
    // follows, and the flag drops so that a later activation can begin again.
    Step(30);
    EXPECT_FALSE(pulse->start) << "the chain stops while the object is inactive";
}

}  // namespace
}  // namespace glintwork::testing

namespace glintwork::testing {
namespace {

TEST_F(BehavioursTest, DevelopmentComponents) {
    int built = 0;
    engine.RegisterScene("Dia", [&] {
        ++built;
        glint::GameObject::Create("DiaRoot");
    });
    glint::GameObject::Create("Dev")->AddComponent<glintwork::Test>();
    glint::LogCapture log;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    glint::Input::HandleSdlEvent(e);
    // The key is pressed and not released, yet two frames build the scene once.
    Step(2);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(log.Contains("LoadScene Dia"));
    EXPECT_NE(engine.Find("DiaRoot"), nullptr);

    auto* demo = glint::GameObject::Create("Demo")->AddComponent<Demo>();
    auto* label = glint::CreateUIObject("Label")->AddComponent<glint::Text>();
    demo->OnClick(label);
    // Demo keeps its count between clicks, so the second one writes "2".
    demo->OnClick(label);
    EXPECT_EQ(label->text(), "2");
}

}  // namespace
}  // namespace glintwork::testing
