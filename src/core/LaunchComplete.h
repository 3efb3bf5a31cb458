#pragma once
// The start-up's last step: hands the SDK the action to run once its launch flow has ended
// (at once when it already has). The action stamps Utils::appStartTime, from which the
// interstitial gate counts play time, then opens the first page.
//
//   HandOverLaunchComplete([] { ShowFirstPage(); });

#include <functional>

namespace glintwork {

void HandOverLaunchComplete(std::function<void()> openFirstPage);

}  // namespace glintwork
