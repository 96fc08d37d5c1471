/*
 * Builds the client snapshot in two phases. gatherSupportSnapshotSources copies the stores,
 * histories, hub observations, connection transitions and push history into a
 * SupportSnapshotSources value on the calling thread. assembleSupportSnapshot turns that value
 * into JSON without touching any service. buildSupportSnapshotBundle chains the two and runs
 * assembly on a worker. Assembly groups everything by the key supportMidKey gives, orders modules
 * with the selected one first and then by lower-cased name, and passes each item through
 * support::sanitizeValue.
 */
#include "support/SupportSnapshot.h"

#include <QCoroTimer>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>

#include "db/IDb.h"
#include "inbox/PushDiagnostics.h"
#include "link/PacketLogger.h"
#include "link/WsHub.h"
#include "registry/Registry.h"
#include "support/SupportDeviceOptions.h"
#include "support/SupportObservations.h"
#include "support/SupportSanitizer.h"
#include "utils/Async.h"
#include "utils/Worker.h"

namespace {

// A string "mid" is taken as is and any other non-null value by its JSON dump (the number 12 gives
// "12"); a missing or null mid, or a record that is not an object, gives an empty text.
QString midText(const Json& record) {
    if (!record.is_object()) return {};
    const auto it = record.find("mid");
    if (it == record.end() || it->is_null()) return {};
    if (it->is_string()) return json::toQString(it->get<std::string>()).trimmed();
    return json::toQString(it->dump()).trimmed();
}

// Parameters by value: the read may outlive the wait below.
QCoro::Task<void> readPushHistory(PushHistorySource* source, std::shared_ptr<Json> result) {
    // The result goes through the shared pointer, so a read that ends after boundedPushHistory
    // gave up writes into a value that is still alive.
    QCoro::Task<Json> reading = source->snapshot();
    *result = co_await std::move(reading);
}

// The push history, or an empty list when it is not ready in time.
QCoro::Task<Json> boundedPushHistory() {
    auto* source = Registry::I().tryGet<PushHistorySource>();
    if (!source) co_return Json::array();
    auto result = std::make_shared<Json>(Json::array());
    // A time-out (StartupTimeoutError) and any std::exception from the read both end in an empty
    // list, so the snapshot never fails on these.
    try {
        QCoro::Task<void> reading = readPushHistory(source, result);
        QCoro::Task<void> waiting =
            awaitWithin(std::move(reading), kSupportPushHistoryWait, QStringLiteral("the push history"));
        co_await std::move(waiting);
    } catch (const std::exception&) {
        co_return Json::array();
    }
    // A read that produced something other than a list is also replaced by an empty list.
    co_return result->is_array() ? *result : Json::array();
}

// Copies of the records, each holding its own pointer to a value nobody changes.
std::vector<PacketM> copiesOf(const PacketLogger::Records& records) {
    std::vector<PacketM> out;
    out.reserve(records.size());
    for (const auto& p : records) out.push_back(*p);
    return out;
}

}  // namespace

QCoro::Task<SupportSnapshotSources> gatherSupportSnapshotSources(
    std::vector<SupportDeviceOption> deviceOptions, std::optional<QString> selectedModuleId) {
    Registry& r = Registry::I();
    SupportSnapshotSources s;
    s.capturedAt = utctime::now();
    s.deviceOptions = std::move(deviceOptions);
    s.selectedModuleId = std::move(selectedModuleId);
    IDb& db = r.get<IDb>();
    // The stores are queried one after another in this fixed order; the index ties s.stores to the
    // same names used in assembly.
    const char* const storeNames[] = {"configs", "states", "datas"};
    for (int i = 0; i < 3; ++i) {
        QCoro::Task<std::vector<Json>> querying = db.query(QString::fromLatin1(storeNames[i]));
        s.stores[i] = co_await std::move(querying);
    }
    s.logs = LogA::getLogs();
    s.packets = copiesOf(PacketLogger::getLogs());
    s.commands = copiesOf(PacketLogger::getCommandLogs());
    // What the hub observes of every module, with the connection transitions, in a turn of its own:
    // each reading is whole within its turn, and no turn holds the window for both.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Without a WsHub the observations stay unset, and assembly uses an empty list.
    if (auto* hub = r.tryGet<WsHub>()) s.observations = SupportObservations::readFacts(*hub);
    s.transitions = ConnectionTransitionJournal::shared().snapshot();
    // The last step, bounded by kSupportPushHistoryWait.
    QCoro::Task<Json> pushing = boundedPushHistory();
    s.pushHistory = co_await std::move(pushing);
    co_return s;
}

