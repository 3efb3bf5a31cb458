/*
 * Builds a strip of cards on the home list that lead to other list pages, and swaps between those
 * pages and the home group. Refresh decides which cards show and how wide they are; a press goes
 * through Open, which hides the home group and shows the page. The way back is driven by the page
 * itself: a small component added to it notices when it is switched off and calls Close. The pages
 * and the home group are taken from SceneManager at each call rather than stored.
 */
#include "shell/MoreGamesEntry.h"

#include "core/Group.h"
#include "shell/BaseScene.h"
#include "shell/HomeScene.h"
#include "shell/SceneManager.h"

#include "core/ui/HouseStyle.h"

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace glintwork {

using glint::GameObject;
using glint::RectTransform;
namespace st = style;

namespace {

constexpr float WIDTH = 1080.f - 2 * st::MARGIN;
constexpr float ICON_DISC = 104.f;
// Card and Place both start the text here, so the title keeps its left edge when a card changes
// width.
const float TEXT_X = st::INSET + ICON_DISC + st::INSET;

// The page is passed as a function, not an object, and is called at each press, so a card can be
// built before its page exists. The subtitle goes back through sub because Place needs it later.
GameObject* Card(GameObject* strip, const char* name, const char* icon, const char* titleKey, const char* subKey,
                 glint::Text** sub, GameObject* (*page)()) {
    GameObject* card = st::Card(name, strip, {0, 0}, {WIDTH, MoreGamesEntry::CARD_H});
    auto* rt = RectTransform::Of(card);
    // With anchor and pivot at the bottom left, Place can give a card's left edge directly as x,
    // whatever its width.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    GameObject* disc = st::Node("IconDisc", card, {st::INSET + ICON_DISC / 2, 0}, {ICON_DISC, ICON_DISC}, {0, 0.5f});
    st::Sliced(disc, "badge", ICON_DISC / 2, st::Hex(0xEFEAFF))->raycastTarget = false;
    st::IconImage("Icon", disc, icon, {0, 0}, 80);
    const float textX = TEXT_X;
    glint::Text* title = st::PhraseLabel("Title", card, titleKey, st::BODY, st::TEXT, {0, 0}, {0, 0}, true,
                                         glint::TextAnchor::MiddleLeft);
    auto* titleRt = RectTransform::Of(title->gameObject());
    titleRt->SetAnchors({0, 0.5f}, {1, 1});
    titleRt->SetOffsetMin({textX, -4});
    titleRt->SetOffsetMax({-st::INSET, -12});
    glint::Text* subtitle = st::PhraseLabel("Sub", card, subKey, st::CAPTION, st::TEXT_SECONDARY, {0, 0}, {0, 0}, false,
                                            glint::TextAnchor::MiddleLeft);
    auto* subRt = RectTransform::Of(subtitle->gameObject());
    subRt->SetAnchors({0, 0}, {1, 0.5f});
    subRt->SetOffsetMin({textX, 12});
    subRt->SetOffsetMax({-st::INSET, 4});
    *sub = subtitle;
    auto* button = card->AddComponent<glint::Button>();
    button->targetGraphic = card->GetComponent<glint::Image>();
    button->transition = glint::Selectable::Transition::Scale;
    button->pressedScale = 0.94f;
    button->onClick.AddListener([page] { MoreGamesEntry::Open(page()); });
    return card;
}

void Place(GameObject* card, glint::Text* sub, float x, float width) {
    auto* rt = RectTransform::Of(card);
    rt->SetAnchoredPosition({x, 0});
    rt->SetSizeDelta({width, MoreGamesEntry::CARD_H});
    // A half-width card has room for its title only, which then sits in the middle by the icon.
    const bool roomy = width > WIDTH / 2 + 1;
    if (sub)
        sub->gameObject()->SetActive(roomy);
    if (GameObject* title = card->Find("Title"))
        if (auto* titleRt = RectTransform::Of(title)) {
            titleRt->SetAnchors({0, roomy ? 0.5f : 0.f}, {1, 1});
            titleRt->SetOffsetMin({TEXT_X, roomy ? -4.f : 0.f});
            titleRt->SetOffsetMax({-st::INSET, roomy ? -12.f : 0.f});
        }
}

// On a list page opened from the strip: the page switched off by itself (its Back, a game that
// replaces it) brings the home rows back, whoever switched it. A page hidden with the home page
// around a game keeps its own state and is left alone.
class OpenedFromHome : public glint::Component {
public:
    void OnDisabled() override {
        // The page is already off, so null is passed and Close only restores the home side.
        if (!gameObject()->activeSelf())
            MoreGamesEntry::Close(nullptr);
    }
};

}  // namespace

GameObject* MoreGamesEntry::TetrisPage() {
    return SceneManager::instance ? SceneManager::instance->tetrisHomeScene : nullptr;
}

GameObject* MoreGamesEntry::LevelPage() {
    return SceneManager::instance ? SceneManager::instance->levelScene : nullptr;
}

// A card shows only if both the card and its page exist. The result tells the caller whether any
// card is left; the strip itself is not switched off here.
bool MoreGamesEntry::Refresh() {
    const bool tetris = tetrisCard && TetrisPage();
    const bool level = levelCard && LevelPage();
    if (tetrisCard)
        tetrisCard->SetActive(tetris);
    if (levelCard)
        levelCard->SetActive(level);
    const float half = (WIDTH - st::GAP) / 2;
    if (tetris && level) {
        Place(tetrisCard, tetrisSub, 0, half);
        // The second card starts after the first card and the gap, so its right edge falls at 2 *
        // half + GAP, which is WIDTH.
        Place(levelCard, levelSub, half + st::GAP, half);
    } else if (tetris) {
        Place(tetrisCard, tetrisSub, 0, WIDTH);
    } else if (level) {
        Place(levelCard, levelSub, 0, WIDTH);
    }
    return tetris || level;
}

void MoreGamesEntry::Open(GameObject* page) {
    SceneManager* manager = SceneManager::instance;
    if (!page || !manager) {
        glint::Log::Info("more games: that list page is not in this build");
        return;
    }
    // Pages are reused, so the component is added on the first opening only; a second copy would
    // call Close twice for one switch-off.
    if (!page->GetComponent<OpenedFromHome>())
        page->AddComponent<OpenedFromHome>();
    if (manager->homeGroup)
        manager->homeGroup->SetActive(false);
    page->SetActive(true);
}

// Switching off a page opened from the strip can itself trigger Close(nullptr) through its
// component, so the home group may be switched on twice within one call.
void MoreGamesEntry::Close(GameObject* page) {
    if (page)
        page->SetActive(false);
    SceneManager* manager = SceneManager::instance;
    if (!manager)
        return;
    if (manager->homeGroup)
        manager->homeGroup->SetActive(true);
    // The test follows the switch-on above so that it sees the restored state. A home page still
    // hidden by another parent is not made the current scene.
    if (manager->innerHomeScene && manager->innerHomeScene->gameObject()->activeInHierarchy())
        manager->innerHomeScene->SetCurrentScene();
}

MoreGamesEntry* BuildMoreGamesEntry(GameObject* listContent) {
    GameObject* strip = glint::CreateUIObject("MoreGames", listContent);
    auto* rt = RectTransform::Of(strip);
    // Anchored along the bottom edge of the list content, the strip takes its width from the
    // content and keeps a fixed height.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0.f});
    rt->SetSizeDelta({0, MoreGamesEntry::HEIGHT});
    rt->SetAnchoredPosition({0, 0});
    auto* entry = strip->AddComponent<MoreGamesEntry>();
    glint::Text* header = st::PhraseLabel("Header", strip, "more_games", st::BODY + 8, st::TEXT, {0, 0}, {0, 0}, true,
                                          glint::TextAnchor::MiddleLeft);
    auto* headerRt = RectTransform::Of(header->gameObject());
    headerRt->SetAnchors({0, 1}, {1, 1});
    headerRt->SetOffsetMin({st::MARGIN, -MoreGamesEntry::HEADER_H});
    headerRt->SetOffsetMax({-st::MARGIN, 0});
    GameObject* cards = glint::CreateUIObject("Cards", strip, {0, 1}, {0, 1}, {st::MARGIN, 0}, {st::MARGIN + WIDTH, 0});
    auto* cardsRt = RectTransform::Of(cards);
    cardsRt->SetOffsetMin({st::MARGIN, -MoreGamesEntry::HEADER_H - MoreGamesEntry::CARD_H});
    cardsRt->SetOffsetMax({st::MARGIN + WIDTH, -MoreGamesEntry::HEADER_H});
    // Both cards start at the same spot with the full width, so Refresh has to run before the
    // strip looks right.
    entry->tetrisCard = Card(cards, "TetrisCard", "blocks", "more_games_tetris", "more_games_tetris_sub",
                             &entry->tetrisSub, &MoreGamesEntry::TetrisPage);
    entry->levelCard = Card(cards, "LevelCard", "target", "more_games_level", "more_games_level_sub", &entry->levelSub,
                            &MoreGamesEntry::LevelPage);
    return entry;
}

}  // namespace glintwork
