/*
 * Does the work shared by the pages: reporting the visible page to the tracker and the
 * SceneManager, and making room for a banner. Enabling a page reports it unless its AutoTrack says
 * no. A banner height may come before or after creation: UpdateBanner stores it at once but
 * touches the layout only when isAwaked is set, and OnCreated replays a stored height.
 */
#include "shell/BaseScene.h"

#include "shell/SceneManager.h"

#include "core/UtilsUi.h"
#include "core/sdk/EventTracker.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cctype>

namespace glintwork {

void BaseScene::OnCreated() {
    // Set before the replay below, since UpdateBanner returns early without it.
    isAwaked = true;
    if (glint::GameObject* holder = gameObject()->Find("BannerHolder"))
        bannerHolder = glint::RectTransform::Of(holder);
    if (bannerHeight != -1.f)
        UpdateBanner(bannerHeight);
}

void BaseScene::OnEnabled() {
    if (AutoTrack())
        SetCurrentScene();
}

std::string BaseScene::DeriveName(const std::string& className) {
    std::string s = className;
    // The unsigned char parameter matters: std::tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Searches from the start after each cut, until none is left: "SceneOneScene" becomes
    // "sceneonescene", "onescene", then "one".
    for (size_t at; (at = s.find("scene")) != std::string::npos;)
        s.erase(at, 5);
    return s;
}

std::string BaseScene::AnalyticsName() const {
    return sceneName.empty() ? DeriveName(ClassName()) : sceneName;
}

void BaseScene::SetCurrentScene() {
    if (EventTracker* tracker = EventTracker::instance.Get())
        tracker->SetScene(AnalyticsName());
    if (SceneManager* manager = SceneManager::instance)
        manager->SetCurrentScene(this);
}

void BaseScene::UpdateBanner(float height) {
    bannerHeight = height;
    if (!isAwaked)
        return;
    if (bannerHolder) {
        // Only the height changes; the holder keeps its width.
        bannerHolder->SetSizeDelta({bannerHolder->sizeDelta().x, height});
    } else if (auto* rt = glint::RectTransform::Of(gameObject())) {
        Utils::SetPaddingBottom(rt, height);
    }
}

}  // namespace glintwork
