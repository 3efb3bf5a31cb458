/*
 * Lays gift dots along a progress strip, sizes the strip to the done fraction and opens a timed
 * reward popup at a tapped gift. Measure turns the screen and row size into the lengths that
 * UpdateState and SetProgress work from. A dot's object name is its part index: UpdateState writes
 * it and OnGiftClick reads it back to find the amount given to SetRewardCount. One routine handle
 * and one fade tween, shared by OnGiftClick, FadeLater and CancelPending, let a new tap cut the
 * previous popup short. Create builds the objects and wires the two fixed gifts; copies are wired
 * as they are made.
 */
#include "modes/diamond/ui/GameTopBar.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/input/Screen.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <charconv>

namespace glintwork {

using glint::GameObject;
using glint::Image;
using glint::RectTransform;
using glint::Vector2;

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// The part index a dot's name carries; false for the final gift, whose name is no number.
bool PartIndexOf(const std::string& name, int& idx) {
    if (name.empty())
        return false;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, idx);
    // Both tests are needed: "12" parses fully, "EndDot" fails at once, and "3x" parses 3 but
    // stops before the end. In that last case idx has already been written, so a caller must not
    // use it after false.
    return ec == std::errc() && p == end;
}

// Switches a gift's disc and the icon in its first child, while the object itself stays active.
// Later children are not touched, so a second picture added to a gift would stay visible.
void SetImagesOn(GameObject* go, bool on) {
    if (!go)
        return;
    if (auto* img = go->GetComponent<Image>())
        img->SetEnabled(on);
    if (go->childCount() > 0)
        if (auto* img = go->GetChild(0)->GetComponent<Image>())
            img->SetEnabled(on);
}

RectTransform* Rt(GameObject* g) {
    return RectTransform::Of(g);
}

