#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "api/AccountSession.h"
#include "models/UserModel.h"
#include "utils/JsonFwd.h"

class BackendService;

// How a sign-out ended. It ends signed out whatever the disk does; only the program's end stops it
// first, and the next start then finishes it.
enum class SignOutEnd {
    erased,     // signed out, and nothing of the account's module data is left in this computer's files
    leftovers,  // signed out, but the disk kept some of it (a full disk): a later start erases it
    // signed out for this run, but the disk took nothing that tells a later start of the sign-out (no
    // session file to delete, and no change of the mark): the next start may restore the account, and
    // does not erase what the disk kept
    unrecorded,
    stopped,  // the program ended first; nothing more of the sign-out ran
};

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
//
// Leaving an account always ends it. The database's AccountDataMark tells whose module data the
// stores hold and whether a sign-out is still clearing it: a sign-out marks itself before it clears
// anything, so that the next start finishes one cut short (finishLeftAccount), and a user becomes
// current only once the data of any other account is gone. A session holds the mark's session file,
// and its sign-out deletes that file first: on a disk that takes no byte, the next start still reads
// the sign-out as begun.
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
    // The program ends: a sign-out under way stops at its next step, and nothing of it runs later.
    void onShutdown();
    bool ending() const { return _ended; }

    // Finishes a sign-out that an earlier run did not end (a kill, a quit, a power loss): its special
    // mode, the hub's device list and the module records go, and their lines leave the database's
    // file. Start-up runs it before init; a failure is logged and tried again at the next start.
    QCoro::Task<void> finishLeftAccount();
    // Restores the signed-in user from the secure store entry "user", unless that user had begun to
    // sign out; the data of another account goes before the user is current.
    QCoro::Task<void> init();

    // True for the demo phone (nothing sent), else the backend's reply object.
    QCoro::Task<Json> reqSmsCode(QString phone);
    QCoro::Task<SmsSignInResult> signinWithSmsCode(QString phone, int code);
    QCoro::Task<UserModel> finalizePasswordLogin(QString password, QString tempToken);
    QCoro::Task<UserModel> signinOfflineMode();
    // Deletes the session file, marks the sign-out in the database, forgets the stored user, runs the
    // sign-out steps (AccountSignOutStep), leaves a special mode, clears the cached module records and
    // their secrets once every socket is closed and scrubs the database's file, and drops the user.
    // Every step runs whatever the one before met: the sign-out ends signed out, and tells whether the
    // disk kept something, and whether it kept a record of the sign-out.
    QCoro::Task<SignOutEnd> signOut();
    QCoro::Task<void> updateLocale(QString language);
    QCoro::Task<void> updateDisplayName(QString name);
    QCoro::Task<void> dismissNamePrompt();
    // True exactly once after the name prompt policy asked for a prompt.
    bool takeNamePromptRequest();
    // Deletes every cached module configuration, state and collection and the module secrets split
    // out of them, and leaves no line of them in the database's file (the end of a sign-out). True
    // when all of it is gone; a failure is logged.
    QCoro::Task<bool> clearAccountModuleCache();

    static bool shouldPromptForMissingUserName(const std::optional<QString>& displayName, bool fresh,
                                               bool specialMode,
                                               const std::optional<QString>& dismissedVersion);
    static QString userNamePromptDismissalKey(const QString& accountId);

    static constexpr int kProfileRefreshLimitMs = 3000;
    // The source text (context "Errors") of the UserError that refuses a sign-in while another
    // account's data that the disk kept cannot be erased.
    static const char* const kOtherAccountsDataKept;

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

    // The parts of leaving an account; each logs its failure and tells whether it did its part.
    QCoro::Task<bool> _endHeldSession();
    QCoro::Task<bool> _markLeaving();
    QCoro::Task<bool> _forgetStoredUser();
    QCoro::Task<bool> _runStep(QString tag);
    QCoro::Task<bool> _leaveSpecialMode();
    QCoro::Task<bool> _eraseModuleData(bool userForgotten);
    QCoro::Task<bool> _scrubDeletedLines();
    // Forgets the secrets that the secure store's file may keep of module records cleared by a run that
    // could not open it (AccountDataMark::storeSecrets).
    QCoro::Task<bool> _forgetClearedSecrets();
    // Makes the module data `user`'s before the user becomes current: another account's goes first.
    // Raises when it cannot go (a disk that takes no deletion).
    QCoro::Task<void> _claimAccountData(UserModel user, bool restoring);

    std::optional<UserModel> _user;
    uint64_t _sessionId = 0;
    // From the start of a sign-out until it ends; shared with the sign-out's span, which may end after
    // the service.
    std::shared_ptr<bool> _signingOut = std::make_shared<bool>(false);
    bool _pendingNamePrompt = false;
    bool _ended = false;  // the program is ending
};
