/*
 * Keeps a per-session, per-backend queue of module claim requests in secure storage and works it
 * off against the cloud. enqueue adds an entry, saves it and marks it approved only once the save
 * succeeds; process expires stale entries, saves, then runs _attempt for each due approved entry,
 * which asks the module's enrollment status and claims it when unclaimed. An outcome ends an entry
 * by dropping its claim code, while a retryable failure sets a backoff time that _schedule turns
 * into the single-shot pass timer. A generation counter, a per-entry serial and the bound session
 * id let every step re-check after each await that its run still counts; clear, a session change
 * and onClose bump the generation and cancel requests in flight.
 */
#include "enroll/PendingEnrollmentService.h"

#include <QCoroSignal>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "api/HttpClient.h"
#include "link/LocalActorAccessPolicy.h"
#include "platform/Clock.h"
#include "platform/SecureStore.h"
#include "records/UtcTime.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/RefreshNotifier.h"
#include "shell/StorageService.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using namespace std::chrono_literals;

// Waits after successive retryable failures; the failure count is clamped to the last slot, so the
// fifth and every later failure waits 300 s.
constexpr std::chrono::seconds kBackoff[] = {15s, 30s, 60s, 120s, 300s};

// Produces the ISO text that parseTime reads back in _load.
QString isoUtc(const QDateTime& t) { return utctime::toIso(utctime::fromQDateTime(t)); }

// Null gives none; a string is parsed as written, any other JSON value is parsed as its dumped
// text; text that does not parse gives none.
std::optional<QDateTime> parseTime(const Json& v) {
    if (v.is_null()) return std::nullopt;
    const QString text =
        v.is_string() ? json::toQString(v.get<std::string>()) : json::toQString(json::dumpStrict(v));
    const auto t = utctime::parseIso(text);
    if (!t) return std::nullopt;
    return utctime::toQDateTime(*t);
}

// Request timeout, too many requests, any 5xx and the -32603 code are retried; every other code
// ends the entry as failed.
bool retryableCode(int64_t code) {
    return code == 408 || code == 429 || code == -32603 || (code >= 500 && code <= 599);
}

}  // namespace

// Each timeout of the single-shot pass timer starts one process pass; the session is bound now so
// a later userChanges can tell a new session from an in-place update.
PendingEnrollmentService::PendingEnrollmentService(Auth& auth, RPC_Remote_Service& rpc, QString serverUrl)
    : _auth(auth), _rpc(rpc), _serverUrl(std::move(serverUrl)), _passTimer(new QTimer(this)) {
    _passTimer->setSingleShot(true);
    connect(_passTimer, &QTimer::timeout, this, [this] { spawn(process()); });
    _boundSession = _auth.sessionId();
    connect(&_auth, &Auth::userChanges, this, &PendingEnrollmentService::_onUserChanged);
}

PendingEnrollmentService::~PendingEnrollmentService() = default;

// Failure count 1 gives 15 s, 3 gives 60 s, 0 or less gives 15 s, 9 gives 300 s.
std::chrono::seconds PendingEnrollmentService::backoffAfter(int failures) {
    const int index = std::clamp(failures - 1, 0, static_cast<int>(std::size(kBackoff)) - 1);
    return kBackoff[index];
}

