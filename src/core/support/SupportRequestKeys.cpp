/*
 * Holds idempotency keys across retries. Each holder keeps a key together with the inputs it was
 * made for, and makes a new key only when those inputs change. SupportTicketDraft also keeps the
 * built payload and hands any released payload to freeOnWorker.
 */
#include "support/SupportRequestKeys.h"

#include <utility>

#include "support/SupportKeys.h"
#include "utils/Worker.h"

// Subject and description are compared trimmed, so a retry that only adds trailing spaces keeps
// the key and payload.
bool SupportTicketDraft::Inputs::operator==(const Inputs& o) const {
    return subject.trimmed() == o.subject.trimmed() && description.trimmed() == o.description.trimmed() &&
           categoryKey == o.categoryKey && moduleId == o.moduleId && session == o.session;
}

SupportTicketDraft::SupportTicketDraft() : _key(supportIdempotencyKey(QStringLiteral("ticket"))) {}

SupportTicketDraft::~SupportTicketDraft() { freeOnWorker(std::move(_payload)); }

std::shared_ptr<const Json> SupportTicketDraft::payloadFor(const Inputs& inputs) {
    // Until keep is first called, this returns null and leaves the constructor's key in place for
    // the first submission.
    if (!_inputs) return nullptr;
    if (*_inputs == inputs) return _payload;
    // Changed inputs drop the kept payload and renew the key, so the next keep stores its payload
    // under a new key.
    _inputs.reset();
    freeOnWorker(std::move(_payload));
    _key = supportIdempotencyKey(QStringLiteral("ticket"));
    return nullptr;
}

void SupportTicketDraft::keep(Inputs inputs, std::shared_ptr<const Json> payload) {
    _inputs = std::move(inputs);
    freeOnWorker(std::exchange(_payload, std::move(payload)));
}

QString SupportReplyKey::keyFor(const QString& body) {
    // The held key is returned for the same body. A new body, or no key yet, makes a new key.
    if (!_key || _body != body) {
        _key = supportIdempotencyKey(QStringLiteral("reply"));
        _body = body;
    }
    return *_key;
}

void SupportReplyKey::drop() {
    _key.reset();
    _body.clear();
}

QString SupportSnapshotKey::keyFor(const QString& requestId) {
    // A different request id makes a new key that embeds that id; the same id returns the held
    // key.
    if (!_key || _requestId != requestId) {
        _requestId = requestId;
        _key = supportIdempotencyKey(QStringLiteral("snapshot-") + requestId);
    }
    return *_key;
}

void SupportSnapshotKey::drop() {
    _key.reset();
    _requestId.reset();
}
