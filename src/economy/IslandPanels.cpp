/*
 * Builds the widget trees of the island feature in code: the game page's panel and the home page's
 * docked menu. BuildIslandPanel creates the pieces one after another, stores them in the page's
 * fields for the builder to drive, and links taps to the caller's IslandPanelActions. Most pieces
 * start hidden, and later siblings draw over earlier ones, so the order of the calls is also the
 * layering. Some pieces depend on others: the entrance needs the countdown label, and the group
 * needs the header, close button and build button. BuildHomeIslandMenu works alone and returns its
 * widgets in a struct.
 */
#include "economy/IslandPanels.h"

#include "economy/IslandHolidayEntrance.h"

#include "shell/CloseWindow.h"
#include "shell/GameScene.h"
#include "shell/HomeBottomBar.h"

#include "core/Group.h"
#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/LocalizedText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace glintwork {

using glint::Color;
using glint::GameObject;
using glint::Vector2;

namespace {

namespace st = style;
namespace names = IslandPanelNames;

// ---- game page layout, reference units. Widths keep within 960: a tall phone's canvas is
// narrower than the 1080 reference.
constexpr float TITLE_Y = -st::MARGIN - 64;  // centre of the title row, from the top
constexpr float TITLE_W = 600;
// The rows hang from one another downwards. Each centre is the one above, less half that row, a
// gap and half the new row: 64 is half the 128 title row and 56 half of HEADER_H. Changing a
// height here means changing the half that is written out in the next line too.
constexpr float HEADER_Y = TITLE_Y - 64 - st::INSET - 56;
constexpr float HEADER_W = 856, HEADER_H = 112;
constexpr float BAR_W = 392, BAR_H = 36;
constexpr float COUNTDOWN_Y = HEADER_Y - HEADER_H / 2 - st::INSET - 36;
constexpr float ENTRANCE_Y = COUNTDOWN_Y - 36 - st::GAP - 110;
constexpr float BUILD = 320;                 // the build button's diameter
constexpr float BUILD_Y = 360;               // its centre, from the bottom
constexpr float RING = 24;                   // the width of its fill ring
constexpr float HINT_W = 864, HINT_H = 136;  // two lines of caption
// 360 + 160 + 40 + 68 = 628 from the bottom, so the bubble's lower edge is at 560, 40 above the
// top of the button at 520.
constexpr float HINT_Y = BUILD_Y + BUILD / 2 + 40 + HINT_H / 2;
constexpr float SHARE_Y = 280;
constexpr float ARROW = 128;
// Half the island square below the screen's centre: the marker's distance.
constexpr float SQUARE_HALF = 540;

// ---- home menu
constexpr float HOME_BAR_H = 200;  // the home tab bar
constexpr float MENU_CARD_H = 176;
// The card's top edge measured from the page's foot: 200 for the tab bar, the gap, then 176 for
// the card. HomeMenuDock lifts by this less the bar, so the list and the tip move by the card and
// its gap.
constexpr float MENU_TOP = HOME_BAR_H + st::INSET + MENU_CARD_H;
constexpr float MENU_THUMB = 136;
constexpr float MENU_BUTTON_W = 272, MENU_BUTTON_H = 104;

// Decoration by default: the image takes no taps. A caller that wants a tap area switches
// raycastTarget back on, as the build button does for its face.
glint::Image* Round(const char* name, GameObject* parent, const std::shared_ptr<glint::Sprite>& art, float size,
                    Color c, Vector2 pos = {0, 0}) {
    GameObject* g = st::Node(name, parent, pos, {size, size});
    auto* img = g->AddComponent<glint::Image>();
    img->SetSprite(art);
    img->SetColor(c);
    img->raycastTarget = false;
    return img;
}

// Reaches inactive children too, but only images that exist at the time of the call. Callers rely
// on that: BuildHeader calls it after the card and before the gift button, which would otherwise
// lose its taps.
void Quiet(GameObject* g) {
    for (glint::Image* image : g->GetComponentsInChildren<glint::Image>(true))
        image->raycastTarget = false;
}

// A label whose key the builder sets.
glint::Text* KeyLabel(const char* name, GameObject* parent, int size, Color c, Vector2 pos, Vector2 box, bool heading,
                      glint::TextAnchor align = glint::TextAnchor::MiddleCenter) {
    glint::Text* t = st::Label(name, parent, "", size, c, pos, box, heading, align);
    t->gameObject()->AddComponent<glint::LocalizedText>();
    return t;
}

// A horizontal bar: the track and the filled image over it.
// A white capsule drawn at the bar's own aspect, so a horizontal fill cut from it keeps its round
// left end (a stretched nine-slice would come to a point).
std::shared_ptr<glint::Sprite> CapsuleArt(Vector2 size) {
    const int h = 48;
    // The width follows the bar's aspect at a fixed height of 48: a 392 by 36 bar gives 48 * 392 /
    // 36 = 522.7, so 523. It never drops below the height, so the two round ends always fit, and
    // the floor of 1 keeps a zero height from dividing by zero.
    const int w = std::max(h, static_cast<int>(std::lround(h * size.x / std::max(size.y, 1.f))));
    auto tex = glint::Texture2D::Create(w, h, glint::TextureFormat::RGBA32, false);
    std::vector<glint::Color32> px(static_cast<size_t>(w) * h);
    const float r = h / 2.f - 0.5f, left = h / 2.f, right = w - h / 2.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The capsule is the set of points near a middle segment. Clamping the pixel's centre
            // to that segment gives the nearest point on it, so dx is 0 along the straight part
            // and grows only in the round ends.
            const float cx = std::clamp(x + 0.5f, left, right);
            const float dx = x + 0.5f - cx, dy = y + 0.5f - h / 2.f;
            // Coverage fades over one pixel at the rim, with r = 23.5. In the top row's middle the
            // distance is 23.5, giving 0.5 and alpha 127; in the corner it is about 33, giving 0.
            // Transparent pixels stay white, so bilinear filtering brings no dark fringe into the
            // tinted edge.
            const float a = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
            px[static_cast<size_t>(y) * w + x] = glint::Color32(255, 255, 255, static_cast<uint8_t>(a * 255));
        }
    tex->SetPixels32(px);
    tex->SetFilterMode(glint::FilterMode::Bilinear);
    tex->SetWrapMode(glint::TextureWrapMode::Clamp);
    tex->Apply(false);
    return glint::Sprite::FromTexture(std::move(tex));
}