// Rethrows to sort by type: an RPC error retries only with a retryable code (none means final),
// HTTP timeouts and transport errors always retry, other HTTP errors by status (a missing status
// counts as 0, so final), a startup timeout retries, anything else is final.
bool PendingEnrollmentService::isRetryableEnrollmentFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EnrollmentRpcException& e) {
        return e.code() && retryableCode(*e.code());
    } catch (const HttpRequestError& e) {
        if (e.failure() == HttpFailureKind::timeout || e.failure() == HttpFailureKind::transport) return true;
        const int status = e.statusCode().value_or(0);
        return status == 408 || status == 429 || (status >= 500 && status <= 599);
    } catch (const StartupTimeoutError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Rebinds the session, loads, then retry clears every backoff so all open approved entries are due
// in the first pass.
QCoro::Task<void> PendingEnrollmentService::init() {
    _boundSession = _auth.sessionId();
    _resumed = appInForeground();
    QCoro::Task<void> loading = _load();
    co_await std::move(loading);
    retry();
}

// A new session lifts the sign-out block and clears the queue; clear bumps the generation so
// attempts of the old session stop counting.
void PendingEnrollmentService::_onUserChanged() {
    if (_auth.sessionId() == _boundSession) return;  // an in-place update keeps the session
    _signingOut = false;
    _boundSession = _auth.sessionId();
    spawn(clear());
}

// When no DemoModeService is registered, remote calls count as allowed.
bool PendingEnrollmentService::_available() const {
    const auto* mode = Registry::I().tryGet<DemoModeService>();
    return get_server_url() == _serverUrl && !(mode && mode->shouldBlockRemoteCalls());
}

// Needs both the last lifecycle state seen and the app's foreground state now.
bool PendingEnrollmentService::_foreground() const { return _resumed && appInForeground(); }

bool PendingEnrollmentService::_sessionUsable() const {
    const auto& user = _auth.currentUser();
    return !_signingOut && user && user->hasValidSession() && _auth.sessionId() == _boundSession &&
           _available();
}

PendingEnrollmentService::Entry* PendingEnrollmentService::_find(const QString& mid) {
    const auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.mid == mid; });
    return it == _entries.end() ? nullptr : &*it;
}

// Called before and after each await of _attempt; enqueue gives a replaced entry a new serial, so
// an older attempt sees false. The window is createdAt <= now < expiresAt, so a clock set back
// before createdAt also fails.
bool PendingEnrollmentService::_isCurrent(const QString& mid, int64_t serial, int generation,
                                          uint64_t session) const {
    if (_closed || _signingOut || !_foreground() || generation != _generation ||
        _auth.sessionId() != session || !(_available()))
        return false;
    const auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.mid == mid; });
    if (it == _entries.end() || it->serial != serial || !it->claimCode || !it->approved) return false;
    const QDateTime now = Clock::now();
    return now < it->expiresAt && now >= it->createdAt;
}

// Logs every failure but emits only on a change of state.
void PendingEnrollmentService::_setStorageFailed(bool failed) {
    if (failed) LogA::w(QStringLiteral("Pending device setup storage unavailable"));
    if (failed == _storageFailed) return;
    _storageFailed = failed;
    Q_EMIT storageFailedChanged(failed);
}

