#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "utils/JsonFwd.h"

// Posts one command to a module's HTTP JSON-RPC endpoint ("/api/rpc") without a module id and
// without a local token, as the hub's configuration probe needs it: bounded by 2 s, a time-out
// gives an empty reply (no "params"), any other failure is logged ("local failed: ...") and gives
// none. In demo mode nothing is sent and the answer is {"success": true, "demo": true}. The hub uses
// it until the command path of the module commands registers its own.
QCoro::Task<std::optional<Json>> postLocalCommand(Json packet, QString address);
