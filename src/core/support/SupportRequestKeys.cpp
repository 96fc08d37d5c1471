#include "support/SupportRequestKeys.h"

#include "support/SupportKeys.h"

bool SupportTicketDraft::Inputs::operator==(const Inputs& o) const {
    return subject.trimmed() == o.subject.trimmed() && description.trimmed() == o.description.trimmed() &&
           categoryKey == o.categoryKey && moduleId == o.moduleId;
}

SupportTicketDraft::SupportTicketDraft() : _key(supportIdempotencyKey(QStringLiteral("ticket"))) {}

std::shared_ptr<const Json> SupportTicketDraft::payloadFor(const Inputs& inputs) {
    if (!_inputs) return nullptr;
    if (*_inputs == inputs) return _payload;
    _inputs.reset();
    _payload.reset();
    _key = supportIdempotencyKey(QStringLiteral("ticket"));
    return nullptr;
}

void SupportTicketDraft::keep(Inputs inputs, std::shared_ptr<const Json> payload) {
    _inputs = std::move(inputs);
    _payload = std::move(payload);
}

QString SupportReplyKey::keyFor(const QString& body) {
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
