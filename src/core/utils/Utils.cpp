#include "utils/Utils.h"

#include <QDesktopServices>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>

#include "services/AppNotice.h"
#include "services/Dialogs.h"
#include "utils/HttpError.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

std::function<bool(const QUrl&)> g_opener;

QString connectionError() { return QCoreApplication::translate("Utils", "Connection error"); }

bool openUrl(const QUrl& url) { return g_opener ? g_opener(url) : QDesktopServices::openUrl(url); }

// The text of the first of "errorFa", "message", "error" whose value is not null.
QString bodyErrorText(const QByteArray& body) {
    const Json doc = json::parse(body);
    if (doc.is_discarded() || !doc.is_object()) return {};
    for (const char* key : {"errorFa", "message", "error"}) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) continue;
        if (it->is_string()) return json::toQString(it->get<std::string>());
        return json::dumpText(*it);
    }
    return {};
}

const QString kSiteBase = QStringLiteral("https://tavik.app");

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

bool launchExternalUrl(const QUrl& address, bool showError) {
    try {
        // Only web, mail and phone addresses are handed to other applications: an address that came
        // from outside (a backend's update link) must not start local files or arbitrary handlers.
        static const QStringList kSchemes{QStringLiteral("http"), QStringLiteral("https"),
                                          QStringLiteral("mailto"), QStringLiteral("tel")};
        if (!address.isValid() || !kSchemes.contains(address.scheme().toLower())) {
            if (showError) toast(connectionError());
            return false;
        }
        if (openUrl(address)) return true;
        // The platform's default way is the same call on the desktop: one more try.
        const bool opened = openUrl(address);
        if (!opened && showError) toast(connectionError());
        return opened;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("Failed to launch url: ") + address.toString(), QString::fromUtf8(e.what()));
        if (showError) toast(connectionError());
        return false;
    }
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

void toast(const QString& text, bool isLong) { AppNotice::info(text, isLong ? 4000 : 2000); }

void snackbarError(const QString& text) { AppNotice::error(text, 3000); }

QCoro::Task<void> info(QString text, std::optional<QString> title) {
    co_await dInfo(std::move(text), std::move(title));
}

void setUrlOpenerForTests(std::function<bool(const QUrl&)> opener) { g_opener = std::move(opener); }

}  // namespace Utils

namespace LegalUrls {
QString terms() { return kSiteBase + QStringLiteral("/terms"); }
QString privacy() { return kSiteBase + QStringLiteral("/privacy"); }
QString privacyChoices() { return kSiteBase + QStringLiteral("/privacy-choices"); }
}  // namespace LegalUrls