// nominal: the bar's size on the reference canvas, for the capsule's aspect.
glint::Image* ProgressBar(const char* name, GameObject* parent, Vector2 pos, Vector2 size, Color fill,
                          Vector2 nominal = {}) {
    // The holder is the visible track and the returned image is its child. Code that wants to
    // place the whole bar must therefore go to the image's parent, as BuildHomeIslandMenu does.
    GameObject* holder = st::Node(name, parent, pos, size);
    st::Sliced(holder, "pill", size.y / 2, st::DISABLED)->raycastTarget = false;
    GameObject* bar = st::Stretch("Fill", holder);
    auto* image = bar->AddComponent<glint::Image>();
    // A bar that stretches with its parent passes a size with no width, which says nothing about
    // its aspect; nominal stands in for it then.
    image->SetSprite(CapsuleArt(nominal.x > 0 ? nominal : size));
    image->SetColor(fill);
    image->SetType(glint::Image::Type::Filled);
    image->SetFillMethod(glint::Image::FillMethod::Horizontal);
    image->SetFillOrigin(0);
    image->SetFillAmount(0);
    image->raycastTarget = false;
    return image;
}

// Stores the address of the action, not a copy. The caller can fill in or replace the function
// after the panel is built, and a tap runs whatever is there at that moment; while it is empty the
// tap does nothing. In return the actions must outlive the buttons.
void Bind(glint::Button* b, std::function<void()>* action) {
    b->onClick.AddListener([action] {
        if (action && *action)
            (*action)();
    });
}

// Shows the page's count in the gift popup each time it opens, so one label stays the truth.
class GiftPopupMirror : public glint::Component {
public:
    glint::Ref<glint::Text> from, to;
    // The text is copied at the moment of opening, so a count that changes while the popup is open
    // shows at the next opening. The test also covers an enable that comes before the two
    // references have been filled.
    void OnEnabled() override {
        if (from && to)
            to->SetText(from->text());
    }
};

// While the island menu shows, the home list ends above its card and the continue tip floats
// over it, so the card covers neither.
class HomeMenuDock : public glint::Component {
public:
    glint::Ref<GameObject> list, tip;
    void OnEnabled() override { Dock(true); }
    void OnDisabled() override { Dock(false); }

private:
    void Dock(bool on) {
        // The shifts below are relative, so a repeated call for the same state would move
        // everything a second time.
        if (on == docked_)
            return;
        docked_ = on;
        // Adding and later subtracting the same amount, rather than storing positions, keeps
        // whatever else moved the list or the tip in between. Only the list's lower edge moves, so
        // it gets shorter; the tip moves as a whole.
        const float lift = on ? MENU_TOP - HOME_BAR_H : -(MENU_TOP - HOME_BAR_H);
        if (auto* r = list ? glint::RectTransform::Of(list.Get()) : nullptr)
            r->SetOffsetMin({r->offsetMin().x, r->offsetMin().y + lift});
        if (auto* r = tip ? glint::RectTransform::Of(tip.Get()) : nullptr)
            r->SetAnchoredPosition({r->anchoredPosition().x, r->anchoredPosition().y + lift});
    }
    bool docked_ = false;
};

// The title row: the island's name over the scene, with a close button at its left.
GameObject* BuildTitle(GameScene* page, GameObject* root) {
    GameObject* holder = st::Node(names::TITLE_HOLDER, root, {0, TITLE_Y}, {TITLE_W, 128}, {0.5f, 1});
    page->islandTitle = KeyLabel("islandTitle", holder, st::TITLE, st::TEXT, {0, 0}, {TITLE_W, 96}, true);
    // The outline in the card colour keeps the name readable over whatever the scene shows behind
    // it.
    page->islandTitle->SetOutline(true, st::CARD, {3, 3});
    holder->SetActive(false);
    return holder;
}

