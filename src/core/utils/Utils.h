#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QUrl;

// Small shared helpers of the shell. The interface adds its own (menus, progress) to this namespace.
namespace Utils {

// The user text of an error: for an HTTP error the body's "errorFa", else "message", else "error"
// field; with a response but no body " " and the status code; without a response "Connection
// error". When that gives nothing, and for every other error, the error's own text.
QString generateErrorMessage(const std::exception& error);
QString generateErrorMessage(std::exception_ptr error);

// Opens a web, mail or phone address outside the program; returns whether it was opened. With
// showError a failure shows "Connection error". Other schemes (file, custom handlers) are refused.
bool launchExternalUrl(const QUrl& address, bool showError = true);

// "w" followed by the machine's id (else the computer name) cleaned to [A-Za-z0-9._-].
QString deviceId();
QString deviceIdFrom(const QString& machineId, const QString& computerName);

// Display form of a phone number: a leading "+" kept, every other non-digit dropped, each digit in
// the digit set of the current formatting locale. Leading zeros stay; a text without digits comes
// back trimmed.
QString formatPhoneNumber(const QString& text);

// The text with every ASCII digit written in the digit set of the current formatting locale.
QString localizeDigits(const QString& text);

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