// Concurrent callers wait for the first load's loadFinished. A failed read leaves _loaded false so
// later calls read again, and _schedule retries after kStorageRetryMs.
QCoro::Task<void> PendingEnrollmentService::_load() {
    if (_loaded || _closed) co_return;
    if (_loading) {
        co_await qCoro(this, &PendingEnrollmentService::loadFinished);
        co_return;
    }
    _loading = true;
    const int generation = _generation;
    // The read is bounded: a store whose key source hangs counts as a failed read, tried again later.
    auto read = std::make_shared<std::optional<QString>>();
    bool readFailed = false;
    try {
        const std::function<QCoro::Task<void>()> start = [read]() -> QCoro::Task<void> {
            QCoro::Task<std::optional<QString>> reading = getSecureStorage().read(kStoreKey);
            *read = co_await std::move(reading);
        };
        QCoro::Task<void> bounded = awaitWithin(start, std::chrono::milliseconds(kStorageReadLimitMs),
                                                QStringLiteral("Reading the pending device setups"));
        co_await std::move(bounded);
    } catch (...) {
        readFailed = true;
    }
    const std::optional<QString> raw = *read;
    _loading = false;
    if (readFailed) {
        _setStorageFailed(true);
        Q_EMIT loadFinished();
        co_return;
    }
    // A clear or close during the read wins: the stored text is dropped.
    if (generation != _generation || _closed) {
        Q_EMIT loadFinished();
        co_return;
    }
    _loaded = true;
    _entries.clear();
    const auto& user = _auth.currentUser();
    Json stored;
    if (raw) {
        const json::PeerJson parsed = json::parsePeerJson(raw->toUtf8());
        if (parsed.ok()) stored = parsed.value;
    }
    // Entries are restored only for the same user and backend address with the bound session still
    // valid; otherwise the list stays empty and the save below writes no text.
    const bool keep = stored.is_object() && user && user->hasValidSession() &&
                      _auth.sessionId() == _boundSession && _available() &&
                      stored.value("userId", Json()) == Json(json::toStd(user->id())) &&
                      stored.value("serverUrl", Json()) == Json(json::toStd(_serverUrl)) &&
                      stored.contains("entries") && stored["entries"].is_array();
    if (keep) {
        const QDateTime now = Clock::now();
        int read = 0;
        for (const Json& item : stored["entries"]) {
            // At most kMaxOpenEntries items are looked at, skipped ones included.
            if (read++ >= kMaxOpenEntries) break;
            if (!item.is_object() || item.value("approved", Json()) != Json(true)) continue;
            const Json mid = item.value("mid", Json());
            const Json name = item.value("name", Json());
            const Json claim = item.value("claimCode", Json());
            if (!mid.is_string() || mid.get<std::string>().empty() || !name.is_string() || !claim.is_string())
                continue;
            const QString claimCode = json::toQString(claim.get<std::string>());
            if (claimCode.size() != kClaimCodeLength) continue;
            const auto created = parseTime(item.value("createdAt", Json()));
            const auto expires = parseTime(item.value("expiresAt", Json()));
            // The span from createdAt to expiresAt must equal kEntryLifetime to the millisecond;
            // an entry created in the future is skipped.
            if (!created || !expires || created->msecsTo(*expires) != kEntryLifetime.count() * 1000 ||
                now < *created)
                continue;
            Entry e;
            e.mid = normalizeAccountModuleId(json::toQString(mid.get<std::string>()));
            if (e.mid.isEmpty()) continue;
            e.name = json::toQString(name.get<std::string>());
            e.claimCode = claimCode;
            e.createdAt = *created;
            e.expiresAt = *expires;
            e.approved = true;
            e.serial = ++_nextSerial;
            // An entry already past expiry is kept only to show as expired; without a claim code
            // it is not saved again.
            if (now >= e.expiresAt) {
                e.claimCode.reset();
                e.state = EnrollmentSetupState::expired;
            }
            // Two items that normalize to the same module: the later one wins.
            std::erase_if(_entries, [&](const Entry& o) { return o.mid == e.mid; });
            _entries.push_back(std::move(e));
        }
    }
    _publish();
    QCoro::Task<bool> saving = _save();  // a queue that was not kept is deleted here
    co_await std::move(saving);
    Q_EMIT loadFinished();
}

// Only entries with a claim code are written, tagged with user and backend address for _load's
// keep test; no open entries means writing no text. Returns false without writing once closed.
QCoro::Task<bool> PendingEnrollmentService::_save() {
    if (_closed) co_return false;
    Json entries = Json::array();
    for (const auto& e : _entries) {
        if (!e.claimCode) continue;
        entries.push_back(Json{{"mid", json::toStd(e.mid)},
                               {"name", json::toStd(e.name)},
                               {"claimCode", json::toStd(*e.claimCode)},
                               {"approved", true},
                               {"createdAt", json::toStd(isoUtc(e.createdAt))},
                               {"expiresAt", json::toStd(isoUtc(e.expiresAt))}});
    }
    std::optional<QString> text;
    if (!entries.empty()) {
        const auto& user = _auth.currentUser();
        text = json::dumpText(Json{{"userId", user ? Json(json::toStd(user->id())) : Json()},
                                   {"serverUrl", json::toStd(_serverUrl)},
                                   {"entries", entries}});
    }
    bool ok = true;
    try {
        QCoro::Task<void> writing = getSecureStorage().write(kStoreKey, text);
        co_await std::move(writing);
    } catch (...) {
        ok = false;
    }
    _setStorageFailed(!ok);
    co_return ok;
}

// Emits only when the list of module, name and state differs from the last one published.
void PendingEnrollmentService::_publish() {
    if (_closed) return;
    std::vector<EnrollmentSetup> next;
    next.reserve(_entries.size());
    for (const auto& e : _entries) next.push_back({e.mid, e.name, e.state});
    if (next == _published) return;
    _published = std::move(next);
    Q_EMIT setupsChanged();
}

