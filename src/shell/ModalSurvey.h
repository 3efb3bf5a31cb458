#pragma once
// The survey: the invitation (ModalSurvey, at most once per day of the month until answered),
// the questionnaire (ModalSurveySheet, one question a page, SurveyFlow's rules) and the leave
// confirmation (ModalSurveyQuit). Submitting reports the answers, pays 500 coins through the
// reward dialog and marks the survey complete, both kept in one save.
//
//   BuildSurveyDialogs(canvas);
//   ModalSurvey::instance->Check();   // at launch and when the offer button is free

#include "shell/ActionDialog.h"
#include "shell/SurveyFlow.h"

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {
class Button;
class Image;
class Text;
class Toggle;
class Window;
}  // namespace glint

namespace glintwork {

class ModalSurvey : public glint::Component {
public:
    static inline ModalSurvey* instance = nullptr;
    static constexpr const char* KEY_LAST_SHOW_DAY = "surveyLastShowDay";

    glint::Window* window = nullptr;
    int surveyLastShowDay = -1;

    void OnCreated() override;
    void OnDestroyed() override;
    // Offers the survey on the home button; opens the invitation on a new day of the month.
    void Check();
    void Show();
    // The start button.
    void OnClick();
};

class ModalSurveyQuit : public ActionDialog<ModalSurveyQuit> {
public:
    void OnClickQuit() { Confirm(); }
};

class ModalSurveySheet : public glint::Component {
public:
    static inline ModalSurveySheet* instance = nullptr;
    static constexpr int REWARD_COINS = 500;

    // The survey text; its questions are read when the sheet is created.
    std::string configAsset;
    glint::Window* window = nullptr;
    glint::GameObject* contentContainer = nullptr;      // list layouts
    glint::GameObject* gridContentContainer = nullptr;  // the grid layout
    glint::Text* title = nullptr;
    glint::Text* question = nullptr;
    glint::Text* nextButtonText = nullptr;
    glint::Image* progressImage = nullptr;
    // Makes item `index` of `count` (the answers, or the one text input of type 3) under the
    // container; the item's toggle, or for the input its child "Text", is what the page reads back.
    std::function<glint::GameObject*(glint::GameObject* container, int type, int index, int count,
                                     const std::string& label, bool on)>
        makeItem;

    void OnCreated() override;
    void OnDestroyed() override;
    // Reads configAsset; a bad text is logged and leaves the sheet without questions.
    void LoadConfig();
    void Show();
    void Next();
    void Back();
    void Close();

    // For the dialog's driver and tests: the rules, and the items of the page on show.
    SurveyFlow* flow() { return flow_.get(); }
    const std::vector<glint::GameObject*>& items() const { return items_; }
    // The free-text input's text; what a player types goes here.
    void SetInputText(const std::string& text);

private:
    // Shows the current page.
    void PopulateQue();
    void CheckQue();
    void Submit();

    std::unique_ptr<SurveyFlow> flow_;
    std::vector<glint::GameObject*> items_;
};

// The three dialogs, built closed under canvas from the shipped survey text.
void BuildSurveyDialogs(glint::GameObject* canvas);

}  // namespace glintwork
