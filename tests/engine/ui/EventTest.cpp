/*
 * Drives the UI through simulated input and checks what reaches the components. Mouse, finger,
 * wheel and key events enter Input, an update turns them into touches and key states, and the
 * event system raycasts and delivers presses, clicks, drags and scrolls. Later tests feed the same
 * path from a text script run by InputScriptPlayer. Events are queued first and take effect only
 * when a frame is stepped or Input::Update is called, so the number of steps between two events is
 * part of each test. Positions have y pointing up, while SDL and script coordinates have it
 * pointing down.
 */
#include "UiTestUtil.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/input/InputScript.h"

#include <string>
#include <vector>

using namespace glint;
using namespace glint::test;

namespace {

class EventTest : public UiFixture {};

// Keeps the click count of each click in order, which a button's onClick listener does not
// receive.
struct ClickRecorder : Component, IPointerClickHandler {
    std::vector<int> counts;
    void OnPointerClick(PointerEventData& e) override { counts.push_back(e.clickCount); }
};

// Gives the name of the topmost object hit at a point, or an empty string when nothing is hit, so
// a miss can be compared like any other result.
std::string HitName(EventSystem& es, Vector2 p) {
    auto r = es.Raycast(p);
    return r.valid() ? r.gameObject->name() : "";
}

TEST_F(EventTest, RaycastOrderGroupsAndMasks) {
    ImageBox("Back", canvasObject, {0, 0, 400, 400});
    ImageBox("Front", canvasObject, {100, 100, 100, 100});
    GameObject* panel = Box("Panel", canvasObject, {300, 300, 200, 200});
    auto* group = panel->AddComponent<CanvasGroup>();
    // Children are placed relative to their parent, so this covers 300 to 500 on both axes. Back
    // ends at 400: (350, 350) lies on both, (450, 450) on the panel alone.
    ImageBox("InPanel", panel, {0, 0, 200, 200});
    GameObject* masked = Box("Masked", canvasObject, {600, 0, 100, 100});
    masked->AddComponent<RectMask2D>();
    // Three times as wide as its mask. It would reach x = 900, but the mask cuts it at 700, so 650
    // hits and 750 does not.
    ImageBox("Overflowing", masked, {0, 0, 300, 100});
    Image* ghost = ImageBox("Ghost", canvasObject, {0, 0, 50, 50});
    ghost->raycastTarget = false;

    EventSystem& es = ui.events();
    struct Case {
        const char* what;
        Vector2 p;
        std::string hit;
    };
    auto check = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases)
            EXPECT_EQ(HitName(es, c.p), c.hit) << c.what;
    };
    check({{"the later sibling is on top", {150, 150}, "Front"},
           {"only the back image", {50, 350}, "Back"},
           {"not a raycast target", {10, 10}, "Back"},
           {"a group that blocks", {350, 350}, "InPanel"},
           {"inside the mask", {650, 50}, "Overflowing"},
           {"clipped by the mask", {750, 50}, ""},
           {"nothing", {1000, 1000}, ""}});

    // Flattened to no depth, its transform has no inverse: it is hit nowhere, not everywhere.
    Image* flat = ImageBox("Flat", canvasObject, {800, 800, 50, 50});
    // A zero on any axis makes the matrix singular. The image is still active and a raycast
    // target, so the raycast itself has to leave it out.
    flat->transform().localScale = {1, 1, 0};
    check({{"a flattened image far away", {1000, 1000}, ""}});
    flat->transform().localScale = {1, 1, 1};
    check({{"the same image upright", {825, 825}, "Flat"}});

    group->blocksRaycasts = false;
    check({{"a group that lets rays through", {350, 350}, "Back"}, {"beyond both", {450, 450}, ""}});
    group->blocksRaycasts = true;
    group->alpha = 0.f;
    check({{"an invisible group still blocks", {350, 350}, "InPanel"}});

    // A canvas of higher sorting order is on top whatever the hierarchy order.
    GameObject* top = CreateUIObject("TopCanvas");
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->sortingOrder = 5;
    // This test steps no frames, so the new canvas gets its scale from this call before the
    // raycast uses it.
    topCanvas->UpdateScale();
    ImageBox("Popup", top, {0, 0, 200, 200});
    canvasObject->transform().gameObject()->SetSiblingIndex(1);
    check({{"sorting order wins", {150, 150}, "Popup"}});
    topCanvas->sortingOrder = -1;
    check({{"a lower order draws beneath", {150, 150}, "Front"}});
}

