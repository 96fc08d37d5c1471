#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>

#include "utils/Json.h"

enum class PushPhase { foreground, background, initialOpen, openedApp, localTap };
enum class PushDecision { dataOnly, emptyContent, localAccepted, displayFailed, systemManaged, opened };

// A push message as a push service delivers it (its data replaces the tap's data when given).
struct PushMessage {
    Json data = Json::object();
    bool hasNotification = false;
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QString> messageId;
    std::optional<QString> senderId;
    std::optional<QDateTime> sentAt;
    std::optional<int64_t> ttlSeconds;
};

// Where a support snapshot reads the push history from (the push diagnostics; tests put a slow one).
class PushHistorySource {
public:
    virtual ~PushHistorySource() = default;
    // The valid records, oldest first; never fails.
    virtual QCoro::Task<Json> snapshot() = 0;
};

// A short local history of what happened to push notifications, one small JSON file per event in
// "push-diagnostics-v1" of the support folder: only lengths, flags, truncated digests and values
// from fixed lists, never a title, a body or an id in the clear. The folder keeps the newest 100
// records of the last 7 days. Writes run one after another after the caller's turn and never fail
// it; a storage that does not work is reported once per run.
class PushDiagnostics final : public QObject, public PushHistorySource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PushDiagnostics)

public:
    static constexpr int kMaxRecords = 100;
    static constexpr int64_t kMaxAgeSeconds = 604800;
    static constexpr int64_t kTmpGraceSeconds = 60;
    static constexpr int64_t kWriteBoundMs = 2000;
    static constexpr qint64 kMaxFileBytes = 4096;

    PushDiagnostics() = default;

    // Builds the record now (the program's clock) and queues its write.
    void record(PushDecision decision, PushPhase phase, Json data,
                std::optional<PushMessage> message = std::nullopt);
    // Waits for the queued writes, then reads, prunes and returns the valid records.
    QCoro::Task<Json> snapshot() override;

    // The record with its 22 keys, as written.
    static Json buildRecord(PushDecision decision, PushPhase phase, const Json& data,
                            const std::optional<PushMessage>& message, const QDateTime& at);
    static bool isValidRecord(const Json& record);
    static QString folder();
    static const char* phaseName(PushPhase p);
    static const char* decisionName(PushDecision d);
    // Microseconds since 1970 UTC: the program's clock when a test set one, else the system clock.
    static int64_t nowMicros();

private:
    void _flush();
    void _write(const Json& record, int64_t micros);
    // Deletes old, surplus and stale temporary files; returns the kept ".json" paths, newest first.
    // Touches nothing but the folder, so a worker may run it.
    static QStringList _prune(const QString& dir, int64_t nowMicros);
    void _reportFailure();

    std::deque<std::pair<Json, int64_t>> _pending;
    bool _flushQueued = false;
    bool _failureReported = false;
};
