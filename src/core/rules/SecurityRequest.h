#pragma once

#include <QCoroTask>
#include <QString>

#include "models/ModuleVM.h"
#include "utils/Json.h"

// What one request of the IR and RF code screens gave: the reply's "params", or the text of its
// failure; `told` when the command path has already shown that failure.
struct SecurityRequestResult {
    bool ok = false;
    Json params;
    QString error;
    bool told = false;
};

// Sends one request over the command path with the module's id and address: the local road while the
// view model's local link is connected, the cloud road when `remoteOk`. No reply fails with
// `connectionError`; a reply with a module error fails with its text (a leading "Exception: "
// removed); otherwise the result holds the reply's "params" (null when it has none). `silent` keeps
// the command path's notices off, for requests whose failure nobody is told of.
QCoro::Task<SecurityRequestResult> sendSecurityRequest(ModuleVmPtr module, Json packet, bool remoteOk,
                                                       QString connectionError, bool silent = false);
