/*
 * Helpers the support screens call: turning a failed action into text, splicing inserted text into
 * a field, and building the diagnostic payload of a support upload. The payload builder reads the
 * registry and services on the calling thread and awaits the snapshot sources. It then formats and
 * sanitizes on a worker through jsonOnWorker, and checks at the end that the session that asked is
 * still the current one.
 */
#include "support/SupportScreenHelpers.h"

#include <memory>

#include "account/Auth.h"
#include "api/HttpClient.h"
#include "api/SessionBound.h"
#include "l10n/AppLocalizations.h"
#include "link/PacketLogger.h"
#include "link/PacketM.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "shell/PackageInfo.h"
#include "support/SupportDiagnosticPayload.h"
#include "support/SupportSnapshot.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"
#include "utils/Worker.h"

QString supportErrorText(std::exception_ptr error) {
    try {
        // A null error skips the rethrow and falls through to Utils::generateErrorMessage; every
        // error other than StateError is swallowed here, so the generic message is used for it.
        if (error) std::rethrow_exception(error);
    } catch (const StateError& e) {
        return QStringLiteral("Bad state: ") + QString::fromUtf8(e.what());
    } catch (...) {
    }
    return Utils::generateErrorMessage(error);
}

SupportTextInsertion supportInsertText(const QString& text, int start, int end, const QString& insert) {
    const int length = static_cast<int>(text.size());
    // Worked example: for "abc", start 5 and end 1 become start 3 and end 3, so the insert is
    // appended; start 1 and end 0 give end 1, an empty range at 1.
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
    // Made before the first await, so the check after the worker compares against the session of
    // this request.
    const SessionBound session;

    auto in = std::make_shared<SupportDiagnosticPayloadBuilder::Input>();
    in->description = fields.description;
    in->subject = fields.subject;
    in->categoryKey = fields.categoryKey;
    in->moduleId = fields.moduleId;
    in->priority = fields.priority;
    in->idempotencyKey = fields.idempotencyKey;
    in->platform = QStringLiteral("windows");
    in->version = package.version;
    in->build = package.buildNumber;
    in->locale = l10n().localeName();
    in->cloudAuthenticated = auth && auth->currentUser() && auth->currentUser()->hasValidSession();
    // The log and packet histories are read here on the calling thread, before any await.
    in->logs = LogA::getLogs();
    // Copies, each with its own pointer to a packet nobody changes.
    for (const auto& p : PacketLogger::getLogs()) in->packets.push_back(std::make_shared<const PacketM>(*p));
    QCoro::Task<SupportSnapshotSources> gathering =
        gatherSupportSnapshotSources(std::move(fields.deviceOptions), fields.moduleId);
    // Gathering runs on this thread first; the result is shared as const, so the worker lambda
    // only reads it.
    auto sources = std::make_shared<const SupportSnapshotSources>(co_await std::move(gathering));
    // Formatting and sanitizing, the part whose cost the texts decide, on a worker.
    QCoro::Task<Json> building =
        jsonOnWorker([in = std::move(in), sources = std::move(sources), now = Clock::now()] {
            in->clientSnapshot = assembleSupportSnapshot(*sources);
            return SupportDiagnosticPayloadBuilder::build(*in, now);
        });
    Json payload = co_await std::move(building);
    // Built for the session that asked: after a sign-out or another sign-in it goes nowhere.
    if (session.ended("support diagnostics")) throw StateError(HttpClient::kSessionChanged);
    co_return payload;
}