Json assembleSupportSnapshot(const SupportSnapshotSources& s) {
    const std::vector<SupportDeviceOption>& deviceOptions = s.deviceOptions;
    const std::optional<QString>& selectedModuleId = s.selectedModuleId;
    const auto& stores = s.stores;
    const Json observations =
        s.observations ? SupportObservations::observationsOf(*s.observations) : Json::array();
    const std::vector<ConnectionTransition>& transitions = s.transitions;
    const char* const storeNames[] = {"configs", "states", "datas"};

    // Options with a blank mid are left out of the lookup; a later option with the same key
    // replaces an earlier one.
    QHash<QString, SupportDeviceOption> optionByKey;
    for (const SupportDeviceOption& o : deviceOptions)
        if (!o.mid.trimmed().isEmpty()) optionByKey.insert(supportMidKey(o.mid), o);
    QStringList keys;
    QHash<QString, QString> firstText;
    // Each module key is collected once, keeping the trimmed text first seen for it. The order of
    // the calls below (selected module, options, stores, observations) decides which text is shown
    // as a device's mid.
    auto remember = [&](const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty()) return;
        const QString key = supportMidKey(t);
        if (firstText.contains(key)) return;
        firstText.insert(key, t);
        keys.push_back(key);
    };
    if (selectedModuleId) remember(*selectedModuleId);
    for (const SupportDeviceOption& o : deviceOptions) remember(o.mid);
    for (const auto& store : stores)
        for (const Json& rec : store) remember(midText(rec));
    if (observations.is_array())
        for (const Json& o : observations) remember(midText(o));

    // Each record, observation and local transition by its module's key, in order.
    QHash<QString, std::vector<const Json*>> byKey[3];
    // remember never adds an empty text, so records without a mid are grouped here but listed
    // under no device unless another text maps to the same key.
    for (int i = 0; i < 3; ++i)
        for (const Json& rec : stores[i]) byKey[i][supportMidKey(midText(rec))].push_back(&rec);
    QHash<QString, std::vector<const Json*>> observedByKey;
    if (observations.is_array())
        for (const Json& o : observations) observedByKey[supportMidKey(midText(o))].push_back(&o);
    QHash<QString, std::vector<const ConnectionTransition*>> localByKey;
    // Only local-route transitions belong to a device; remote ones go to the backend list further
    // down.
    for (const ConnectionTransition& t : transitions)
        if (t.route == ConnectionRoute::localWs)
            localByKey[supportMidKey(t.mid.value_or(QString()))].push_back(&t);

    const QString selectedKey = selectedModuleId ? supportMidKey(*selectedModuleId) : QString();
    // The option's display name when it has one, else the first remembered text, lower-cased so
    // ordering ignores case.
    auto sortName = [&](const QString& key) {
        const auto it = optionByKey.constFind(key);
        if (it != optionByKey.cend())
            if (const auto name = supportDisplayName(*it)) return name->toLower();
        return firstText.value(key).toLower();
    };
    // The selected key sorts before every other. stable_sort keeps the remembered order among
    // equal names: selected "zeta" with two modules named "alpha" gives zeta, then the two alphas
    // as first seen.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const bool sa = !selectedKey.isEmpty() && a == selectedKey;
        const bool sb = !selectedKey.isEmpty() && b == selectedKey;
        if (sa != sb) return sa;
        return sortName(a) < sortName(b);
    });

    Json devices = Json::array();
    for (const QString& key : keys) {
        Json device = Json::object();
        device["mid"] = json::toStd(firstText.value(key));
        device["selected"] = !selectedKey.isEmpty() && key == selectedKey;
        const auto option = optionByKey.constFind(key);
        const bool hasOption = option != optionByKey.cend();
        const std::optional<QString> display = hasOption ? supportDisplayName(*option) : std::nullopt;
        device["displayName"] = display ? Json(json::toStd(*display)) : Json(nullptr);
        // Null rather than absent for modules known only from records or observations.
        device["accountDevice"] = hasOption ? Json(option->inAccount) : Json(nullptr);
        Json records = Json::object();
        for (int i = 0; i < 3; ++i) {
            Json list = Json::array();
            // A module with no records in a store gets an empty vector from value(), and so an
            // empty list rather than a missing entry.
            for (const Json* rec : byKey[i].value(key)) list.push_back(support::sanitizeValue(*rec));
            records[storeNames[i]] = std::move(list);
        }
        device["records"] = std::move(records);
        Json observed = Json::array();
        for (const Json* o : observedByKey.value(key)) observed.push_back(support::sanitizeValue(*o));
        device["appObservations"] = std::move(observed);
        Json local = Json::array();
        for (const ConnectionTransition* t : localByKey.value(key))
            local.push_back(support::sanitizeValue(t->toJson()));
        device["appConnectionTransitions"] = std::move(local);
        devices.push_back(std::move(device));
    }

    Json appLogs = Json::array();
    for (const LogM& entry : s.logs) appLogs.push_back(support::sanitizeValue(entry.toMap()));
    Json packetHistory = Json::array();
    for (const PacketM& p : s.packets) packetHistory.push_back(support::sanitizeValue(p.toMap()));
    Json commandHistory = Json::array();
    for (const PacketM& p : s.commands) commandHistory.push_back(support::sanitizeValue(p.toMap()));

    Json backendTransitions = Json::array();
    for (const ConnectionTransition& t : transitions)
        if (t.route == ConnectionRoute::remoteWs)
            backendTransitions.push_back(support::sanitizeValue(t.toJson()));

    Json out = Json::object();
    out["schemaVersion"] = 2;
    out["capturedAt"] = json::toStd(utctime::toIso(s.capturedAt));
    out["selectedModuleId"] = selectedModuleId ? Json(json::toStd(*selectedModuleId)) : Json(nullptr);
    // Must stay before the next line, which moves devices out.
    out["deviceCount"] = devices.size();
    out["devices"] = std::move(devices);
    out["appLogs"] = std::move(appLogs);
    out["packetHistory"] = std::move(packetHistory);
    out["commandHistory"] = std::move(commandHistory);
    // Unlike every other part, this is not passed through sanitizeValue here.
    out["pushHistory"] = s.pushHistory;
    out["appBackendConnectionTransitions"] = std::move(backendTransitions);
    return out;
}

QCoro::Task<Json> buildSupportSnapshotBundle(std::vector<SupportDeviceOption> deviceOptions,
                                             std::optional<QString> selectedModuleId) {
    QCoro::Task<SupportSnapshotSources> gathering =
        gatherSupportSnapshotSources(std::move(deviceOptions), std::move(selectedModuleId));
    auto sources = std::make_shared<const SupportSnapshotSources>(co_await std::move(gathering));
    // The worker lambda owns the shared pointer, so the sources live until assembly ends.
    QCoro::Task<Json> assembling =
        jsonOnWorker([sources = std::move(sources)] { return assembleSupportSnapshot(*sources); });
    co_return co_await std::move(assembling);
}
