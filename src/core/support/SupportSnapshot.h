#pragma once

#include <QCoroTask>
#include <QString>
#include <QVector>
#include <chrono>
#include <optional>
#include <vector>

#include "link/ConnectionTransitionJournal.h"
#include "link/PacketM.h"
#include "models/SupportRecords.h"
#include "records/UtcTime.h"
#include "support/SupportObservations.h"
#include "utils/Json.h"
#include "utils/LogA.h"

// The client snapshot (schema version 2) that support uploads carry: every module this app knows with
// its stored records, the hub's observations and its connection transitions, and the app's log,
// packet, command, push and backend-connection histories, all sanitized (the push history is already
// reduced to known fields). Fails only when a database query fails.
//
// Reading the services happens on the UI thread and only copies; sorting, formatting and sanitizing,
// whose cost the size of the stored and received texts decides, run on a worker thread, and the
// awaiting coroutine resumes on its own thread.
QCoro::Task<Json> buildSupportSnapshotBundle(std::vector<SupportDeviceOption> deviceOptions,
                                             std::optional<QString> selectedModuleId);

// What the snapshot reads of the program, as plain copies that belong to nobody else: a worker may
// read them while the program goes on. Packet and command records are copies whose shared JSON
// value is never changed (a command completed later gets a new value).
struct SupportSnapshotSources {
    UtcTime capturedAt;
    std::vector<SupportDeviceOption> deviceOptions;
    std::optional<QString> selectedModuleId;
    std::vector<Json> stores[3];                          // "configs", "states", "datas"
    std::optional<SupportObservationFacts> observations;  // none without a hub
    std::vector<ConnectionTransition> transitions;
    QVector<LogM> logs;
    std::vector<PacketM> packets;
    std::vector<PacketM> commands;
    Json pushHistory = Json::array();
};

// Reads the snapshot's sources on the UI thread: in the turn of the call the three stores and the log,
// packet and command histories; in the next turn what the hub observes and the transitions; then the
// push history (within its wait), whose files a worker reads.
QCoro::Task<SupportSnapshotSources> gatherSupportSnapshotSources(
    std::vector<SupportDeviceOption> deviceOptions, std::optional<QString> selectedModuleId);

// The snapshot of gathered sources. Touches nothing but its argument, so it runs on any thread.
Json assembleSupportSnapshot(const SupportSnapshotSources& sources);

// How long the snapshot waits for the push history.
inline constexpr std::chrono::milliseconds kSupportPushHistoryWait{2000};
