#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// The account form of a module id, used for every comparison with the account's module list: trimmed,
// a leading "tavik-" in any letter case dropped, upper-cased.
QString normalizeAccountModuleId(const QString& mid);

// A "DeviceListChanged" notice of the backend: a module added to or removed from the account.
struct AccountDeviceListChange {
    QString action;  // "added" or "removed"
    QString mid;     // account form, never empty
};

// None unless the value is a map whose "action" (trimmed, lower-cased) is "added" or "removed" and
// whose "mid" gives a non-empty account form.
std::optional<AccountDeviceListChange> parseAccountDeviceListChange(const Json& value);

enum class RemoteAccountAccessState { sessionRefreshing, notInCurrentAccount, unavailable };

// sessionRefreshing when the module is one of the account's modules, else notInCurrentAccount.
RemoteAccountAccessState classifyRemoteAccountAccess(const QString& mid, const QStringList& accountIds);

// Which modules may use and request a backend-issued local actor token: the modules of the signed-in
// account that the backend has not refused, with a growing delay after failed requests. Every id is
// taken in account form.
class LocalActorAccessPolicy final {
public:
    static constexpr std::chrono::seconds kFirstRetry{60};
    static constexpr std::chrono::seconds kMaxRetry{1800};

    // Replaces the account modules; returns the modules that left the account. Refusals and back-offs
    // of modules outside the new list are forgotten.
    QSet<QString> replaceAccountModules(const QStringList& ids);
    void applyDeviceListChange(const AccountDeviceListChange& change);

    bool canUseActorAssertion(const QString& mid) const;
    bool canRequestActorAssertion(const QString& mid) const;

    void markPermissionDenied(const QString& mid);
    void markRefreshSucceeded(const QString& mid);
    // The delay before the next request: 60 s doubled per earlier failure, at most 1,800 s; zero (and
    // nothing recorded) for an empty id, a module outside the account or a refused module.
    std::chrono::seconds markTransientFailure(const QString& mid);
    void clear();

    bool accountModulesKnown() const { return _known; }
    bool isAccountModule(const QString& mid) const;
    // Epoch milliseconds before which no request is made for the module, when a back-off runs.
    std::optional<int64_t> nextAllowedMs(const QString& mid) const;

private:
    void forgetBackoff(const QString& id);

    QSet<QString> _accountModules;
    QSet<QString> _denied;
    QHash<QString, int> _failures;
    QHash<QString, int64_t> _nextAllowedMs;
    bool _known = false;
};

// The modules whose remote-access explanation is on screen, so that one module gets one dialog at a
// time.
class RemoteAccountAccessDialogGate final {
public:
    // False when a dialog for the module is already open.
    bool tryEnter(const QString& mid);
    void leave(const QString& mid);

private:
    QSet<QString> _open;
};
