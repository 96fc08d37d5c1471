/*
 * Queues module claims for the bound account and works them off through the cloud RPC client.
 * enqueue adds an entry with a serial and an expiry, retry clears backoffs and spawns process, and
 * process expires old entries, tries each due entry in turn, then rearms the single-shot pass
 * timer. _attempt asks for the module's enrollment status, claims unclaimed modules, and records
 * either a final state or a backoff. _generation and each entry's serial let it drop results for
 * entries cancelled, replaced or cleared by a user change while it waited. _publish emits
 * setupsChanged only when the visible list changes.
 */
#include "account/PendingEnrollmentService.h"

#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "account/Auth.h"
#include "account/RPC_Remote_Service.h"
#include "platform/Clock.h"
#include "shell/AppLifecycle.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

using namespace std::chrono_literals;

// Wait after the first to fifth failed attempt; later failures keep using 300 s.
constexpr std::chrono::seconds kBackoff[] = {15s, 30s, 60s, 120s, 300s};

// Only waiting and checking are open states; every other state ends the entry.
bool isFinal(EnrollmentSetupState s) {
    return s != EnrollmentSetupState::waiting && s != EnrollmentSetupState::checking;
}

QString currentUserId(const Auth& auth) {
    const auto& user = auth.currentUser();
    return user ? user->id() : QString();
}

// The reply's "params" when it is a map; a FormatError naming `what` otherwise.
Json paramsOf(const Json& reply, const char* what) {
    const auto p = reply.find("params");
    if (p == reply.end() || !p->is_object()) throw FormatError(what);
    return *p;
}

}  // namespace

PendingEnrollmentService::PendingEnrollmentService(Auth& auth, RemoteAllowed remoteAllowed,
                                                   RPC_Remote_Service* rpc, QString backendBaseUrl)
    : _auth(auth),
      _remoteAllowed(std::move(remoteAllowed)),
      _rpc(rpc),
      _backendBaseUrl(std::move(backendBaseUrl)),
      _passTimer(new QTimer(this)) {
    _passTimer->setSingleShot(true);
    connect(_passTimer, &QTimer::timeout, this, [this] { spawn(process()); });
    connect(&_auth, &Auth::userChanges, this, &PendingEnrollmentService::_onUserChanged);
}

PendingEnrollmentService::~PendingEnrollmentService() = default;

// Trims, drops one leading "tavik-" in any letter case, and upper-cases, so " ab12 " and "AB12"
// name one entry.
QString PendingEnrollmentService::normalizedMid(const QString& mid) {
    QString id = mid.trimmed();
    if (id.startsWith(QLatin1String("tavik-"), Qt::CaseInsensitive)) id.remove(0, 6);
    return id.toUpper();
}

// The failure count is clamped into the table: 0 or 1 give 15 s, 3 gives 60 s, and 9 gives 300 s.
std::chrono::seconds PendingEnrollmentService::backoffAfter(int failures) {
    const int index = std::clamp(failures - 1, 0, static_cast<int>(std::size(kBackoff)) - 1);
    return kBackoff[index];
}

QCoro::Task<void> PendingEnrollmentService::init() {
    // Binds the queue to whoever is signed in now; a later, different user empties it.
    _boundUser = currentUserId(_auth);
    LogA::d(QStringLiteral("[Enroll] queue bound to the current account"));
    retry();
    co_return;
}

void PendingEnrollmentService::_onUserChanged() {
    const QString user = currentUserId(_auth);
    if (user == _boundUser) return;
    // Another session: what was queued for the previous one is dropped.
    _boundUser = user;
    // Bumping the generation makes any _attempt still waiting on a reply discard its result.
    ++_generation;
    _entries.clear();
    _publish();
    _schedule();
}

bool PendingEnrollmentService::_mayRun() const {
    const auto& user = _auth.currentUser();
    // A cloud call needs all of these: a client, a valid session, the bound user still signed in,
    // and remote calls allowed.
    return _rpc && user && user->hasValidSession() && user->id() == _boundUser && remoteAllowed();
}

PendingEnrollmentService::Entry* PendingEnrollmentService::_find(const QString& mid) {
    const auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.mid == mid; });
    return it == _entries.end() ? nullptr : &*it;
}

