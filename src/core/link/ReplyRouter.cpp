/*
 * Matches incoming envelopes to awaited requests by a key of the header's sender and sequence. add
 * registers a shared Pending under a key and reply awaits its completer; route, for each received
 * frame, removes the matching entry, stops its timer and completes it with the message or fails it
 * with WsReplyError. take and remove drop an entry without completing it, and failAll fails every
 * entry at once.
 */
#include "link/ReplyRouter.h"

#include <QPointer>

#include "link/Completer.h"
#include "link/PeerFrame.h"
#include "link/WebsocketAuto.h"
#include "link/WsError.h"
#include "utils/ClockTimer.h"
#include "utils/Json.h"

namespace {

bool isPongText(const QString& text) {
    // A pong is recognised bare or as a JSON string, with surrounding blanks trimmed.
    const QString t = text.trimmed();
    return t == QLatin1String("pong") || t == QLatin1String("\"pong\"");
}

}  // namespace

struct ReplyRouter::Pending {
    Completer<Json> completer;
    QPointer<ClockTimer> timer;
};

void ReplyRouter::setTimer(Pending& pending, ClockTimer* timer) { pending.timer = timer; }

void ReplyRouter::cancelTimer(Pending& pending) {
    // The timer is deleted later, not at once; a timer already gone leaves the QPointer null and
    // nothing happens.
    if (pending.timer) pending.timer->deleteLater();
    pending.timer = nullptr;
}

void ReplyRouter::fail(Pending& pending, std::exception_ptr error) {
    pending.completer.fail(std::move(error));
}

QCoro::Task<Json> ReplyRouter::reply(std::shared_ptr<Pending> pending) {
    Json answer = co_await pending->completer;
    co_return answer;
}

Json ReplyRouter::replyParams(const Json& reply) {
    if (!reply.is_object()) return Json();
    // The params come from an object payload when there is one, else from the top level; a reply
    // that is not an object gives null.
    if (const auto p = reply.find("payload"); p != reply.end() && p->is_object())
        return p->value("params", Json());
    return reply.value("params", Json());
}

QString ReplyRouter::textForm(const Json& v) {
    if (v.is_string()) return json::toQString(v.get_ref<const std::string&>());
    return json::dumpText(v);
}

QString ReplyRouter::replyKey(const Json& party, const Json& seq) {
    // Sender "abc" and sequence 7 give the key "abc-7"; strings go in without quotes, other values
    // as JSON text.
    return textForm(party) + QLatin1Char('-') + textForm(seq);
}

std::shared_ptr<ReplyRouter::Pending> ReplyRouter::add(const QString& key) {
    auto p = std::make_shared<Pending>();
    // A second add under the same key replaces the earlier entry in the map without completing it.
    _pending[key] = p;
    return p;
}

bool ReplyRouter::take(const QString& key, const std::shared_ptr<Pending>& pending) {
    const auto it = _pending.find(key);
    // Removes the entry only while the key still holds this very Pending, so a newer waiter
    // registered under the same key is left alone.
    if (it == _pending.end() || it->second != pending) return false;
    _pending.erase(it);
    return true;
}

void ReplyRouter::remove(const QString& key) { _pending.erase(key); }

ReplyRouter::Inbound ReplyRouter::route(const PeerFrame& frame) {
    if (isPongText(frame.text)) return Inbound::pong;
    // Only a JSON object can be an envelope; anything else goes on as it is.
    if (!frame.json || !frame.json->is_object()) return Inbound::passOn;
    const Json& msg = *frame.json;
    const auto h = msg.find("header");
    if (h == msg.end() || !h->is_object()) return Inbound::passOn;

    const auto src = h->find("src");
    const auto seq = h->find("seq");
    // A missing src or seq keys as a null value.
    const QString key = replyKey(src == h->end() ? Json() : *src, seq == h->end() ? Json() : *seq);
    if (const auto it = _pending.find(key); it != _pending.end()) {
        auto entry = it->second;
        // The entry leaves the map before its completer runs, so the key is free again whatever
        // the completion does.
        _pending.erase(it);
        cancelTimer(*entry);
        if (WebsocketAuto::rpcError(msg)) {
            entry->completer.fail(std::make_exception_ptr(WsReplyError(frame.json)));
        } else {
            entry->completer.complete(msg);
        }
    }
    const auto type = h->find("type");
    if (type != h->end() && type->is_string()) {
        const auto& t = type->get_ref<const std::string&>();
        // REQ, RESP and ACK frames stop here even when no waiter matched; any other frame goes on,
        // also after it completed a waiter.
        if (t == "REQ" || t == "RESP" || t == "ACK") return Inbound::consumed;
    }
    return Inbound::passOn;
}

void ReplyRouter::failAll(const std::exception_ptr& error) {
    if (_pending.empty()) return;
    // The map is taken out and cleared before any completer fails, so the loop walks its own
    // entries whatever the failures' continuations do to _pending.
    auto taken = std::move(_pending);
    _pending.clear();
    for (auto& [key, entry] : taken) {
        cancelTimer(*entry);
        entry->completer.fail(error);
    }
}