// The build controls' header: the progress bar with its percent and the island's reward.
GameObject* BuildHeader(GameScene* page, GameObject* root) {
    GameObject* header = st::Node("IslandHeader", root, {0, HEADER_Y}, {HEADER_W, HEADER_H}, {0.5f, 1});
    st::Card("Card", header, {0, 0}, {HEADER_W, HEADER_H}, HEADER_H / 2);
    Quiet(header);
    // Positions are centres measured from the middle of the header. The bar starts 48 inside the
    // left edge: -428 + 48 + 196 = -184. The percent label and the gift then follow to the right,
    // each placed from the one before, so widening the bar pushes both along.
    const float barX = -HEADER_W / 2 + 48 + BAR_W / 2;
    page->islandProgress = ProgressBar("islandProgress", header, {barX, 0}, {BAR_W, BAR_H}, st::BRAND);
    const float labelX = barX + BAR_W / 2 + st::INSET + 64;
    st::Label(names::HEADER_PROGRESS, header, "0%", st::BODY, st::BRAND, {labelX, 0}, {128, 64}, true);
    // The reward of the finished island; a tap tells more in the gift popup.
    glint::Button* gift = st::IconButton("Gift", header, "gift", {labelX + 64 + 8 + 56, 4}, 112, false);
    // The listener keeps a Ref and tests it at the tap, so a page that is gone by then is not
    // called.
    glint::Ref<GameScene> self(page);
    gift->onClick.AddListener([self] {
        if (GameScene* p = self.Get())
            p->OnDiamondGiftClick();
    });
    // Placed from the right edge instead: 428 - 32 - 56 = 340, a box from 284 to 396. It does not
    // move with the bar, so a wider bar brings the gift closer to it.
    page->giftCount = st::Label("giftCount", header, "x0", st::BODY, st::REWARD, {HEADER_W / 2 - 32 - 56, 0}, {112, 64},
                                true, glint::TextAnchor::MiddleLeft);
    return header;
}

glint::Button* BuildBuildButton(GameScene* page, GameObject* root, IslandPanelActions* actions) {
    GameObject* g = st::Node("IslandButton", root, {0, BUILD_Y}, {BUILD, BUILD}, {0.5f, 0});
    const auto disc = style::DiscSprite(0);
    // The hole's share of the diameter: 1 - 48 / 320 = 0.85, which leaves a ring 24 wide around a
    // hole of 272. Track and fill use the same sprite, so the fill covers the track exactly.
    const auto ring = style::DiscSprite(1.f - 2 * RING / BUILD);
    Round("Shadow", g, disc, BUILD, st::Hex(0x000000, 0.12f), {0, -12});
    Round("Track", g, ring, BUILD, st::REWARD_BG);
    glint::Image* fill = Round("islandButtonImage", g, ring, BUILD, st::REWARD);
    fill->SetType(glint::Image::Type::Filled);
    fill->SetFillMethod(glint::Image::FillMethod::Radial360);
    // The amount is a share of the full turn, so with the clockwise setting 0.25 covers the
    // quarter from the top to the right.
    fill->SetFillOrigin(2);  // from the top
    fill->SetFillClockwise(true);
    fill->SetFillAmount(0);
    page->islandButtonImage = fill;
    // 320 - 48 - 12 = 260, so a gap of 6 shows between the face and the ring on each side. The
    // face is the part that receives taps, since the shadow, track and fill let them through.
    glint::Image* face = Round("Face", g, disc, BUILD - 2 * RING - 12, st::BRAND);
    face->raycastTarget = true;
    st::IconImage("Icon", g, "island", {0, 28}, 128);
    st::PhraseLabel("Label", g, "island_build", st::CAPTION, st::ON_BRAND, {0, -68}, {200, 48}, true);
    // The gems fly from the button's middle.
    st::Node("Spawn", g, {0, 0}, {8, 8});

    // The diamonds left, on a chip over the button's foot.
    GameObject* chip = st::Node("DiamondsLeft", g, {0, -BUILD / 2 + 8}, {232, 80});
    st::Sliced(chip, "pill", 40, st::CARD)->raycastTarget = false;
    st::IconImage("Icon", chip, "diamond", {-72, 0}, 56);
    page->islandDiaText = st::Label("islandDiaText", chip, "0", st::BODY, st::TEXT, {24, 0}, {144, 64}, true);

    auto* button = g->AddComponent<glint::Button>();
    button->targetGraphic = face;
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    Bind(button, &actions->buildButtonDown);
    return button;
}

