#include "support/SupportScreenHelpers.h"

#include "account/Auth.h"
#include "l10n/AppLocalizations.h"
#include "link/PacketLogger.h"
#include "registry/Registry.h"
#include "shell/PackageInfo.h"
#include "support/SupportDiagnosticPayload.h"
#include "support/SupportSnapshot.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"

QString supportErrorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const StateError& e) {
        return QStringLiteral("Bad state: ") + QString::fromUtf8(e.what());
    } catch (...) {
    }
    return Utils::generateErrorMessage(error);
}

SupportTextInsertion supportInsertText(const QString& text, int start, int end, const QString& insert) {
    const int length = static_cast<int>(text.size());
    if (start < 0 || end < 0) start = end = length;
    start = std::min(start, length);
    end = std::min(std::max(end, start), length);
    SupportTextInsertion out;
    out.text = text.left(start) + insert + text.mid(end);
    out.caret = start + static_cast<int>(insert.size());
    return out;
}

QCoro::Task<Json> buildSupportRequestPayload(SupportPayloadFields fields) {
    Registry& r = Registry::I();
    const PackageInfo* registered = r.tryGet<PackageInfo>();
    const PackageInfo package = registered ? *registered : PackageInfo::current();
    const Auth* auth = r.tryGet<Auth>();

    SupportDiagnosticPayloadBuilder::Input in;
    in.description = fields.description;
    in.subject = fields.subject;
    in.categoryKey = fields.categoryKey;
    in.moduleId = fields.moduleId;
    in.priority = fields.priority;
    in.idempotencyKey = fields.idempotencyKey;
    in.platform = QStringLiteral("windows");
    in.version = package.version;
    in.build = package.buildNumber;
    in.locale = l10n().localeName();
    in.cloudAuthenticated = auth && auth->currentUser() && auth->currentUser()->hasValidSession();
    in.logs = LogA::getLogs();
    in.packets = PacketLogger::getLogs();
    QCoro::Task<Json> snapshot = buildSupportSnapshotBundle(std::move(fields.deviceOptions), fields.moduleId);
    in.clientSnapshot = co_await std::move(snapshot);
    co_return SupportDiagnosticPayloadBuilder::build(in);
}