// The popup of a gift near an end of the bar would hang off the screen: shift it back inside
// the canvas.
void KeepInside(GameObject* popup) {
    RectTransform* rt = Rt(popup);
    auto* canvas = popup->GetComponentInParent<glint::Canvas>();
    RectTransform* area = canvas ? canvas->rectTransform() : nullptr;
    if (!rt || !area)
        return;
    const glint::Rect r = rt->WorldRect(), whole = area->WorldRect();
    // WorldRect is in world units, so the design margin of 24 is scaled by the canvas before the
    // two are compared.
    const float margin = 24.f * canvas->scaleFactor();
    const glint::Rect bounds{whole.x + margin, whole.y, whole.width - 2.f * margin, whole.height};
    float shift = 0.f;
    // At scale 1 on a canvas from 0 to 1080, a popup 232 wide centred on 96 starts at -20; the
    // bounds start at 24, so it moves right by 44. If the popup is wider than the bounds, the left
    // edge wins.
    if (r.x < bounds.x)
        shift = bounds.x - r.x;
    else if (r.xMax() > bounds.xMax())
        shift = bounds.xMax() - r.xMax();
    if (shift != 0.f) {
        glint::Vector3 p = popup->transform().position();
        p.x += shift;
        popup->transform().SetPosition(p);
    }
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameTopBar::OnStarted() {
    EnsureInit();
}

void GameTopBar::OnLateFrame() {
    // Desktop windows change size: measure again and lay the dots out anew. The canvas fits
    // itself to a new size after this hook, so a change of the row's width counts as well.
    if (!inited)
        return;
    // Exact float comparison is enough, because measuredRowWidth_ holds an earlier result of the
    // same RowWidth call.
    if (measuredScreen_.x == glint::Screen::width() && measuredScreen_.y == glint::Screen::height() &&
        measuredRowWidth_ == RowWidth())
        return;
    Measure();
    UpdateState(count_, progress_);
}

void GameTopBar::OnDisabled() {
    // The engine ends the bar's routines now; the handle must not outlive them.
    CancelPending();
}

// ---------------------------------------------------------------- measuring

void GameTopBar::EnsureInit() {
    // UpdateState and SetProgress can run before OnStarted, so they call this too and the first
    // call does the work. The popup's group and the design widths are taken just once, so the
    // scene references must be set by then.
    if (inited)
        return;
    inited = true;
    if (auto* popup = giftPopup.Get())
        giftPopupCanvasGroup = popup->GetComponent<glint::CanvasGroup>();
    // The design widths are saved before Measure and SetProgress overwrite the sizes; afterwards
    // they could not be read back from the objects.
    if (auto* strip = progress.Get())
        designStripWidth_ = strip->sizeDelta().x;
    if (auto* track = progressBg.Get())
        designTrackWidth_ = track->sizeDelta().x;
    dots.clear();
    dotBgs.clear();
    if (GameObject* d = dot.Get())
        dots.emplace_back(Rt(d));
    if (GameObject* b = dotBg.Get())
        dotBgs.emplace_back(Rt(b));
    Measure();
}

// The width of the template dot's parent, which is the space the row is laid out in; 0 without a
// dot or a parent.
float GameTopBar::RowWidth() const {
    GameObject* d = dot.Get();
    RectTransform* row = d ? Rt(d)->parentRect() : nullptr;
    return row ? row->rect().width : 0.f;
}

void GameTopBar::Measure() {
    measuredScreen_ = {glint::Screen::width(), glint::Screen::height()};
    RectTransform* d = dot ? Rt(dot.Get()) : nullptr;
    if (!d)
        return;
    startX = d->anchoredPosition().x;
    anchorY = d->anchoredPosition().y;
    measuredRowWidth_ = RowWidth();
    // The right inset is 1.1 times the left one: a row of 1080 with startX 96 gives 1080 - 105.6 =
    // 974.4. Create places the final gift with the same formula, and the two must stay in step.
    endX = measuredRowWidth_ - 1.1f * startX;
    // The final gift takes its height from its mark, so the two stay concentric. Without a mark
    // the gift is left where it stands.
    if (RectTransform* bg = endDotBg.Get()) {
        float y = bg->anchoredPosition().y;
        bg->SetAnchoredPosition({endX, y});
        if (RectTransform* e = endDot.Get())
            e->SetAnchoredPosition({endX, y});
    }

    RectTransform* strip = progress.Get();
    RectTransform* track = progressBg.Get();
    // Height over width: 1536 by 2048 gives 1.33 and takes the wide branch, 1080 by 2400 gives
    // 2.22 and keeps the design widths. The max avoids a division by zero when the screen has no
    // width.
    const float aspect = static_cast<float>(measuredScreen_.y) / static_cast<float>(std::max(1, measuredScreen_.x));
    if (aspect < 16.f / 9.f && track) {
        RectTransform* endParent = endDot ? endDot->parentRect() : nullptr;
        float w = 0.8f * (endParent ? endParent->rect().width : 0.f);
        track->SetSizeDelta({w, track->sizeDelta().y});
        // A parent without a width gives w = 0; the design length then keeps the strip from
        // collapsing.
        progressLength = w > 0.f ? 1.1f * w : designStripWidth_;
    } else {
        // An earlier measurement on a wider screen may have resized the track, so its design width
        // is put back.
        if (track)
            track->SetSizeDelta({designTrackWidth_, track->sizeDelta().y});
        progressLength = designStripWidth_;
    }

    // Reset first, so a strip without an image, sprite or texture has no least width.
    progressMinLength = 0.f;
    if (strip)
        if (auto* img = strip->gameObject()->GetComponent<Image>())
            if (img->sprite() && img->sprite()->texture())
                progressMinLength = static_cast<float>(img->sprite()->texture()->width());
}

// ---------------------------------------------------------------- milestones and progress

void GameTopBar::UpdateState(int count, float value) {
    EnsureInit();
    // Keeps count - 1 from wrapping round to a huge size_t, and the division by count below from
    // meeting zero.
    count = std::max(1, count);
    count_ = count;
    const size_t n = static_cast<size_t>(count - 1);

    // A count of 1 empties both lists but keeps the template objects, so a later count starts
    // again from dot and dotBg.
    if (dots.empty() && dot && dotBg) {
        dots.emplace_back(Rt(dot.Get()));
        dotBgs.emplace_back(Rt(dotBg.Get()));
    }
    if (!dots.empty()) {
        while (dots.size() < n) {
            GameObject* d = CopyOfTemplate(dots[0]->gameObject());
            GameObject* b = dotBgs.empty() ? nullptr : CopyOfTemplate(dotBgs[0]->gameObject());
            // CopyOfTemplate does not copy click listeners; without this call a tap on a new gift
            // would do nothing.
            WireGift(d);
            dots.emplace_back(Rt(d));
            // A missing mark is stored as a null entry, so that one index still means the same
            // gift in both lists.
            dotBgs.emplace_back(b ? Rt(b) : nullptr);
        }
        if (dots.size() > n) {
            const size_t surplus = dots.size() - n;
            size_t destroy = surplus;
            if (n == 0) {
                // The template stays for later counts; it only goes dark.
                SetImagesOn(dots[0]->gameObject(), false);
                if (!dotBgs.empty() && dotBgs[0])
                    dotBgs[0]->gameObject()->SetActive(false);
                destroy = surplus - 1;
            }
            // Going from 5 parts to 3 gives n = 2 with 4 dots, so indices 3 and 2 are destroyed,
            // from the back. Going to 1 part gives n = 0, and destroying one less spares index 0,
            // the template.
            for (size_t k = 0; k < destroy; ++k) {
                size_t i = dots.size() - 1 - k;
                if (RectTransform* d = dots[i])
                    GameObject::Destroy(d->gameObject());
                if (i < dotBgs.size())
                    if (RectTransform* b = dotBgs[i])
                        GameObject::Destroy(b->gameObject());
            }
            // The entries are dropped only now, because the loop above needed them to reach their
            // objects. With n = 0 the template leaves the list as well, though its object lives
            // on.
            dots.resize(n);
            dotBgs.resize(std::min(dotBgs.size(), n));
        }
    }

    for (size_t i = 0; i < dots.size(); ++i) {
        RectTransform* d = dots[i];
        if (!d)
            continue;
        // With 4 parts the three dots get 0.245, 0.49 and 0.735 of the way. Between 96 and 974.4
        // the middle one lands at 96 + 0.49 * 878.4, about 526.4.
        const float f = Clamp01(0.98f * static_cast<float>(i + 1) / static_cast<float>(count));
        const Vector2 pos{startX + f * (endX - startX), anchorY};
        // OnGiftClick parses this name to learn which part was tapped, so it must stay a bare
        // number. Copies carry the template's name until this line runs.
        d->gameObject()->SetName(std::to_string(i));
        d->SetAnchoredPosition(pos);
        // Undoes the darkening done for a count of 1. Copies made from a dark template inherit its
        // disabled images and are lit here too.
        SetImagesOn(d->gameObject(), true);
        if (i < dotBgs.size())
            if (RectTransform* b = dotBgs[i]) {
                b->SetAnchoredPosition(pos);
                b->gameObject()->SetActive(true);
            }
    }
    SetProgress(value);
}

void GameTopBar::SetProgress(float value) {
    // Measured first: the strip's own width is its full length only until it is first set.
    EnsureInit();
    progress_ = value;
    RectTransform* strip = progress.Get();
    if (!strip)
        return;
    // Any progress above zero shows at least the least width, and none shows nothing. With a
    // length of 800 and a minimum of 40, a value of 0.5 gives 40 + 0.5 * 760 = 420, and 1 or more
    // gives 800.
    const float m = value <= 0.f ? 0.f : progressMinLength;
    strip->SetSizeDelta({m + Clamp01(value) * (progressLength - m), strip->sizeDelta().y});
}

void GameTopBar::SetRewardCount(std::vector<int> partCoins, int islandDiamonds) {
    // The amounts are read at the next tap; a popup already open keeps the text it has.
    coins = std::move(partCoins);
    diamonds = islandDiamonds;
}

// ---------------------------------------------------------------- gift popup

bool GameTopBar::IsPopupShown() const {
    // Also true during the fade-out, since the popup is switched off only once the fade has ended.
    GameObject* p = giftPopup.Get();
    return p && p->activeSelf();
}

void GameTopBar::OnGiftClick(GameObject* go) {
    if (!go)
        return;
    // Read before CancelPending, which hides the popup. Asked afterwards, a second tap on the same
    // gift would look like a first one and open it again.
    const bool open = IsPopupShown();
    if (open)
        CancelPending();
    int idx = 0;
    const bool finalGift = !PartIndexOf(go->name(), idx);
    // The final gift stands for the last amount: with 4 parts its index is 3, while the inner
    // gifts are 0 to 2. An empty list gives -1, which the range test below turns away.
    if (finalGift)
        idx = static_cast<int>(coins.size()) - 1;
    GameObject* popup = giftPopup.Get();
    // A popup that faded out by itself leaves lastClickIdx set, so the index alone is not enough:
    // without the test of open, the next tap on that gift would be swallowed.
    if ((idx == lastClickIdx && open) || !popup) {
        if (popup)
            popup->SetActive(false);
        lastClickIdx = -1;
        return;
    }
    // Without amounts for this gift (a mode that sets none) there is nothing to show.
    if (idx < 0 || idx >= static_cast<int>(coins.size())) {
        popup->SetActive(false);
        lastClickIdx = -1;
        return;
    }
    lastClickIdx = idx;
    // Only x follows the gift. It is taken afresh from the gift each time, so a shift KeepInside
    // made for an earlier one does not carry over.
    glint::Vector3 p = popup->transform().position();
    p.x = go->transform().position().x;
    popup->transform().SetPosition(p);
    KeepInside(popup);
    popup->SetActive(true);
    if (auto* group = giftPopupCanvasGroup.Get())
        group->alpha = 1.f;
    if (auto* t = giftGoldCount.Get())
        t->SetText(fmt::format("x{}", coins[static_cast<size_t>(idx)]));
    if (auto* t = giftDiamondCount.Get()) {
        // The text's parent holds both the icon and the number, so switching it off removes the
        // whole row.
        if (GameObject* row = t->gameObject()->parent())
            row->SetActive(finalGift);
        t->SetText(fmt::format("x{}", diamonds));
    }
    // FadeLater begins with a wait, so it cannot clear the handle before it is stored here.
    pendingCoroutine = StartRoutine(FadeLater());
}

glint::Routine GameTopBar::FadeLater() {
    // The popup stays opaque for 3 seconds and then fades for 0.3. Without a canvas group the fade
    // is skipped and the popup just disappears.
    co_await glint::Wait::Seconds(POPUP_SECONDS);
    if (auto* group = giftPopupCanvasGroup.Get()) {
        // Kept in a member so that CancelPending can kill the tween while this routine is still
        // waiting for it.
        fade_ = glint::UITweens::Fade(group, 0.f, POPUP_FADE_SECONDS);
        fade_->SetEase(glint::Ease::Smooth);
        // Named: g++ 12 destroys a capturing lambda made inside a co_await operand twice.
        std::function<bool()> faded = [fade = fade_] { return !fade->IsActive() || fade->IsComplete(); };
        // A killed tween counts as finished too, so the wait cannot hang on it. The test holds its
        // own share of the tween and does not depend on fade_.
        co_await glint::Wait::Until(faded);
    }
    // The routine ends here by itself: stopping it from inside would free the frame it runs in.
    pendingCoroutine = nullptr;
    fade_.reset();
    HidePopup();
}

// Takes the same path as a tap, so a second call while the popup is open closes it.
void GameTopBar::ClickLastGift() {
    if (RectTransform* e = endDot.Get())
        OnGiftClick(e->gameObject());
}

void GameTopBar::CancelPending() {
    if (!pendingCoroutine)
        return;
    StopRoutine(pendingCoroutine);
    pendingCoroutine = nullptr;
    // A fade already running stops too, so a popup opened next stays for its full time.
    if (fade_) {
        fade_->Kill();
        fade_.reset();
    }
    HidePopup();
}

// Alpha goes back to 1 because a fade that ended, or was stopped halfway, leaves the group
// transparent.
void GameTopBar::HidePopup() {
    if (GameObject* popup = giftPopup.Get())
        popup->SetActive(false);
    if (auto* group = giftPopupCanvasGroup.Get())
        group->alpha = 1.f;
}

// ---------------------------------------------------------------- copies of the template dot

GameObject* GameTopBar::CopyOfTemplate(GameObject* source) {
    // Dots are a rectangle with images and a button: enough to copy by hand.
    struct Copier {
        // Copies depth first: the rectangle, the image, the button's look, then the children under
        // the new object. Other components and the button's listeners are not carried over, so
        // anything new on the template has to be added here.
        static GameObject* Copy(GameObject* src, GameObject* parent) {
            GameObject* dst = glint::CreateUIObject(src->name(), parent);
            RectTransform* s = Rt(src);
            RectTransform* d = Rt(dst);
            d->SetAnchors(s->anchorMin(), s->anchorMax());
            d->SetPivot(s->pivot());
            d->SetSizeDelta(s->sizeDelta());
            d->SetAnchoredPosition(s->anchoredPosition());
            d->localScale = s->localScale;
            if (auto* si = src->GetComponent<Image>()) {
                auto* di = dst->AddComponent<Image>();
                di->SetSprite(si->sprite());
                di->SetType(si->type());
                di->SetColor(si->color());
                di->preserveAspect = si->preserveAspect;
                di->raycastTarget = si->raycastTarget;
                di->SetEnabled(si->enabled());
            }
            if (auto* sb = src->GetComponent<glint::Button>()) {
                auto* db = dst->AddComponent<glint::Button>();
                db->transition = sb->transition;
                db->pressedScale = sb->pressedScale;
            }
            for (const auto& ch : src->children())
                Copy(ch.get(), dst);
            dst->SetActive(src->activeSelf());
            return dst;
        }
    };
    if (!source)
        return nullptr;
    // The copy shares the template's parent, so the same anchored position means the same place
    // for both.
    GameObject* copy = Copier::Copy(source, source->parent());
    // Next to its template, so marks stay under the gifts and the popup above them all.
    copy->SetSiblingIndex(source->GetSiblingIndex() + 1);
    return copy;
}

void GameTopBar::WireGift(GameObject* go) {
    if (!go)
        return;
    auto* button = go->GetComponent<glint::Button>();
    if (!button)
        return;
    // The listener keeps the object and not an index, because UpdateState names a gift after it is
    // wired. Both references are tested at the tap, in case either object is gone by then.
    glint::Ref<GameTopBar> self(this);
    glint::Ref<GameObject> target(go);
    button->onClick.AddListener([self, target] {
        if (self && target)
            self->OnGiftClick(target.Get());
    });
}

// ---------------------------------------------------------------- art and construction

GameTopBarArt GameTopBarArt::Load(const std::string& assetsDir) {
    GameTopBarArt art;
    auto icons = std::make_shared<glint::SpriteAtlas>();
    auto png = glint::ReadBinaryFile(assetsDir + "/ui/icons.png");
    auto index = glint::ReadTextFile(assetsDir + "/ui/icons.json");
    std::string err;
    // The parse does not throw: broken text gives a value that is no object, and the index then
    // goes on to LoadPacked unchanged.
    if (index) {
        // The committed atlas indexes its sprites by name; the atlas reads a list.
        auto j = nlohmann::json::parse(*index, nullptr, false);
        if (j.is_object() && j.contains("sprites") && j["sprites"].is_object()) {
            nlohmann::json list = nlohmann::json::array();
            for (auto& [name, e] : j["sprites"].items())
                if (e.is_object()) {
                    // An entry "gift": {"x": 4} becomes {"name": "gift", "x": 4} in the list, so
                    // the name survives the loss of its key.
                    nlohmann::json entry = e;
                    entry["name"] = name;
                    list.push_back(std::move(entry));
                }
            j["sprites"] = std::move(list);
            index = j.dump();
        }
    }
    // With a file missing, the test stops before LoadPacked and err is still empty in the warning.
    if (png && index && icons->LoadPacked(*png, *index, &err)) {
        art.gift = icons->GetSprite("gift");
        art.coin = icons->GetSprite("coin");
        art.gem = icons->GetSprite("diamond");
        art.icons = icons;
    } else {
        glint::Log::WarningF("top bar: no icon atlas in {} {}", assetsDir, err);
    }
    auto slices = glint::ReadTextFile(assetsDir + "/ui/nineslice.json");
    // A missing file gives a null value and broken text a discarded one. Neither is an object, so
    // slice returns null for each panel.
    nlohmann::json j = slices ? nlohmann::json::parse(*slices, nullptr, false) : nlohmann::json();
    auto slice = [&](const char* name) -> std::shared_ptr<glint::Sprite> {
        if (!j.is_object() || !j.contains("slices") || !j["slices"].contains(name))
            return nullptr;
        const auto& s = j["slices"][name];
        auto bytes = glint::ReadBinaryFile(assetsDir + "/ui/" + s.value("file", std::string()));
        auto tex = bytes ? glint::Texture2D::FromPng(bytes->data(), bytes->size()) : nullptr;
        if (!tex) {
            glint::Log::WarningF("top bar: panel {} unreadable", name);
            return nullptr;
        }
        // Clamping keeps texture filtering at one edge from picking up colour from the opposite
        // edge.
        tex->SetWrapMode(glint::TextureWrapMode::Clamp);
        auto sp = glint::Sprite::FromTexture(tex);
        const auto& b = s.value("border", nlohmann::json::object());
        // The order is left, bottom, right, top; a side the JSON leaves out counts as 0.
        sp->border = glint::Vector4(b.value("left", 0), b.value("bottom", 0), b.value("right", 0), b.value("top", 0));
        return sp;
    };
    art.track = slice("progress_bg");
    art.strip = slice("progress_fill");
    art.card = slice("card");
    // A radius of 48 on a side of 96 makes a full circle.
    art.disc = glint::CreateRoundedRectSprite(96, 48);
    return art;
}

namespace {

// House colours.
const glint::Color REWARD_BG{1.f, 243 / 255.f, 214 / 255.f, 1.f};       // #FFF3D6
const glint::Color REWARD{1.f, 176 / 255.f, 32 / 255.f, 1.f};           // #FFB020
const glint::Color TEXT_MAIN{43 / 255.f, 42 / 255.f, 58 / 255.f, 1.f};  // #2B2A3A

// Both anchors sit on one point, so the object keeps a fixed size when its parent stretches.
GameObject* Place(const char* name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size) {
    GameObject* g = glint::CreateUIObject(name, parent);
    RectTransform* rt = Rt(g);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return g;
}

Image* AddImage(GameObject* g, const std::shared_ptr<glint::Sprite>& sprite, glint::Color color, bool sliced) {
    auto* img = g->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor(color);
    // Slicing needs a sprite; without one the image keeps its default type. Sliced panels have to
    // stretch, so only the others preserve their aspect.
    if (sliced && sprite)
        img->SetType(Image::Type::Sliced);
    img->preserveAspect = !sliced;
    return img;
}

// A gift: a disc with the gift icon as its first child, tappable.
GameObject* Gift(const char* name, GameObject* parent, const GameTopBarArt& art, Vector2 pos, float disc, float icon) {
    GameObject* g = Place(name, parent, {0.f, 0.5f}, {0.5f, 0.5f}, pos, {disc, disc});
    AddImage(g, art.disc, REWARD_BG, false);
    GameObject* i = Place("Icon", g, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {icon, icon});
    // The icon ignores raycasts, so a tap on it reaches the disc, which carries the button.
    AddImage(i, art.gift, art.gift ? glint::Color::White() : REWARD, false)->raycastTarget = false;
    auto* b = g->AddComponent<glint::Button>();
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    return g;
}

// Uses the same anchor and pivot as Gift, which lets UpdateState give one position to a gift and
// its mark.
GameObject* Mark(const char* name, GameObject* parent, const GameTopBarArt& art, Vector2 pos, float size) {
    GameObject* g = Place(name, parent, {0.f, 0.5f}, {0.5f, 0.5f}, pos, {size, size});
    AddImage(g, art.disc, glint::Color::White(), false)->raycastTarget = false;
    return g;
}

glint::Text* Amount(GameObject* row, const std::shared_ptr<glint::Sprite>& icon, glint::Color fallback) {
    GameObject* i = Place("Icon", row, {0.f, 0.5f}, {0.f, 0.5f}, {24.f, 0.f}, {64.f, 64.f});
    AddImage(i, icon, icon ? glint::Color::White() : fallback, false);
    // In a row 232 wide the icon covers 24 to 88 and the text 100 to 216; a longer amount runs
    // over instead of wrapping.
    GameObject* l = glint::CreateUIObject("Count", row, {0.f, 0.f}, {1.f, 1.f}, {100.f, 0.f}, {-16.f, 0.f});
    auto* t = l->AddComponent<glint::Text>();
    t->SetFont(glint::FontLibrary::DefaultBold());
    t->SetFontStyle(glint::FontStyle::Bold);
    t->SetFontSize(44);
    t->SetColor(TEXT_MAIN);
    t->SetAlignment(glint::TextAnchor::MiddleLeft);
    t->SetHorizontalOverflow(glint::Text::HorizontalOverflow::Overflow);
    t->raycastTarget = false;
    return t;
}

}  // namespace

GameTopBar* GameTopBar::Create(GameObject* parent, const GameTopBarArt& art) {
    // A band 176 high along the top of parent; gifts sit on the strip like beads.
    GameObject* root = glint::CreateUIObject("GameTopBar", parent, {0.f, 1.f}, {1.f, 1.f}, {0.f, -176.f}, {0.f, 0.f});
    // Read right after creation, so parent must already have its size. A width of 1080 puts the
    // end at 974.4 and makes the track 878.4 long.
    const float width = Rt(root)->rect().width;
    constexpr float START_X = 96.f, TRACK_H = 36.f;
    const float end = width - 1.1f * START_X;

    GameObject* track = Place("ProgressBg", root, {0.f, 0.5f}, {0.f, 0.5f}, {START_X, 0.f}, {end - START_X, TRACK_H});
    // The panels carry their own colours; plain shapes stand in when they are missing.
    AddImage(track, art.track,
             art.track ? glint::Color::White() : glint::Color(222 / 255.f, 218 / 255.f, 230 / 255.f, 1.f), true);
    GameObject* strip = Place("Progress", track, {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {end - START_X, TRACK_H});
    AddImage(strip, art.strip, art.strip ? glint::Color::White() : REWARD, true);

    // Creation order is drawing order: the track, then the marks, the gifts, and last the popup.
    GameObject* mark = Mark("DotBg", root, art, {START_X, 0.f}, 100.f);
    GameObject* endMark = Mark("EndDotBg", root, art, {end, 0.f}, 132.f);
    GameObject* first = Gift("0", root, art, {START_X, 0.f}, 84.f, 60.f);
    // This name must not read as a number, or OnGiftClick would take the final gift for an inner
    // one.
    GameObject* last = Gift("EndDot", root, art, {end, 0.f}, 116.f, 88.f);

    // The popup hangs under the bar and follows the tapped gift sideways.
    GameObject* popup = Place("GiftPopup", root, {0.f, 0.5f}, {0.5f, 1.f}, {START_X, -70.f}, {232.f, 184.f});
    AddImage(popup, art.card, glint::Color::White(), true);
    // Taps pass through the open popup to whatever lies beneath it.
    popup->AddComponent<glint::CanvasGroup>()->blocksRaycasts = false;
    GameObject* goldRow = Place("Gold", popup, {0.f, 1.f}, {0.f, 1.f}, {0.f, -12.f}, {232.f, 80.f});
    glint::Text* gold = Amount(goldRow, art.coin, REWARD);
    // The rows fill the height as 12 + 80 + 80 + 12 = 184, so this one starts 92 below the top.
    GameObject* gemRow = Place("Diamond", popup, {0.f, 1.f}, {0.f, 1.f}, {0.f, -92.f}, {232.f, 80.f});
    glint::Text* gem = Amount(gemRow, art.gem, glint::Color(0.48f, 0.36f, 1.f, 1.f));
    popup->SetActive(false);

    auto* bar = root->AddComponent<GameTopBar>();
    bar->dot = first;
    bar->dotBg = mark;
    bar->endDot = Rt(last);
    bar->endDotBg = Rt(endMark);
    bar->progress = Rt(strip);
    bar->progressBg = Rt(track);
    bar->giftPopup = popup;
    bar->giftGoldCount = gold;
    bar->giftDiamondCount = gem;
    // Only the two gifts built here are wired now; UpdateState wires its copies.
    bar->WireGift(first);
    bar->WireGift(last);
    return bar;
}

}  // namespace glintwork
