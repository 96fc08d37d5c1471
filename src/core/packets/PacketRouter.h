#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "daos/MidLocks.h"
#include "link/PacketSink.h"
#include "packets/IncomingStateGuard.h"
#include "records/UtcTime.h"
#include "utils/JsonFwd.h"

class CollectionSync;
class StateM;
class WsHub;

// The packet callback (the module list following the store) for one packet's handling. It runs as
// soon as a state write of the packet is in the store's memory but must still wait for the file, so
// the list does not wait for a compaction's disk work; at the end of the packet it runs again only
// when the packet may have written something since (or never ran it early).
class PacketPublication final {
public:
    using Callback = std::function<QCoro::Task<void>()>;
    explicit PacketPublication(Callback callback) : _callback(std::move(callback)) {}

    // A write of the packet is in the store's memory and waits for the file: the list follows now.
    QCoro::Task<void> followIssuedWrite();
    // The packet is about to write something more: the list follows again at the end.
    void willWrite() { _current = false; }
    // The end of a packet whose handling finished.
    QCoro::Task<void> finish();

private:
    QCoro::Task<void> _run();

    Callback _callback;
    bool _current = false;  // the list has followed every write of the packet so far
};

// The receiver of every text that a module socket or the backend socket delivers, registered as the
// hub's packet sink. It drops pings, logs module console lines and undecodable text (cut to the
// peer-text limit), records each decoded packet in the packet log, publishes it on the hub's packet
// stream, writes what it carries into the store by its kind (configurations, states through the
// incoming state guard, presence reports, collections), hands the backend's account notices to
// their services and runs the hub's packet callback at the end (for a state whose write waits for
// the disk, already when the store holds it: PacketPublication). States in envelope form start the
// automatic collection sync.
//
// A local socket speaks only for the module it proved: a packet from it that names another module
// is dropped whole, presence reports and configurations never come in through its "NotifyData", and
// "NotifyData" records are limited to the collection kinds the store knows. One packet's failure
// (a field of the wrong kind, a record the store refuses) ends that packet with a log line.
class PacketRouter final : public PacketSink {
public:
    explicit PacketRouter(WsHub& hub);
    ~PacketRouter() override;

    QCoro::Task<void> handle(PeerFrame frame, bool fromLocal, QString source) override;

    // The one way an incoming module state is stored: stamps it with the receipt time when it has no
    // "uat" of its own, marks a state that did not come over a local road offline when its "uat" is
    // stale, and stores it over the stored one when the guard lets it (shouldApplyIncomingStatePacket).
    // Returns the stored state once it is durable, or nothing when it was refused or `mid` is blank.
    // The read, the guard and the write of one module run one at a time, up to the moment the store
    // holds the write in memory; when the write then waits for the file, `publication` (the packet's
    // callback) runs before that wait.
    QCoro::Task<std::optional<StateM>> storeIncomingStateMap(
        Json state, bool local, QString mid, std::shared_ptr<PacketPublication> publication = nullptr);
    // The same for a state that is part of a received packet, read where it is (not copied).
    QCoro::Task<std::optional<StateM>> storeIncomingState(std::shared_ptr<const Json> state, bool local,
                                                          QString mid,
                                                          std::shared_ptr<PacketPublication> publication);

    // Records an optimistic output change of the module at `at`.
    void markOptimisticOutputState(const QString& mid, UtcTime at) { _optimistic.mark(mid, at); }
    // Switches the output's bit in the state (setOutputBit) and records now for its module. The caller
    // writes the state.
    void applyOptimisticOutputState(StateM& state, int64_t outputId, int64_t value);
    // The module's optimistic output time when it is at most 2 s old (or in the future).
    std::optional<UtcTime> _optimisticOutputUpdatedAt(const QString& mid, UtcTime now) {
        return _optimistic.at(mid, now);
    }

    CollectionSync& collectionSync() { return *_sync; }

    // How many packets are being handled now (each from its arrival to the end of its pulls).
    int packetsInHandling() const { return *_inHandling; }

private:
    struct Inbound;

    QCoro::Task<bool> _dispatchMethod(Inbound in);
    QCoro::Task<bool> _dispatchEnvelope(Inbound in);
    QCoro::Task<bool> _notifyDatas(Inbound in);
    QCoro::Task<void> _notifyData(Inbound in);
    QCoro::Task<void> _notifyDataRules(Json packet);
    QCoro::Task<void> _storeProtocol0Collection(Json params, QString mid, const char* kind);
    QCoro::Task<void> _storePresence(Json report, QString mid, bool fromLocal, const char* form);

    WsHub& _hub;
    MidLocks _stateLocks;
    OptimisticOutputRecord _optimistic;
    ReceiptStamps _receipts;
    std::unique_ptr<CollectionSync> _sync;
    // Shared with each handling, which may end after the router is gone.
    std::shared_ptr<int> _inHandling = std::make_shared<int>(0);
};
