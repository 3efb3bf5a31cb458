#pragma once
// A label bound to a phrase key: shows the phrase of the current language on the object's Text
// (and the language's font, when it has one) and follows every language change while enabled.
//
//   auto* label = go->AddComponent<glint::LocalizedText>();
//   label->SetKey("watch_ad_for_coins", {"50"});   // "{0}" in the phrase becomes 50

#include "engine/core/Object.h"
#include "engine/storage/Localization.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glint {

class Font;

class LocalizedText : public Component {
public:
    void SetKey(std::string key, std::vector<std::string> args = {});
    const std::string& key() const { return key_; }
    // Defaults to Localization::Main(); it must outlive the label.
    void SetLocalization(Localization* loc);
    // Called with every text shown, for targets other than Text (or in addition to it).
    std::function<void(const std::string& text)> onApply;
    const std::string& shownText() const { return shown_; }
    void Refresh();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    Localization& Loc() const { return loc_ ? *loc_ : Localization::Main(); }
    void Unsubscribe();

    std::string key_;
    std::vector<std::string> args_;
    std::string shown_;
    Localization* loc_ = nullptr;
    Localization* subscribedTo_ = nullptr;
    int subscription_ = 0;
    std::string appliedFont_;
    std::shared_ptr<Font> ownFont_;  // the label's font before any language font
    bool ownFontSaved_ = false;
};

}  // namespace glint
