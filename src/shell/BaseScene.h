#pragma once
// The base of every page: a page is an object the shell switches on and off. Becoming visible
// makes it the page that receives the Back key and names it to the analytics ("HomeScene" ->
// "home"); a page may set its own name. Pages with a "BannerHolder" child make room for a banner
// there, others pad their bottom edge.

#include "engine/core/Object.h"

#include <string>

namespace glint {
class RectTransform;
}

namespace glintwork {

class BaseScene : public glint::Component {
public:
    glint::RectTransform* bannerHolder = nullptr;
    // -1: not set. A height given before creation is applied at creation.
    float bannerHeight = -1.f;
    bool isAwaked = false;
    // For analytics; empty: derived from the class name.
    std::string sceneName;

    void OnCreated() override;
    void OnEnabled() override;
    virtual void SetCurrentScene();
    virtual bool AutoTrack() { return true; }
    // The Back key while this page is current. Pages without their own do nothing.
    virtual void Back() {}
    void UpdateBanner(float height);

    // The class name that derives the analytics name; each page returns its own ("HomeScene").
    virtual std::string ClassName() const { return "BaseScene"; }
    // The name sent to the analytics: sceneName, else the class name lower-cased with every
    // "scene" removed.
    std::string AnalyticsName() const;
    static std::string DeriveName(const std::string& className);
};

}  // namespace glintwork
