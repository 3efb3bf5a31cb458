/*
 * Builds the reward dialog's object tree in code and wires it to a ModalObtain component. Build
 * creates the balance badges, the card with its prize groups and claim buttons, the two sparkle
 * animations and a layer for flying pieces, then hands them to the component as references. It
 * also installs the callbacks through which the component drives the view: makePiece,
 * onButtonsChanged, onEnter and onLeave. Layout is not automatic, so onButtonsChanged has to run
 * after the set of visible buttons, badges or prizes changes.
 */
#include "economy/ObtainView.h"

#include "economy/ModalObtain.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/platform/SkeletonAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <nlohmann/json.hpp>

#include <map>

namespace glintwork::ObtainView {

using namespace glint;

namespace {

// The house colours.
constexpr Color Hex(uint32_t rgb) {
    // The shift binds tighter than the mask, so each term moves one byte down and then cuts it
    // out: 0xFFB020 gives 255, 176 and 32, or about 1, 0.69 and 0.13.
    return Color((rgb >> 16 & 0xFF) / 255.f, (rgb >> 8 & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, 1.f);
}
const Color TEXT = Hex(0x2B2A3A);
const Color TEXT_SECONDARY = Hex(0x8C8AA0);
const Color BRAND = Hex(0x7B5CFF);
const Color REWARD = Hex(0xFFB020);

// CARD_H is the fixed height of the card node, from which child positions are measured. The
// visible face inside it can end up shorter or taller.
constexpr float CARD_W = 880, CARD_H = 1040;
constexpr float BUTTON_W = 640, PRIMARY_H = 132, SECONDARY_H = 112, GAP = 24;

// The gift opening: the box pops in, shakes and bursts into sparkles (0.9 s); and a cheer of
// sparkles for the piggy bank.
const char* GIFT_SKELETON = R"({
 "slots": [{"name": "glow", "sprite": "sparkles", "scaleX": 0, "scaleY": 0, "alpha": 0},
           {"name": "box", "sprite": "gift", "scaleX": 0.6, "scaleY": 0.6}],
 "animations": [{"name": "baokai", "duration": 0.9, "timelines": [
   {"slot": "box", "property": "scaleX", "interpolation": "smooth", "keys": [[0, 0.6], [0.2, 1.1], [0.3, 1], [0.62, 1], [0.9, 1.7]]},
   {"slot": "box", "property": "scaleY", "interpolation": "smooth", "keys": [[0, 0.6], [0.2, 1.1], [0.3, 1], [0.62, 1], [0.9, 1.7]]},
   {"slot": "box", "property": "rotation", "interpolation": "linear", "keys": [[0.3, 0], [0.38, -12], [0.46, 12], [0.54, -8], [0.62, 0]]},
   {"slot": "box", "property": "alpha", "interpolation": "linear", "keys": [[0.62, 1], [0.9, 0]]},
   {"slot": "glow", "property": "scaleX", "interpolation": "smooth", "keys": [[0.55, 0.3], [0.9, 2.2]]},
   {"slot": "glow", "property": "scaleY", "interpolation": "smooth", "keys": [[0.55, 0.3], [0.9, 2.2]]},
   {"slot": "glow", "property": "alpha", "interpolation": "linear", "keys": [[0.55, 0], [0.65, 1], [0.9, 0]]}]}]
})";
// The three slots start transparent and come in staggered, left at 0, star at 0.05 and right at
// 0.1 s, and all have faded out by 0.8 s.
const char* CHEER_SKELETON = R"({
 "slots": [{"name": "left", "sprite": "sparkles", "x": -260, "y": 120, "alpha": 0},
           {"name": "right", "sprite": "sparkles", "x": 260, "y": 60, "alpha": 0},
           {"name": "star", "sprite": "star", "x": 0, "y": 220, "alpha": 0}],
 "animations": [{"name": "animation", "duration": 0.8, "timelines": [
   {"slot": "left", "property": "alpha", "interpolation": "linear", "keys": [[0, 0], [0.15, 1], [0.8, 0]]},
   {"slot": "left", "property": "scaleX", "interpolation": "smooth", "keys": [[0, 0.4], [0.8, 1.4]]},
   {"slot": "left", "property": "scaleY", "interpolation": "smooth", "keys": [[0, 0.4], [0.8, 1.4]]},
   {"slot": "right", "property": "alpha", "interpolation": "linear", "keys": [[0.1, 0], [0.25, 1], [0.8, 0]]},
   {"slot": "right", "property": "scaleX", "interpolation": "smooth", "keys": [[0.1, 0.4], [0.8, 1.3]]},
   {"slot": "right", "property": "scaleY", "interpolation": "smooth", "keys": [[0.1, 0.4], [0.8, 1.3]]},
   {"slot": "star", "property": "alpha", "interpolation": "linear", "keys": [[0.05, 0], [0.2, 1], [0.8, 0]]},
   {"slot": "star", "property": "y", "interpolation": "smooth", "keys": [[0.05, 200], [0.8, 300]]}]}]
})";