PendingEnrollmentService::Entry* PendingEnrollmentService::_current(const QString& mid, int64_t serial) {
    Entry* e = _find(mid);
    // Qualifies only when the entry with this mid has the same serial and still holds its claim
    // code, so a replaced or finished entry gives null.
    return e && e->serial == serial && e->claimCode ? e : nullptr;
}

QCoro::Task<void> PendingEnrollmentService::enqueue(QString claimCode, QString midIn, QString name) {
    if (!_mayRun()) throw StateError("Account setup unavailable");
    const QString mid = normalizedMid(midIn);
    // The claim code must have exactly kClaimCodeLength characters; a blank name falls back to the
    // mid.
    if (mid.isEmpty() || claimCode.size() != kClaimCodeLength)
        throw std::invalid_argument("Invalid enrollment");
    const auto open =
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.claimCode; });
    // The limit counts open entries. A module already queued may be enqueued again even at the
    // limit, because its old entry is replaced.
    if (!_find(mid) && open >= kMaxOpenEntries) throw StateError("Too many pending setups");
    // Final entries make room; the module's earlier entry is replaced.
    std::erase_if(_entries, [&](const Entry& e) { return !e.claimCode || e.mid == mid; });
    Entry e;
    // A fresh serial makes an attempt still in flight for the replaced entry of this mid ignore
    // its result.
    e.serial = ++_nextSerial;
    e.mid = mid;
    e.name = name.trimmed().isEmpty() ? mid : name;
    e.claimCode = claimCode;
    e.createdAt = Clock::now();
    e.expiresAt = e.createdAt.addSecs(kEntryLifetime.count());
    _entries.push_back(std::move(e));
    _publish();
    retry();
    co_return;
}

void PendingEnrollmentService::cancel(const QString& midIn) {
    const QString mid = normalizedMid(midIn);
    const auto n = std::erase_if(_entries, [&](const Entry& e) { return e.mid == mid; });
    // Nothing removed means nothing to publish or reschedule.
    if (!n) return;
    _publish();
    _schedule();
}

void PendingEnrollmentService::retry() {
    // Clearing retryAt makes every open entry due at once. During a pass, the rerun flag starts a
    // new pass when the current one ends.
    for (auto& e : _entries) e.retryAt.reset();
    if (_processing) {
        _rerunRequested = true;
        return;
    }
    _passTimer->stop();
    spawn(process());
}

QCoro::Task<void> PendingEnrollmentService::process() {
    // The timer and retry can both start a pass; only one runs, and retry's flag covers a request
    // made meanwhile.
    if (_processing) co_return;
    _processing = true;
    try {
        _expire();
        _publish();
        if (appInForeground() && _mayRun()) {
            const QDateTime now = Clock::now();
            std::vector<std::pair<QString, int64_t>> due;
            // Mid and serial pairs are collected first, because _attempt suspends and the entry
            // list can change while it waits.
            for (const auto& e : _entries)
                if (e.claimCode && (!e.retryAt || *e.retryAt <= now)) due.emplace_back(e.mid, e.serial);
            for (const auto& [mid, serial] : due) {
                QCoro::Task<void> attempt = _attempt(mid, serial);
                co_await std::move(attempt);
            }
        }
    } catch (...) {
        // Errors outside _attempt's own handling are logged, and the pass still ends by resetting
        // the flag and rescheduling.
        LogA::w(QStringLiteral("Pending device setup deferred: ") + describeError(std::current_exception()));
    }
    _processing = false;
    // A request made during the pass starts a fresh pass; otherwise the timer is armed for the
    // next due time.
    if (std::exchange(_rerunRequested, false)) {
        retry();
    } else {
        _schedule();
    }
}

