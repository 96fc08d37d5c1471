#pragma once

#include <QCoroTask>
#include <QObject>
#include <optional>

#include "api/AccountSession.h"
#include "models/UserModel.h"

// The account service: knows who is signed in and announces every change.
class Auth final : public QObject, public AccountSession {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Auth)

public:
    Auth() = default;

    const std::optional<UserModel>& currentUser() const override { return _user; }
    // Sets the current user; emits userChanges when it differs by value.
    void setCurrentUser(std::optional<UserModel> user) override;

    // Registered: serves as the account session of the HTTP client's interceptor.
    void onRegistered();

    // Restores the signed-in user from the secure store entry "user".
    QCoro::Task<void> init();

Q_SIGNALS:
    void userChanges();

private:
    std::optional<UserModel> _user;
};
