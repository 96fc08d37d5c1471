#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "models/SupportRecords.h"
#include "utils/Json.h"

// The client snapshot (schema version 2) that support uploads carry: every module this app knows with
// its stored records, the hub's observations and its connection transitions, and the app's log,
// packet, command, push and backend-connection histories, all sanitized (the push history is already
// reduced to known fields). Fails only when a database query fails.
QCoro::Task<Json> buildSupportSnapshotBundle(std::vector<SupportDeviceOption> deviceOptions,
                                             std::optional<QString> selectedModuleId);

// How long the snapshot waits for the push history.
inline constexpr std::chrono::milliseconds kSupportPushHistoryWait{2000};