// A pointing hand of rounded shapes, outlined so it reads over any background.
void HandArt(GameObject* hand) {
    struct Shape {
        float x, y, w, h, angle;
    };
    // A finger, a palm and a thumb turned by 40 degrees; they overlap so that they read as one
    // shape.
    const Shape shapes[] = {{-14, 28, 36, 96, 0}, {6, -28, 96, 84, 0}, {-42, -22, 32, 64, -40}};
    // All outlines are laid down before the first fill. Drawing each shape's outline with its own
    // fill would leave dark lines across the hand where the shapes overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (const Shape& sh : shapes) {
            // Adds 5 on each side. The finger, 36 by 96, gets an outline of 46 by 106 with radius
            // 18 + 5 = 23, so its ends stay fully round.
            const float grow = pass == 0 ? 10 : 0;
            GameObject* g = st::Node(pass == 0 ? "Outline" : "Fill", hand, {sh.x, sh.y}, {sh.w + grow, sh.h + grow});
            st::Sliced(g, "pill", std::min(sh.w, sh.h) / 2 + grow / 2, pass == 0 ? st::TEXT : st::CARD)->raycastTarget =
                false;
            g->transform().localRotation = glint::QuaternionFromEuler({0, 0, sh.angle});
        }
}

// The hint bubble over the build button and the hand pressing it.
void BuildHint(GameScene* page, GameObject* root) {
    GameObject* holder = st::Node(names::HINT_HOLDER, root, {0, HINT_Y}, {HINT_W, HINT_H}, {0.5f, 0});
    st::Card("Card", holder, {0, 0}, {HINT_W, HINT_H}, 48);
    // A square of 40 turned by 45 degrees reaches about 28 from its centre. Centred 4 above the
    // bubble's lower edge, it shows a tip of about 24 below it, pointing at the build button. It
    // has the card's colour, so the two join without a seam.
    GameObject* tail = st::Node("Tail", holder, {0, -HINT_H / 2 + 4}, {40, 40});
    st::Sliced(tail, "card", 8, st::CARD);
    tail->transform().localRotation = glint::QuaternionFromEuler({0, 0, 45});
    page->islandPopupHint =
        KeyLabel("islandPopupHint", holder, st::CAPTION, st::TEXT, {0, 0}, {HINT_W - 2 * 40, HINT_H - 24}, false);
    page->islandPopupHint->SetHorizontalOverflow(glint::Text::HorizontalOverflow::Wrap);
    // The bubble only informs: neither the group nor its images block a tap meant for what lies
    // behind it.
    holder->AddComponent<glint::CanvasGroup>()->blocksRaycasts = false;
    Quiet(holder);
    holder->SetActive(false);

    // The hand is a sibling of the bubble, not its child, so each can be shown without the other.
    GameObject* hand = st::Node("islandBuildHand", root, {BUILD / 2 - 8, BUILD_Y - 56}, {150, 150}, {0.5f, 0});
    HandArt(hand);
    hand->transform().localRotation = glint::QuaternionFromEuler({0, 0, 28});
    hand->SetActive(false);
    page->islandBuildHand = hand;
}

void BuildCountdown(GameScene* page, GameObject* root) {
    GameObject* holder = st::Node(names::COUNTDOWN_HOLDER, root, {0, COUNTDOWN_Y}, {296, 72}, {0.5f, 1});
    st::Sliced(holder, "pill", 36, st::REWARD_BG)->raycastTarget = false;
    st::IconImage("Icon", holder, "hourglass", {-100, 0}, 48);
    // BuildEntrance takes a reference to this label, so it has to be created before that call.
    page->islandCountdown = st::Label("islandCountdown", holder, "", st::CAPTION, st::TEXT, {28, 0}, {200, 56}, true);
    holder->SetActive(false);
}

void BuildProcessLabel(GameScene* page, GameObject* root) {
    GameObject* holder = st::Node(names::PROCESS_HOLDER, root, {0, 0}, {168, 80});
    st::Sliced(holder, "pill", 40, st::BRAND)->raycastTarget = false;
    page->processLabel = st::Label("processLabel", holder, "0%", st::BODY, st::ON_BRAND, {0, 0}, {144, 64}, true);
    holder->SetActive(false);
}

