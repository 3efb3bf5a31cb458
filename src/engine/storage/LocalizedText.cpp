/*
 * Binds a phrase key to a label: each refresh formats the phrase, gives text and font to the
 * object's Text, then hands the text to onApply. Enabling subscribes Refresh to the localization,
 * so its changes flow back here until disabling or destruction ends the subscription.
 */
#include "engine/storage/LocalizedText.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace glint {

void LocalizedText::SetKey(std::string key, std::vector<std::string> args) {
    key_ = std::move(key);
    args_ = std::move(args);
    Refresh();
}

void LocalizedText::SetLocalization(Localization* loc) {
    // A nonzero id means the label is listening, so only then does the new localization get a
    // subscription.
    bool live = subscription_ != 0;
    Unsubscribe();
    loc_ = loc;
    if (live) {
        subscribedTo_ = &Loc();
        subscription_ = subscribedTo_->Subscribe([this] { Refresh(); });
    }
    Refresh();
}

void LocalizedText::Refresh() {
    Localization& loc = Loc();
    shown_ = key_.empty() ? std::string() : loc.Format(key_, args_);
    if (Text* text = GetComponent<Text>()) {
        text->SetText(shown_);
        std::string fontName = loc.currentFont();
        if (fontName != appliedFont_) {
            // Saved once, before the first language font replaces it, so a later empty font name
            // can bring it back.
            if (!ownFontSaved_) {
                ownFont_ = text->font();
                ownFontSaved_ = true;
            }
            std::shared_ptr<Font> font = fontName.empty() ? ownFont_ : FontLibrary::Get(fontName);
            if (font || fontName.empty())
                text->SetFont(font);
            appliedFont_ = fontName;
        }
    }
    if (onApply)
        onApply(shown_);
}

void LocalizedText::OnEnabled() {
    Unsubscribe();
    subscribedTo_ = &Loc();
    subscription_ = subscribedTo_->Subscribe([this] { Refresh(); });
    Refresh();
}

void LocalizedText::OnDisabled() {
    Unsubscribe();
}
void LocalizedText::OnDestroyed() {
    Unsubscribe();
}

void LocalizedText::Unsubscribe() {
    if (subscription_ && subscribedTo_)
        subscribedTo_->Unsubscribe(subscription_);
    subscription_ = 0;
    subscribedTo_ = nullptr;
}

}  // namespace glint
