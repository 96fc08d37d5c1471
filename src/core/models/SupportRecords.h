#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

// The records of the backend's support replies. Reading is lenient: no factory fails; every field
// has a default and a value of the wrong kind is converted or replaced by it. Only ticket lists drop
// tickets without an id and configurations categories without a key.

struct SupportCategory {
    QString key;
    QString name;
    QString defaultPriority = QStringLiteral("normal");
    static SupportCategory fromJson(const Json& map);
};

struct SupportConfiguration {
    std::vector<SupportCategory> categories;
    static SupportConfiguration fromJson(const Json& map);
};

struct SupportTicket {
    QString id;
    QString ticketNumber;
    QString subject;
    QString status = QStringLiteral("new");
    QString responseState = QStringLiteral("none");
    int64_t revision = 0;
    QDateTime lastActivityAt;  // local time; the instant 0 when missing

    bool needsCustomerReply() const { return responseState == QLatin1String("waiting_for_customer"); }
    bool isActive() const { return status != QLatin1String("resolved") && status != QLatin1String("closed"); }
    static SupportTicket fromJson(const Json& map);
};

struct SupportTicketList {
    std::vector<SupportTicket> data;
    int64_t total = 0;
    static SupportTicketList fromJson(const Json& map);
};

struct SupportMessage {
    int64_t id = 0;
    int64_t sequence = 0;
    QString authorType = QStringLiteral("system");
    QString body;
    QDateTime createdAt;

    bool isCustomer() const { return authorType == QLatin1String("external_customer"); }
    static SupportMessage fromJson(const Json& map);
};

struct SupportAttachment {
    int64_t id = 0;
    QString filename = QStringLiteral("attachment");
    QString mimeType = QStringLiteral("application/octet-stream");
    int64_t byteSize = 0;
    std::optional<int64_t> messageId;
    static SupportAttachment fromJson(const Json& map);
};

struct SupportSnapshotRequest {
    QString requestId;
    QString instructions;
    static SupportSnapshotRequest fromJson(const Json& map);
};

struct SupportDeviceSnapshotStatus {
    std::optional<QString> selectedModuleId;
    std::optional<SupportSnapshotRequest> pendingRequest;
    static SupportDeviceSnapshotStatus fromJson(const Json& map);
};

struct SupportTicketDetail {
    SupportTicket ticket;
    std::vector<SupportMessage> messages;
    std::vector<SupportAttachment> attachments;
    int64_t lastReadMessageSequence = 0;
    SupportDeviceSnapshotStatus deviceSnapshots;
    static SupportTicketDetail fromJson(const Json& map);
};

// The reply of the ticket commands; the client reloads the ticket instead of reading it.
struct SupportTicketCommand {
    static SupportTicketCommand fromJson(const Json& map);
};

struct SupportDiagnosticReceipt {
    QString state = QStringLiteral("report_created");
    std::optional<QString> ticketId;
    static SupportDiagnosticReceipt fromJson(const Json& map);
};

struct SupportSnapshotReceipt {
    static SupportSnapshotReceipt fromJson(const Json& map);
};

// One module a support request may name: a module of the user's cloud account or one known only on
// this computer.
struct SupportDeviceOption {
    QString mid;          // trimmed; empty only for a malformed account entry (the account list drops it)
    QString displayName;  // the module's name, trimmed; empty when none is known
    bool inAccount = false;

    // "module"."mid"; the name from "deviceName", else "module"."name".
    static SupportDeviceOption fromAccountJson(const Json& item);
};

namespace supportjson {
// A whole number of any value: integers unchanged, other numbers truncated, texts parsed; else 0.
int64_t integer(const Json* value);
// The value's text form parsed as an ISO-8601 date-time, in local time; else the instant 0.
QDateTime date(const Json* value);
// A map with text keys (any other value gives an empty map).
Json map(const Json* value);
}  // namespace supportjson
