#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class Auth;
class RPC_Remote_Service;

// The queue of modules waiting to be added to the signed-in account.
class PendingEnrollmentService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingEnrollmentService)

public:
    using RemoteAllowed = std::function<bool()>;

    // `reconnectSource` emits `reconnectSignal` each time the backend socket turns connected.
    PendingEnrollmentService(Auth& auth, QObject* reconnectSource, const char* reconnectSignal,
                             RemoteAllowed remoteAllowed, RPC_Remote_Service* rpc, QString backendBaseUrl);

    QCoro::Task<void> init();
    bool remoteAllowed() const { return _remoteAllowed && _remoteAllowed(); }
    const QString& backendBaseUrl() const { return _backendBaseUrl; }

Q_SIGNALS:
    void retryRequested();

private:
    Auth& _auth;
    RemoteAllowed _remoteAllowed;
    RPC_Remote_Service* _rpc;
    QString _backendBaseUrl;
};