TEST_F(EventTest, TapClicksAndDragDoesNot) {
    Image* img = ImageBox("Button", canvasObject, {100, 100, 200, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // Press and release in the same frame still make a press then a release.
    MouseDown({150, 150});
    MouseUp({150, 150});
    // Three steps leave room for the press and the release to be handled in separate frames.
    Step(3);
    EXPECT_EQ(clicks, 1);

    // A press that slides past the drag threshold and off the button is no click.
    MouseDown({150, 150});
    // Needed between press and move, so that the pressed state and the darker tint can be seen
    // before the drag takes them away.
    Step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_LT(img->tint().r, 1.f);
    // The button spans y 100 to 200, so the pointer ends up well outside it.
    MouseMove({150, 400});
    Step();
    MouseUp({150, 400});
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(img->tint(), Color::White());

    // Quick taps count up; a pause starts again.
    auto* rec = img->gameObject()->AddComponent<ClickRecorder>();
    // Half a second without input keeps the earlier click from counting as the first of the next
    // series.
    Step(30);
    for (int i = 0; i < 2; ++i) {
        MouseDown({150, 150});
        MouseUp({150, 150});
        Step(3);
    }
    Step(30);
    MouseDown({150, 150});
    MouseUp({150, 150});
    Step(3);
    EXPECT_EQ(rec->counts, (std::vector<int>{1, 2, 1}));
    // The three taps just made also reached the button's listener. Setting the counter back to 1
    // lets the check at the end mean that nothing was added.
    clicks = 1;

    // Not interactable, or under a group that is not: no click.
    button->SetInteractable(false);
    MouseDown({150, 150});
    MouseUp({150, 150});
    Step(3);
    // The button is made interactable again before the group is switched off, so the second tap
    // can only be stopped by the group.
    button->SetInteractable(true);
    img->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    MouseDown({150, 150});
    MouseUp({150, 150});
    Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, TogglesInAGroupAndSlider) {
    GameObject* g = Box("Group", canvasObject, {0, 0, 600, 100});
    auto* group = g->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3);
    for (int i = 0; i < 3; ++i) {
        Image* img = ImageBox("Toggle", g, {i * 200.f, 0, 200, 100});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        // The index is captured by value because the loop variable is gone when the listener runs;
        // the vector is shared by reference.
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(t);
    }
    // Turned on from code, this notifies the first toggle once. The toggles are 200 px wide, so
    // the taps at x = 300 below land on the second.
    toggles[0]->SetIsOn(true);
    MouseDown({300, 50});
    MouseUp({300, 50});
    Step(3);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // The last one on cannot be switched off while the group forbids it.
    MouseDown({300, 50});
    MouseUp({300, 50});
    Step(3);
    EXPECT_TRUE(toggles[1]->isOn());
    // The first toggle changed twice, on from code and off when the second was tapped. The second
    // changed once, since the refused tap must not notify, and the third not at all.
    EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
    group->allowSwitchOff = true;
    toggles[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());

    Image* track = ImageBox("Slider", canvasObject, {0, 500, 400, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    GameObject* fill = CreateUIObject("Fill", track->gameObject());
    slider->fillRect = Rt(fill);
    slider->SetMaxValue(10);
    slider->wholeNumbers = true;
    float last = -1;
    slider->onValueChanged.AddListener([&](float v) { last = v; });
    // The press alone sets the value, before any drag or release: x = 100 is a quarter of the 400
    // px track.
    MouseDown({100, 520});
    Step();
    EXPECT_EQ(last, 3);  // 100 / 400 × 10 = 2.5, whole numbers round half away from zero
    // The right end of the track, so the value reaches the maximum and the fill's right anchor
    // goes to 1.
    MouseMove({400, 520});
    Step();
    EXPECT_EQ(slider->value(), 10);
    EXPECT_NEAR(Rt(fill)->anchorMax().x, 1.f, 1e-6f);
    MouseUp({400, 520});
    Step();
}

// A vertical list of ten 100 px rows in a 300 px viewport.
struct ScrollSetup {
    // Both belong to objects under the canvas and are valid only while those live.
    ScrollRect* scroll;
    RectTransform* content;
};

// Builds a viewport covering x 100 to 300 and y 100 to 400. The content is 1000 px tall and hangs
// from the top edge, so its anchored y is 0 at the top of the list, grows as the content moves up,
// and ends at 1000 − 300 = 700.
ScrollSetup MakeScroll(UiFixture& f, GameObject* canvasObject) {
    (void)f;
    GameObject* view = CreateUIObject("Scroll", canvasObject);
    auto* vr = RectTransform::Of(view);
    vr->SetAnchors({0, 0}, {0, 0});
    vr->SetPivot({0, 0});
    vr->SetSizeDelta({200, 300});
    vr->SetAnchoredPosition({100, 100});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = CreateUIObject("Content", view);
    auto* cr = RectTransform::Of(content);
    // Anchored along the whole top edge with the pivot at its own top. A size delta of 0 across
    // then means exactly as wide as the view.
    cr->SetAnchors({0, 1}, {1, 1});
    cr->SetPivot({0.5f, 1});
    cr->SetSizeDelta({0, 1000});
    cr->SetAnchoredPosition({0, 0});
    scroll->content = cr;
    scroll->horizontal = false;
    return {scroll, cr};
}

TEST_F(EventTest, ScrollDragInertiaAndElasticity) {
    auto [scroll, content] = MakeScroll(*this, canvasObject);
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);

    // Drag up by 150 px over 5 frames (after the 10 px threshold), then let go.
    MouseDown({200, 200});
    Step();
    // The first 30 px step crosses the threshold and makes y = 230 the start of the drag. The
    // finger ends at 350, so the content has moved 350 − 230 = 120, not 150.
    for (int i = 1; i <= 5; ++i) {
        MouseMove({200, 200 + 30.f * i});
        Step();
    }
    EXPECT_TRUE(scroll->dragging());
    // The content follows the finger from where the drag began (after the threshold).
    EXPECT_NEAR(content->anchoredPosition().y, 120, 1e-3f);
    MouseUp({200, 350});
    Step();
    // The finger moved 30 px a frame, or 1800 px a second. The lower bound of 500 leaves room for
    // smoothing of the velocity.
    float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 500.f);
    float y0 = content->anchoredPosition().y;
    Step(30);
    // Half a second of inertia: velocity decays by 0.135^0.5, the content kept moving up.
    EXPECT_NEAR(scroll->velocity().y, v0 * std::pow(0.135f, 31 / 60.f), v0 * 0.02f);
    EXPECT_GT(content->anchoredPosition().y, y0 + 100);
    // Ten seconds, after which the velocity must be exactly zero and not merely tiny; otherwise
    // the list would creep on forever.
    Step(600);
    EXPECT_EQ(scroll->velocity().y, 0.f);
    float rest = content->anchoredPosition().y;
    EXPECT_LE(rest, 700.001f);

    // Pulled one view height beyond the top edge: (1 − 1 / 1.55) ≈ 0.355 of it stays.
    scroll->SetVerticalNormalizedPosition(1.f);
    Step();
    MouseDown({200, 300});
    Step();
    // 11 px, just past the threshold, so the drag starts at y = 289. The next move is then exactly
    // one view height of 300 px.
    MouseMove({200, 289});
    Step();
    MouseMove({200, 289 - 300.f});
    Step();
    // About −106.5: negative because the content is pulled down from its rest at 0, and shortened
    // by the elastic resistance.
    EXPECT_NEAR(content->anchoredPosition().y, -(1 - 1 / 1.55f) * 300, 0.5f);
    // The same point as the last move (289 − 300 = −11), so the release adds no movement of its
    // own.
    MouseUp({200, -11});
    Step();
    // Elastic return within about a second, with no overshoot past the edge.
    float prev = content->anchoredPosition().y;
    // Each frame must bring the content nearer to 0 or leave it in place, and never past it; a
    // spring that swings would fail one of the two checks.
    for (int i = 0; i < 60; ++i) {
        Step();
        float y = content->anchoredPosition().y;
        EXPECT_GE(y, prev - 1e-3f);
        EXPECT_LE(y, 1e-3f);
        prev = y;
    }
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

    // Clamped content never leaves its bounds.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The list is at its top, so dragging down pulls against the edge, where elastic content would
    // give way.
    MouseDown({200, 300});
    Step();
    MouseMove({200, 100});
    Step();
    MouseMove({200, -200});
    Step();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    MouseUp({200, -200});
    Step();
}

TEST_F(EventTest, WheelScrollsAndScrollbarFollows) {
    auto [scroll, content] = MakeScroll(*this, canvasObject);
    // The bar is a sibling of the scroll view, not a child; only SetVerticalScrollbar ties the two
    // together.
    GameObject* barObj = Box("Bar", canvasObject, {300, 100, 20, 300});
    barObj->AddComponent<Image>();
    auto* bar = barObj->AddComponent<Scrollbar>();
    GameObject* handle = CreateUIObject("Handle", barObj);
    bar->handleRect = Rt(handle);
    scroll->SetVerticalScrollbar(bar);
    Step();
    // The handle's size is the visible share of the content, 300 / 1000.
    EXPECT_NEAR(bar->size(), 0.3f, 1e-4f);
    EXPECT_NEAR(bar->value(), 1.f, 1e-4f);

    // The wheel acts on what lies under the pointer, so the pointer must be over the view first.
    MouseMove({200, 200}, false);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;  // two notches down
    Input::HandleSdlEvent(e);
    Step(2);
    // Two notches of 40 px each. The bar runs the other way, from 1 at the top, so it falls by 80
    // / 700.
    EXPECT_NEAR(content->anchoredPosition().y, 80, 1e-3f);
    EXPECT_NEAR(bar->value(), 1.f - 80 / 700.f, 1e-4f);

    // The link works in both directions, and here without a step: 0 on the bar is the bottom of
    // the list.
    bar->SetValue(0.f);
    EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);
    // Either side may go first.
    GameObject::DestroyImmediate(barObj);
    // Scrolling after the bar is gone must not reach for it, and the scroll view must then report
    // that it has none.
    scroll->SetVerticalNormalizedPosition(1.f);
    Step(2);
    EXPECT_EQ(scroll->verticalScrollbar(), nullptr);
}

