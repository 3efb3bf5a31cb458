/*
 * Runs the survey from invitation to payout. Check opens the invitation, whose start button
 * reaches the questionnaire through its static instance pointer. From there a SurveyFlow holds the
 * questions and the current page: Next and Back move it, PopulateQue rebuilds the widgets from it,
 * and CheckQue copies the widgets' state back into the question. The widgets are thrown away at a
 * page turn, so whatever should survive has to be read before the flow moves. The builder at the
 * end makes the dialogs and must have run before the instance pointers are of use.
 */
#include "shell/ModalSurvey.h"

#include "shell/HomeScene.h"
#include "shell/SceneManager.h"
#include "shell/CloseWindow.h"

#include "core/Utils.h"
#include "core/sdk/EventTracker.h"
#include "core/ui/HouseStyle.h"
#include "data/UserAgent.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/storage/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "modes/diamond/EconomyServices.h"

#include <algorithm>

namespace glintwork {

using glint::GameObject;
using glint::Log;

namespace {

glint::Preferences& Prefs() {
    return glint::Preferences::Current();
}

std::string Phrase(const std::string& key) {
    return glint::Localization::Main().Get(key);
}

}  // namespace

// ---------------------------------------------------------------- invitation

void ModalSurvey::OnCreated() {
    instance = this;
    // The fallback of -1 equals no day of the month, so a player with nothing stored passes the
    // day test in Check.
    surveyLastShowDay = Prefs().GetInt(KEY_LAST_SHOW_DAY, -1);
}

void ModalSurvey::OnDestroyed() {
    // The pointer is cleared only while it still names this object, so a newer dialog that has
    // already registered itself keeps its place.
    if (instance == this)
        instance = nullptr;
}

// The order of the tests matters: a finished survey stops everything, the home button is offered
// next, and only then do the day and the tutorial decide whether the invitation opens by itself.
void ModalSurvey::Check() {
    UserAgent* user = UserAgent::instance.Get();
    if (!user || user->IsSurveyComplete())
        return;
    // This comes before the day test, so the button still offers the survey on a day whose
    // invitation has already been shown.
    if (SceneManager* manager = SceneManager::instance)
        manager->SetNewbieButton(SceneManager::NEWBIE_BTN_SURVERY);
    const int day = Utils::Now().Day();
    // Only the day of the month is compared. After a showing on the 5th, further calls on the 5th
    // stop here and a call on the 6th goes on.
    if (day == surveyLastShowDay)
        return;
    // Not over a tutorial spotlight: the day is kept for the next visit of the home page.
    if (SceneManager* manager = SceneManager::instance)
        if (manager->innerHomeScene && manager->innerHomeScene->TutorialPending()) {
            Log::Info("survey: invitation waits for the home tutorial");
            return;
        }
    // The day is stored and saved before the window opens, so a restart later that day reads it
    // back in OnCreated and does not open the invitation again.
    surveyLastShowDay = day;
    Prefs().SetInt(KEY_LAST_SHOW_DAY, day);
    Prefs().Save();
    Show();
}

void ModalSurvey::Show() {
    if (window)
        window->TurnOn();
}

// The invitation is turned off before the sheet is asked to show, so the two windows are not left
// open over each other.
void ModalSurvey::OnClick() {
    if (window)
        window->TurnOff();
    if (ModalSurveySheet::instance)
        ModalSurveySheet::instance->Show();
}

// ---------------------------------------------------------------- questionnaire

void ModalSurveySheet::OnCreated() {
    instance = this;
    // BuildSurveyDialogs assigns configAsset after adding the component and then calls LoadConfig
    // itself. The test keeps a creation that precedes the assignment from parsing an empty text.
    if (!configAsset.empty())
        LoadConfig();
}

void ModalSurveySheet::LoadConfig() {
    // A bad text is ours to fix: the sheet then stays closed rather than showing half a survey.
    flow_.reset();
    try {
        // If Parse throws, the assignment never happens and flow_ stays null from the reset above,
        // even when an earlier text had loaded. Show, Next and Back test for that null.
        flow_ = std::make_unique<SurveyFlow>(SurveyFlow::Parse(configAsset));
    } catch (const SurveyFormatError& e) {
        Log::ErrorF("survey: {}", e.what());
    }
}

void ModalSurveySheet::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void ModalSurveySheet::Show() {
    if (!flow_) {
        Log::Error("survey: no questions to show");
        return;
    }
    if (window)
        window->TurnOn();
    // The flow has to be started before PopulateQue, which reads the current question and the
    // progress from it.
    flow_->Start();
    PopulateQue();
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackSurveyStart();
}

// Rebuilds the page from the flow alone, so it must be called after the flow has moved. CheckQue,
// by contrast, must run before it, because the old items are dropped here.
void ModalSurveySheet::PopulateQue() {
    const QueConfig& q = flow_->Current();
    if (progressImage)
        progressImage->SetFillAmount(flow_->Progress());
    if (title)
        title->SetText(Phrase("survey"));
    if (question)
        question->SetText(Phrase(q.que));
    // Switching an item off hides it at once, whenever the destruction itself takes place.
    // Clearing the list then lets index 0 stand for the new page's first answer.
    for (GameObject* g : items_) {
        g->SetActive(false);
        GameObject::Destroy(g);
    }
    items_.clear();
    if (nextButtonText)
        nextButtonText->SetText(Phrase(flow_->IsLastPage() ? "survey_submit" : "next_step"));
    if (!makeItem)
        return;
    if (q.type == QueConfig::TYPE_INPUT) {
        // The text goes in as it is, without Phrase, because it is what the player typed on an
        // earlier visit and not a localization key. The input counts as item 0 of 1.
        GameObject* item = makeItem(contentContainer, q.type, 0, 1, q.text.value_or(""), false);
        items_.push_back(item);
        return;
    }
    GameObject* container = q.type == QueConfig::TYPE_GRID ? gridContentContainer : contentContainer;
    for (size_t i = 0; i < q.ans.size(); ++i) {
        // Selections hold zero-based answer positions, so an earlier choice comes back on return:
        // with selections {0, 2} and four answers, the first and third items are made switched on.
        const bool on = std::find(q.selections.begin(), q.selections.end(), static_cast<int>(i)) != q.selections.end();
        items_.push_back(
            makeItem(container, q.type, static_cast<int>(i), static_cast<int>(q.ans.size()), Phrase(q.ans[i]), on));
    }
}

// Changes only the label on show; the question receives the text when CheckQue next runs. The
// choice items built by MakeItem have no child named "Text", so on their pages nothing changes.
void ModalSurveySheet::SetInputText(const std::string& text) {
    if (items_.empty())
        return;
    if (GameObject* t = items_.front()->Find("Text"))
        if (auto* label = t->GetComponent<glint::Text>())
            label->SetText(text);
}

// Copies the page's widgets into the current question, which is held by reference, so the flow's
// own data changes. It relies on items_ still belonging to that question.
void ModalSurveySheet::CheckQue() {
    QueConfig& q = flow_->Current();
    if (q.IsOptional()) {
        std::string text;
        if (!items_.empty())
            if (GameObject* t = items_.front()->Find("Text"))
                if (auto* label = t->GetComponent<glint::Text>())
                    text = label->text();
        // Nothing typed is reported as no answer.
        q.text = text.empty() ? std::nullopt : std::optional<std::string>(text);
        return;
    }
    // The list is rebuilt from nothing so that an answer switched off again drops out. Items were
    // added in answer order, so toggles 1 and 3 being on gives {1, 3}, in ascending order.
    q.selections.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        if (auto* toggle = items_[i]->GetComponent<glint::Toggle>(); toggle && toggle->isOn())
            q.selections.push_back(static_cast<int>(i));
}

void ModalSurveySheet::Next() {
    if (!flow_)
        return;
    // The answers are stored first, so the flow moves with what the page shows now rather than
    // with what it held when the page opened.
    CheckQue();
    switch (flow_->Next()) {
        // Staying does not rebuild the page, so the player's ticks and typed text remain in the
        // widgets.
        case SurveyFlow::Move::Stay:
            return;
        case SurveyFlow::Move::Page:
            PopulateQue();
            return;
        case SurveyFlow::Move::Submit:
            Submit();
            return;
    }
}

void ModalSurveySheet::Back() {
    if (!flow_ || flow_->QuestionIdx() == 0)
        return;
    // Going back keeps what was typed on an optional question. On other questions the toggles are
    // not read, so the selections stay as they were when the page was last stored.
    if (flow_->Current().IsOptional())
        CheckQue();
    flow_->Back();
    PopulateQue();
}

void ModalSurveySheet::Close() {
    // The callback may run later, from the confirmation dialog, so it holds a Ref to the window
    // and tests it instead of capturing the sheet.
    glint::Ref<glint::Window> w(window);
    auto off = [w] {
        if (glint::Window* win = w.Get())
            win->TurnOff();
    };
    // With no confirmation dialog to ask, the sheet closes directly.
    if (ModalSurveyQuit::instance)
        ModalSurveyQuit::instance->Show(off);
    else
        off();
}

void ModalSurveySheet::Submit() {
    if (window)
        window->TurnOff();
    if (EventTracker* t = EventTracker::instance.Get())
        t->TrackSurveyResult(flow_->Options(), flow_->Others());
    // The completion mark goes into the same save as the owed reward: a kill can neither lose
    // the coins nor pay them twice through a second survey.
    Prefs().SetInt("isSurveyComplete", 1);
    // The coins are credited as the dialog closes, over the home page that shows them.
    auto showCoins = [] {
        // The manager and home page are looked up when the callback runs, not when it is made,
        // since either may be gone by the time the reward dialog closes.
        if (SceneManager* manager = SceneManager::instance)
            if (HomeScene* home = manager->innerHomeScene)
                home->UpdateCoinText();
    };
    EconomyServices::ShowReward(REWARD_COINS, ObtainType::Coin, "survey", false, showCoins, 0, 0, false, false);
    if (UserAgent* user = UserAgent::instance.Get())
        user->SetSurveyComplete();
}

// ---------------------------------------------------------------- views

namespace {

namespace st = style;

// The card size and the list area derived from it in the builder decide how many rows fit. ITEM_H
// is an upper limit for a row; ITEM_GAP is kept between rows and between grid columns.
constexpr glint::Vector2 SHEET{960, 1560};
constexpr float ITEM_H = 112;
constexpr float ITEM_GAP = 16;

// Places one item from its index and the total alone, so the items can be made in a plain loop
// without a layout pass. Positions run from the container's top middle to the item's centre, which
// is why y is negative and starts at half a height.
GameObject* MakeItem(GameObject* container, int type, int n, int count, const std::string& label, bool on) {
    const glint::Rect r = glint::RectTransform::Of(container)->rect();
    const glint::Vector2 area{r.width, r.height};
    if (type == QueConfig::TYPE_INPUT) {
        GameObject* item = st::Node("input", container, {0, -160}, {area.x, 320}, {0.5f, 1.f});
        st::Sliced(item, "card", 24, st::PAGE_TOP);
        st::Label("Text", item, label, st::BODY, st::TEXT, {0, 0}, {area.x - 64, 280}, false,
                  glint::TextAnchor::UpperLeft);
        return item;
    }
    glint::Vector2 pos, size;
    if (type == QueConfig::TYPE_GRID) {
        const float w = (area.x - ITEM_GAP) / 2;
        // Rounds up so an odd last answer gets its own row: five answers make three rows. In an
        // area 800 wide, w is 392 and the column centres lie at -204 and 204; item 3 is in the
        // right column of the second row.
        const int rows = (count + 1) / 2;
        const float h = std::min(180.f, (area.y - (rows - 1) * ITEM_GAP) / rows);
        size = {w, h};
        pos = {(n % 2 == 0 ? -1.f : 1.f) * (w + ITEM_GAP) / 2, -h / 2 - (n / 2) * (h + ITEM_GAP)};
    } else {
        // Long lists close up so that every answer stays on the card.
        const float h = std::min(ITEM_H, (area.y - (count - 1) * ITEM_GAP) / count);
        size = {area.x, h};
        pos = {0, -h / 2 - n * (h + ITEM_GAP)};
    }
    GameObject* item = st::Node("item", container, pos, size, {0.5f, 1.f});
    glint::Image* back = st::Sliced(item, "card", 28, st::PAGE_TOP);
    auto* toggle = item->AddComponent<glint::Toggle>();
    toggle->targetGraphic = back;
    // An empty ring; the brand dot inside shows while the answer is chosen.
    GameObject* ring = st::Node("ring", item, {size.x / 2 - 60, 0}, {56, 56});
    st::Sliced(ring, "card", 28, st::DISABLED);
    GameObject* mark = st::Node("mark", ring, {0, 0}, {40, 40});
    glint::Image* markImage = st::Sliced(mark, "card", 20, st::BRAND);
    toggle->graphic = markImage;
    const bool left = type == QueConfig::TYPE_LEFT;
    // The label is narrowed and moved left to clear the ring. In a row 800 wide it spans -370 to
    // 290 from the centre, and the ring starts at 312.
    st::Label("Label", item, label, st::BODY, st::TEXT, {-40, 0}, {size.x - 140, size.y}, false,
              left ? glint::TextAnchor::MiddleLeft : glint::TextAnchor::MiddleCenter);
    toggle->SetIsOnWithoutNotify(on);
    // The toggle showed its state before it had a mark.
    markImage->SetEnabled(on);
    return item;
}

}  // namespace

void BuildSurveyDialogs(GameObject* canvas) {
    // The invitation.
    {
        const glint::Vector2 size{880, 760};
        st::Dialog d = st::DialogFrame("ModalSurvey", canvas, "survey_invite_title", size);
        st::IconImage("art", d.card, "survey", {0, 120}, 200);
        st::PhraseLabel("content", d.card, "survey_invite_body", st::BODY, st::TEXT_SECONDARY, {0, -60},
                        {size.x - 2 * (st::INSET + st::MARGIN), 120}, false);
        glint::Button* go = st::PillButton("startButton", d.card, "survey_invite_go", st::REWARD, "coin", false, 560);
        glint::RectTransform::Of(go->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + 66});
        auto* survey = d.root->AddComponent<ModalSurvey>();
        survey->window = d.window;
        // The listeners hold a Ref and test it at each press, so a press that arrives after the
        // component is gone does nothing.
        glint::Ref<ModalSurvey> ref(survey);
        go->onClick.AddListener([ref] {
            if (ModalSurvey* s = ref.Get())
                s->OnClick();
        });
        CloseWindowAtOnce(d.window);
    }
    // The questionnaire.
    {
        st::Dialog d = st::DialogFrame("ModalSurveySheet", canvas, "survey", SHEET);
        GameObject* track = st::Node("progress", d.card, {0, SHEET.y / 2 - 190}, {SHEET.x - 160, 20});
        st::Sliced(track, "card", 10, st::DISABLED);
        GameObject* fillNode = st::Stretch("fill", track);
        glint::Image* fill = st::Sliced(fillNode, "card", 10, st::BRAND);
        fill->SetType(glint::Image::Type::Filled);
        fill->SetFillMethod(glint::Image::FillMethod::Horizontal);
        glint::Text* q =
            st::Label("question", d.card, "", st::TITLE, st::TEXT, {0, SHEET.y / 2 - 300}, {SHEET.x - 160, 160}, true);
        // This gives 800 by 820. Both containers below take the same rectangle, since PopulateQue
        // fills just one of them for a page, chosen by the question's type.
        const glint::Vector2 area{SHEET.x - 160, SHEET.y - 740};
        GameObject* list = st::Node("contentContainer", d.card, {0, SHEET.y / 2 - 390 - area.y / 2}, area);
        GameObject* grid = st::Node("gridContentContainer", d.card, {0, SHEET.y / 2 - 390 - area.y / 2}, area);
        glint::Button* next = st::PillButton("nextButton", d.card, "next_step", st::BRAND, "", false, 560);
        glint::RectTransform::Of(next->gameObject())->SetAnchoredPosition({0, -SHEET.y / 2 + st::MARGIN + 66 + 120});
        glint::Button* back = st::PillButton("backButton", d.card, "survey_back", st::BRAND, "", true, 560);
        glint::RectTransform::Of(back->gameObject())->SetAnchoredPosition({0, -SHEET.y / 2 + st::MARGIN + 40});

        auto* sheet = d.root->AddComponent<ModalSurveySheet>();
        sheet->configAsset = glint::ReadTextFile(std::string(GLINT_ASSETS_DIR) + "/config/survey.json").value_or("");
        sheet->window = d.window;
        sheet->contentContainer = list;
        sheet->gridContentContainer = grid;
        sheet->title = d.title;
        sheet->question = q;
        sheet->progressImage = fill;
        if (GameObject* label = next->gameObject()->Find("Label"))
            sheet->nextButtonText = label->GetComponent<glint::Text>();
        sheet->makeItem = MakeItem;
        // The text has to be assigned before this call. Until it succeeds, Show logs an error and
        // leaves the window closed.
        sheet->LoadConfig();
        glint::Ref<ModalSurveySheet> ref(sheet);
        next->onClick.AddListener([ref] {
            if (ModalSurveySheet* s = ref.Get())
                s->Next();
        });
        back->onClick.AddListener([ref] {
            if (ModalSurveySheet* s = ref.Get())
                s->Back();
        });
        if (d.close) {
            // Leaving early asks first.
            d.close->onClick.RemoveAllListeners();
            d.close->onClick.AddListener([ref] {
                if (ModalSurveySheet* s = ref.Get())
                    s->Close();
            });
        }
        CloseWindowAtOnce(d.window);
    }
    // The leave confirmation.
    {
        const glint::Vector2 size{880, 700};
        st::Dialog d = st::DialogFrame("ModalSurveyQuit", canvas, "survey_quit_title", size);
        st::PhraseLabel("content", d.card, "survey_quit_body", st::BODY, st::TEXT_SECONDARY, {0, 70},
                        {size.x - 2 * (st::INSET + st::MARGIN), 150}, false);
        glint::Button* yes = st::PillButton("quitButton", d.card, "survey_quit_yes", st::BRAND, "", false, 560);
        glint::RectTransform::Of(yes->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + 112 + 66});
        glint::Button* no = st::PillButton("stayButton", d.card, "survey_quit_no", st::BRAND, "", true, 560);
        glint::RectTransform::Of(no->gameObject())->SetAnchoredPosition({0, -size.y / 2 + st::MARGIN + 40});
        auto* quit = d.root->AddComponent<ModalSurveyQuit>();
        quit->window = d.window;
        glint::Ref<ModalSurveyQuit> ref(quit);
        yes->onClick.AddListener([ref] {
            if (ModalSurveyQuit* s = ref.Get())
                s->OnClickQuit();
        });
        glint::Ref<glint::Window> window(d.window);
        // Staying closes only this confirmation. Confirm is not called, so the sheet's close
        // callback does not run and the questionnaire keeps its page.
        no->onClick.AddListener([window] {
            if (glint::Window* w = window.Get())
                w->TurnOff();
        });
        CloseWindowAtOnce(d.window);
    }
}

}  // namespace glintwork
