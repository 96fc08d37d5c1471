#include "utils/Utils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>

#include "utils/HttpError.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

QString connectionError() { return QCoreApplication::translate("Utils", "Connection error"); }

// The text of the first of "errorFa", "message", "error" whose value is not null.
QString bodyErrorText(const QByteArray& body) {
    const Json doc = json::parsePeer(body, QStringLiteral("an error answer"));
    if (doc.is_discarded() || !doc.is_object()) return {};
    for (const char* key : {"errorFa", "message", "error"}) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) continue;
        if (it->is_string()) return json::toQString(it->get<std::string>());
        return json::dumpText(*it);
    }
    return {};
}

}  // namespace

namespace Utils {

QString generateErrorMessage(const std::exception& error) {
    QString text;
    if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
        if (!http->hasResponse() || http->body().isEmpty()) {
            if (http->hasResponse() && http->statusCode())
                text = QStringLiteral(" ") + QString::number(*http->statusCode());
            if (text.isEmpty()) text = connectionError();
        } else {
            text = bodyErrorText(http->body());
        }
    }
    if (!text.isEmpty()) return text;
    return QString::fromUtf8(error.what());
}

QString generateErrorMessage(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return generateErrorMessage(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    return {};
}

QString deviceIdFrom(const QString& machineId, const QString& computerName) {
    QString stable = machineId.trimmed();
    if (stable.isEmpty()) stable = computerName.trimmed();
    for (QChar& c : stable) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '.' || u == '_' || u == '-';
        if (!ok) c = QLatin1Char('_');
    }
    if (stable.isEmpty()) stable = QStringLiteral("unknown");
    return QStringLiteral("w") + stable;
}

QString deviceId() {
    return deviceIdFrom(QString::fromUtf8(QSysInfo::machineUniqueId()), QSysInfo::machineHostName());
}

QString localizeDigits(const QString& text) {
    const QLocale locale;
    const QString zero = locale.zeroDigit();
    if (zero == QLatin1String("0")) return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            out += c;
        } else if (zero.size() == 1) {
            out += QChar(zero.at(0).unicode() + (c.unicode() - '0'));
        } else {
            out += locale.toString(c.unicode() - '0');  // a digit set outside the basic plane
        }
    }
    return out;
}

QString formatPhoneNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const bool plus = trimmed.startsWith(QLatin1Char('+'));
    QString digits;
    for (const QChar c : trimmed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.isEmpty()) return trimmed;
    const QString out = localizeDigits(digits);
    return plus ? QStringLiteral("+") + out : out;
}

}  // namespace Utils
