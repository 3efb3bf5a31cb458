// The settings page's layout: a top bar with the back button and the title over a scrolling
// list of rounded cards of rows.
#include "core/Group.h"
#include "core/ui/HouseStyle.h"
#include "shell/SceneManager.h"
#include "shell/SettingScene.h"
#include "shell/ui/SwitchRow.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace glintwork {

using glint::GameObject;
using glint::Ref;
using glint::Vector2;

namespace {

// The list's top inset, the bar's height and the back button's centre all come from this value, so
// the three move together.
constexpr float TOP_BAR_H = 176;
constexpr float CARD_W = 1080 - 2 * style::MARGIN;
constexpr float ROW_W = CARD_W - 2 * style::INSET;
constexpr float CARD_PAD = 16;
constexpr float HEADER_H = 72;

// Lays cards out from the top of the list's content, one under the other.
struct Column {
    // Not owned: the column only hangs headers and cards on it.
    GameObject* content;
    // Distance from the content's top edge to the next free spot. It grows downwards, while
    // positions grow upwards, hence the minus signs where it is used.
    float y = style::GAP;

    // A header adds no gap after itself, so the card that follows sits right under its title; the
    // gap between sections comes from Card.
    void Header(const char* name, const std::string& key) {
        glint::Text* t = style::PhraseLabel(name, content, key, style::CAPTION, style::TEXT_SECONDARY, {0, 0},
                                            {CARD_W - 2 * style::INSET, HEADER_H}, true, glint::TextAnchor::MiddleLeft);
        glint::RectTransform* rt = glint::RectTransform::Of(t->gameObject());
        // The label was made with other anchors in mind, so the position is set after they move to
        // the top edge. With y at 100 the 72-high header is centred at -136, and the next item
        // starts at 172.
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition({0, -(y + HEADER_H / 2)});
        StretchAcross(t->gameObject(), style::MARGIN + style::INSET);
        y += HEADER_H;
    }
    // A card of rowCount rows plus `extra` units below them; rows are added through the row list.
    GameObject* Card(const char* name, int rowCount, float extra = 0) {
        // The padding counts twice, above and below: three rows give 3 * ROW_H + 32, and one row
        // with 64 extra gives ROW_H + 96. RowPos relies on the same padding.
        const float h = rowCount * ROW_H + 2 * CARD_PAD + extra;
        GameObject* card = style::Card(name, content, {0, -(y + h / 2)}, {CARD_W, h});
        glint::RectTransform* rt = glint::RectTransform::Of(card);
        // The position is measured from the anchors, so it has to be given again once these are at
        // the content's top.
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition({0, -(y + h / 2)});
        // Held to the page's margins: a narrow canvas keeps them.
        StretchAcross(card, style::MARGIN);
        // Moves past the card and leaves one gap, also after the last card; the content's final
        // height allows for that.
        y += h + style::GAP;
        return card;
    }
};

// Row i of a card, counted from its top.
Vector2 RowPos(GameObject* card, int i) {
    // Measured from the card's centre, with the height read back from the card, so any extra space
    // ends up below the rows. With three rows, half the height is 1.5 * ROW_H + 16, which puts the
    // rows at ROW_H, 0 and -ROW_H.
    const float h = glint::RectTransform::Of(card)->sizeDelta().y;
    return {0, h / 2 - CARD_PAD - ROW_H * (i + 0.5f)};
}

// rowCount must be the number given to Card, or lines go missing or fall outside the rows.
void Dividers(GameObject* card, int rowCount) {
    // Starts at 1 because each line lies on the top edge of its row and the first row needs none:
    // three rows get two lines, at ROW_H / 2 and -ROW_H / 2.
    for (int i = 1; i < rowCount; ++i)
        RowDivider(card, RowPos(card, i).y + ROW_H / 2);
}

}  // namespace

