/*
 * Builds WSData's log text from its shared JSON parts.
 */
#include "models/WSData.h"

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
QString partText(const std::shared_ptr<const Json>& part) {
    return part ? json::toLogText(*part) : QStringLiteral("null");
}
}  // namespace

QString WSData::toString() const {
    // The envelope form needs both header and payload. A packet with only one of them is logged
    // through params, method and source, and an absent part prints "null".
    if (header && payload)
        return QStringLiteral("WSData(header: ") + partText(header) + QStringLiteral(", payload: ") +
               partText(payload) + QLatin1Char(')');
    return QStringLiteral("WSData(params: ") + partText(params) + QStringLiteral(", method: ") +
           rec::str(method) + QStringLiteral(", srcIp: ") + rec::str(srcIp) + QLatin1Char(')');
}
