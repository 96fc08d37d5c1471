/*
 * Sends a firmware image to a module over the local network, at the address the route verifier has
 * proved for its MID, adding the module's local auth headers when an auth service is registered.
 * uploadFirmwareToModule makes one attempt through sendOnce; only an HTTP 401 leads to an unlock
 * through LocalAuthService and a single second attempt, which looks the address up again.
 */
#include "firmware/ModuleFirmwareUpload.h"

#include "firmware/FirmwareEndpoint.h"
#include "link/LocalAuthService.h"
#include "link/LocalRouteVerifier.h"
#include "registry/Registry.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"

QString requireVerifiedModuleAddress(const QString& mid) {
    const LocalRouteVerifier* hub = LocalRouteVerifier::current();
    // A missing verifier, or one that knows no route for the MID, ends in the same StateError as
    // an empty address.
    const std::optional<QString> ip = hub ? hub->verifiedLocalIpFor(mid) : std::nullopt;
    if (!ip || ip->isEmpty())
        throw StateError(("No MID-verified local route is available for " + mid).toStdString());
    return *ip;
}

namespace {

QCoro::Task<void> sendOnce(ModuleFirmwareTarget target, TransferTokenPtr token,
                           UploadService::Progress progress) {
    // The address is looked up on each send, so a retry after unlocking uses whatever route is
    // verified at that moment.
    const QString ip = requireVerifiedModuleAddress(target.mid);
    const auto url = FirmwareEndpoint::moduleUpdateUrl(ip);
    if (!url) throw StateError("Refusing an invalid local address: " + ip.left(64).toStdString());
    HttpHeaders headers;
    if (auto* auth = Registry::I().tryGet<LocalAuthService>()) {
        QCoro::Task<QMap<QString, QString>> lookup = auth->headersForHost(ip, target.mid);
        headers = co_await std::move(lookup);
    }
    headers.insert(QStringLiteral("X-KVR-FW-Type"), QStringLiteral("HM9"));
    headers.insert(QStringLiteral("X-KVR-FW-Version"), target.version);
    headers.insert(QStringLiteral("X-KVR-FW-Size"), QString::number(target.image.size()));
    headers.insert(QStringLiteral("X-KVR-FW-SHA256"), target.digest);
    QCoro::Task<void> sent = UploadService::upload2(target.image, *url, token, std::move(headers), progress);
    co_await std::move(sent);
}

}  // namespace

QCoro::Task<void> uploadFirmwareToModule(ModuleFirmwareTarget target, TransferTokenPtr token,
                                         UploadService::Progress progress) {
    if (target.version.isEmpty()) throw StateError("missing firmware target version");
    // Kept so that, when no unlock is possible or the unlock fails, the caller sees the original
    // 401 rather than a new error.
    std::exception_ptr firstFailure;
    try {
        QCoro::Task<void> first = sendOnce(target, token, progress);
        co_await std::move(first);
        co_return;
    } catch (const HttpError& e) {
        if (e.statusCode() != 401) throw;
        firstFailure = std::current_exception();
    }
    auto* auth = Registry::I().tryGet<LocalAuthService>();
    if (!auth) std::rethrow_exception(firstFailure);
    const QString ip = requireVerifiedModuleAddress(target.mid);
    QCoro::Task<bool> unlocking = auth->unlock(ip, target.mid, target.label, true);
    const bool unlocked = co_await std::move(unlocking);
    if (!unlocked) std::rethrow_exception(firstFailure);
    QCoro::Task<void> second = sendOnce(target, token, progress);
    co_await std::move(second);
}