using style::IconImage;
using style::Label;
using style::Node;

// Here spriteRadius is the corner size in the artwork and radius the size wanted on screen. Their
// ratio scales the sliced border: a card corner of 16 shown at 40 gives 0.4. A radius of zero
// would divide by zero.
Image* SlicedImage(GameObject* g, const std::string& panel, float radius, float spriteRadius, Color c) {
    auto* img = g->AddComponent<Image>();
    img->SetSprite(Panel(panel));
    img->SetType(Image::Type::Sliced);
    img->pixelsPerUnitMultiplier = spriteRadius / radius;
    img->SetColor(c);
    return img;
}

// A pill: the primary kind 132 high in a colour, the secondary a plain text button.
Button* PillButton(const char* name, GameObject* parent, const std::string& caption, Color fill,
                   const std::string& icon, bool secondary) {
    float h = secondary ? SECONDARY_H : PRIMARY_H;
    // Placed at the top centre of its parent, so that onButtonsChanged can stack the pills with a
    // running downward offset.
    GameObject* g = Node(name, parent, {0, 0}, {BUTTON_W, h}, {0.5f, 1.f});
    if (secondary) {
        auto* hit = g->AddComponent<Image>();
        // Fully transparent: it draws nothing but gives the text button a hit area over its whole
        // size.
        hit->SetColor({1, 1, 1, 0});
    } else {
        SlicedImage(g, "pill", h / 2, 20, fill);
    }
    auto* b = g->AddComponent<Button>();
    b->transition = Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    float textX = 0;
    // The caption moves 36 to the right to make room for the icon on its left; without an icon it
    // stays centred.
    if (!icon.empty()) {
        IconImage("Icon", g, icon, {-150, 0}, 64);
        textX = 36;
    }
    Label("Label", g, caption, secondary ? 40 : 48, secondary ? TEXT_SECONDARY : Color::White(), {textX, 0},
          {BUTTON_W - 80, h}, !secondary);
    return b;
}

// One prize of a panel: the count label (child 0) over nothing, the icon above it.
GameObject* Item(const char* name, GameObject* parent, const std::string& icon, float x, Text** label) {
    GameObject* g = Node(name, parent, {x, 0}, {240, 300});
    // The label has to be created before the icon to be child 0.
    Text* t = Label("Count", g, "x0", 56, TEXT, {0, -90}, {240, 72}, true);
    IconImage("Icon", g, icon, {0, 40}, 150);
    if (label)
        *label = t;
    return g;
}

// Draws a skeleton's slots as icon images, following its pose after it is applied.
class SlotImages : public Component {
public:
    // One image per slot at the same index; Follow relies on that pairing. The references are
    // checked on each use because an image may be destroyed before this component.
    std::vector<Ref<Image>> images;
    float baseSize = 220;
    SkeletonAnimation* anim = nullptr;
    // Call this once the skeleton data is set, since the images are made from the slots present at
    // that moment. The closing Follow gives them the starting pose, so they do not show at full
    // size and opacity first.
    void Build(GameObject* g) {
        anim = g->GetComponent<SkeletonAnimation>();
        for (auto& slot : anim->skeleton().slots) {
            Image* img = IconImage(slot.name.c_str(), g, slot.sprite, {0, 0}, baseSize);
            images.emplace_back(img);
        }
        Follow();
    }
    void OnLateFrame() override { Follow(); }
    void Follow() {
        if (!anim)
            return;
        auto& slots = anim->skeleton().slots;
        // Stops at the shorter of the two lists, so data with more slots than were built cannot
        // run past the images.
        for (size_t i = 0; i < slots.size() && i < images.size(); ++i) {
            Image* img = images[i].Get();
            if (!img)
                continue;
            const auto& s = slots[i];
            auto* rt = img->rectTransform();
            rt->SetAnchoredPosition({s.x, s.y});
            img->transform().localScale = Vector3(s.scaleX, s.scaleY, 1.f);
            img->transform().SetLocalEulerAngles({0, 0, s.rotation});
            // White leaves the icon's own colours untouched; only the slot's alpha has an effect.
            Color c = Color::White();
            c.a = s.alpha;
            img->SetColor(c);
            img->SetEnabled(s.visible);
        }
    }
};