// Builds the page switched off and returns it wired. The order matters: the cards fix the
// content's height, the children exist before the SettingScene is added, and the listeners go on
// once its fields are set.
SettingScene* BuildSettingPage(GameObject* canvas) {
    GameObject* page = style::Stretch("SettingScene", canvas);
    // It stays off after the build; the first activation runs OnEnabled, which brings the switches
    // and the badge up to date.
    page->SetActive(false);
    style::PageBackground(page);

    // The list, under the top bar.
    GameObject* scrollObj = style::Stretch("Scroll", page, {0, 0}, {0, -TOP_BAR_H});
    // Fully transparent, so nothing is drawn, yet the whole scroll area has a graphic, including
    // the gaps between cards.
    scrollObj->AddComponent<glint::Image>()->SetColor({1, 1, 1, 0});
    scrollObj->AddComponent<glint::RectMask2D>();
    auto* scroll = scrollObj->AddComponent<glint::ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = glint::ScrollRect::MovementType::Elastic;
    GameObject* content = glint::CreateUIObject("Content", scrollObj);
    glint::RectTransform* contentRt = glint::RectTransform::Of(content);
    // Full width and pinned at the top: a larger height extends the content downwards and leaves
    // the first card in place.
    contentRt->SetAnchors({0, 1}, {1, 1});
    contentRt->SetPivot({0.5f, 1});
    scroll->content = contentRt;

    // Sections appear in the order of these calls, as each Header and Card takes the next free
    // spot.
    Column col{content};
    col.Header("SoundHeader", "setting_section_sound");
    GameObject* soundCard = col.Card("SoundCard", 3);
    glint::Toggle* music = SwitchRow("Music", soundCard, "music", "setting_music", RowPos(soundCard, 0), ROW_W);
    glint::Toggle* sound = SwitchRow("Sound", soundCard, "sound_on", "setting_sound", RowPos(soundCard, 1), ROW_W);
    glint::Toggle* vibrate = SwitchRow("Vibrate", soundCard, "bell", "setting_vibrate", RowPos(soundCard, 2), ROW_W);
    Dividers(soundCard, 3);

    col.Header("PlayHeader", "setting_section_play");
    GameObject* playCard = col.Card("PlayCard", 4);
    glint::Toggle* pen = SwitchRow("Pen", playCard, "pencil", "setting_pen", RowPos(playCard, 0), ROW_W);
    glint::Toggle* autoChange =
        SwitchRow("AutoChange", playCard, "palette", "setting_auto_change", RowPos(playCard, 1), ROW_W);
    glint::Toggle* noErr = SwitchRow("NoErrFill", playCard, "check", "setting_no_err_fill", RowPos(playCard, 2), ROW_W);
    glint::Toggle* thumb = SwitchRow("Thumb", playCard, "gallery", "setting_thumb", RowPos(playCard, 3), ROW_W);
    Dividers(playCard, 4);

    col.Header("ShareHeader", "setting_section_share");
    // Passed to Card as the extra space, so the note below the watermark row has its own strip
    // inside the card.
    constexpr float NOTE_H = 64;
    GameObject* shareCard = col.Card("ShareCard", 1, NOTE_H);
    // Reads the other way round from its neighbours: on means the watermark is removed, so the
    // page sets it to the opposite of watermarkOn.
    glint::Toggle* watermark =
        SwitchRow("Watermark", shareCard, "photo", "setting_watermark", RowPos(shareCard, 0), ROW_W);
    // From the row's centre down to its lower edge, half the note further, then 8 back up. The
    // card is ROW_H + 96 high and its row sits at 32, so the note is centred at 8 - ROW_H / 2.
    const float noteY = RowPos(shareCard, 0).y - ROW_H / 2 - NOTE_H / 2 + 8;
    GameObject* watermarkNote =
        style::PhraseLabel("RemoveWatermarkOff", shareCard, "setting_watermark_on", style::SMALLEST,
                           style::TEXT_SECONDARY, {style::INSET + 40, noteY}, {ROW_W - 80 - style::INSET, NOTE_H},
                           false, glint::TextAnchor::MiddleLeft)
            ->gameObject();

    col.Header("AboutHeader", "setting_section_about");
    GameObject* aboutCard = col.Card("AboutCard", 4);
    glint::Button* rate = LinkRow("Rate", aboutCard, "star", "setting_rate", RowPos(aboutCard, 0), ROW_W);
    glint::Button* feedback = LinkRow("Feedback", aboutCard, "mail", "setting_feedback", RowPos(aboutCard, 1), ROW_W);
    glint::Button* policy = LinkRow("Policy", aboutCard, "info", "setting_policy", RowPos(aboutCard, 2), ROW_W);
    glint::Button* terms = LinkRow("Terms", aboutCard, "question", "setting_terms", RowPos(aboutCard, 3), ROW_W);
    Dividers(aboutCard, 4);
    // Entries of another platform: none in this build.
    GameObject* iosItems = style::Node("IOSItems", aboutCard, {0, 0}, {0, 0});
    // HideIOSItems switches this group off and shortens its parent, which here is the about card.
    auto* iosGroup = iosItems->AddComponent<Group>();

    // The column ends with a gap after the last card; it is swapped for the page margin. The width
    // is 0 because the anchors already span the parent.
    contentRt->SetSizeDelta({0, col.y + style::MARGIN - style::GAP});
    // The rows span their cards, whatever width the canvas gives them.
    for (GameObject* card : {soundCard, playCard, shareCard, aboutCard})
        for (const auto& child : card->children())
            if (child->GetComponent<glint::Selectable>())
                StretchAcross(child.get(), style::INSET);
    {
        // The loop above widens selectable children, and the note is a plain label, so it gets its
        // own stretch here.
        glint::RectTransform* rt = glint::RectTransform::Of(watermarkNote);
        // Read before the anchors and offsets change, since the new rectangle is built around this
        // height.
        const float y = rt->anchoredPosition().y;
        rt->SetAnchors({0, 0.5f}, {1, 0.5f});
        // Together with the upper offset this keeps the note NOTE_H high around y while its width
        // follows the card.
        rt->SetOffsetMin({2 * style::INSET + 80 + style::INSET, y - NOTE_H / 2});
        rt->SetOffsetMax({-2 * style::INSET, y + NOTE_H / 2});
    }

    // The top bar over the list.
    GameObject* bar = glint::CreateUIObject("TopBar", page, {0, 1}, {1, 1}, {0, -TOP_BAR_H}, {0, 0});
    glint::Image* barImage = bar->AddComponent<glint::Image>();
    barImage->SetColor(style::PAGE_TOP);
    glint::Text* title =
        style::PhraseLabel("Title", bar, "setting_title", style::TITLE, style::TEXT, {0, 0}, {600, 112}, true);
    GameObject* badge = style::Node("SignInBadge", bar, {200, 32}, {28, 28});
    // The dot takes no touches of its own.
    style::Sliced(badge, "pill", 14, style::ALERT)->raycastTarget = false;
    // OnEnabled decides at each opening whether it shows.
    badge->SetActive(false);
    (void)title;
    // A direct child of the page: the Back key presses it.
    glint::Button* back =
        style::IconButton("Back", page, "back", {style::MARGIN + 56, -TOP_BAR_H / 2}, 112, false, {0, 1});

    // Added after the children, because OnCreated looks for the one named "Back".
    auto* s = page->AddComponent<SettingScene>();
    // OnCreated sets this too; setting it here makes the page reachable as soon as the build
    // returns.
    SettingScene::instance = s;
    s->musicToggle = music;
    s->soundToggle = sound;
    s->vibrateToggle = vibrate;
    s->penToggle = pen;
    s->watermarkToggle = watermark;
    s->autoChangeToggle = autoChange;
    s->noErrFillToggle = noErr;
    s->thumbToggle = thumb;
    s->removeWatermarkOff = watermarkNote;
    s->iOSItemGroup = iosGroup;
    s->signInSettingBadge = badge;
    // With the bar's image given, OnCreated does not search the page object for one. Its colour is
    // what the shell's top holder takes on while the page is open.
    s->pageImage = barImage;
    s->subColor = barImage->color();
    s->backButton = back;

    // The listeners hold this reference instead of the raw pointer, so an event after the page is
    // destroyed does nothing.
    Ref<SettingScene> self(s);
    auto bind = [self](glint::Toggle* t, void (SettingScene::*handler)(bool)) {
        t->onValueChanged.AddListener([self, handler](bool on) {
            if (SettingScene* p = self.Get())
                (p->*handler)(on);
        });
    };
    // SyncToggles sets the switches without notifying, so refreshing the page does not come back
    // through these handlers.
    bind(music, &SettingScene::OnMusicStateChange);
    bind(sound, &SettingScene::OnSoundStateChange);
    bind(vibrate, &SettingScene::OnVibrateStateChange);
    bind(pen, &SettingScene::OnPenStateChange);
    bind(autoChange, &SettingScene::OnAutoChangeColorChange);
    bind(noErr, &SettingScene::OnNoFillErrChange);
    bind(thumb, &SettingScene::OnShowThumbChange);
    bind(watermark, &SettingScene::OnRemoveWaterOnChange);
    auto click = [self](glint::Button* b, void (SettingScene::*action)()) {
        b->onClick.AddListener([self, action] {
            if (SettingScene* p = self.Get())
                (p->*action)();
        });
    };
    click(rate, &SettingScene::Rate);
    click(feedback, &SettingScene::Feedback);
    click(policy, &SettingScene::Policy);
    click(terms, &SettingScene::Terms);
    // Back to the home page, which registers itself again as it shows. When it never went away
    // (the page lay over it) it is registered here, or the Back key would stay with this page.
    Ref<GameObject> pageRef(page);
    back->onClick.AddListener([pageRef, self] {
        if (GameObject* g = pageRef.Get())
            g->SetActive(false);
        // The page is already off here, so without a shell or a home page it simply closes.
        SceneManager* m = SceneManager::instance;
        if (!m || !m->homeScene)
            return;
        // Activated before the check below, so a home page that registers as it shows has already
        // replaced this one.
        m->homeScene->SetActive(true);
        // The null test matters: with no current scene and a destroyed page both sides would be
        // null and compare equal.
        if (m->currentScene && m->currentScene == self.Get())
            if (auto* home = m->homeScene->GetComponentInChildren<BaseScene>())
                home->SetCurrentScene();
    });
    return s;
}

}  // namespace glintwork
