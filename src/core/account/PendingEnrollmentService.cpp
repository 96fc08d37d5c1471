#include "account/PendingEnrollmentService.h"

#include "account/Auth.h"
#include "utils/LogA.h"

PendingEnrollmentService::PendingEnrollmentService(Auth& auth, QObject* reconnectSource, const char* reconnectSignal,
                                                   RemoteAllowed remoteAllowed, RPC_Remote_Service* rpc,
                                                   QString backendBaseUrl)
    : _auth(auth), _remoteAllowed(std::move(remoteAllowed)), _rpc(rpc), _backendBaseUrl(std::move(backendBaseUrl)) {
    if (reconnectSource && reconnectSignal)
        connect(reconnectSource, reconnectSignal, this, SIGNAL(retryRequested()));
    connect(&_auth, &Auth::userChanges, this, &PendingEnrollmentService::retryRequested);
}

QCoro::Task<void> PendingEnrollmentService::init() {
    LogA::d(QStringLiteral("[Enroll] queue bound to the current account"));
    co_return;
}
