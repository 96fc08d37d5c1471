#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

class Auth;
class BackendService;
class NotificationInboxDao;
class RPC_Remote_Service;

// The account's notification inbox.
class NotificationInboxService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationInboxService)

public:
    NotificationInboxService(Auth& auth, BackendService& backend, NotificationInboxDao* dao,
                             RPC_Remote_Service& rpc);

    QCoro::Task<void> init();
    QCoro::Task<void> refresh();
    const QString& activeAccount() const { return _account; }

private:
    void switchToCurrentUser();

    Auth& _auth;
    BackendService& _backend;
    NotificationInboxDao* _dao;
    RPC_Remote_Service& _rpc;
    QString _account;
};
