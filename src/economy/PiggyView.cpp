// The piggy bank's layout: a warm hero panel with the pig (tap it for the amount bubble) and the
// discount badge, the fill bar with its two milestones, a line of body text, the time left and
// the buy button with the store's price, or in its place a greyed button that tells how many
// coins unlock the sale.

#include "economy/MissionBarFill.h"
#include "economy/ModalPiggyBank.h"

#include "shell/CloseWindow.h"

#include "core/ui/HouseStyle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace glintwork {

using glint::GameObject;
using glint::Vector2;

namespace {

namespace st = style;

constexpr Vector2 CARD{880, 1280};
constexpr Vector2 HERO{800, 480};
constexpr float HERO_Y = 235;
constexpr Vector2 BAR{640, 44};
constexpr float BAR_Y = -70;
constexpr float BUTTON_W = 600;
constexpr float BUTTON_Y = -CARD.y / 2 + st::MARGIN + st::PRIMARY_H / 2;

// A dark rounded bubble with one line of white text; hidden until asked for.
glint::Text* Bubble(const char* name, GameObject* parent, Vector2 pos, Vector2 size, int fontSize) {
    GameObject* g = st::Node(name, parent, pos, size);
    st::Sliced(g, "pill", size.y / 2, st::Hex(0x2B2A3A, 0.92f))->raycastTarget = false;
    glint::Text* t = st::Label("Text", g, "", fontSize, st::ON_BRAND, {0, 0}, {size.x - 48, size.y - 8}, true);
    g->SetActive(false);
    return t;
}

glint::Button* WideButton(const char* name, GameObject* parent, glint::Color fill) {
    GameObject* g = st::Node(name, parent, {0, BUTTON_Y}, {BUTTON_W, st::PRIMARY_H});
    glint::Image* face = st::Sliced(g, "pill", st::PRIMARY_H / 2, fill);
    auto* b = g->AddComponent<glint::Button>();
    b->targetGraphic = face;
    b->transition = glint::Selectable::Transition::Scale;
    b->pressedScale = 0.94f;
    return b;
}

}  // namespace

