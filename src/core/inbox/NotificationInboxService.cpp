#include "inbox/NotificationInboxService.h"

#include "account/Auth.h"
#include "utils/LogA.h"

NotificationInboxService::NotificationInboxService(Auth& auth, BackendService& backend,
                                                   NotificationInboxDao* dao, RPC_Remote_Service& rpc)
    : _auth(auth), _backend(backend), _dao(dao), _rpc(rpc) {}

QCoro::Task<void> NotificationInboxService::init() {
    connect(&_auth, &Auth::userChanges, this, &NotificationInboxService::switchToCurrentUser);
    switchToCurrentUser();
    co_return;
}

void NotificationInboxService::switchToCurrentUser() {
    const auto& u = _auth.currentUser();
    const QString id = u ? u->id() : QString();
    if (id == _account) return;
    _account = id;
    LogA::d(QStringLiteral("[Inbox] switched account"));
}

QCoro::Task<void> NotificationInboxService::refresh() {
    if (_account.isEmpty()) co_return;
    co_return;
}
