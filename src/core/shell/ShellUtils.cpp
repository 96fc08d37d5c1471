#include "shell/ShellUtils.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "ports/Dialogs.h"
#include "shell/AppNotice.h"
#include "utils/LogA.h"

namespace {

std::function<bool(const QUrl&)> g_opener;

QString connectionError() { return QCoreApplication::translate("Utils", "Connection error"); }

bool openUrl(const QUrl& url) { return g_opener ? g_opener(url) : QDesktopServices::openUrl(url); }

const QString kSiteBase = QStringLiteral("https://tavik.app");

}  // namespace

namespace Utils {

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
