/*
 * Captures an account session id when work starts and compares it with the live id at each
 * question. A bound account is asked directly; otherwise the registry is consulted every time, and
 * no account session yields 0.
 */
#include "api/SessionBound.h"

#include <QString>

#include "api/AccountSession.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

SessionBound::SessionBound() : _id(now()) {}

SessionBound::SessionBound(const AccountSession& account) : _account(&account), _id(account.sessionId()) {}

SessionBound SessionBound::ofId(uint64_t id) {
    SessionBound out;
    out._id = id;
    return out;
}

uint64_t SessionBound::now() const {
    const AccountSession* account = _account ? _account : Registry::I().tryGet<AccountSession>();
    return account ? account->sessionId() : 0;
}

// A session taken as 0 (nobody signed in) stays current for as long as nobody signs in.
bool SessionBound::current() const { return now() == _id; }

bool SessionBound::ended(const char* what) const {
    if (current()) return false;
    LogA::i(QStringLiteral("[Session] %1 dropped: it belongs to an earlier account session")
                .arg(QString::fromLatin1(what)));
    return true;
}
