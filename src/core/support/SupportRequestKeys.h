#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "utils/Json.h"

// The idempotency keys a support screen holds across attempts, so that a retried command is
// recognised by the backend as the same request, and a different request never reuses a key.

// The new-request form's upload: the "ticket" key made when the form opens and the payload built at
// the first valid submission. A retry with the same inputs resends the kept payload under the same
// key; once subject, description, type of help, device or account session changed, the next
// submission builds a new payload under a new key. A payload the draft lets go of is freed on a
// worker.
class SupportTicketDraft final {
public:
    struct Inputs {
        QString subject;      // compared trimmed, as the payload carries it
        QString description;  // compared trimmed, as the payload carries it
        std::optional<QString> categoryKey;
        std::optional<QString> moduleId;
        uint64_t session = 0;  // the account session it is made for (AccountSession::sessionId)
        bool operator==(const Inputs& o) const;
    };

    SupportTicketDraft();
    ~SupportTicketDraft();
    SupportTicketDraft(const SupportTicketDraft&) = delete;
    SupportTicketDraft& operator=(const SupportTicketDraft&) = delete;

    const QString& key() const { return _key; }
    // The payload kept for exactly these inputs, or none; a kept payload of other inputs is dropped
    // and the key renewed. Shared, not copied: a payload holds the whole client snapshot.
    std::shared_ptr<const Json> payloadFor(const Inputs& inputs);
    void keep(Inputs inputs, std::shared_ptr<const Json> payload);

private:
    QString _key;
    std::optional<Inputs> _inputs;
    std::shared_ptr<const Json> _payload;
};

// The "reply" key: held until the reply succeeds, and only for the text first sent with it; another
// text gets a new key.
class SupportReplyKey final {
public:
    QString keyFor(const QString& body);
    void drop();
    const std::optional<QString>& held() const { return _key; }

private:
    std::optional<QString> _key;
    QString _body;
};

// The "snapshot-<request id>" key: one per snapshot request id, kept while that request is retried.
class SupportSnapshotKey final {
public:
    QString keyFor(const QString& requestId);
    void drop();
    const std::optional<QString>& held() const { return _key; }
    const std::optional<QString>& requestId() const { return _requestId; }

private:
    std::optional<QString> _requestId;
    std::optional<QString> _key;
};
