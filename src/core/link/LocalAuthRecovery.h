#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

class HubForRoads;
class WsLocalRoad;

// The local road's recovery after a module refused the socket's token (401): only with current
// evidence that the address is the module's (an identity or discovery lease, a fresh sighting, or
// the user's retry), first with the saved password, then — within the window the user's retry
// opened — with one password dialog. A recovered token replaces the socket; a failed recovery
// rests the address for a cool-down.
class LocalAuthRecovery final {
public:
    struct LocalAuthDecision {
        bool recoveryAllowed = false;
        bool promptAllowed = false;
    };

    explicit LocalAuthRecovery(WsLocalRoad& road);

    // A socket error of the module's client of that installation and address.
    QCoro::Task<void> handleSocketError(QString errorText, int64_t generation, QString ip, QString mid);
    // Whether a recovery for the module is running (its identity proof waits for it).
    bool isRecovering(const QString& mid) const { return _passwordRecoveries.contains(mid); }

    // The user's retry: the address's cool-down ends and a password dialog may open for it during
    // the prompt window.
    void openPromptWindow(const QString& mid, const QString& ip);
    void forgetPromptWindow(const QString& mid);
    // Forgets the module's prompt window when it was opened for another address.
    void forgetPromptWindowUnlessFor(const QString& mid, const QString& ip);
    void forgetPromptWindows();

private:
    struct PromptWindow {
        QString ip;
        int64_t untilMs = 0;
    };

    LocalAuthDecision _localAuthDecisionLocked(const QString& mid, const QString& ip);
    std::optional<QString> _localAuthDeviceName(const QString& mid) const;

    WsLocalRoad& _road;
    HubForRoads& _hub;
    std::map<QString, PromptWindow> _promptWindows;
    QSet<QString> _passwordRecoveries;
    std::map<QString, int64_t> _authCooldownUntilMs;
};