// Throws StateError when the queue never loaded (as after a failed read), is closed, or the given
// session is zero or not the bound one; bad input throws invalid_argument. The open-entry limit
// applies only to a module not already queued.
QCoro::Task<void> PendingEnrollmentService::enqueue(QString claimCode, QString midIn, QString name,
                                                    uint64_t session) {
    QCoro::Task<void> loading = _load();
    co_await std::move(loading);
    if (!_loaded || _closed || session == 0 || session != _boundSession || !_sessionUsable())
        throw StateError("Account setup unavailable");
    const QString mid = normalizeAccountModuleId(midIn);
    if (mid.isEmpty() || claimCode.size() != kClaimCodeLength)
        throw std::invalid_argument("Invalid enrollment");
    const auto open =
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.claimCode; });
    if (!_find(mid) && open >= kMaxOpenEntries) throw StateError("Too many pending setups");
    // The running attempt is cancelled; its result would be dropped anyway, as the entry gets a
    // new serial.
    if (auto it = _inFlight.find(mid); it != _inFlight.end()) it->second->cancel();
    // Final entries make room; the module's earlier entry is replaced in its place.
    std::erase_if(_entries, [&](const Entry& e) { return !e.claimCode; });
    Entry e;
    e.serial = ++_nextSerial;
    e.mid = mid;
    e.name = name.trimmed().isEmpty() ? mid : name;
    e.claimCode = claimCode;
    e.createdAt = Clock::now();
    e.expiresAt = e.createdAt.addSecs(kEntryLifetime.count());
    const int64_t serial = e.serial;
    // Replacing in place keeps the module's position in the list.
    if (Entry* old = _find(mid)) {
        *old = std::move(e);
    } else {
        _entries.push_back(std::move(e));
    }
    _publish();
    QCoro::Task<bool> saving = _save();
    const bool saved = co_await std::move(saving);
    Entry* entry = _find(mid);
    // Approval waits for the save; an entry replaced by another enqueue meanwhile (different
    // serial) is left alone.
    if (saved) {
        if (entry && entry->serial == serial) entry->approved = true;
        retry();
        co_return;
    }
    // On a failed save this request's entry is removed and the queue saved again, so storage
    // matches what remains, before the error is thrown.
    if (entry && entry->serial == serial)
        std::erase_if(_entries, [&](const Entry& o) { return o.serial == serial; });
    _publish();
    QCoro::Task<bool> resaving = _save();
    co_await std::move(resaving);
    throw StateError("Could not save account setup");
}

// Removes the module's entry whether open or final.
QCoro::Task<void> PendingEnrollmentService::cancel(QString midIn) {
    const QString mid = normalizeAccountModuleId(midIn);
    if (auto it = _inFlight.find(mid); it != _inFlight.end()) it->second->cancel();
    std::erase_if(_entries, [&](const Entry& e) { return e.mid == mid; });
    _publish();
    QCoro::Task<bool> saving = _save();
    co_await std::move(saving);
    _schedule();
}

// Clears all backoff waits; during a pass it only marks a rerun, which process starts when it
// ends.
void PendingEnrollmentService::retry() {
    if (_closed) return;
    for (auto& e : _entries) e.retryAt.reset();
    if (_processing) {
        _rerunRequested = true;
        return;
    }
    _passTimer->stop();
    spawn(process());
}

