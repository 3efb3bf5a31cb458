/*
 * Turns pointer drags and frame ticks into changes of position, size, scale and alpha. Windows
 * animate through a tween whose callbacks reach back into the window, while toasts and the page
 * swiper advance their own timers in OnFrame. The drag and resize handles record a starting state
 * in OnBeginDrag and work out later steps from it, so OnDrag does nothing until a drag has begun.
 * The list of windows and the toast on show are shared by the whole program.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/Screen.h"

#include <algorithm>
#include <cmath>

namespace glint {

// ---------------------------------------------------------------- Window

namespace {
std::vector<Ref<Window>>& AllWindows() {
    static std::vector<Ref<Window>> all;
    return all;
}
}  // namespace

void Window::OnCreated() {
    on_ = gameObject()->activeSelf();
    AllWindows().push_back(Ref<Window>(this));
}

void Window::OnDestroyed() {
    std::erase_if(AllWindows(), [this](const Ref<Window>& w) { return !w || w.Get() == this; });
}

std::vector<Window*> Window::OpenWindows() {
    std::vector<Window*> out;
    auto& all = AllWindows();
    // Empty references go first because the loop dereferences its entries unchecked. A window
    // fading out is not listed, since TurnOff clears on_ before the fade.
    std::erase_if(all, [](const Ref<Window>& w) { return !w; });
    for (auto& w : all)
        if (w->on_ && w->gameObject()->activeInHierarchy())
            out.push_back(w.Get());
    return out;
}

CanvasGroup* Window::Group() {
    auto* g = GetComponent<CanvasGroup>();
    return g ? g : gameObject()->AddComponent<CanvasGroup>();
}

void Window::Kill() {
    if (tween_)
        tween_->Kill();
    tween_.reset();
}

// Activates the object before raising onOn, so listeners find the window already up. Calling it on
// an open window raises onOn again and replays the fade from zero.
void Window::TurnOn() {
    Kill();
    on_ = true;
    gameObject()->SetActive(true);
    onOn.Invoke();
    // The immediate path still restores alpha and scale, since a fade-out cut short by Kill may
    // have left them part way.
    if (!transition || duration <= 0 || !Engine::Current()) {
        if (auto* g = GetComponent<CanvasGroup>())
            g->alpha = 1.f;
        transform().localScale = Vector3(1.f);
        return;
    }
    Ref<Window> self(this);
    float s0 = fromScale;
    CanvasGroup* group = Group();
    group->alpha = 0.f;
    transform().localScale = Vector3(s0, s0, 1.f);
    // The tween may outlive the window, hence the check on self before group is touched. With
    // fromScale 0.85, p = 0.5 gives alpha 0.5 and scale 0.925.
    auto t = Tweens::Progress(duration, [self, group, s0](float p) {
        if (!self)
            return;
        group->alpha = p;
        float s = s0 + (1.f - s0) * p;
        self->transform().localScale = Vector3(s, s, 1.f);
    });
    t->SetEase(Ease::OutBack).SetUpdate(true).SetTarget(gameObject());
    tween_ = t;
}

void Window::TurnOff() {
    if (!on_ && !gameObject()->activeSelf())
        return;
    Kill();
    on_ = false;
    onOff.Invoke();
    if (!transition || duration <= 0 || !gameObject()->activeInHierarchy() || !Engine::Current()) {
        gameObject()->SetActive(false);
        return;
    }
    Ref<Window> self(this);
    float s0 = fromScale;
    CanvasGroup* group = Group();
    // Fades from the present alpha, so closing a half-opened window does not flash to full: from
    // 0.5, p = 0.5 gives 0.25.
    float a0 = group->alpha;
    auto t = Tweens::Progress(duration, [self, group, s0, a0](float p) {
        if (!self)
            return;
        group->alpha = a0 * (1.f - p);
        float s = 1.f + (s0 - 1.f) * p;
        self->transform().localScale = Vector3(s, s, 1.f);
    });
    t->SetEase(Ease::InQuad).SetUpdate(true).SetTarget(gameObject());
    // The object must stay active until the fade is over. on_ is tested again so that a window
    // turned on meanwhile is not switched off.
    t->OnComplete([self] {
        if (self && !self->on_)
            self->gameObject()->SetActive(false);
    });
    tween_ = t;
}

// ---------------------------------------------------------------- DragHandle

RectTransform* DragHandle::Target() {
    return target ? target.Get() : RectTransform::Of(gameObject());
}

namespace {
// Anchored positions are measured in the parent's space, so the pointer is brought there too;
// without a parent rectangle the raw screen point serves. On false the callers leave the target
// alone.
bool ParentLocal(RectTransform* rt, Vector2 screen, Vector2& out) {
    if (RectTransform* p = rt->parentRect())
        return p->ScreenPointToLocalPoint(screen, out);
    out = screen;
    return true;
}
}  // namespace

void DragHandle::OnBeginDrag(PointerEventData& e) {
    RectTransform* t = Target();
    if (!t || !ParentLocal(t, e.position, startPointer_))
        return;
    startPosition_ = t->anchoredPosition();
    dragging_ = true;
    onBegin.Invoke();
}

void DragHandle::OnDrag(PointerEventData& e) {
    RectTransform* t = Target();
    Vector2 local;
    if (!dragging_ || !t || !ParentLocal(t, e.position, local))
        return;
    // Measured from the start of the drag, not the previous step, so clamping in correctPosition
    // builds up no drift. A pointer moved from (100, 50) to (130, 70) with vertical off shifts the
    // start position by (30, 0).
    Vector2 d = local - startPointer_;
    Vector2 proposed = startPosition_ + Vector2(horizontal ? d.x : 0.f, vertical ? d.y : 0.f);
    if (correctPosition)
        proposed = correctPosition(proposed);
    t->SetAnchoredPosition(proposed);
    onStep.Invoke(proposed);
}

void DragHandle::OnEndDrag(PointerEventData&) {
    if (!dragging_)
        return;
    dragging_ = false;
    onEnd.Invoke();
}

// ---------------------------------------------------------------- ResizeHandle

void ResizeHandle::OnBeginDrag(PointerEventData& e) {
    RectTransform* t = target ? target.Get() : RectTransform::Of(gameObject());
    if (!t || !ParentLocal(t, e.position, startPointer_))
        return;
    // Listeners may move the pivot first (a crop frame resizes from its far corner).
    onBegin.Invoke();
    startSize_ = t->size();
    startPosition_ = t->anchoredPosition();
    dragging_ = true;
}

void ResizeHandle::OnDrag(PointerEventData& e) {
    RectTransform* t = target ? target.Get() : RectTransform::Of(gameObject());
    Vector2 local;
    if (!dragging_ || !t || !ParentLocal(t, e.position, local))
        return;
    Vector2 d = local - startPointer_;
    // The sign turns movement into growth: with directionX = -1, dragging 20 units left gives -20
    // * -1 = 20 more width.
    Vector2 proposed = startSize_ + Vector2(d.x * directionX, d.y * directionY);
    // Limits apply in order: a maximum below the minimum wins, and correctSize has the last word,
    // even beyond both.
    proposed = glm::max(proposed, minSize);
    if (maxWidth > 0)
        proposed.x = std::min(proposed.x, maxWidth);
    if (maxHeight > 0)
        proposed.y = std::min(proposed.y, maxHeight);
    if (correctSize)
        proposed = correctSize(proposed);
    // sizeDelta is relative to the anchors and differs from the size when they are stretched, so
    // the growth is added to it instead of assigning the size.
    Vector2 grow = proposed - t->size();
    t->SetSizeDelta(t->sizeDelta() + grow);
    // The edge opposite the handle stays where it was.
    Vector2 pv = t->pivot();
    // Share of the growth by which the pivot must move. Widening by 40 at the right edge with
    // pivot 0.5 moves it 20 right; at the left edge, 20 left.
    Vector2 shift(directionX > 0   ? pv.x
                  : directionX < 0 ? -(1.f - pv.x)
                                   : 0.f,
                  directionY > 0   ? pv.y
                  : directionY < 0 ? -(1.f - pv.y)
                                   : 0.f);
    t->SetAnchoredPosition(startPosition_ + (proposed - startSize_) * shift);
    onStep.Invoke(proposed);
}

void ResizeHandle::OnEndDrag(PointerEventData&) {
    if (!dragging_)
        return;
    dragging_ = false;
    onEnd.Invoke();
}

// ---------------------------------------------------------------- SafeAreaFitter

void SafeAreaFitter::Apply() {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt)
        return;
    Rect safe = Screen::safeArea();
    Vector2Int screen(Screen::width(), Screen::height());
    // Unchanged input stops here, as this runs every late frame. The screen size is compared too,
    // because the same safe rectangle gives other anchor fractions on another size.
    if (safe == last_ && screen == lastScreen_)
        return;
    last_ = safe;
    lastScreen_ = screen;
    Vector2 sz(static_cast<float>(screen.x), static_cast<float>(screen.y));
    rt->SetAnchors({safe.x / sz.x, safe.y / sz.y}, {safe.xMax() / sz.x, safe.yMax() / sz.y});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
}

// ---------------------------------------------------------------- Toast

namespace {

class ToastView : public Component {
public:
    float duration = 2.f;
    float elapsed = 0.f;
    static constexpr float FADE = 0.2f;
    void OnFrame() override {
        Engine* e = gameObject()->engine();
        elapsed += e ? e->time().unscaledDeltaTime : 0.f;
        // The smallest of the ramps wins. With duration 2, alpha rises over 0.2 s, holds 1 until
        // 2.2 s and reaches 0 at 2.4 s, when the panel is destroyed.
        float a = std::min({1.f, elapsed / FADE, std::max(0.f, (duration + 2 * FADE - elapsed) / FADE)});
        if (auto* g = GetComponent<CanvasGroup>())
            g->alpha = std::clamp(a, 0.f, 1.f);
        if (elapsed >= duration + 2 * FADE)
            GameObject::Destroy(gameObject());
    }
};

Ref<GameObject> gToast;

}  // namespace

void Toast::Show(const std::string& text, float duration, Position position) {
    Hide();
    GameObject* root = CreateUIObject("ToastCanvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 32000;
    canvas->matchWidthOrHeight = 0.5f;
    canvas->UpdateScale();
    GameObject* panel = CreateUIObject("Toast", root);
    auto* rt = RectTransform::Of(panel);
    float y = position == Position::Top ? 0.85f : position == Position::Center ? 0.5f : 0.15f;
    rt->SetAnchors({0.5f, y}, {0.5f, y});
    panel->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.1f, 0.85f});
    panel->AddComponent<CanvasGroup>()->alpha = 0.f;
    panel->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    auto* layout = panel->AddComponent<HorizontalLayoutGroup>();
    layout->padding = {40, 40, 24, 24};
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    auto* fit = panel->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject* label = CreateUIObject("Text", panel);
    auto* t = label->AddComponent<Text>();
    t->SetFontSize(40);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetText(text);
    // Long messages wrap at most of the screen's width.
    auto* le = label->AddComponent<LayoutElement>();
    float maxW = canvas->rectTransform()->size().x * 0.8f;
    if (t->preferredWidth() > maxW)
        le->preferredWidthValue = maxW;
    panel->AddComponent<ToastView>()->duration = std::max(0.f, duration);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    gToast = Ref<GameObject>(root);
    // The view's lifetime ends the whole canvas.
    struct Owner : Component {
        void OnFrame() override {
            if (gameObject()->childCount() == 0 || gameObject()->GetChild(0)->destroyPending())
                GameObject::Destroy(gameObject());
        }
    };
    root->AddComponent<Owner>();
}

GameObject* Toast::Current() {
    return gToast.Get();
}

void Toast::Hide() {
    if (GameObject* g = gToast.Get())
        GameObject::Destroy(g);
    // Cleared at once, so Current returns null without waiting for the destruction.
    gToast.Reset();
}

// ---------------------------------------------------------------- PageSwiper

void PageSwiper::OnStarted() {
    panelLocation = startPosition_ = transform().position();
}

// Returns to the first page without raising onSwipe. It relies on the position saved by OnStarted;
// before that, startPosition_ is still zero.
void PageSwiper::SetCount(int total) {
    moving_ = false;
    currentPage = 1;
    totalPages = total;
    transform().SetPosition(startPosition_);
    panelLocation = startPosition_;
}

void PageSwiper::OnDrag(PointerEventData& e) {
    if (totalPages < 2)
        return;
    float x = panelLocation.x - (e.pressPosition.x - e.position.x);
    transform().SetPosition({x, panelLocation.y, panelLocation.z});
}

void PageSwiper::OnEndDrag(PointerEventData& e) {
    if (totalPages < 2)
        return;
    float w = static_cast<float>(Screen::width());
    // Positive d is a drag to the left. On a 1000-pixel screen, pressing at 800 and releasing at
    // 500 gives 0.3, above the default 0.2, so the next page's target lies 1000 further left. With
    // no page on that side, the panel slides back.
    float d = (e.pressPosition.x - e.position.x) / w;
    Vector3 target = panelLocation;
    if (std::fabs(d) >= percentThreshold) {
        if (d > 0 && currentPage < totalPages) {
            ++currentPage;
            target.x -= w;
        } else if (d < 0 && currentPage >= 2) {
            --currentPage;
            target.x += w;
        }
    }
    MoveTo(target);
    panelLocation = target;
}

void PageSwiper::MoveTo(Vector3 target) {
    moveFrom_ = transform().position();
    moveTo_ = target;
    t_ = 0.f;
    moving_ = true;
}

void PageSwiper::OnFrame() {
    if (!moving_)
        return;
    Engine* e = gameObject()->engine();
    float dt = e ? e->time().deltaTime : 0.f;
    // A non-positive easing gives 2, which finishes the move in this frame.
    t_ += easing > 0 ? dt / easing : 2.f;
    float c = std::clamp(t_, 0.f, 1.f);
    float s = c * c * (3.f - 2.f * c);
    transform().SetPosition(moveFrom_ + (moveTo_ - moveFrom_) * s);
    // Also reached after sliding back, so onSwipe can report an unchanged page. moving_ is cleared
    // first, so a listener sees the pager at rest.
    if (t_ > 1.f) {
        moving_ = false;
        onSwipe.Invoke(currentPage);
    }
}

std::shared_ptr<Sprite> CreateRoundedRectSprite(int size, int radius) {
    auto tex = Texture2D::Create(size, size, TextureFormat::RGBA32, false);
    tex->SetWrapMode(TextureWrapMode::Clamp);
    float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded corner, antialiased over one pixel.
            float cx = std::clamp(x + 0.5f, r, size - r), cy = std::clamp(y + 0.5f, r, size - r);
            // For size 64 and radius 16, pixel (0, 0) lies 21.9 from the corner's centre (16, 16),
            // so d = 5.9 and alpha is 0. std::clamp needs r <= size - r, so radius may be at most
            // half of size.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
            float a = std::clamp(0.5f - d, 0.f, 1.f);
            tex->SetPixel32(x, y, {255, 255, 255, FloatToByte(a)});
        }
    tex->Apply(false);
    auto s = Sprite::FromTexture(tex);
    s->border = Vector4(r, r, r, r);
    return s;
}

}  // namespace glint