TEST_F(EventTest, InputTouchesMouseAndKeys) {
    // A finger that SDL made from the mouse is dropped; a mouse event made from a finger too.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = SDL_MOUSE_TOUCHID;
    f.tfinger.fingerId = 7;
    Input::HandleSdlEvent(f);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    Input::HandleSdlEvent(m);
    // The only one of the three presses that may count, hence a single touch below, with the mouse
    // as finger 0.
    MouseDown({10, 20});
    Input::Update(1 / 60.f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));

    // A real finger: its own id, normalised coordinates, y up.
    f.tfinger.touchId = 3;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    Input::HandleSdlEvent(f);
    MouseMove({15, 20});
    Input::Update(1 / 60.f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // On a screen of 1080 by 1920, x is 0.5 × 1080 = 540. SDL measures y from the top, so it
    // becomes (1 − 0.25) × 1920 = 1440.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(540, 1440));

    f.type = SDL_FINGERUP;
    Input::HandleSdlEvent(f);
    MouseUp({15, 20});
    Input::Update(1 / 60.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    // Ended touches are shown for one update and removed by the next.
    Input::Update(1 / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);

    // Escape is the back key; a press and release in one frame are seen in two.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    Input::HandleSdlEvent(k);
    k.type = SDL_KEYUP;
    Input::HandleSdlEvent(k);
    Input::Update(1 / 60.f);
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKey(SDLK_ESCAPE));
    Input::Update(1 / 60.f);
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(SDLK_ESCAPE));
}