QCoro::Task<void> PendingEnrollmentService::_attempt(QString mid, int64_t serial) {
    const int generation = _generation;
    Entry* entry = _current(mid, serial);
    // An expired entry is skipped here and left for _expire to mark.
    if (!entry || !_rpc || Clock::now() >= entry->expiresAt) co_return;
    // The client reads its arguments after it has waited: they live here until it is done.
    const Json params = {{"mid", json::toStd(mid)}, {"claimCode", json::toStd(*entry->claimCode)}};
    const QString statusMethod = QStringLiteral("module.enrollment_status");
    const QString claimMethod = QStringLiteral("module.claim");
    entry->state = EnrollmentSetupState::checking;
    _publish();
    std::optional<EnrollmentSetupState> outcome;
    bool retryable = false;
    try {
        QCoro::Task<Json> asking = _rpc->call(statusMethod, params);
        const Json reply = co_await std::move(asking);
        // The reply is dropped if the user changed, or if the entry was replaced or cancelled
        // during the call.
        if (generation != _generation || !_current(mid, serial)) co_return;
        const Json status = paramsOf(reply, "Invalid module enrollment response").value("status", Json());
        if (status == "unclaimed") {
            QCoro::Task<Json> claiming = _rpc->call(claimMethod, params);
            const Json claimed = co_await std::move(claiming);
            // The claim reply must echo the requested mid; anything else counts as a format
            // failure.
            if (paramsOf(claimed, "Invalid module claim response").value("mid", Json()) != params["mid"])
                throw FormatError("Invalid module claim response");
            outcome = EnrollmentSetupState::added;
        } else if (status == "owned_by_you") {
            outcome = EnrollmentSetupState::added;
        } else if (status == "shared_with_you") {
            outcome = EnrollmentSetupState::shared;
        } else if (status == "owned_by_another") {
            outcome = EnrollmentSetupState::otherOwner;
        } else if (status == "not_registered") {
            outcome = EnrollmentSetupState::notRegistered;
        } else {
            throw FormatError("Invalid module enrollment status");
        }
    } catch (const FormatError& e) {
        // A malformed reply ends the entry as failed, with no retry.
        LogA::w(QStringLiteral("[Enroll] %1: %2").arg(mid, QString::fromUtf8(e.what())));
        outcome = EnrollmentSetupState::failed;
    } catch (...) {
        // The cloud client does not tell transport failures from refusals: every other failure
        // waits for the next try.
        LogA::d(QStringLiteral("[Enroll] %1 deferred: %2").arg(mid, describeError(std::current_exception())));
        retryable = true;
    }
    // Checked again after the handlers, since a thrown error also arrives after a suspension.
    if (generation != _generation) co_return;
    entry = _current(mid, serial);
    if (!entry) co_return;
    if (outcome) {
        _finish(*entry, *outcome);
    } else if (retryable) {
        // For example, on the third deferral attempts becomes 3, the retry is set 60 s ahead, and
        // the entry shows waiting again.
        ++entry->attempts;
        entry->retryAt = Clock::now().addSecs(backoffAfter(entry->attempts).count());
        entry->state = EnrollmentSetupState::waiting;
    }
    _publish();
}

void PendingEnrollmentService::_finish(Entry& entry, EnrollmentSetupState state) {
    // Dropping the claim code closes the entry for the open count, for _current and for
    // scheduling.
    entry.claimCode.reset();
    entry.retryAt.reset();
    entry.state = state;
    LogA::i(QStringLiteral("[Enroll] %1 finished (%2)").arg(entry.mid).arg(static_cast<int>(state)));
}

void PendingEnrollmentService::_expire() {
    const QDateTime now = Clock::now();
    for (auto& e : _entries)
        if (e.claimCode && (now >= e.expiresAt || now < e.createdAt))
            _finish(e, EnrollmentSetupState::expired);
}

void PendingEnrollmentService::_publish() {
    std::vector<EnrollmentSetup> next;
    next.reserve(_entries.size());
    for (const auto& e : _entries) next.push_back({e.mid, e.name, e.state});
    // An unchanged list emits no signal.
    if (next == _published) return;
    _published = std::move(next);
    Q_EMIT setupsChanged();
}

void PendingEnrollmentService::_schedule() {
    _passTimer->stop();
    const QDateTime now = Clock::now();
    // While no pass may ask the cloud, only the expiry of entries is due.
    const bool active = appInForeground() && _mayRun();
    std::optional<QDateTime> next;
    for (const auto& e : _entries) {
        if (!e.claimCode || isFinal(e.state)) continue;
        // When active, the due time is the earlier of expiry and retry, where no retry time means
        // now. When inactive, only expiry counts.
        const QDateTime due = active ? std::min(e.expiresAt, e.retryAt.value_or(now)) : e.expiresAt;
        if (!next || due < *next) next = due;
    }
    if (!next) return;
    // The delay is clamped to 0..INT32_MAX ms to fit QTimer, so a due time in the past fires at
    // once.
    _passTimer->start(static_cast<int>(std::clamp<qint64>(now.msecsTo(*next), 0, INT32_MAX)));
}
