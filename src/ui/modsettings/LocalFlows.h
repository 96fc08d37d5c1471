#pragma once

#include <QCoroTask>
#include <chrono>
#include <memory>
#include <optional>

class LConfigM;
class ModuleVM;

// The module requests that the settings pages send over the module's verified local address only.
namespace local_flows {

// Reads the module's local settings, within the limit when one is given. Throws when there is no
// verified address, the request fails or the limit passes.
QCoro::Task<LConfigM> readLocalSettings(std::shared_ptr<const ModuleVM> module,
                                        std::optional<std::chrono::milliseconds> limit);

// Asks "Set device time using phone time?" and on yes sends the computer's clock; then "Device time
// set", or the dialog "Failed to set time" for a missing address, a failed request or an error reply.
QCoro::Task<void> setModuleTime(std::shared_ptr<const ModuleVM> module);

}  // namespace local_flows
