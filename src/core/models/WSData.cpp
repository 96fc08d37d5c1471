#include "models/WSData.h"

#include "models/RecordJson.h"

QString WSData::toString() const {
    if (!header.is_null() && !payload.is_null())
        return QStringLiteral("WSData(header: ") + json::toLogText(header) + QStringLiteral(", payload: ") +
               json::toLogText(payload) + QLatin1Char(')');
    return QStringLiteral("WSData(params: ") + json::toLogText(params) + QStringLiteral(", method: ") +
           rec::str(method) + QStringLiteral(", srcIp: ") + rec::str(srcIp) + QLatin1Char(')');
}