// The gallery menu: the title and the arrows, then the close button. A tall screen moves the
// children before "Close".
void BuildMenu(GameScene* page, GameObject* root, IslandPanelActions* actions) {
    GameObject* holder = st::Stretch(names::MENU_HOLDER, root);
    page->islandMenuTitle = KeyLabel("islandMenuTitle", holder, st::TITLE, st::TEXT, {0, 0}, {TITLE_W, 96}, true);
    auto* titleRt = glint::RectTransform::Of(page->islandMenuTitle->gameObject());
    // KeyLabel centres the label in its parent. The anchors move to the top edge first, because
    // the position set next is measured from them.
    titleRt->SetAnchors({0.5f, 1}, {0.5f, 1});
    titleRt->SetAnchoredPosition({0, TITLE_Y});
    page->islandMenuTitle->SetOutline(true, st::CARD, {3, 3});
    glint::Button* previous = st::IconButton("islandGalleryButtonPrevious", holder, "back", {st::MARGIN + ARROW / 2, 0},
                                             ARROW, true, {0, 0.5f});
    glint::Button* next =
        st::IconButton("islandGalleryButtonNext", holder, "back", {-st::MARGIN - ARROW / 2, 0}, ARROW, true, {1, 0.5f});
    // The next arrow reuses the back icon. Only the icon is turned, so the button's own rectangle
    // and its position stay unrotated.
    if (GameObject* icon = next->gameObject()->Find("Icon"))
        icon->transform().localRotation = glint::QuaternionFromEuler({0, 0, 180});
    Bind(previous, &actions->previous);
    Bind(next, &actions->next);
    // Both arrows stay hidden until the gallery has worked out which ones the position allows.
    previous->gameObject()->SetActive(false);
    next->gameObject()->SetActive(false);
    page->islandGalleryButtonPrevious = previous;
    page->islandGalleryButtonNext = next;
    // The name and the place in the order both matter: IslandGalleryRules::RectifiedChildren
    // counts the children before the first one whose name begins with Close. Here that is the
    // title and the two arrows; a child added after this line would not move on a tall screen.
    glint::Button* close = st::IconButton("Close", holder, "close", {-st::MARGIN - 56, TITLE_Y}, 112, true, {1, 1});
    Bind(close, &actions->close);
    holder->AddComponent<glint::CanvasGroup>();
    holder->SetActive(false);
}

void BuildShare(GameScene* page, GameObject* root, IslandPanelActions* actions) {
    // The button sits inside the panel, so showing or hiding the panel is enough to switch it.
    GameObject* panel = st::Node("sharePanel", root, {0, SHARE_Y}, {st::BUTTON_W, st::PRIMARY_H}, {0.5f, 0});
    glint::Button* share = st::PillButton("Share", panel, "island_share", st::BRAND, "share", false, 480);
    Bind(share, &actions->share);
    panel->SetActive(false);
    page->sharePanel = panel;
}

// A cloud of discs with a question mark: the islands still to come (the menu title names it).
void BuildComingSoon(GameScene* page, GameObject* root) {
    GameObject* view = st::Node("islandComingSoon", root, {0, 80}, {560, 560});
    const auto disc = style::DiscSprite(0);
    const Color shade = st::Hex(0xE6E1F5);
    struct Puff {
        float x, y, size;
    };
    // The outer puffs reach 170 + 110 = 280 to each side, which fills the 560 wide view.
    const Puff puffs[] = {{-170, 20, 220}, {170, 20, 220}, {-70, 90, 260}, {90, 80, 240}, {0, 0, 300}};
    // Every shadow is drawn before the first puff, 14 lower. Mixed together, the shadow of one
    // puff would fall on its neighbour and break up the cloud.
    for (const Puff& p : puffs)
        Round("Shadow", view, disc, p.size, shade, {p.x, p.y - 14});
    for (const Puff& p : puffs)
        Round("Puff", view, disc, p.size, st::CARD, {p.x, p.y});
    st::IconImage("Question", view, "question", {0, 40}, 160);
    view->SetActive(false);
    page->islandComingSoon = view;
}

GameObject* BuildGiftPopup(GameObject* parent, glint::Text** count) {
    // The child names Icon and giftCount are the ones BuildIslandPanel looks up in a popup that
    // the page already has, so both kinds can be handled alike.
    GameObject* popup = st::Node("diamondGiftPopup", parent, {0, 0}, {300, 112});
    st::Card("Card", popup, {0, 0}, {300, 112}, 56);
    st::IconImage("Icon", popup, "gift", {-80, 0}, 72);
    *count = st::Label("giftCount", popup, "x0", st::BODY, st::REWARD, {40, 0}, {160, 64}, true);
    popup->AddComponent<glint::CanvasGroup>()->blocksRaycasts = false;
    Quiet(popup);
    popup->SetActive(false);
    return popup;
}

// The hint that the holiday island leaves soon: the island's name, the line with the time left
// and one button.
glint::Window* BuildHolidayHint(GameObject* parent, glint::Text** body) {
    const Vector2 size{880, 640};
    // The title is left empty here. IslandHolidayEntrance::OnClick looks for it as Card/Title and
    // sets the holiday's name just before the window opens.
    st::Dialog d = st::DialogFrame("IslandHolidayHint", parent, "", size);
    st::IconImage("Icon", d.card, "hourglass", {0, 110}, 112);
    *body = st::Label("Body", d.card, "", st::BODY, st::TEXT, {0, -20}, {size.x - 2 * 64, 128}, false);
    (*body)->SetHorizontalOverflow(glint::Text::HorizontalOverflow::Wrap);
    glint::Button* ok = st::PillButton("Ok", d.card, "ok", st::BRAND, "", false, 480);
    // The button's lower edge ends up MARGIN above the card's: its centre is half the card down,
    // then back up by the margin and half the button.
    glint::RectTransform::Of(ok->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + st::PRIMARY_H / 2});
    glint::Ref<glint::Window> w(d.window);
    ok->onClick.AddListener([w] {
        if (glint::Window* x = w.Get())
            x->TurnOff();
    });
    CloseWindowAtOnce(d.window);
    return d.window;
}