// Sets the data before SlotImages is built, because Build makes its images from the slots. A parse
// error is logged and the object is still returned, so ModalObtain gets a component either way.
// The object starts inactive and has to be activated before it is played.
SkeletonAnimation* Skeleton(const char* name, GameObject* parent, const char* json, Vector2 pos, float size) {
    GameObject* g = Node(name, parent, pos, {size, size});
    auto* anim = g->AddComponent<SkeletonAnimation>();
    auto parsed = SkeletonData::FromJson(json);
    if (!parsed.ok)
        Log::ErrorF("reward dialog: {} animation: {}", name, parsed.error);
    else
        anim->SetData(parsed.data);
    auto* view = g->AddComponent<SlotImages>();
    view->baseSize = size;
    view->Build(g);
    g->SetActive(false);
    return anim;
}

// Spreads the visible items of a row evenly about its centre.
void SpreadItems(GameObject* row, float step2 = 300.f, float step3 = 250.f) {
    // Only active children count, in child order, and each keeps its own height. Two items use
    // step2 and any other number uses step3: two at 300 land on -150 and 150, three at 250 on
    // -250, 0 and 250, and a single one on 0.
    if (!row)
        return;
    std::vector<GameObject*> shown;
    for (int i = 0; i < row->childCount(); ++i)
        if (row->GetChild(i)->activeSelf())
            shown.push_back(row->GetChild(i));
    // This return also guards the sum below, where an unsigned size of 0 minus 1 would wrap to a
    // huge number.
    if (shown.empty())
        return;
    float step = shown.size() == 2 ? step2 : step3;
    float x0 = -step * (shown.size() - 1) / 2.f;
    for (size_t i = 0; i < shown.size(); ++i) {
        auto* rt = RectTransform::Of(shown[i]);
        rt->SetAnchoredPosition({x0 + step * i, rt->anchoredPosition().y});
    }
}

}  // namespace

std::shared_ptr<Sprite> Icon(const std::string& name) {
    // The style:: qualifier is needed: a plain Icon here would name this function and call itself.
    // The same holds for the two functions below.
    return style::Icon(name);
}

std::shared_ptr<Sprite> Panel(const std::string& name) {
    return style::Panel(name);
}

std::shared_ptr<Font> HeadingFont() {
    return style::HeadingFont();
}

