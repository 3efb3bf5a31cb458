/*
 * The action is built once: an existing Plinth instance takes it over; with none, it runs here,
 * before the call returns.
 */
#include "core/LaunchComplete.h"

#include "core/Utils.h"
#include "core/sdk/Plinth.h"

namespace glintwork {

void HandOverLaunchComplete(std::function<void()> openFirstPage) {
    auto action = [open = std::move(openFirstPage)] {
        Utils::appStartTime = Utils::ElapsedRealtime();
        if (open)
            open();
    };
    if (Plinth* plinth = Plinth::Instance())
        plinth->SetOnLaunchCompleteAction(std::move(action));
    else
        action();
}

}  // namespace glintwork
