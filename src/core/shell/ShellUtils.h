#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QUrl;

// The helpers of the Utils namespace that reach the user: notices, the information dialog and
// addresses opened outside the program.
namespace Utils {

// Opens a web, mail or phone address outside the program; returns whether it was opened. With
// showError a failure shows "Connection error". Other schemes (file, custom handlers) are refused.
bool launchExternalUrl(const QUrl& address, bool showError = true);

// Notices (thin forms of AppNotice).
void toast(const QString& text, bool isLong = false);  // info, 2 s or 4 s
void snackbarError(const QString& text);               // error, 3 s
// Opens the information dialog and completes when it is closed.
QCoro::Task<void> info(QString text, std::optional<QString> title = std::nullopt);

// Tests only: replaces the platform's URL opener (returns whether the address was opened).
void setUrlOpenerForTests(std::function<bool(const QUrl&)> opener);

}  // namespace Utils

// Addresses of the legal pages on the product's web site.
namespace LegalUrls {
QString terms();
QString privacy();
QString privacyChoices();
}  // namespace LegalUrls
