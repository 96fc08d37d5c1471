#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "utils/JsonFwd.h"

// What a support upload may carry of the app's records: credentials (by key and by text) and RF codes
// (by the shape of security-sensor, RF-code, RF-trigger and "NotifyRFCode" records, and by text) are
// removed. Nothing here fails.
namespace support {

inline constexpr const char* kRemovedCredential = "[removed credential]";
inline constexpr const char* kRemovedRfCode = "[removed RF code]";

// The key in lower case with every character other than a-z and 0-9 removed.
QString compactKey(QStringView key);

// A text that holds a JSON object or list (nested no deeper than json::kPeerMaxDepth) is sanitized as
// JSON and re-encoded compactly, and stays JSON: its texts are sanitized one by one, and numbers under
// "rf", "rfcode", "rf_code", "code" and "c" become "[removed RF code]". Any other text goes through
// the shared redaction (utils/Redaction.h): credentials as "Bearer x", "Basic x", bare JSON web tokens
// or name=value, and numeric RF codes written as name=value. In both, what a "code" or "c" is comes
// from redaction::codeRole, as in the log: a code for signing in is a credential, a module's status or
// error code and a rule condition's comparison stay; the same text gives the same answer in both.
QString sanitizeText(const QString& text);

// A sanitized copy of `value`. `key`: the key the value is stored under, when any.
// `omitSecurityCode`: objects at any depth lose their code entries; `rfCodeCollection` and
// `securitySensorCollection`: the value is a list under an RF-code or security-sensor key.
Json sanitizeValue(const Json& value, const std::optional<QString>& key = std::nullopt,
                   bool omitSecurityCode = false, bool rfCodeCollection = false,
                   bool securitySensorCollection = false);

// An if-then condition of the RF trigger kind (60 as number or text, or "RF_Trigger").
bool isRfIfttCondition(const Json& value);
// A security entry of an RF kind (1 or 10, "RF", "WirelessRF", "WirelessRFSensor", "RF_Remote").
bool isRfSecurityEntry(const Json& value);

}  // namespace support

// The support screens' names for the two entry points.
inline QString sanitizeSupportText(const QString& text) { return support::sanitizeText(text); }
