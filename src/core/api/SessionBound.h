#pragma once

#include <cstdint>

class AccountSession;

// The account session a piece of work started under. Work that starts under a session (a request to a
// module or the backend, a pull, a list build) takes one when it starts and asks it when its answer
// comes: once another session began (the user signed out, or another one signed in), the answer
// belongs to nobody here, and the work writes nothing to the store, publishes nothing and shows
// nothing. The session is the account session's id (AccountSession::sessionId); without an account
// session it is 0.
class SessionBound final {
public:
    // The session of the account session registered now (looked up again at each question, so a
    // late answer never reaches a service that has gone).
    SessionBound();
    // The session of `account`, which outlives the work.
    explicit SessionBound(const AccountSession& account);
    // A session taken earlier (its id()), asked about against the registered one.
    static SessionBound ofId(uint64_t id);

    uint64_t id() const { return _id; }
    // True while the session the work started under is still the current one.
    bool current() const;
    // True, with a log line naming the work (`what`), when the session has changed since the work
    // started: the caller then drops what it holds.
    bool ended(const char* what) const;

private:
    uint64_t now() const;

    const AccountSession* _account = nullptr;  // none: the registered one
    uint64_t _id = 0;
};
