#pragma once

#include <QCoroTask>
#include <QString>
#include <cstdint>

#include "utils/JsonFwd.h"

class ConfigM;
class InputM;
class RelayM;

// Writes of an older module's configuration, or of one of its inputs or outputs, as one frame on
// the module's proved local socket: no envelope, no waiting for an answer (the module answers, if
// at all, by pushing its new configuration).
class WebsocketService final {
public:
    // Fails with "verified local client not connected: <mid>" without a proved, connected socket.
    static QCoro::Task<void> local_send_raw(QString mid, Json packet);
    // "config.set" with "reset": false.
    static QCoro::Task<void> local_config_set(QString mid, const ConfigM& config);
    static QCoro::Task<void> local_config_din_set(QString mid, int64_t index, const InputM& input);
    static QCoro::Task<void> local_config_dout_set(QString mid, int64_t index, const RelayM& output);
};