// One pass at a time. Expiry and its save come first; cloud calls happen only when that save
// succeeded and the app is in the foreground.
QCoro::Task<void> PendingEnrollmentService::process() {
    if (_processing || _closed) co_return;
    _processing = true;
    try {
        QCoro::Task<void> loading = _load();
        co_await std::move(loading);
        if (_loaded && !_closed) {
            const QDateTime now = Clock::now();
            for (auto& e : _entries) {
                // Entries outside their window, including a clock before createdAt, end as expired
                // and their requests are cancelled.
                if (!e.claimCode || (now < e.expiresAt && now >= e.createdAt)) continue;
                if (auto it = _inFlight.find(e.mid); it != _inFlight.end()) it->second->cancel();
                _finish(e, EnrollmentSetupState::expired);
            }
            _publish();
            QCoro::Task<bool> saving = _save();
            const bool saved = co_await std::move(saving);
            if (saved && _foreground()) {
                // A session that is no longer usable empties the whole queue instead of
                // attempting.
                if (!_sessionUsable()) {
                    QCoro::Task<void> clearing = clear();
                    co_await std::move(clearing);
                } else {
                    // Due entries are taken as module and serial first, since each awaited attempt
                    // can change the list; attempts then run one after another.
                    std::vector<std::pair<QString, int64_t>> due;
                    const QDateTime at = Clock::now();
                    for (const auto& e : _entries)
                        if (e.claimCode && e.approved && (!e.retryAt || *e.retryAt <= at))
                            due.emplace_back(e.mid, e.serial);
                    for (const auto& [mid, serial] : due) {
                        QCoro::Task<void> attempt = _attempt(mid, serial);
                        co_await std::move(attempt);
                    }
                }
            }
        }
    } catch (...) {
        // Any error defers the pass; the timer is still armed below.
        LogA::w(QStringLiteral("Pending device setup deferred"), describeError(std::current_exception()));
    }
    _processing = false;
    if (_rerunRequested && !_closed) {
        _rerunRequested = false;
        retry();
    } else {
        _schedule();
    }
}

