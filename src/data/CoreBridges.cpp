/*
 * Hands the core layer small adapters, so that it can use catalogue and profile data through
 * interfaces and plain facts.
 */
#include "data/CoreBridges.h"

#include "core/sdk/Forwarders.h"
#include "data/Pic.h"
#include "data/Services.h"
#include "data/UserAgent.h"

#include <memory>

namespace glintwork {

namespace {
class ProfileFacts final : public IProfileFacts {
public:
    bool HasDrawPuzzle() const override {
        // Looked up on each call; without a user agent the answer is false.
        auto* ua = UserAgent::instance.Get();
        return ua && ua->hasDrawPuzzle;
    }
};
}  // namespace

PicFacts ToPicFacts(const Pic& pic) {
    PicFacts f;
    f.name = pic.NameText();
    f.category = pic.CategoryText();
    f.isComplete = pic.IsComplete;
    f.isCustom = pic.IsCustom();
    f.isPhoto = pic.IsPhoto;
    f.isTutorial = pic.IsTutorial();
    f.isStitch = pic.IsStitch;
    f.width = pic.Width;
    f.height = pic.Height;
    // Borrowed pointer: the facts must not outlive the picture.
    f.record = &pic;
    return f;
}

// The adapters are function statics, so they live until the program ends and a repeated call
// registers the same objects.
void RegisterCoreBridges() {
    static auto wallet = std::make_shared<EventTrackerForwarder<IWalletAnalytics>>();
    DataServices::analytics.Set(wallet);
    static auto pacing = std::make_shared<RemoteControlForwarder<IAdPacing>>();
    DataServices::adPacing.Set(pacing);
    static auto profile = std::make_shared<ProfileFacts>();
    SdkNeighbours::profile.Set(std::shared_ptr<IProfileFacts>(profile));
}

}  // namespace glintwork