// The entrance to the holiday island: a round button with its countdown and "new" badge at the
// right, and the way back at the left.
void BuildEntrance(GameScene* page, GameObject* root, GameObject* dialogs) {
    glint::Button* button =
        st::IconButton("islandHolidayEntrance", root, "island", {-st::MARGIN - 72, ENTRANCE_Y}, 144, true, {1, 1});
    GameObject* g = button->gameObject();
    // Centred 80 below the button's centre, whose radius is 72. The chip is 56 high and so
    // overlaps the button's foot by 20.
    GameObject* chip = st::Node("Countdown", g, {0, -72 - 8}, {176, 56});
    st::Sliced(chip, "pill", 28, st::REWARD)->raycastTarget = false;
    glint::Text* left = st::Label("Text", chip, "", st::SMALLEST, st::ON_BRAND, {0, 0}, {160, 48}, true);
    GameObject* badge = st::Node("NewBadge", g, {-8, -8}, {40, 40}, {1, 1});
    st::Sliced(badge, "pill", 20, st::ALERT)->raycastTarget = false;
    badge->SetActive(false);
    // The back button hangs on the panel and not on the entrance, because OnClick hides the
    // entrance at the moment it shows this one.
    glint::Button* back =
        st::IconButton("islandHolidayBack", root, "back", {st::MARGIN + 56, ENTRANCE_Y}, 112, true, {0, 1});
    back->gameObject()->SetActive(false);

    auto* entrance = g->AddComponent<IslandHolidayEntrance>();
    entrance->text = glint::Ref<glint::Text>(left);
    entrance->newBadge = glint::Ref<GameObject>(badge);
    entrance->backButton = glint::Ref<GameObject>(back->gameObject());
    entrance->countdown = glint::Ref<glint::Text>(page->islandCountdown);
    glint::Text* body = nullptr;
    // The hint is parented to the page rather than to the island panel, so hiding the panel does
    // not hide it. The body label comes back through the pointer, which is filled before the next
    // line reads it.
    entrance->modalHint = glint::Ref<glint::Window>(BuildHolidayHint(dialogs, &body));
    entrance->modalHintText = glint::Ref<glint::Text>(body);
    // Reachable before the page first shows.
    IslandHolidayEntrance::instance = glint::Ref<IslandHolidayEntrance>(entrance);
    glint::Ref<IslandHolidayEntrance> ref(entrance);
    button->onClick.AddListener([ref] {
        if (IslandHolidayEntrance* e = ref.Get())
            e->OnClick();
    });
    back->onClick.AddListener([ref] {
        if (IslandHolidayEntrance* e = ref.Get())
            e->Back();
    });
    g->SetActive(false);
    page->islandHolidayEntrance = g;
}

}  // namespace

void BuildIslandPanel(GameScene* page, IslandPanelActions* actions) {
    if (!page) {
        glint::Log::Warning("island panel: there is no game page to build on");
        return;
    }
    // Without actions the panel is still built whole and its bound buttons do nothing. The object
    // is static because Bind keeps addresses inside it for as long as the buttons live.
    static IslandPanelActions none;
    if (!actions)
        actions = &none;
    GameObject* pageRoot = page->gameObject();
    GameObject* root = st::Stretch(names::ROOT, pageRoot);
    // Puts the panel over what the page held before.
    root->SetAsLastSibling();

    BuildTitle(page, root);
    GameObject* header = BuildHeader(page, root);
    glint::Button* close = st::IconButton("Close", root, "close", {st::MARGIN + 56, TITLE_Y}, 112, true, {0, 1});
    Bind(close, &actions->close);
    BuildCountdown(page, root);
    BuildComingSoon(page, root);
    BuildProcessLabel(page, root);
    BuildMenu(page, root, actions);
    BuildShare(page, root, actions);
    page->islandButton = BuildBuildButton(page, root, actions);
    // A second way to build: it is bound to the same action as the round button. Its centre is
    // level with the top of that button, at 360 + 160 = 520.
    page->islandLeanButton =
        st::IconButton("islandLeanButton", root, "diamond", {-st::MARGIN - 64, BUILD_Y + BUILD / 2}, 128, true, {1, 0});
    Bind(page->islandLeanButton, &actions->buildButtonDown);
    page->islandLeanButton->gameObject()->SetActive(false);
    BuildHint(page, root);
    BuildEntrance(page, root, pageRoot);

    // Marks the lower left of the square that IslandGalleryRules captures. It is tied to the
    // middle of the left edge, so on a 1080 by 1920 canvas it lies at (0, 960 - 540) = (0, 420),
    // and the square is 1080 wide.
    GameObject* marker = st::Node("islandGalleryBottomLeft", root, {0, -SQUARE_HALF}, {2, 2}, {0, 0.5f});
    page->islandGalleryBottomLeft = marker;

    // The build controls switched together: the header, the close button and the build button.
    GameObject* groupObject = st::Stretch("islandGroup", root);
    auto* group = groupObject->AddComponent<Group>();
    // The group lists its members; they are not its children and keep their own places in the
    // panel. It can only be filled after all three exist, and a new build control must be added
    // here to be switched with them.
    group->objects = {glint::Ref<GameObject>(header), glint::Ref<GameObject>(close->gameObject()),
                      glint::Ref<GameObject>(page->islandButton->gameObject())};
    group->SetActive(false);
    page->islandGroup = group;

    // The gift popup hangs under the header's gift.
    GameObject* popup = page->diamondGiftPopup;
    glint::Text* popupCount = nullptr;
    if (!popup) {
        // The page had no popup, so one is made and its canvas group recorded with it. In the
        // other branch the page's own popup is moved under the panel with its local layout kept,
        // and its count label and icon are found by name; a missing label only means that no
        // mirror is added.
        popup = BuildGiftPopup(root, &popupCount);
        page->diamondGiftPopup = popup;
        page->diamondGiftPopupCanvasGroup = popup->GetComponent<glint::CanvasGroup>();
    } else {
        popup->SetParent(root, false);
        if (GameObject* label = popup->Find("giftCount"))
            popupCount = label->GetComponent<glint::Text>();
        if (GameObject* icon = popup->Find("Icon"))
            if (auto* image = icon->GetComponent<glint::Image>())
                image->SetSprite(st::Icon("gift"));
    }
    if (auto* rt = glint::RectTransform::Of(popup)) {
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        // 428 - 150 = 278, so a popup 300 wide ends level with the header's right edge. The last
        // 56 is half its height, which puts its top one INSET below the header.
        rt->SetAnchoredPosition({HEADER_W / 2 - 150, HEADER_Y - HEADER_H / 2 - st::INSET - 56});
    }
    popup->SetAsLastSibling();
    if (popupCount && page->giftCount) {
        auto* mirror = popup->AddComponent<GiftPopupMirror>();
        mirror->from = glint::Ref<glint::Text>(page->giftCount);
        mirror->to = glint::Ref<glint::Text>(popupCount);
    }
    popup->SetActive(false);
}

