#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "models/UserModel.h"

// Who the account's requests are sent for. The account service implements it and registers itself
// under this type; the HTTP client's interceptor reads the token from it and hands a renewed token
// back to it.
//
// A session is one signed-in user record: a sign-in or a restore starts a new one (a new, never
// reused id), while token renewals and profile edits change the record in place and keep it; a
// sign-out ends it as it starts. Requests meant for one session compare this id, never the user's
// fields (SessionBound).
//
// A sign-out is no session: while it runs, each read of the id gives one never given before or after,
// so work that takes the id then (a pull started by a push that came meanwhile, a request built then)
// never finds it current and writes, publishes and shows nothing.
class AccountSession {
public:
    virtual ~AccountSession() = default;

    virtual const std::optional<UserModel>& currentUser() const = 0;
    // The id of the current session; 0 while nobody is signed in; a new one at every read while a
    // sign-out runs.
    virtual uint64_t sessionId() const = 0;
    // Makes the user current as a new session (none signs out).
    virtual void setCurrentUser(std::optional<UserModel> user) = 0;
    // Replaces the current user's token in place and saves it; nothing while nobody is signed in.
    virtual void updateToken(const QString& token) = 0;
};
