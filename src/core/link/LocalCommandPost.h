#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "utils/JsonFwd.h"

// Posts one command to a module's HTTP JSON-RPC endpoint ("/api/rpc") without a module id and
// without a password prompt, as the hub's configuration probe needs it. The URL is built from the
// checked address; the local token saved for the address (LocalAuthService::headersForHost without
// a module id) goes along when there is one. Bounded by 2 s: a time-out gives an empty reply (no
// "params"); any other failure, an invalid address included, is logged ("local failed: ..."), shows
// the notice "Connection error" and gives none. In demo mode nothing is sent and the answer is
// {"success": true, "demo": true}. The hub uses it until the command path of the module commands
// registers its own.
QCoro::Task<std::optional<Json>> postLocalCommand(Json packet, QString address);