// The session is captured at the start and the cancel handle registered under the module, so
// cancel, clear and going to the background can abort the request.
QCoro::Task<void> PendingEnrollmentService::_attempt(QString mid, int64_t serial) {
    const int generation = _generation;
    const uint64_t session = _auth.sessionId();
    if (!_isCurrent(mid, serial, generation, session)) co_return;
    Entry* entry = _find(mid);
    // _isCurrent has just confirmed the entry exists with a claim code.
    const QString claimCode = *entry->claimCode;
    auto handle = std::make_shared<HttpCancelHandle>();
    _inFlight[mid] = handle;
    entry->state = EnrollmentSetupState::checking;
    _publish();
    RpcCallOptions options;
    options.cancel = handle;
    options.enrollment = true;
    options.redactBody = true;
    options.session = session;
    std::optional<EnrollmentSetupState> outcome;
    std::exception_ptr failure;
    try {
        QCoro::Task<ModuleEnrollmentStatus> asking =
            _rpc.v1_module_enrollment_status(mid, claimCode, options);
        const ModuleEnrollmentStatus status = co_await std::move(asking);
        // Re-checked after the await so a stale run never claims.
        if (_isCurrent(mid, serial, generation, session)) {
            switch (status.state) {
                case ModuleEnrollmentState::unclaimed: {
                    QCoro::Task<void> claiming = _rpc.v1_module_claim(mid, claimCode, options);
                    co_await std::move(claiming);
                    if (_isCurrent(mid, serial, generation, session)) outcome = EnrollmentSetupState::added;
                    break;
                }
                case ModuleEnrollmentState::ownedByYou:
                    outcome = EnrollmentSetupState::added;
                    break;
                case ModuleEnrollmentState::sharedWithYou:
                    outcome = EnrollmentSetupState::shared;
                    break;
                case ModuleEnrollmentState::ownedByAnother:
                    outcome = EnrollmentSetupState::otherOwner;
                    break;
                case ModuleEnrollmentState::notRegistered:
                    outcome = EnrollmentSetupState::notRegistered;
                    break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    entry = _find(mid);
    const bool stillHere = entry && entry->serial == serial;
    // An outcome applies only if the same entry is still there; a cancelled or stale failure
    // leaves the entry untouched.
    if (outcome && stillHere) {
        _finish(*entry, *outcome);
    } else if (failure && !handle->isCancelled() && _isCurrent(mid, serial, generation, session)) {
        if (isRetryableEnrollmentFailure(failure)) {
            // Uses the attempt count before it is raised: first failure waits 15 s, second 30 s,
            // sixth and later 300 s.
            const int index = std::clamp(entry->attempts, 0, 4);
            entry->attempts += 1;
            entry->retryAt = Clock::now().addSecs(kBackoff[index].count());
            entry->state = EnrollmentSetupState::waiting;
            LogA::d(QStringLiteral("[Enroll] deferred: ") + describeError(failure));
        } else {
            LogA::w(QStringLiteral("[Enroll] failed: ") + describeError(failure));
            _finish(*entry, EnrollmentSetupState::failed);
        }
    }
    // Only this attempt's handle is removed; a newer attempt may have put its own in place.
    if (auto it = _inFlight.find(mid); it != _inFlight.end() && it->second == handle) _inFlight.erase(it);
    entry = _find(mid);
    // An attempt that ended with neither outcome nor handled failure, for example one that went
    // stale, would otherwise stay shown as checking.
    if (entry && entry->serial == serial && entry->state == EnrollmentSetupState::checking)
        entry->state = EnrollmentSetupState::waiting;
    _publish();
    QCoro::Task<bool> saving = _save();
    co_await std::move(saving);
}

// Without a claim code the entry is final: not saved, scheduled or attempted, and not counted
// against the open limit.
void PendingEnrollmentService::_finish(Entry& entry, EnrollmentSetupState state) {
    entry.claimCode.reset();
    entry.retryAt.reset();
    entry.state = state;
    LogA::i(QStringLiteral("[Enroll] entry finished (%1)").arg(static_cast<int>(state)));
    if (state == EnrollmentSetupState::added || state == EnrollmentSetupState::shared)
        RefreshNotifier::notify();
}

void PendingEnrollmentService::_cancelInFlight() {
    // The map is emptied before any cancel runs.
    const auto running = std::exchange(_inFlight, {});
    for (const auto& [mid, handle] : running) handle->cancel();
}

// Bumping the generation makes running loads and attempts stale; setting _loaded stops a reload of
// the stored queue, and the save writes no text. Sign-out keeps _sessionUsable false until a new
// session arrives.
QCoro::Task<void> PendingEnrollmentService::clear(bool signingOut) {
    if (signingOut) _signingOut = true;
    ++_generation;
    _passTimer->stop();
    _cancelInFlight();
    _entries.clear();
    _loaded = true;
    _publish();
    QCoro::Task<bool> saving = _save();
    co_await std::move(saving);
    _schedule();
}

// Resuming runs a pass at once; leaving the foreground cancels requests and rearms the timer for
// expiries only.
void PendingEnrollmentService::didChangeAppLifecycleState(AppLifecycleState state) {
    _resumed = state == AppLifecycleState::resumed;
    if (_resumed) {
        retry();
        return;
    }
    _cancelInFlight();
    _schedule();
}

// After this, _save, _publish, _schedule and retry do nothing and auth changes no longer reach the
// service.
void PendingEnrollmentService::onClose() {
    _closed = true;
    ++_generation;
    _passTimer->stop();
    _cancelInFlight();
    disconnect(&_auth, nullptr, this, nullptr);
}

// Wakes at the earliest due time over open approved entries; an entry without retryAt is due now.
// Example: expiry in 90 s, retry in 15 s, so the timer is armed for 15000 ms.
void PendingEnrollmentService::_schedule() {
    _passTimer->stop();
    if (_closed) return;
    const QDateTime now = Clock::now();
    std::optional<QDateTime> next;
    for (const auto& e : _entries) {
        if (!e.claimCode || !e.approved) continue;
        // In the background only the expiry is due: no cloud request is made there.
        const QDateTime due = _foreground() ? std::min(e.expiresAt, e.retryAt.value_or(now)) : e.expiresAt;
        if (!next || due < *next) next = due;
    }
    // A failed store replaces any other due time with the storage retry.
    if (_storageFailed) next = now.addMSecs(kStorageRetryMs);
    if (!next) return;
    // The delay is clamped to 0..INT32_MAX ms, so a past due time fires at once.
    _passTimer->start(static_cast<int>(std::clamp<qint64>(now.msecsTo(*next), 0, INT32_MAX)));
}
