#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "api/AccountSession.h"
#include "models/UserModel.h"
#include "utils/JsonFwd.h"

class BackendService;

// The result of the SMS-code step: done, or the temporary token of the password step.
struct SmsSignInResult {
    std::optional<QString> tempToken;
    bool requiresPassword() const { return tempToken && !tempToken->isEmpty(); }
};

// The account service: knows who is signed in, keeps the user in the secure store ("user") so a
// session survives a restart, runs sign-in (SMS code, then the account's password when it has one),
// the demo and offline sign-ins and the sign-out, and keeps the user record current when the token is
// renewed, the display name is set or the language changes. It also decides whether to ask for a
// missing display name after a sign-in.
//
// Every sign-in or restore makes a new session (sessionId); renewals and profile edits change the
// record in place, so requests bound to a session stay valid across them. A sign-out ends the session
// as it starts, and while its steps run (the user stays for them) there is no session at all: what the
// session's work brings back after its start is dropped, and work that starts meanwhile belongs to
// nobody (SessionBound). The sign-out ends with no module record of the account in the store.
class Auth final : public QObject, public AccountSession {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Auth)

public:
    Auth() = default;

    const std::optional<UserModel>& currentUser() const override { return _user; }
    // While a sign-out runs, every call gives an id never given before or after (see AccountSession).
    uint64_t sessionId() const override;
    // Makes the user current as a new session (tests and the sign-ins); emits userChanges when the
    // value differs. Not saved.
    void setCurrentUser(std::optional<UserModel> user) override;
    // Replaces the token in place (as received) and saves; does not emit userChanges.
    void updateToken(const QString& token) override;

    // Registered: serves as the account session of the HTTP client's interceptor.
    void onRegistered();

    // Restores the signed-in user from the secure store entry "user".
    QCoro::Task<void> init();

    // True for the demo phone (nothing sent), else the backend's reply object.
    QCoro::Task<Json> reqSmsCode(QString phone);
    QCoro::Task<SmsSignInResult> signinWithSmsCode(QString phone, int code);
    QCoro::Task<UserModel> finalizePasswordLogin(QString password, QString tempToken);
    QCoro::Task<UserModel> signinOfflineMode();
    // Runs the sign-out steps (AccountSignOutStep), leaves a special mode, clears the cached module
    // records once every socket is closed, and forgets the user.
    QCoro::Task<void> signOut();
    QCoro::Task<void> updateLocale(QString language);
    QCoro::Task<void> updateDisplayName(QString name);
    QCoro::Task<void> dismissNamePrompt();
    // True exactly once after the name prompt policy asked for a prompt.
    bool takeNamePromptRequest();
    // Deletes every cached module configuration, state and collection, and the module secrets split
    // out of them (the end of a sign-out; also after an account deletion).
    QCoro::Task<void> clearAccountModuleCache();

    static bool shouldPromptForMissingUserName(const std::optional<QString>& displayName, bool fresh,
                                               bool specialMode,
                                               const std::optional<QString>& dismissedVersion);
    static QString userNamePromptDismissalKey(const QString& accountId);

    static constexpr int kProfileRefreshLimitMs = 3000;

Q_SIGNALS:
    void userChanges();

private:
    QCoro::Task<void> _save();
    QCoro::Task<void> _adoptSignedInUser(UserModel user);
    QCoro::Task<void> _prepareNamePrompt(bool fresh);
    QCoro::Task<bool> _refreshMissingDisplayName();
    QCoro::Task<void> _applyLocale(std::optional<QString> locale);
    QCoro::Task<UserModel> _signinSpecialMode(QString phone);
    void _refresh();
    BackendService& _backend() const;
    bool _specialMode() const;

    std::optional<UserModel> _user;
    uint64_t _sessionId = 0;
    bool _signingOut = false;  // from the start of a sign-out until it ends
    bool _pendingNamePrompt = false;
};
