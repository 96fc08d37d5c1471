/*
 * Keeps the local actor access rules in memory: which account modules may use or request a token,
 * which the backend refused, and per-module retry back-off. replaceAccountModules or
 * applyDeviceListChange set the account list, and canUseActorAssertion and
 * canRequestActorAssertion read it together with _denied and _nextAllowedMs. markPermissionDenied,
 * markTransientFailure and markRefreshSucceeded update refusals and back-off after a request.
 * Every method compares ids in account form. Until replaceAccountModules has run once, _known is
 * false and no module may use a token, even one inserted by applyDeviceListChange.
 */
#include "link/LocalActorAccessPolicy.h"

#include <algorithm>

#include "platform/Clock.h"
#include "utils/Json.h"

QString normalizeAccountModuleId(const QString& mid) {
    QString id = mid.trimmed();
    if (id.startsWith(QLatin1String("tavik-"), Qt::CaseInsensitive)) id.remove(0, 6);
    return id.toUpper();
}

std::optional<AccountDeviceListChange> parseAccountDeviceListChange(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // A missing or null key reads as empty text, and a non-string value such as a numeric mid is
    // taken by its JSON text, so a number id still parses.
    const auto textAt = [&](const char* key) {
        const auto it = value.find(key);
        if (it == value.end() || it->is_null()) return QString();
        return it->is_string() ? json::toQString(it->get<std::string>()) : json::dumpText(*it);
    };
    AccountDeviceListChange change{textAt("action").trimmed().toLower(),
                                   normalizeAccountModuleId(textAt("mid"))};
    if (change.action != QLatin1String("added") && change.action != QLatin1String("removed"))
        return std::nullopt;
    if (change.mid.isEmpty()) return std::nullopt;
    return change;
}

RemoteAccountAccessState classifyRemoteAccountAccess(const QString& mid, const QStringList& accountIds) {
    const QString id = normalizeAccountModuleId(mid);
    // Both sides are normalized, so the account list may hold ids in any written form.
    const bool listed = std::any_of(accountIds.cbegin(), accountIds.cend(), [&](const QString& other) {
        return normalizeAccountModuleId(other) == id;
    });
    return listed ? RemoteAccountAccessState::sessionRefreshing
                  : RemoteAccountAccessState::notInCurrentAccount;
}

QSet<QString> LocalActorAccessPolicy::replaceAccountModules(const QStringList& ids) {
    QSet<QString> next;
    for (const QString& raw : ids) {
        const QString id = normalizeAccountModuleId(raw);
        if (!id.isEmpty()) next.insert(id);
    }
    // Taken before the assignment: the old set minus the new one. For example, {A,B} replaced by
    // {B,C} returns {A}.
    QSet<QString> dropped = _accountModules - next;
    _accountModules = next;
    // Refusals and back-off entries survive only for ids still in the account. The erase loops
    // advance with the iterator that erase returns.
    _denied.intersect(next);
    for (auto it = _failures.begin(); it != _failures.end();)
        it = next.contains(it.key()) ? std::next(it) : _failures.erase(it);
    for (auto it = _nextAllowedMs.begin(); it != _nextAllowedMs.end();)
        it = next.contains(it.key()) ? std::next(it) : _nextAllowedMs.erase(it);
    // Set even for an empty list, which lets canUseActorAssertion answer for every module from now
    // on.
    _known = true;
    return dropped;
}

void LocalActorAccessPolicy::applyDeviceListChange(const AccountDeviceListChange& change) {
    const QString id = normalizeAccountModuleId(change.mid);
    if (change.action == QLatin1String("added")) {
        _accountModules.insert(id);
    } else if (change.action == QLatin1String("removed")) {
        _accountModules.remove(id);
    }
    // Either change clears the module's refusal and back-off, so a re-added module starts again at
    // kFirstRetry.
    _denied.remove(id);
    forgetBackoff(id);
}

bool LocalActorAccessPolicy::isAccountModule(const QString& mid) const {
    return _accountModules.contains(normalizeAccountModuleId(mid));
}

bool LocalActorAccessPolicy::canUseActorAssertion(const QString& mid) const {
    const QString id = normalizeAccountModuleId(mid);
    return _known && _accountModules.contains(id) && !_denied.contains(id);
}

bool LocalActorAccessPolicy::canRequestActorAssertion(const QString& mid) const {
    if (!canUseActorAssertion(mid)) return false;
    const auto next = nextAllowedMs(mid);
    // A request is permitted when there is no back-off entry, or when the entry's time has come.
    return !next || *next <= Clock::nowMs();
}

std::optional<int64_t> LocalActorAccessPolicy::nextAllowedMs(const QString& mid) const {
    const auto it = _nextAllowedMs.constFind(normalizeAccountModuleId(mid));
    if (it == _nextAllowedMs.cend()) return std::nullopt;
    return it.value();
}

void LocalActorAccessPolicy::markPermissionDenied(const QString& mid) {
    const QString id = normalizeAccountModuleId(mid);
    if (id.isEmpty()) return;
    _denied.insert(id);
    // A refused module keeps no back-off, and markTransientFailure ignores it until the refusal is
    // cleared.
    forgetBackoff(id);
}

void LocalActorAccessPolicy::markRefreshSucceeded(const QString& mid) {
    forgetBackoff(normalizeAccountModuleId(mid));
}

std::chrono::seconds LocalActorAccessPolicy::markTransientFailure(const QString& mid) {
    const QString id = normalizeAccountModuleId(mid);
    if (id.isEmpty() || !_accountModules.contains(id) || _denied.contains(id)) return std::chrono::seconds(0);
    // n counts earlier failures: 0 gives 60 s, 1 gives 120 s, and 5 reaches 1,920 s, which is
    // capped to 1,800 s. Doubling stops once the cap is reached, so a large n cannot overflow the
    // delay.
    const int n = _failures.value(id, 0);
    std::chrono::seconds delay = kFirstRetry;
    for (int i = 0; i < n && delay < kMaxRetry; ++i) delay *= 2;
    delay = std::min(delay, kMaxRetry);
    _failures.insert(id, n + 1);
    _nextAllowedMs.insert(
        id, Clock::nowMs() + std::chrono::duration_cast<std::chrono::milliseconds>(delay).count());
    return delay;
}

void LocalActorAccessPolicy::clear() {
    _accountModules.clear();
    _denied.clear();
    _failures.clear();
    _nextAllowedMs.clear();
    // Returns to the unknown state, so no module may use a token until the next
    // replaceAccountModules.
    _known = false;
}

void LocalActorAccessPolicy::forgetBackoff(const QString& id) {
    _failures.remove(id);
    _nextAllowedMs.remove(id);
}

bool RemoteAccountAccessDialogGate::tryEnter(const QString& mid) {
    const QString id = normalizeAccountModuleId(mid);
    // Different spellings of one module share one entry, and the gate stays closed until leave is
    // called.
    if (_open.contains(id)) return false;
    _open.insert(id);
    return true;
}

void RemoteAccountAccessDialogGate::leave(const QString& mid) { _open.remove(normalizeAccountModuleId(mid)); }
