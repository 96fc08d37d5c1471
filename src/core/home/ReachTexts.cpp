/*
 * Maps each reason a module has no road to the failure text of offline mode or of the matching
 * command failure, so every view shows the same words.
 */
#include "home/ReachTexts.h"

#include "account/DemoModeService.h"
#include "commands/CommunicationService.h"
#include "link/ModuleReach.h"

namespace ReachTexts {

QString causeText(NoRoadCause cause) {
    switch (cause) {
        case NoRoadCause::offlineMode:
            return DemoModeService::offlineModeText();
        case NoRoadCause::cloudAccessOff:
            return CommunicationService::failureText(CommandFailure::noLocalCloudOff);
        case NoRoadCause::cloudDown:
            return CommunicationService::failureText(CommandFailure::unreachable);
        // A module that has a road has no cause, so this case falls through to the empty string
        // below.
        case NoRoadCause::none:
            break;
    }
    return {};
}

}  // namespace ReachTexts