TEST_F(EventTest, CtrlWheelEmulatesPinch) {
    MouseMove({500, 500}, false);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_LCTRL;
    Input::HandleSdlEvent(k);
    // Updated before the wheel turns, so that Ctrl already counts as held when the notch arrives.
    Input::Update(1 / 60.f);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = 1;
    Input::HandleSdlEvent(w);
    Input::Update(1 / 60.f);
    ASSERT_EQ(Input::touchCount(), 2);
    Input::HandleSdlEvent(w);
    Input::Update(1 / 60.f);
    float d = glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
    // The two made-up fingers start 120 px apart and each notch widens the gap by a tenth: 120,
    // 132, 145.2.
    EXPECT_NEAR(d, 120 * 1.1f * 1.1f, 0.01f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The notch has gone into the pinch and must not scroll a list as well.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.f));
    // Ctrl is never released here; the fingers lift because the wheel has been still for a while.
    for (int i = 0; i < 20; ++i)
        Input::Update(1 / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(EventTest, ScriptedTapAndDragGoThroughInput) {
    Image* img = ImageBox("Ok", canvasObject, {100, 1620, 200, 100});  // window y 200..300
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // In window pixels the script's drag runs from y 1700 to 1500, which is 220 to 420 with y up.
    // It therefore starts inside this view, which covers 100 to 400.
    auto [scroll, content] = MakeScroll(*this, canvasObject);

    std::string err;
    auto player = InputScriptPlayer::Parse(
        "# a tap at a named object, then a drag in window pixels\n"
        "at 2f tap @Canvas/Ok\n"
        "after 100ms drag 200,1700 200,1500 10f   # drag up by 200\n"
        "after 2f tap @Missing\n",
        &err);
    ASSERT_TRUE(player) << err;
    ui.SetInputScript(std::move(player));
    Step(6);
    EXPECT_EQ(clicks, 1);
    // Enough for the 100 ms pause, about 6 frames, and the 10 frames of the drag.
    Step(30);
    EXPECT_GT(content->anchoredPosition().y, 150.f);
    // Capturing can start this late because a tap on an object that does not exist waits for it
    // first and reports the error only when it gives up, within the next 400 frames. The script
    // then counts the error and still finishes.
    LogCapture log;
    Step(400);
    EXPECT_TRUE(ui.inputScript()->finished());
    EXPECT_EQ(ui.inputScript()->errorCount(), 1);
    EXPECT_TRUE(log.Contains("no active UI object at 'Missing'"));
}

TEST_F(EventTest, ScriptWaitsForObjects) {
    std::string err;
    // The first wait is met when the object is created after 5 of its 20 frames. The second runs
    // out after 3 frames, and the key after it must be sent all the same.
    auto player =
        InputScriptPlayer::Parse("wait @Canvas/Late 20f\ntap @Canvas/Late\nwait @Never 3f\nkey Escape\n", &err);
    ASSERT_TRUE(player) << err;
    ui.SetInputScript(std::move(player));
    Step(5);
    Image* late = ImageBox("Late", canvasObject, {0, 0, 100, 100});
    auto* b = late->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    LogCapture log;
    bool sawBack = false;
    for (int i = 0; i < 20; ++i) {
        Step();
        // The back key reads as down for a single frame, so the loop has to gather it frame by
        // frame.
        sawBack |= Input::backKeyDown();
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(sawBack);
    EXPECT_EQ(ui.inputScript()->errorCount(), 1);
    EXPECT_TRUE(log.Contains("line 3"));
    EXPECT_TRUE(ui.inputScript()->finished());
}

TEST_F(EventTest, AMaybeCommandRunsOnAShownObjectAndSkipsAMissingOneAtOnce) {
    Image* shown = ImageBox("Shown", canvasObject, {0, 0, 100, 100});
    auto* b = shown->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    std::string err;
    // One command whose object is shown and two whose object is missing. The missing ones are
    // skipped without a wait or an error, so the key arrives within ten frames.
    auto player = InputScriptPlayer::Parse(
        "maybe tap @Canvas/Shown\nafter 1f maybe tap @Canvas/Missing\nmaybe drag @Canvas/Missing 1,1 2f\nkey Escape\n",
        &err);
    ASSERT_TRUE(player) << err;
    ui.SetInputScript(std::move(player));
    bool sawBack = false;
    for (int i = 0; i < 10; ++i) {
        Step();
        sawBack |= Input::backKeyDown();
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(sawBack) << "long before a wait's time-out";
    EXPECT_EQ(ui.inputScript()->errorCount(), 0);
    EXPECT_TRUE(ui.inputScript()->finished());
    // The word needs a command after it; alone it is refused when the script is parsed.
    EXPECT_FALSE(InputScriptPlayer::Parse("maybe\n", &err));
}

TEST_F(EventTest, AWaitDoesNotTimeOutWhileOtherWorkIsBusy) {
    std::string err;
    auto player = InputScriptPlayer::Parse("wait @Canvas/Late 3f\nkey Escape\n", &err);
    ASSERT_TRUE(player) << err;
    bool busy = true;
    // The flag is captured by reference, so the test can still change it once the player has been
    // handed over to the UI.
    player->busyCheck = [&] { return busy; };
    ui.SetInputScript(std::move(player));
    // Far past the timeout while busy: still waiting, no error.
    Step(20);
    EXPECT_EQ(ui.inputScript()->errorCount(), 0);
    EXPECT_FALSE(ui.inputScript()->finished());
    ImageBox("Late", canvasObject, {0, 0, 100, 100});
    // A wait held open by other work must still notice its object and let the script go on, though
    // busy is still true.
    Step(3);
    EXPECT_TRUE(ui.inputScript()->finished());
    EXPECT_EQ(ui.inputScript()->errorCount(), 0);

    // Once nothing is busy the timeout runs again.
    auto never = InputScriptPlayer::Parse("wait @Never 3f\n", &err);
    ASSERT_TRUE(never) << err;
    never->busyCheck = [&] { return busy; };
    ui.SetInputScript(std::move(never));
    // Ten frames against a limit of three: time spent busy does not count towards the time-out.
    Step(10);
    EXPECT_EQ(ui.inputScript()->errorCount(), 0);
    busy = false;
    Step(5);
    EXPECT_EQ(ui.inputScript()->errorCount(), 1);
    EXPECT_TRUE(ui.inputScript()->finished());
}

TEST_F(EventTest, AHeldScriptStartsNoCommandUntilReleased) {
    std::string err;
    auto player = InputScriptPlayer::Parse("after 2f key Escape\n", &err);
    ASSERT_TRUE(player) << err;
    bool held = true;
    // Asked before a command starts, so holding keeps the script in place without dropping
    // anything; the key goes in once the flag is cleared.
    player->holdCheck = [&] { return held; };
    ui.SetInputScript(std::move(player));
    bool sawBack = false;
    for (int i = 0; i < 10; ++i) {
        Step();
        sawBack |= Input::backKeyDown();
    }
    EXPECT_FALSE(sawBack) << "a key went in while held";
    EXPECT_FALSE(ui.inputScript()->finished());
    held = false;
    for (int i = 0; i < 3; ++i) {
        Step();
        sawBack |= Input::backKeyDown();
    }
    EXPECT_TRUE(sawBack);
    EXPECT_TRUE(ui.inputScript()->finished());
}

TEST_F(EventTest, ScriptErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The first case has a valid first line, to show that the line number is that of the bad one.
    // The message is searched for anywhere in the error, so some entries leave out the line
    // prefix. A number of frames must be whole, hence 1.5f is refused.
    const Case cases[] = {
        {"tap 1,2\nfly 3,4", "line 2: unknown command 'fly'"},
        {"at soon tap 1,2", "line 1: bad time 'soon'"},
        {"drag 1,2 3,4", "line 1: drag POS POS DURATION"},
        {"tap 1;2", "line 1: tap POS [HOLD]"},
        {"key Nope", "line 1: unknown key 'Nope'"},
        {"at 1.5f tap 1,2", "bad time '1.5f'"},
        {"wait 10,10", "wait @PATH [TIMEOUT]"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(InputScriptPlayer::Parse(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    std::string err;
    auto ok = InputScriptPlayer::Parse("\n# only\nkey Escape\npinch 10,10 50 200 1s\nquit\n", &err);
    ASSERT_TRUE(ok) << err;
    // Key, pinch and quit; the blank line and the comment do not count as commands.
    EXPECT_EQ(ok->commandCount(), 3u);
    EXPECT_FALSE(InputScriptPlayer::Load("/nonexistent/script.txt", &err));
}

}  // namespace
