#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

class ConfigM;

// The longest module id the client keeps.
inline constexpr int kMaxModuleIdLength = 64;
// Whether a module id in the hub's form (WsHub::normalizeHubMid) may be kept: 1 to 64 ASCII
// letters, digits, '-' or '_'. Ids that come from peers (identity answers, configurations,
// discovery names, the backend's module lists) pass this before they are stored or used as keys.
bool isValidModuleId(const QString& mid);
// A module id as a log line shows it: ids longer than the limit are cut, with their length.
QString moduleIdForLog(const QString& mid);

// How a device-list entry was created.
enum class Detection { mdns, manualIp };
QString detectionName(Detection d);  // "mdns", "manualIp"

// A module's last crash-dump warning, as stored with its entry.
struct CoredumpWarning {
    QDateTime crashAt;  // UTC
    QString status = QStringLiteral("unknown");
    bool valid = false;
    bool hasImage = false;
    std::optional<int64_t> imageSize;
    std::optional<QString> module;
    std::optional<int64_t> line;

    // None unless the value is a map whose "crashAt" parses as a time.
    static std::optional<CoredumpWarning> fromJson(const Json& value);
    // Every key always present.
    Json toJson() const;
};

// One module of the hub's device list. Immutable in use: changes are copies (copyWith).
struct WsListEntry {
    // The changes copyWith applies. The first five replace the old value only when given and set;
    // `manualIp` and `show` replace it whenever given, "none" included.
    struct Changes {
        std::shared_ptr<const ConfigM> config;
        std::optional<QDateTime> configUpdatedAt;
        std::optional<Detection> detection;
        std::optional<QString> ip;
        std::optional<QDateTime> lastMdnsSeen;
        std::optional<std::optional<QString>> manualIp;
        std::optional<std::optional<bool>> show;
    };

    QString mid;
    QString ip;
    std::optional<QString> manualIp;
    Detection detection = Detection::manualIp;
    std::optional<bool> show;  // true: added; none: undecided; false: hidden
    std::optional<QDateTime> lastMdnsSeen;
    QDateTime firstSeen;
    QDateTime lastUpdated;
    std::shared_ptr<const ConfigM> config;
    std::optional<QDateTime> configUpdatedAt;
    std::optional<CoredumpWarning> coredumpWarning;
    std::optional<QDateTime> coredumpCheckedAt;

    // Throws (JsonTypeError or std::runtime_error) when "mid", "ip", "firstSeen" or "lastUpdated" is
    // missing or malformed, when "mid" is not a valid module id, or the configuration does not parse.
    static WsListEntry fromJson(const Json& map);
    // All twelve keys in order, none as null, times as UTC ISO-8601 text.
    Json toJson() const;
    WsListEntry copyWith(const QDateTime& lastUpdated, const Changes& changes = {}) const;
    // The trimmed manual address; else, for a manually added entry, its trimmed address; else none.
    std::optional<QString> configuredManualIp() const;
    // Whether nothing but a sighting vouches for the entry: the user has not decided on it and no
    // configuration answered under its id. Such entries are capped in number and expire.
    bool unproved() const { return !show && !config; }
    QString toString() const;
};
