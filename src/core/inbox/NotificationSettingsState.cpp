/*
 * Holds the notification settings of one module: a rule model of event types and the channels each
 * may use, filled from two sources, the cloud rule list fetched over RPC and the direct SIM rules
 * fetched through a DirectNotifService, plus the module's credit. open() must run first: it builds
 * the event types, records the connectivity baseline and subscribes to the hub, then loads
 * everything. Each source has a generation counter; a load or a connectivity drop bumps it, so an
 * answer that arrives after a newer load or a drop is dropped. Saving compares an edited rule
 * against the loaded one, writes cloud changes one by one, then patches the direct rule, and
 * reloads the touched sources when anything fails.
 */
#include "inbox/NotificationSettingsState.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <chrono>

#include "account/RPC_Remote_Service.h"
#include "api/SessionBound.h"
#include "inbox/BoundedTask.h"
#include "link/LocalLinkState.h"
#include "link/ModuleReach.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Errors.h"
#include "utils/LogA.h"

namespace {

using State = NotificationSourceState;

// A source state counts as usable whenever isUnavailable says it is not; the loaded and
// loaded-empty states are the ones this file treats as settled.
bool usable(State s) { return !isUnavailable(s); }

template <class T>
QCoro::Task<std::optional<T>> cloudWithin(QCoro::Task<T> task) {
    // Every cloud call is bounded by kCloudLimitMs; callers read an empty optional as the cloud
    // not answering in time, not as an error.
    return boundedResult(std::move(task), std::chrono::milliseconds(NotificationSettingsState::kCloudLimitMs),
                         QStringLiteral("the cloud notification settings"));
}

// Turns a call whose JSON answer is ignored into a bool so it can pass through cloudWithin; an
// exception from the call still propagates.
QCoro::Task<bool> finished(QCoro::Task<Json> task) {
    co_await std::move(task);
    co_return true;
}

// Normalizes each number, drops those that normalize to nothing and keeps only the first of any
// that normalize to the same digits, preserving input order.
QStringList cleanNumbers(const QStringList& numbers) {
    QStringList out;
    for (const QString& n : numbers) {
        const QString digits = SimUserM::_normalizeDigits(n);
        if (!digits.isEmpty() && !out.contains(digits)) out << digits;
    }
    return out;
}

// The canonical text of direct methods given as (id, numbers, duration).
QString canonical(std::vector<std::tuple<QString, QStringList, int64_t>> methods) {
    // Builds a comparable form: methods sorted by id, numbers cleaned and sorted, and a method
    // with no usable number dropped. So a rule with numbers [b, a] equals one with [a, b], and a
    // channel switched on with no recipients equals that channel off.
    Json list = Json::array();
    std::sort(methods.begin(), methods.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (auto& [id, numbers, duration] : methods) {
        QStringList clean = cleanNumbers(numbers);
        if (clean.isEmpty()) continue;
        clean.sort();
        Json m{{"m", json::toStd(id)}, {"u", Json::array()}};
        for (const QString& n : clean) m["u"].push_back(json::toStd(n));
        // The duration is kept only for dcal and only when positive, so a duration of 0 compares
        // equal to none, and the duration given to dsms by encodeDirectEventStateFromResult
        // vanishes here.
        if (id == QLatin1String("dcal") && duration > 0) m["du"] = duration;
        list.push_back(std::move(m));
    }
    return json::dumpText(list);
}

}  // namespace

// Linear search over the enabled pairs; the first pair with the id decides, and an id not present
// reads as off.
bool RuleEditorResult::isOn(const QString& id) const {
    for (const auto& [k, v] : enabled)
        if (k == id) return v;
    return false;
}

// These lists decide which source an id belongs to: isChannelEditable, unavailableChannelText and
// the save all split on them.
const QStringList& NotificationSettingsState::cloudChannelIds() {
    static const QStringList ids{"push", "sms", "call", "telegram", "webhook"};
    return ids;
}
const QStringList& NotificationSettingsState::directChannelIds() {
    static const QStringList ids{"dsms", "dcal"};
    return ids;
}

// The transport is optional and defaults to the app's own. The service is held by shared_ptr so a
// load can keep it alive after this state is destroyed.
NotificationSettingsState::NotificationSettingsState(std::shared_ptr<const ModuleVM> module,
                                                     std::unique_ptr<DirectNotifTransport> transport,
                                                     QObject* parent)
    : QObject(parent),
      _module(std::move(module)),
      _direct(std::make_shared<DirectNotifService>(
          transport ? std::shared_ptr<DirectNotifTransport>(std::move(transport))
                    : std::make_shared<AppDirectNotifTransport>())) {}

// The observers made in open() capture this, so they are cut before the object goes.
NotificationSettingsState::~NotificationSettingsState() {
    for (const auto& c : _observers) disconnect(c);
}

// The hub is looked up on every call; with no hub registered this reads as disconnected, and the
// two helpers below read as not connected and no IP.
bool NotificationSettingsState::_backendConnected() const {
    auto* hub = Registry::I().tryGet<WsHub>();
    return hub && hub->isBackendConnected();
}
bool NotificationSettingsState::_localConnected() const {
    auto* hub = Registry::I().tryGet<WsHub>();
    return hub && hub->isLocalConnected(_module->mid);
}
std::optional<QString> NotificationSettingsState::_verifiedLocalIp() const {
    auto* hub = Registry::I().tryGet<WsHub>();
    return hub ? hub->verifiedLocalIpFor(_module->mid) : std::nullopt;
}

// Event types are built before loading because the sync after each load walks them. The baseline
// is taken before subscribing so the first change is compared against the state at opening.
QCoro::Task<void> NotificationSettingsState::open() {
    _initEventTypes();
    _lastBackend = _backendConnected();
    _lastLocal = _localConnected();
    if (auto* hub = Registry::I().tryGet<WsHub>()) {
        _observers.push_back(
            connect(hub, &WsHub::backendStatusChanged, this, [this] { _handleConnectivityChanged(); }));
        // A module without a local connectivity revision is followed only for backend changes.
        if (ConnectivityRevision* rev = hub->localConnectivityRevisionFor(_module->mid))
            _observers.push_back(
                connect(rev, &ConnectivityRevision::changed, this, [this] { _handleConnectivityChanged(); }));
    }
    QCoro::Task<void> loading = loadData();
    co_await std::move(loading);
}

// QCoro tasks start on creation, so all three loads run together; awaiting them in order only
// waits for each to end.
QCoro::Task<void> NotificationSettingsState::loadData() {
    QCoro::Task<void> cloud = loadCloudNotificationPreferences();
    QCoro::Task<void> direct = loadDirectPreferences();
    QCoro::Task<void> credit = loadCredit();
    co_await std::move(cloud);
    co_await std::move(direct);
    co_await std::move(credit);
}

// ---- the rule model

void NotificationSettingsState::_initEventTypes() {
    // Types start with no enabled channels; _syncEventTypesFromSources fills them once a source
    // has loaded.
    _eventTypes.clear();
    auto add = [&](const char* id, QString title, const char* icon, QStringList channels) {
        _eventTypes.push_back(NotificationEventType{
            QString::fromLatin1(id), std::move(title), QString::fromLatin1(icon), std::move(channels), {}});
    };
    if (_module->hasSecuritySystemCapability()) {
        add("SS_TRG", tr("Alarm Triggered"), "warning",
            {"push", "sms", "call", "telegram", "webhook", "dsms", "dcal"});
        add("SS_ARM", tr("Alarm Armed"), "shield", {"push", "sms", "telegram", "webhook", "dsms", "dcal"});
        add("SS_DSM", tr("Alarm Disarmed"), "shield", {"push", "sms", "telegram", "webhook", "dsms", "dcal"});
    }
    if (_module->hasSchedCapability()) {
        // SCH_RUN supports only the direct channels, so on a module without SIM hardware it has no
        // channel and listedEventTypes hides it.
        add("SCH_RUN", tr("Run schedule"), "schedule", {"dsms", "dcal"});
        add("SCH_RCV", tr("Schedule Recovered"), "restore", {"push", "sms", "call"});
    }
    if (_module->hasIfttCapability())
        add("IFT_RUN", tr("IFTTT task executed"), "account_tree", {"push", "sms", "call"});
}

// The three cloud channels are always offered and the two direct ones only with SIM hardware.
// telegram and webhook have no entry here, so channelsOf never yields them even for a type that
// lists them.
std::vector<NotificationChannel> NotificationSettingsState::deriveChannels() const {
    std::vector<NotificationChannel> out{
        {NotificationChannelType::push, "push", tr("Push Notification"), tr("Instant alerts to your phone"),
         "notifications"},
        {NotificationChannelType::sms, "sms", tr("Cloud SMS"), tr("SMS via cloud server (uses credit)"),
         "cloud"},
        {NotificationChannelType::call, "call", tr("Cloud Call"),
         tr("Voice call via cloud server (uses credit)"), "cloud"},
    };
    if (_module->hasSimHardware()) {
        out.push_back({NotificationChannelType::directSms, "dsms", tr("SMS") + QStringLiteral(" (SIM)"),
                       tr("Direct SMS via the device SIM."), "sms"});
        out.push_back({NotificationChannelType::directCall, "dcal", tr("Call") + QStringLiteral(" (SIM)"),
                       tr("Direct call via the device SIM."), "call"});
    }
    return out;
}

// Keeps the order of deriveChannels, filtered to what the type supports.
std::vector<NotificationChannel> NotificationSettingsState::channelsOf(
    const NotificationEventType& type) const {
    std::vector<NotificationChannel> out;
    for (NotificationChannel& c : deriveChannels())
        if (type.supportedChannels.contains(c.id)) out.push_back(std::move(c));
    return out;
}

// A type is listed only when at least one offered channel supports it; see SCH_RUN above.
std::vector<NotificationEventType> NotificationSettingsState::listedEventTypes() const {
    std::vector<NotificationEventType> out;
    for (const NotificationEventType& t : _eventTypes)
        if (!channelsOf(t).empty()) out.push_back(t);
    return out;
}

// Accepts entries that are either a method id string or an object with a string "method"; other
// entries, empty ids and repeats are skipped, and a non-array gives an empty list.
QStringList NotificationSettingsState::extractMethodIds(const Json& value) {
    QStringList ids;
    if (!value.is_array()) return ids;
    for (const Json& item : value) {
        QString id;
        if (item.is_string()) {
            id = json::toQString(item.get<std::string>());
        } else if (item.is_object()) {
            const auto m = item.find("method");
            if (m != item.end() && m->is_string()) id = json::toQString(m->get<std::string>());
        }
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    return ids;
}

// Only the first entry whose type matches counts; an entry without methods, or no loaded array,
// gives an empty list.
QStringList NotificationSettingsState::cloudMethodIdsByType(const QString& code) const {
    if (!_cloudList || !_cloudList->is_array()) return {};
    for (const Json& entry : *_cloudList) {
        if (!entry.is_object()) continue;
        const auto t = entry.find("type");
        if (t == entry.end() || !t->is_string() || json::toQString(t->get<std::string>()) != code) continue;
        const auto methods = entry.find("methods");
        return methods == entry.end() ? QStringList() : extractMethodIds(*methods);
    }
    return {};
}

// Rebuilds every type's enabled map from both sources. A cloud id counts only if the type supports
// it. A direct channel is on only when the rule's first method with that id has at least one
// recipient; an empty recipient list reads as off.
void NotificationSettingsState::_syncEventTypesFromSources() {
    for (NotificationEventType& t : _eventTypes) {
        t.enabled.clear();
        for (const QString& id : cloudMethodIdsByType(t.id))
            if (t.supportedChannels.contains(id)) t.enabled[id] = true;
        for (const QString& id : directChannelIds()) {
            if (!t.supportedChannels.contains(id)) continue;
            const DirectNotifRuleM* rule = localRuleByType(t.id);
            if (!rule) continue;
            for (const DirectNotifMethodM& m : rule->ms) {
                if (m.m.value_or(QString()) != id) continue;
                if (!m.u.empty()) t.enabled[id] = true;
                break;
            }
        }
    }
    emit changed();
}

// The remote direct route needs both the backend link and the module's cloud access as ModuleReach
// reports it now.
bool NotificationSettingsState::canUseRemoteDirect() const {
    return _backendConnected() && ModuleReach::cloudAccessOn(*_module, ModuleReach::now(_module->mid));
}

// A local route needs the connection and a verified IP together. The legacy protocol works only
// locally; any other protocol, or none loaded yet, accepts either route.
bool NotificationSettingsState::hasUsableDirectRoute() const {
    const bool local = _localConnected() && _verifiedLocalIp().has_value();
    if (_directProtocol == DirectNotifProtocol::legacyLocal) return local;
    return local || canUseRemoteDirect();
}

// Ids in neither list are never editable.
bool NotificationSettingsState::isChannelEditable(const QString& id) const {
    if (cloudChannelIds().contains(id)) return usable(_cloudState) && _backendConnected();
    if (directChannelIds().contains(id)) return usable(_directState) && hasUsableDirectRoute();
    return false;
}

// Picks the state of the channel's own source. For a loaded source the channel is blocked only by
// a missing route, so those cases fall through to the route text.
QString NotificationSettingsState::unavailableChannelText(const QString& id) const {
    switch (cloudChannelIds().contains(id) ? _cloudState : _directState) {
        case State::loading:
            return tr("Loading settings…");
        case State::unreachable:
            return tr("Unavailable. Check the connection and retry.");
        case State::unsupported:
            return tr("Connect locally to manage this setting.");
        case State::forbidden:
            return tr("Only the device owner can manage this setting.");
        case State::error:
            return tr("Could not load this setting. Retry.");
        case State::loaded:
        case State::loadedEmpty:
            break;
    }
    return tr("No route is currently available.");
}

// With no direct snapshot loaded, every lookup yields null and the callers below fall back to
// empty values.
const DirectNotifRuleM* NotificationSettingsState::localRuleByType(const QString& code) const {
    return _directSnapshot ? _directSnapshot->ruleFor(code) : nullptr;
}

// Recipients of the first method with this id in the type's rule; empty when there is no rule or
// no such method.
QStringList NotificationSettingsState::localRecipients(const QString& code, const QString& id) const {
    if (const DirectNotifRuleM* rule = localRuleByType(code))
        for (const DirectNotifMethodM& m : rule->ms)
            if (m.m.value_or(QString()) == id) return QStringList(m.u.begin(), m.u.end());
    return {};
}

// Zero when there is no rule, no dcal method, or dcal has no duration set.
int64_t NotificationSettingsState::localCallDuration(const QString& code) const {
    if (const DirectNotifRuleM* rule = localRuleByType(code))
        for (const DirectNotifMethodM& m : rule->ms)
            if (m.m.value_or(QString()) == QLatin1String("dcal")) return m.du.value_or(0);
    return 0;
}

std::vector<SimUserM> NotificationSettingsState::simUsers() const {
    return _directSnapshot ? _directSnapshot->susers : std::vector<SimUserM>{};
}

// ---- loading

QCoro::Task<void> NotificationSettingsState::loadCloudNotificationPreferences() {
    QPointer<NotificationSettingsState> self(this);
    // The generation is bumped even on the early unreachable return, so any load still running is
    // dropped when it answers.
    const uint64_t generation = ++_cloudGeneration;
    if (!_backendConnected()) {
        _cloudState = State::unreachable;
        emit changed();
        co_return;
    }
    _cloudState = State::loading;
    emit changed();
    State outcome = State::error;
    std::optional<Json> list;
    try {
        QCoro::Task<Json> asking = Registry::I().get<RPC_Remote_Service>().v1_notif_getall(_module->mid);
        QCoro::Task<std::optional<Json>> bounded = cloudWithin(std::move(asking));
        const std::optional<Json> reply = co_await std::move(bounded);
        if (!reply) {
            outcome = State::unreachable;
        } else {
            const auto params = reply->find("params");
            if (params == reply->end() || !params->is_array())
                throw FormatError("Cloud notification response must contain an array");
            list = *params;
            outcome = list->empty() ? State::loadedEmpty : State::loaded;
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[NotificationSettings] cloud load failed: ") + QString::fromUtf8(e.what()));
        outcome = State::error;
    }
    // The object may have been destroyed during the await, or a newer load or a backend drop
    // bumped the generation; either way nothing is touched.
    if (!self || generation != _cloudGeneration) co_return;
    // A failed load keeps the last good list, but the state it sets still blocks editing.
    if (list) _cloudList = std::move(list);
    _cloudState = outcome;
    _syncEventTypesFromSources();
}

// Credit has no generation: the last answer to arrive wins.
QCoro::Task<void> NotificationSettingsState::loadCredit() {
    QPointer<NotificationSettingsState> self(this);
    if (!_backendConnected()) co_return;
    try {
        QCoro::Task<std::optional<Json>> asking =
            Registry::I().get<RPC_Remote_Service>().credit_get(_module->mid);
        QCoro::Task<std::optional<std::optional<Json>>> bounded = cloudWithin(std::move(asking));
        const std::optional<std::optional<Json>> reply = co_await std::move(bounded);
        // An empty outer optional means no answer in time and leaves the credit as it was. An
        // empty or null inner value clears it; a non-integer number leaves it unchanged but still
        // emits.
        if (!self || !reply) co_return;
        const std::optional<Json>& credit = *reply;
        if (!credit || credit->is_null()) {
            _credit.reset();
        } else if (credit->is_number_integer()) {
            _credit = credit->get<int64_t>();
        }
        emit changed();
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[NotificationSettings] credit load failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> NotificationSettingsState::loadDirectPreferences() {
    QPointer<NotificationSettingsState> self(this);
    // Without SIM hardware there is nothing to load; the state is settled as empty without bumping
    // the generation.
    if (!_module->hasSimHardware()) {
        _directState = State::loadedEmpty;
        emit changed();
        co_return;
    }
    const uint64_t generation = ++_directGeneration;
    _directState = State::loading;
    emit changed();
    // Connectivity is read once, when the load starts; later changes are handled by
    // _handleConnectivityChanged.
    const std::shared_ptr<DirectNotifService> service = _direct;  // outlives this state if it closes
    QCoro::Task<DirectNotifResult> loading =
        service->load(_module, _localConnected(), _verifiedLocalIp(), _backendConnected());
    const DirectNotifResult result = co_await std::move(loading);
    if (!self || generation != _directGeneration) co_return;
    _applyDirectResult(result);
    _syncEventTypesFromSources();
}

// The state is always taken, but the snapshot, protocol and legacy settings are replaced only by a
// usable result with a snapshot, so a failed load or patch keeps the last good rules.
void NotificationSettingsState::_applyDirectResult(const DirectNotifResult& result) {
    _directState = result.state;
    if (usable(result.state) && result.snapshot) {
        _directSnapshot = result.snapshot;
        _directProtocol = result.protocol;
        _legacySettings = result.legacySettings;
    }
    emit changed();
}

// Works on edges against the last seen values. Example: the backend drops while the local link
// with a verified IP stays: the cloud becomes unreachable and its running load is dropped, but the
// direct state is kept because a local route remains.
void NotificationSettingsState::_handleConnectivityChanged() {
    const bool backend = _backendConnected();
    const bool local = _localConnected();
    const bool cloudUp = backend && !_lastBackend;
    const bool localUp = local && !_lastLocal;
    const bool cloudDown = !backend && _lastBackend;
    const bool localDown = !local && _lastLocal;
    _lastBackend = backend;
    _lastLocal = local;
    if (cloudDown || localDown) {
        if (cloudDown) {
            ++_cloudGeneration;
            _cloudState = State::unreachable;
        }
        if (!hasUsableDirectRoute()) {
            ++_directGeneration;
            // Unsupported rather than unreachable when the module speaks the legacy protocol, or
            // has config flags but lacks remote direct support, since reconnecting to the cloud
            // alone would not help.
            const bool unsupported =
                _directProtocol == DirectNotifProtocol::legacyLocal ||
                (_module->config_flags.bits && !_module->supportsRemoteDirectNotifications());
            _directState = unsupported ? State::unsupported : State::unreachable;
        }
        emit changed();
    }
    // The loads are started without waiting; a backend return reloads cloud, credit and direct, a
    // local return reloads only direct.
    if (cloudUp) {
        spawn(loadCloudNotificationPreferences());
        spawn(loadCredit());
    }
    if (cloudUp || localUp) spawn(loadDirectPreferences());
}

// ---- saving

DirectNotifPatchM NotificationSettingsState::buildDirectPatch(const QString& code,
                                                              const RuleEditorResult& result) const {
    // Only direct channels switched on with at least one cleaned number go into the patch,
    // matching how canonical drops empty methods; dcal carries the editor's duration.
    std::vector<DirectNotifMethodM> methods;
    for (const QString& id : directChannelIds()) {
        if (!result.isOn(id)) continue;
        const auto it = result.recipients.find(id);
        const QStringList numbers = cleanNumbers(it == result.recipients.end() ? QStringList() : it->second);
        if (numbers.isEmpty()) continue;
        DirectNotifMethodM m;
        m.m = id;
        m.u = std::vector<QString>(numbers.begin(), numbers.end());
        if (id == QLatin1String("dcal")) m.du = result.dcalDuration;
        methods.push_back(std::move(m));
    }
    return DirectNotifPatchM(code, std::move(methods));
}

// Reads only direct methods from the loaded rule so it can be compared with
// encodeDirectEventStateFromResult.
QString NotificationSettingsState::encodeDirectEventStateFromRule(const QString& code) const {
    std::vector<std::tuple<QString, QStringList, int64_t>> methods;
    if (const DirectNotifRuleM* rule = localRuleByType(code))
        for (const DirectNotifMethodM& m : rule->ms) {
            const QString id = m.m.value_or(QString());
            if (directChannelIds().contains(id))
                methods.emplace_back(id, QStringList(m.u.begin(), m.u.end()), m.du.value_or(0));
        }
    return canonical(std::move(methods));
}

QString NotificationSettingsState::encodeDirectEventStateFromResult(const RuleEditorResult& result) {
    std::vector<std::tuple<QString, QStringList, int64_t>> methods;
    for (const QString& id : directChannelIds()) {
        if (!result.isOn(id)) continue;
        const auto it = result.recipients.find(id);
        // A channel without a recipients entry gets an empty list, which canonical then drops.
        methods.emplace_back(id, it == result.recipients.end() ? QStringList() : it->second,
                             result.dcalDuration);
    }
    return canonical(std::move(methods));
}

// An RPC failure propagates as is; a timeout becomes a StateError, so the save treats both as
// failure.
QCoro::Task<void> NotificationSettingsState::_updateNotification(QString code, QString id, bool value) {
    QCoro::Task<Json> setting =
        Registry::I().get<RPC_Remote_Service>().v1_notif_set(_module->mid, code, id, value);
    QCoro::Task<bool> done = finished(std::move(setting));
    QCoro::Task<std::optional<bool>> bounded = cloudWithin(std::move(done));
    const std::optional<bool> ok = co_await std::move(bounded);
    if (!ok) throw StateError("Cloud notification request timed out");
}

QCoro::Task<void> NotificationSettingsState::_settleRecoveryReload(bool cloud, bool direct) {
    // Each reload swallows its own failures; both run together.
    std::optional<QCoro::Task<void>> c;
    std::optional<QCoro::Task<void>> d;
    // Both loads start as they are created, so they run together before either await.
    if (cloud) c.emplace(loadCloudNotificationPreferences());
    if (direct) d.emplace(loadDirectPreferences());
    try {
        if (c) co_await std::move(*c);
    } catch (const std::exception&) {
    }
    try {
        if (d) co_await std::move(*d);
    } catch (const std::exception&) {
    }
}

// Emits only on a real change.
void NotificationSettingsState::_setBusy(bool on) {
    if (_busy == on) return;
    _busy = on;
    emit changed();
}

QCoro::Task<bool> NotificationSettingsState::saveEventRuleChanges(QString code, RuleEditorResult result) {
    QPointer<NotificationSettingsState> self(this);
    // Only cloud ids present in the edited result whose value differs from the loaded list are
    // sent; ids absent from the result stay as they are.
    const QStringList cloudOn = cloudMethodIdsByType(code);
    std::vector<std::pair<QString, bool>> cloudChanges;
    for (const auto& [id, on] : result.enabled)
        if (cloudChannelIds().contains(id) && on != cloudOn.contains(id)) cloudChanges.emplace_back(id, on);
    const bool directChange =
        encodeDirectEventStateFromRule(code) != encodeDirectEventStateFromResult(result);

    // Checked in order; only the first failing condition is shown and the save returns false
    // without writing anything.
    QString refusal;
    if (!cloudChanges.empty() && (!usable(_cloudState) || !_backendConnected())) {
        refusal = tr("Cloud notification settings are unavailable. Reload and try again.");
    } else if (directChange && (!usable(_directState) || !_directSnapshot || !_directProtocol)) {
        refusal = tr("Direct SIM settings are not loaded. Reload and try again.");
    } else if (directChange && _directProtocol == DirectNotifProtocol::legacyLocal &&
               (!_legacySettings || !_localConnected() || !_verifiedLocalIp())) {
        refusal = tr("To change this setting, connect to the device local Wi‑Fi");
    } else if (directChange && _directProtocol == DirectNotifProtocol::narrow && !hasUsableDirectRoute()) {
        refusal = tr("Direct SIM settings are currently unavailable.");
    }
    if (!refusal.isEmpty()) {
        QCoro::Task<void> telling = dInfo(refusal);
        co_await std::move(telling);
        co_return false;
    }
    // Nothing to write: returns success without marking busy.
    if (cloudChanges.empty() && !directChange) co_return true;

    // Answers that come after the account session ended change nothing here and tell nothing.
    const SessionBound session;
    // Checked after each await; once the state is gone or the session ended, the save returns
    // false at once, without clearing busy or telling the user.
    const auto gone = [&self, &session] { return !self || session.ended("notification settings save"); };
    _setBusy(true);
    bool cloudTouched = false;
    bool moduleTouched = false;
    bool failed = false;
    bool changedOnModule = false;
    try {
        // Cloud changes are written one per request in order; cloudTouched is set before each call
        // so a failure after some writes still triggers the recovery reload.
        for (const auto& [id, on] : cloudChanges) {
            cloudTouched = true;
            QCoro::Task<void> setting = _updateNotification(code, id, on);
            co_await std::move(setting);
            if (gone()) co_return false;
        }
        // The list is reloaded so the sync below reflects the server; an unusable state after the
        // reload counts as a failure.
        if (!cloudChanges.empty()) {
            QCoro::Task<void> reloading = loadCloudNotificationPreferences();
            co_await std::move(reloading);
            if (gone()) co_return false;
            if (!usable(_cloudState)) throw StateError("Cloud notification settings could not be refreshed");
        }
        if (directChange) {
            const DirectNotifPatchM patch = buildDirectPatch(code, result);
            const std::shared_ptr<DirectNotifService> service = _direct;
            // Set before the patch is awaited so a failed or partial patch is also recovered by a
            // reload.
            moduleTouched = true;
            std::optional<DirectNotifResult> answer;
            if (_directProtocol == DirectNotifProtocol::narrow) {
                QCoro::Task<DirectNotifResult> patching =
                    service->patchNarrow(_module, *_directSnapshot, patch, _localConnected(),
                                         _verifiedLocalIp(), _backendConnected());
                answer = co_await std::move(patching);
            } else {
                QCoro::Task<DirectNotifResult> patching = service->patchLegacy(
                    _module, _legacySettings, patch, _localConnected(), _verifiedLocalIp());
                answer = co_await std::move(patching);
            }
            if (gone()) co_return false;
            // Applied before checking success so a failure result still updates the direct state
            // shown.
            _applyDirectResult(*answer);
            if (!answer->isLoaded()) throw StateError("Direct notification settings were not saved");
            // The rule changed on the module: nothing of it was written; the state now holds the
            // module's rules, and the save ends without a recovery.
            changedOnModule = answer->changedOnModule;
        }
        _syncEventTypesFromSources();
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[NotificationSettings] save failed: ") + QString::fromUtf8(e.what()));
        failed = true;
    }
    if (gone()) co_return false;
    // On success busy is cleared; a rule that changed on the module reports false so the caller
    // knows the edit was not written.
    if (!failed) {
        _setBusy(false);
        co_return !changedOnModule;
    }
    try {
        // Failure before any write, such as a throw while building the patch, only shows a brief
        // notice; otherwise the touched sources are reloaded and the user is told to review them.
        if (cloudTouched || moduleTouched) {
            QCoro::Task<void> recovering = _settleRecoveryReload(cloudTouched, moduleTouched);
            co_await std::move(recovering);
            QCoro::Task<void> telling =
                dInfo(tr("Some changes may have been applied. Settings were reloaded; review them before "
                         "trying again."));
            co_await std::move(telling);
        } else {
            AppNotice::info(tr("Error saving changes"), 2000);
        }
    } catch (...) {
        // Clears busy and rethrows, so an error from the reload or the dialog reaches the caller
        // without leaving the state stuck busy.
        if (self) _setBusy(false);
        throw;
    }
    if (self) _setBusy(false);
    co_return false;
}