// Root stays active and carries the component, while only the window object under it is switched
// off. Creation order matters throughout, because the layout code walks children in that order.
ModalObtain* Build(GameObject* parent) {
    GameObject* root = CreateUIObject("ModalObtain", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* win = CreateUIObject("Window", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* window = win->AddComponent<Window>();
    // The scrim and the card move apart (fade and pop): the window itself only switches.
    window->transition = false;
    win->AddComponent<CanvasGroup>();

    GameObject* scrimObj = CreateUIObject("Scrim", win, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* scrim = scrimObj->AddComponent<Image>();
    scrim->SetColor({0, 0, 0, 0.5f});

    // Balances, at the top of the screen.
    GameObject* badges = Node("Badges", win, {0, -200}, {760, 112}, {0.5f, 1.f});
    auto badge = [&](const char* name, const char* icon, float x, Text** label) {
        GameObject* b = Node(name, badges, {x, 0}, {320, 104});
        SlicedImage(b, "pill", 52, 20, Color::White());
        IconImage("Icon", b, icon, {-104, 0}, 80);
        *label = Label("Count", b, "0", 40, TEXT, {36, 0}, {200, 80}, false);
        return b;
    };
    Text *coinLabel = nullptr, *propLabel = nullptr;
    GameObject* coinBadge = badge("CoinBadge", "coin", -180, &coinLabel);
    GameObject* toolBadge = badge("ToolBadge", "wand", 180, &propLabel);

    // The card.
    GameObject* card = Node("Card", win, {0, -40}, {CARD_W, CARD_H});
    // The motion code fades the card through this group, so its children need no fading of their
    // own.
    auto* cardGroup = card->AddComponent<CanvasGroup>();
    // The card's face is as tall as its buttons need, from its top down (FitCard).
    GameObject* shadow = CreateUIObject("Shadow", card, {0, 1}, {1, 1}, {-12, -CARD_H - 18}, {12, 6});
    SlicedImage(shadow, "card", 52, 16, {0, 0, 0, 0.08f});
    // Both anchors lie on the card's top edge, so the lower offset alone decides how far the face
    // reaches down. The shadow hangs the same way but reaches 12 past the sides, 6 above and 18
    // below; onButtonsChanged must keep that 18 when it resizes them.
    GameObject* face = CreateUIObject("Face", card, {0, 1}, {1, 1}, {0, -CARD_H}, {0, 0});
    SlicedImage(face, "card", 40, 16, Color::White());
    Label("Title", card, "Your reward", 56, TEXT, {0, 430}, {CARD_W - 96, 88}, true);
    Text* top = Label("TextTop", card, "", 48, TEXT, {0, 340}, {CARD_W - 96, 64}, true);

    GameObject* panelObj = Node("Panel", card, {0, 170}, {760, 400});
    Text *coinPropCoins = nullptr, *coinPropProps = nullptr, *bombCoins = nullptr, *bombs = nullptr;
    // The prize groups from here on share the same area of the panel, so showing two at once would
    // draw them over each other.
    GameObject* coin = Node("coin", panelObj, {0, 40}, {260, 260});
    IconImage("Icon", coin, "coin", {0, 0}, 220);
    GameObject* prop = Node("prop", panelObj, {0, 40}, {260, 260});
    IconImage("Icon", prop, "wand", {0, 0}, 220);
    GameObject* coinProp = Node("coinProp", panelObj, {0, 0}, {760, 320});
    // SpreadItems assigns places by child order, so the item created first ends up on the left.
    Item("Prop", coinProp, "wand", -150, &coinPropProps);
    Item("Coin", coinProp, "coin", 150, &coinPropCoins);
    GameObject* coinBomb = Node("coinBomb", panelObj, {0, 0}, {760, 320});
    Item("Coin", coinBomb, "coin", -150, &bombCoins);
    Item("Bomb", coinBomb, "bomb", 150, &bombs);
    // No label is handed out for these three items, so a count is reachable only through the
    // hierarchy, as child 0 of its item.
    auto diaPanel = [&](const char* name) {
        GameObject* p = Node(name, panelObj, {0, 0}, {760, 320});
        Item("Coin", p, "coin", -250, nullptr);
        Item("Prop", p, "wand", 0, nullptr);
        Item("Dia", p, "gem", 250, nullptr);
        return p;
    };
    GameObject* coinDia = diaPanel("coinDia");
    GameObject* coinPropDia = diaPanel("coinPropDia");
    GameObject* pig = Node("pigCoin", panelObj, {0, 40}, {260, 260});
    IconImage("Icon", pig, "piggy", {0, 0}, 240);
    Text* main = Label("Text", panelObj, "", 72, TEXT, {0, -115}, {600, 96}, true);

    SkeletonAnimation* gift = Skeleton("Gift", card, GIFT_SKELETON, {0, 200}, 260);
    Text* sign = Label("SignText", card, "", 40, TEXT_SECONDARY, {0, -10}, {CARD_W - 96, 56}, false);

    // The claim buttons, stacked from the top of their area (the top 60 below the centre).
    GameObject* buttonsObj = Node("Buttons", card, {0, -240}, {BUTTON_W, 360}, {0.5f, 0.5f});
    // The creation order of these five is their order from top to bottom; onButtonsChanged skips
    // the inactive ones and closes the gaps.
    Button* doubleVideo = PillButton("ClaimDoubleVideo", buttonsObj, "Watch  x2", BRAND, "video", false);
    Button* claim = PillButton("Claim", buttonsObj, "Claim", REWARD, "", false);
    Button* triple = PillButton("ClaimTriple", buttonsObj, "Claim x3", REWARD, "", false);
    Button* tripleVideo = PillButton("ClaimTripleVideo", buttonsObj, "Watch  x3", BRAND, "video", false);
    Button* claim2 = PillButton("Claim2", buttonsObj, "No thanks, just claim", Color::White(), "", true);

    // A child of the window and not of the card, so the card's scaling and fading leave the
    // sparkles alone.
    SkeletonAnimation* cheer = Skeleton("Cheer", win, CHEER_SKELETON, {0, 0}, 200);

    // Sits beside the window, not inside it, so pieces still in flight are not switched off
    // together with the window.
    GameObject* flights = CreateUIObject("Flights", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});

    auto* m = root->AddComponent<ModalObtain>();
    m->window = Ref<Window>(window);
    m->text = Ref<Text>(main);
    m->textTop = Ref<Text>(top);
    m->signText = Ref<Text>(sign);
    m->coinPropText = Ref<Text>(coinPropCoins);
    m->coinPropText2 = Ref<Text>(coinPropProps);
    m->coinBombText = Ref<Text>(bombCoins);
    m->coinBombText2 = Ref<Text>(bombs);
    m->coin = Ref<GameObject>(coin);
    m->prop = Ref<GameObject>(prop);
    m->coinProp = Ref<GameObject>(coinProp);
    m->coinBomb = Ref<GameObject>(coinBomb);
    m->coinDia = Ref<GameObject>(coinDia);
    m->coinPropDia = Ref<GameObject>(coinPropDia);
    m->pigCoin = Ref<GameObject>(pig);
    m->giftAnim = Ref<SkeletonAnimation>(gift);
    m->cheerAnim = Ref<SkeletonAnimation>(cheer);
    m->coinBadge = Ref<GameObject>(coinBadge);
    m->toolBadge = Ref<GameObject>(toolBadge);
    m->coinText = Ref<Text>(coinLabel);
    m->propText = Ref<Text>(propLabel);
    m->claimButton = Ref<Button>(claim);
    m->claimButton2 = Ref<Button>(claim2);
    m->claimTripleButton = Ref<Button>(triple);
    m->claimTripleVideoButton = Ref<Button>(tripleVideo);
    m->claimDoubleVideoButton = Ref<Button>(doubleVideo);
    m->panel = Ref<GameObject>(panelObj);
    m->buttons = Ref<GameObject>(buttonsObj);
    m->flightLayer = Ref<GameObject>(flights);

    Ref<ModalObtain> self(m);
    // The reference turns a click into nothing once the dialog is destroyed. Both arms of the
    // conditional are void, which lets it stand as one statement. The plain button and the text
    // button below lead to the same Claim.
    claim->onClick.AddListener([self] { self ? self->Claim() : void(); });
    claim2->onClick.AddListener([self] { self ? self->Claim() : void(); });
    triple->onClick.AddListener([self] { self ? self->ClaimTriple() : void(); });
    tripleVideo->onClick.AddListener([self] { self ? self->ClaimTripleVideo() : void(); });
    doubleVideo->onClick.AddListener([self] { self ? self->ClaimDoubleVideo() : void(); });

    m->makePiece = [](GameObject* layer, bool isCoin) {
        GameObject* g = Node(isCoin ? "CoinPiece" : "PropPiece", layer, {0, 0}, {56, 56});
        auto* img = g->AddComponent<Image>();
        img->SetSprite(Icon(isCoin ? "coin" : "wand"));
        // Keeps flying pieces from catching presses meant for what lies under them.
        img->raycastTarget = false;
        return g;
    };

    // The callback outlives this function, so it captures these references by value and tests each
    // one before use.
    Ref<GameObject> buttonsRef(buttonsObj), panelRef(panelObj), badgesRef(badges), cardNode(card), faceRef(face),
        shadowRef(shadow);
    m->onButtonsChanged = [buttonsRef, panelRef, badgesRef, cardNode, faceRef, shadowRef] {
        // Both steps are 360, so two badges sit at -180 and 180, and a single visible one moves to
        // the centre.
        SpreadItems(badgesRef.Get(), 360.f, 360.f);
        if (GameObject* b = buttonsRef.Get()) {
            // Here y is the distance from the top of the button area to the next button. One
            // primary and one secondary button land at 0 and -156 and leave y at 292, the last gap
            // included. The face height is then 520 + 60 + 268 + 48 = 896. With no button shown,
            // the lower limit of 680 applies.
            float y = 0;
            for (int i = 0; i < b->childCount(); ++i) {
                GameObject* c = b->GetChild(i);
                if (!c->activeSelf())
                    continue;
                auto* rt = RectTransform::Of(c);
                rt->SetAnchoredPosition({0, -y});
                y += rt->sizeDelta().y + GAP;
            }
            // FitCard: the face ends 48 below the last button and the card stays centred.
            float h = std::max(CARD_H / 2 + 60 + std::max(y - GAP, 0.f) + 48, CARD_H / 2 + 160);
            if (GameObject* f = faceRef.Get())
                RectTransform::Of(f)->SetOffsetMin({0, -h});
            if (GameObject* s = shadowRef.Get())
                RectTransform::Of(s)->SetOffsetMin({-12, -h - 18});
            // The face hangs from the card's top edge, so a change of height would shift its
            // middle. Moving the card by half the difference from CARD_H keeps that middle at -40:
            // a height of 896 puts the card at -112.
            if (GameObject* c = cardNode.Get())
                RectTransform::Of(c)->SetAnchoredPosition({0, -40 - CARD_H / 2 + h / 2});
        }
        // Goes one level down: the items inside each active group are spread, while the groups
        // themselves stay in place. A group with a single icon keeps it at 0.
        if (GameObject* p = panelRef.Get())
            for (int i = 0; i < p->childCount(); ++i)
                if (p->GetChild(i)->activeSelf())
                    SpreadItems(p->GetChild(i));
    };

    // Scrim to 50 % and the card popping from 0.85 in 0.2 s; out in 0.15 s.
    Ref<Image> scrimRef(scrim);
    Ref<GameObject> cardRef(card);
    Ref<CanvasGroup> cardGroupRef(cardGroup);
    // Drives scrim, card opacity and card scale from one value, where 0 is closed and 1 is open.
    // With the card gone nothing starts, and done is not called.
    auto motion = [scrimRef, cardRef, cardGroupRef](float from, float to, float duration, Ease ease,
                                                    std::function<void()> done) {
        GameObject* c = cardRef.Get();
        if (!c)
            return;
        // Ends a motion still running on this card, so that entering and leaving do not write the
        // same values in turn. SetTarget below is what ties a motion to the card for this call.
        Engine::Current()->tweens().Kill(c);
        auto t = Tweens::Progress(duration, [=](float p) {
            float v = from + (to - from) * p;
            if (Image* s = scrimRef.Get())
                s->SetColor({0, 0, 0, 0.5f * std::clamp(v, 0.f, 1.f)});
            if (CanvasGroup* g = cardGroupRef.Get())
                g->alpha = std::clamp(v, 0.f, 1.f);
            if (GameObject* cc = cardRef.Get()) {
                // The scale uses the unclamped value on purpose: OutBack runs past 1 before
                // settling, so 1.1 gives a scale of 1.015 and makes the pop, while colour and
                // opacity are held between 0 and 1.
                float s = 0.85f + 0.15f * v;
                cc->transform().localScale = Vector3(s, s, 1.f);
            }
        });
        t->SetEase(ease).SetUpdate(true).SetTarget(c);
        if (done)
            t->OnComplete(std::move(done));
    };
    m->onEnter = [motion] { motion(0.f, 1.f, 0.2f, Ease::OutBack, nullptr); };
    // The caller's done runs when the fade has finished, so work that hides the dialog belongs
    // there.
    m->onLeave = [motion](std::function<void()> done) { motion(1.f, 0.f, 0.15f, Ease::InQuad, std::move(done)); };

    // Switched off last, once the tree and its callbacks are complete; the dialog starts closed.
    win->SetActive(false);
    return m;
}

}  // namespace glintwork::ObtainView
