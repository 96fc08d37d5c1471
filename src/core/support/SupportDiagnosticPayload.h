#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

#include "utils/Json.h"

struct LogM;
class PacketM;

// The JSON document a support request or a requested device snapshot carries: what the user wrote,
// the app's description, the sign-in state, bounded and sanitized summaries of the latest log entries
// and received packets, and the client snapshot. Never fails.
class SupportDiagnosticPayloadBuilder final {
public:
    static constexpr int kMaxLogs = 100;
    static constexpr int kMaxPackets = 50;
    static constexpr int kMaxMessageChars = 1000;
    static constexpr int kMaxTypeChars = 100;
    static constexpr int64_t kMaxAgeMs = 604800000;

    struct Input {
        QString build;
        Json clientSnapshot = Json::object();
        bool cloudAuthenticated = false;
        QString description;
        QString idempotencyKey;
        QString locale;
        QVector<LogM> logs;
        std::vector<std::shared_ptr<const PacketM>> packets;
        std::optional<QString> moduleId;
        QString platform = QStringLiteral("windows");
        QString version;
        std::optional<QString> categoryKey;
        std::optional<QString> priority;
        std::optional<QString> subject;
    };

    // `now`: the local time ages are measured against (the program's clock when not given).
    static Json build(const Input& in, std::optional<QDateTime> now = std::nullopt);

    static QString packetType(const Json& packet);
    static const char* levelName(int level);
};