ModalPiggyBank* BuildModalPiggyBank(GameObject* canvas) {
    st::Dialog d = st::DialogFrame("ModalPiggyBank", canvas, "piggy_title", CARD);
    // Inactive until every reference is set: the bank reads its state at creation.
    d.root->SetActive(false);

    // The pig on its warm panel, with a little sparkle and the discount badge.
    GameObject* hero = st::Node("Hero", d.card, {0, HERO_Y}, HERO);
    st::Sliced(hero, "card", st::CARD_RADIUS, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Sparkle1", hero, "sparkles", {-290, 170}, 80);
    st::IconImage("Sparkle2", hero, "sparkles", {300, -150}, 64);
    st::IconImage("Sparkle3", hero, "coin", {-300, -150}, 80);
    st::IconImage("Sparkle4", hero, "coin", {250, 20}, 64);
    glint::Image* pig = st::IconImage("Pig", hero, "piggy", {0, -40}, 320);
    pig->raycastTarget = true;
    auto* pigButton = pig->gameObject()->AddComponent<glint::Button>();
    pigButton->targetGraphic = pig;
    pigButton->transition = glint::Selectable::Transition::Scale;
    pigButton->pressedScale = 0.94f;

    GameObject* badge = st::Node("Badge", hero, {HERO.x / 2 - 120, HERO.y / 2 - 64}, {184, 84});
    st::Sliced(badge, "pill", 42, st::ALERT)->raycastTarget = false;
    badge->transform().SetLocalEulerAngles({0, 0, -8});
    glint::Text* badgeText = st::Label("Text", badge, "+0%", st::BODY, st::ON_BRAND, {0, 0}, {160, 72}, true);

    // The amount over the pig's head.
    glint::Text* acc = Bubble("Amount", hero, {-30, HERO.y / 2 - 76}, {380, 104}, st::BUTTON);
    st::IconImage("Coin", acc->gameObject()->parent(), "coin", {-190 + 60, 0}, 64);
    if (auto* rt = glint::RectTransform::Of(acc->gameObject())) {
        rt->SetAnchoredPosition({32, 0});
        rt->SetSizeDelta({380 - 48 - 72, 96});
    }

    // The bar: the first milestone in its middle, the cap at its end.
    GameObject* track = st::Node("Bar", d.card, {0, BAR_Y}, BAR);
    st::Sliced(track, "pill", BAR.y / 2, st::Hex(0xF1EEFF))->raycastTarget = false;
    glint::Image* fill = MakeBarFill(track, BAR.y / 2);
    fill->SetColor(st::REWARD);
    glint::Text* marks[2] = {};
    const float markX[2] = {0, BAR.x / 2};
    const char* markNames[2] = {"Milestone1", "Milestone2"};
    for (int i = 0; i < 2; ++i) {
        GameObject* dot = st::Node(markNames[i], track, {markX[i], 0}, {72, 72});
        // A white disc with a gold rim, so the mark stands out over the track and the fill.
        auto* rim = dot->AddComponent<glint::Image>();
        rim->SetSprite(st::DiscSprite(0));
        rim->SetColor(st::REWARD);
        rim->raycastTarget = false;
        GameObject* face = st::Node("Face", dot, {0, 0}, {60, 60});
        auto* disc = face->AddComponent<glint::Image>();
        disc->SetSprite(st::DiscSprite(0));
        disc->SetColor(st::CARD);
        disc->raycastTarget = false;
        st::IconImage("Icon", dot, i == 0 ? "unlock" : "crown", {0, 0}, 44);
        marks[i] = st::Label("Text", track, "x0", st::CAPTION, st::TEXT_SECONDARY, {markX[i], -70}, {200, 48}, true);
    }

    st::PhraseLabel("Body", d.card, "piggy_body", st::BODY, st::TEXT_SECONDARY, {0, BAR_Y - 140},
                    {CARD.x - 2 * st::MARGIN, 64}, false);

    // The time left on its own pill, with the hourglass.
    GameObject* clock = st::Node("Countdown", d.card, {0, BAR_Y - 230}, {300, 80});
    st::Sliced(clock, "pill", 40, st::Hex(0xF1EEFF))->raycastTarget = false;
    st::IconImage("Icon", clock, "hourglass", {-106, 0}, 56);
    glint::Text* countdown = st::Label("Text", clock, "", st::BODY, st::BRAND, {24, 0}, {200, 72}, true);

    // Buy with the store's price, or the greyed button with the hint above it.
    glint::Button* ok = WideButton("Buy", d.card, st::BRAND);
    glint::Text* price = st::Label("Label", ok->gameObject(), "", st::BUTTON, st::ON_BRAND, {0, 0},
                                   {BUTTON_W - 80, st::PRIMARY_H}, true);
    glint::Button* notOk = WideButton("Locked", d.card, st::DISABLED);
    st::IconImage("Icon", notOk->gameObject(), "lock", {-BUTTON_W / 2 + 64, 0}, 64);
    st::PhraseLabel("Label", notOk->gameObject(), "piggy_collect_more", st::BUTTON, st::DISABLED_TEXT, {36, 0},
                    {BUTTON_W - 140, st::PRIMARY_H}, true);
    glint::Text* hint =
        Bubble("Hint", d.card, {0, BUTTON_Y + st::PRIMARY_H / 2 + 56}, {CARD.x - 2 * st::MARGIN, 84}, st::CAPTION);

    auto* piggy = d.root->AddComponent<ModalPiggyBank>();
    piggy->window = glint::Ref<glint::Window>(d.window);
    piggy->accText = glint::Ref<glint::Text>(acc);
    piggy->countdown = glint::Ref<glint::Text>(countdown);
    piggy->badgeLabel = glint::Ref<glint::Text>(badgeText);
    piggy->priceText = glint::Ref<glint::Text>(price);
    piggy->notOkText = glint::Ref<glint::Text>(hint);
    piggy->milestones[0] = glint::Ref<glint::Text>(marks[0]);
    piggy->milestones[1] = glint::Ref<glint::Text>(marks[1]);
    piggy->okButton = glint::Ref<glint::Button>(ok);
    piggy->notOkButton = glint::Ref<glint::Button>(notOk);
    piggy->processBar = glint::Ref<glint::Image>(fill);

    glint::Ref<ModalPiggyBank> ref(piggy);
    ok->onClick.AddListener([ref] {
        if (ModalPiggyBank* p = ref.Get())
            p->OnOkClick();
    });
    notOk->onClick.AddListener([ref] {
        if (ModalPiggyBank* p = ref.Get())
            p->OnNoOkClick();
    });
    pigButton->onClick.AddListener([ref] {
        if (ModalPiggyBank* p = ref.Get())
            p->OnPigClick();
    });
    d.root->SetActive(true);
    CloseWindowAtOnce(d.window);
    return piggy;
}

}  // namespace glintwork
