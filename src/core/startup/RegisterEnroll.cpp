#include <memory>

#include "account/AccountSignOutStep.h"
#include "account/Auth.h"
#include "account/RPC_Remote_Service.h"
#include "enroll/PendingEnrollmentService.h"
#include "link/WsHub.h"
#include "models/WSReconnectStatus.h"
#include "registry/Registry.h"
#include "shell/StorageService.h"
#include "startup/Registration.h"

namespace {

// Sign-out empties the enrollment queue and keeps it empty until the session changes.
class EnrollmentSignOut final : public AccountSignOutStep {
public:
    explicit EnrollmentSignOut(PendingEnrollmentService& queue) : _queue(queue) {}
    QCoro::Task<void> runSignOutStep() override {
        QCoro::Task<void> clearing = _queue.clear(true);
        co_await std::move(clearing);
    }

private:
    PendingEnrollmentService& _queue;
};

}  // namespace

void registerEnroll(Registry& r) {
    // The queue works only while the backend address stays the one it has now.
    auto& queue = *r.add(std::make_unique<PendingEnrollmentService>(
                             r.get<Auth>(), r.get<RPC_Remote_Service>(), get_server_url()),
                         {}, true);
    r.add<AccountSignOutStep>(std::make_unique<EnrollmentSignOut>(queue), AccountSignOutStep::kEnrollment,
                              true);
    auto* hub = r.tryGet<WsHub>();
    if (!hub) return;
    // The queue tries its waiting entries again each time the hub's backend socket turns connected.
    auto last = std::make_shared<WSReconnectStatus>(hub->status());
    QObject::connect(hub, &WsHub::backendStatusChanged, &queue, [&queue, last](WSReconnectStatus status) {
        const bool turnedConnected =
            status == WSReconnectStatus::connected && *last != WSReconnectStatus::connected;
        *last = status;
        if (turnedConnected) queue.retry();
    });
}
