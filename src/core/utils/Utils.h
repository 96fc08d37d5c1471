#pragma once

#include <QString>
#include <exception>

// Small shared helpers without a screen. shell/ShellUtils.h adds the ones that show notices or
// dialogs or open addresses; the interface adds its own (menus, progress).
namespace Utils {

// The user text of an error, in the language in use: for an HTTP error the backend's text for that
// language ("errorFa" only in Persian, "message" else "error" in English), else our own sentence with
// the backend's English text as a detail; with a response but no body " " and the status code;
// without a response "Connection error". A UserError gives its translated text (and detail), a
// time-out our own sentence, any other error a translated sentence with its text as the detail.
QString generateErrorMessage(const std::exception& error);
QString generateErrorMessage(std::exception_ptr error);

// "w" followed by the machine's id (else the computer name) cleaned to [A-Za-z0-9._-].
QString deviceId();
QString deviceIdFrom(const QString& machineId, const QString& computerName);

// Display form of a phone number: a leading "+" kept, every other non-digit dropped, each digit in
// the digit set of the current formatting locale. Leading zeros stay; a text without digits comes
// back trimmed.
QString formatPhoneNumber(const QString& text);

// The text with every ASCII digit written in the digit set of the current formatting locale.
QString localizeDigits(const QString& text);

}  // namespace Utils