glint::Text* IslandHeaderProgress(GameScene* page) {
    if (!page)
        return nullptr;
    // The page has no field for this label, so it is found by its path. Renaming the panel root,
    // IslandHeader or the label makes this return null.
    GameObject* panel = page->gameObject()->Find(names::ROOT);
    GameObject* label = panel ? panel->Find(std::string("IslandHeader/") + names::HEADER_PROGRESS) : nullptr;
    return label ? label->GetComponent<glint::Text>() : nullptr;
}

// ---------------------------------------------------------------- the home page's menu

IslandHomeMenu BuildHomeIslandMenu(GameObject* homePageRoot) {
    IslandHomeMenu menu;
    // Without a home page the caller gets a default menu, so its members need checking before use.
    if (!homePageRoot) {
        glint::Log::Warning("island menu: there is no home page to build on");
        return menu;
    }
    // The sheet rises from the page's foot behind the tab bar, its card docked above the bar; it
    // grows over the page when the gallery opens.
    GameObject* sheet = glint::CreateUIObject("IslandHomeMenu", homePageRoot, {0, 0}, {1, 0}, {0, 0}, {0, 0});
    auto* rt = glint::RectTransform::Of(sheet);
    // With the pivot and both anchors on the lower edge, a greater height moves only the top. That
    // lets the sheet grow upwards while its foot stays put.
    rt->SetPivot({0.5f, 0});
    rt->SetOffsetMin({st::MARGIN, 0});
    rt->SetOffsetMax({-st::MARGIN, MENU_TOP});
    // The shadow reaches 12 beyond the face at the sides, 18 below and 6 above. It is created
    // first so that the face covers its middle.
    st::Sliced(st::Stretch("Shadow", sheet, {-12, -18}, {12, 6}), "card", st::CARD_RADIUS + 12, st::SHADOW);
    glint::Image* face = st::Sliced(st::Stretch("Face", sheet), "card", st::CARD_RADIUS, st::CARD);
    // Silences the shadow and the face, then gives the face its taps back so that touches on the
    // sheet do not fall through to the list. The button is added later and is not affected.
    Quiet(sheet);
    face->raycastTarget = true;
    menu.sheetGroup = sheet->AddComponent<glint::CanvasGroup>();
    menu.bottomSheet = rt;
    menu.holder = sheet;
    auto* dock = sheet->AddComponent<HomeMenuDock>();
    // The list belongs to the home page, while the tip and the tab bar are looked up beside it
    // under the shared parent. Whichever is not found is left out of the docking.
    dock->list = glint::Ref<GameObject>(homePageRoot->Find("HomeList"));
    if (glint::Transform* canvas = homePageRoot->transform().parent()) {
        dock->tip = glint::Ref<GameObject>(canvas->gameObject()->Find("ContinueTip"));
        // The tab bar's badge for a holiday island not yet visited.
        GameObject* barObject = canvas->gameObject()->Find("HomeBottomBar");
        auto* bar = barObject ? barObject->GetComponent<HomeBottomBar>() : nullptr;
        // An existing badge is kept, so building the menu again does not stack a second one on the
        // tab.
        if (bar && !bar->islandNewBadge)
            BuildIslandNewBadge(bar);
    }

    // The card keeps to the sheet's top edge, so it rides up as the sheet grows: the thumbnail at
    // the left, the button at the right and the name over the progress between them.
    GameObject* card = glint::CreateUIObject("Card", sheet, {0, 1}, {1, 1}, {0, -MENU_CARD_H}, {0, 0});
    GameObject* thumbHolder =
        st::Node("Thumb", card, {st::INSET + MENU_THUMB / 2, 0}, {MENU_THUMB, MENU_THUMB}, {0, 0.5f});
    st::Sliced(thumbHolder, "card", st::THUMB_RADIUS, st::REWARD_BG)->raycastTarget = false;
    GameObject* thumb = st::Stretch("currentIsland", thumbHolder, {8, 8}, {-8, -8});
    menu.currentIsland = thumb->AddComponent<glint::Image>();
    menu.currentIsland->SetSprite(st::Icon("island"));
    menu.currentIsland->preserveAspect = true;
    menu.currentIsland->raycastTarget = false;

    glint::Button* show = st::PillButton("showIslands", card, "island_gallery", st::BRAND, "", false, MENU_BUTTON_W);
    auto* showRt = glint::RectTransform::Of(show->gameObject());
    // Size and position are both measured against the anchors, so these are set first. The button
    // ends INSET from the card's right edge, whatever the card's width.
    showRt->SetAnchors({1, 0.5f}, {1, 0.5f});
    showRt->SetSizeDelta({MENU_BUTTON_W, MENU_BUTTON_H});
    showRt->SetAnchoredPosition({-st::INSET - MENU_BUTTON_W / 2, 0});
    if (GameObject* label = show->gameObject()->Find("Label")) {
        auto* text = label->GetComponent<glint::Text>();
        // The menu's button is smaller than the usual pill, so the label gets a smaller box too:
        // 272 - 48 = 224 wide.
        text->SetFontSize(st::BODY);
        glint::RectTransform::Of(label)->SetSizeDelta({MENU_BUTTON_W - 48, MENU_BUTTON_H});
    }
    menu.showIslands = show;

    // The column has no width of its own: it takes what the thumbnail and the button leave, each
    // with a gap on both sides, so it narrows with the canvas while the other two keep their size.
    const float left = st::INSET + MENU_THUMB + st::INSET, right = st::INSET + MENU_BUTTON_W + st::INSET;
    GameObject* column = glint::CreateUIObject("Info", card, {0, 0}, {1, 1}, {left, 16}, {-right, -16});
    menu.islandTitle =
        KeyLabel("islandTitle", column, st::BODY, st::TEXT, {0, 0}, {0, 0}, true, glint::TextAnchor::MiddleLeft);
    // Makes an element fill a horizontal band of the column, given as shares of its height. The
    // title takes the upper half: the column is 176 - 32 = 144 high, so 72.
    auto stretchRow = [](GameObject* g, float yMin, float yMax, float xMin, float xMax) {
        auto* r = glint::RectTransform::Of(g);
        r->SetAnchors({0, yMin}, {1, yMax});
        r->SetOffsetMin({xMin, 0});
        r->SetOffsetMax({xMax, 0});
    };
    stretchRow(menu.islandTitle->gameObject(), 0.5f, 1, 0, 0);
    const float percentW = 96;
    // About as wide on a 1080 wide canvas.
    menu.islandProgress = ProgressBar("islandProgress", column, {0, 0}, {0, 28}, st::BRAND, {340, 28});
    // Climbs from the fill to the track, because the track is what must be laid out; the fill
    // stretches with it.
    GameObject* bar = menu.islandProgress->gameObject()->transform().parent()->gameObject();
    auto* barRt = glint::RectTransform::Of(bar);
    // A quarter of the height is the middle of the lower half, where the bar and its percent share
    // a line.
    barRt->SetAnchors({0, 0.25f}, {1, 0.25f});
    // With the anchors at both sides, the size is a difference from the column's width: 96 + 16 =
    // 112 less. Shifting the centre left by half of that, 56, keeps the left end flush with the
    // title and leaves the 112 free at the right for the percent label and a gap.
    barRt->SetSizeDelta({-percentW - 16, 28});
    barRt->SetAnchoredPosition({-(percentW + 16) / 2, 0});
    menu.mainProgressLabel = st::Label("mainProgressLabel", column, "0%", st::CAPTION, st::BRAND, {0, 0},
                                       {percentW, 48}, true, glint::TextAnchor::MiddleRight);
    auto* percentRt = glint::RectTransform::Of(menu.mainProgressLabel->gameObject());
    percentRt->SetAnchors({1, 0.25f}, {1, 0.25f});
    percentRt->SetAnchoredPosition({-percentW / 2, 0});

    // Hidden last, once everything is in place; whoever shows the sheet also sets off the docking
    // of the list and the tip.
    sheet->SetActive(false);
    return menu;
}

}  // namespace glintwork
