/*
 * Reads pushed packets and module replies for one module's security screens. isFromThisModule is
 * the gate both push readers pass before they look at "params". moduleError delegates to
 * RuleCodeLists::extractRpcError, so these screens read errors the same way as the rule editor.
 * The remaining helpers work on the security entry list and on the age of the last RF code,
 * without any network traffic.
 */
#include "rules/SecurityScreenRules.h"

#include <QCoreApplication>
#include <QUrl>

#include "commands/CommunicationService.h"
#include "link/LocalActorAccessPolicy.h"
#include "models/ModuleVM.h"
#include "models/WSData.h"
#include "models/security/SSSensor.h"
#include "records/IRCodeM.h"
#include "records/RecordJson.h"
#include "rules/RuleCodeLists.h"
#include "utils/Json.h"

namespace {

// A packet without a method never matches.
bool isMethod(const WSData& data, const char* method) {
    return data.method && *data.method == QLatin1String(method);
}

}  // namespace

bool SecurityScreenRules::isFromThisModule(const WSData& data, const ModuleVM& module) {
    // The proved module id takes precedence over the named one; an id of only whitespace counts as
    // absent in both checks.
    const QString named = !data.provedMid.trimmed().isEmpty() ? data.provedMid : data.namedMid;
    if (!named.trimmed().isEmpty())
        return named == module.mid || normalizeAccountModuleId(named) == normalizeAccountModuleId(module.mid);
    // Without a named id the packet is accepted unless the module's address and the source host
    // both exist and differ; each missing piece leads to acceptance.
    if (!module.ip || module.ip->isEmpty()) return true;
    if (!data.srcIp) return true;
    const QUrl source(*data.srcIp);
    if (!source.isValid() || source.host().isEmpty()) return true;
    return source.host() == *module.ip;
}

std::optional<int64_t> SecurityScreenRules::pushedRfCode(const WSData& data, const ModuleVM& module) {
    if (!isMethod(data, "NotifyRFCode") || !isFromThisModule(data, module)) return std::nullopt;
    if (!data.params || !data.params->is_object()) return std::nullopt;
    const Json* value = rec::either(*data.params, "c", "code");
    if (!value) return std::nullopt;
    const std::optional<int64_t> code = rec::lenientDecimal(*value);
    // Zero, negative codes and values lenientDecimal cannot read all give nothing.
    if (!code || *code <= 0) return std::nullopt;
    return code;
}

std::optional<IRCodeM> SecurityScreenRules::pushedIrCode(const WSData& data, const ModuleVM& module) {
    if (!isMethod(data, "NotifyIRCode") || !isFromThisModule(data, module)) return std::nullopt;
    if (!data.params || !data.params->is_object()) return std::nullopt;
    // IR params go whole to IRCodeM::fromMap, with no checks here beyond being a map.
    return IRCodeM::fromMap(*data.params);
}

std::optional<QString> SecurityScreenRules::moduleError(const Json& reply) {
    return RuleCodeLists::extractRpcError(reply);
}

const SSSensor* SecurityScreenRules::duplicateEntry(const std::vector<std::shared_ptr<SSSensor>>& entries,
                                                    int64_t code, const SSSensorType& type) {
    // Only two kinds are told apart, wired and everything else, so an RF sensor and an RF remote
    // with the same code count as duplicates.
    const bool wired = type == SSSensorType::Wired;
    for (const auto& e : entries)
        if (e && e->c == code && (e->type == SSSensorType::Wired) == wired) return e.get();
    return nullptr;
}

bool SecurityScreenRules::needsLocalRoad(const std::vector<std::shared_ptr<SSSensor>>& entries) {
    for (const auto& e : entries) {
        // Wired entries and null entries never require the local road.
        if (!e || e->type == SSSensorType::Wired) continue;
        // One non-wired entry with a missing rid, or rid 0, is enough.
        if (!e->rid || *e->rid == 0) return true;
    }
    return false;
}

QString SecurityScreenRules::receivedLabel(bool hasCode, std::optional<int64_t> secondsAgo) {
    auto text = [](const char* source) { return QCoreApplication::translate("RFSignalsV", source); };
    if (!hasCode) return text(QT_TRANSLATE_NOOP("RFSignalsV", "No RF code received yet"));
    // An unknown time reads as "just now", as does any age from 0 to 9 seconds.
    if (!secondsAgo || *secondsAgo <= 9) return text(QT_TRANSLATE_NOOP("RFSignalsV", "Received just now"));
    const int64_t s = *secondsAgo;
    // Units are truncated whole values: 150 s gives "2m", 7200 s gives "2h", and 90000 s is 25 h,
    // which is not under 24, so it gives 90000/86400 = "1d".
    if (s < 60) return text(QT_TRANSLATE_NOOP("RFSignalsV", "Received %1s ago")).arg(s);
    if (s / 60 < 60) return text(QT_TRANSLATE_NOOP("RFSignalsV", "Received %1m ago")).arg(s / 60);
    if (s / 3600 < 24) return text(QT_TRANSLATE_NOOP("RFSignalsV", "Received %1h ago")).arg(s / 3600);
    return text(QT_TRANSLATE_NOOP("RFSignalsV", "Received %1d ago")).arg(s / 86400);
}
