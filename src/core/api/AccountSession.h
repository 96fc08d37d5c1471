#pragma once

#include <optional>

#include "models/UserModel.h"

// Who the account's requests are sent for. The account service implements it and registers itself
// under this type; the HTTP client's interceptor reads the token from it and hands a renewed token
// back to it.
class AccountSession {
public:
    virtual ~AccountSession() = default;

    virtual const std::optional<UserModel>& currentUser() const = 0;
    virtual void setCurrentUser(std::optional<UserModel> user) = 0;
};
