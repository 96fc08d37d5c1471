#include "utils/Utils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>

#include "utils/Async.h"
#include "utils/HttpError.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"

namespace {

QString connectionError() { return QCoreApplication::translate("Utils", "Connection error"); }

// A sentence in the language in use with a peer's or a library's own text below it.
QString withDetail(const QString& sentence, const QString& detail) {
    return detail.trimmed().isEmpty() ? sentence : sentence + QLatin1Char('\n') + detail.trimmed();
}

bool hasArabicScript(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic) return true;
    return false;
}

// The backend's text of an error answer for the language in use: "errorFa" only in Persian; the
// English "message" (else "error") in English. Where the backend has no text in that language, the
// client's own sentence, with the backend's English text (never its Persian one) as the detail.
QString bodyErrorText(const QByteArray& body) {
    const QString language = QLocale().name().left(2);
    const Json doc = json::parsePeer(body, QStringLiteral("an error answer"));
    QString english;
    if (!doc.is_discarded() && doc.is_object()) {
        if (language == QLatin1String("fa")) {
            auto fa = doc.find("errorFa");
            if (fa != doc.end() && fa->is_string() && !fa->get<std::string>().empty())
                return json::toQString(fa->get<std::string>());
        }
        for (const char* key : {"message", "error"}) {
            auto it = doc.find(key);
            if (it == doc.end() || it->is_null()) continue;
            const QString text =
                it->is_string() ? json::toQString(it->get<std::string>()) : json::dumpText(*it);
            if (text.isEmpty() || hasArabicScript(text)) continue;
            english = text;
            break;
        }
    }
    if (language == QLatin1String("en") && !english.isEmpty()) return english;
    return withDetail(QCoreApplication::translate("Utils", "The server could not complete the request."),
                      english);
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
        return text;
    }
    if (const auto* own = dynamic_cast<const UserError*>(&error))
        return withDetail(QCoreApplication::translate(own->context(), own->source()),
                          QString::fromStdString(own->detail()));
    if (dynamic_cast<const StartupTimeoutError*>(&error))
        return QCoreApplication::translate("Utils", "The request did not finish in time.");
    return withDetail(QCoreApplication::translate("Utils", "Something went wrong."),
                      QString::fromUtf8(error.what()));
}

QString generateErrorMessage(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return generateErrorMessage(e);
    } catch (...) {
        return QCoreApplication::translate("Utils", "Something went wrong.");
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
