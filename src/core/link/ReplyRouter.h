#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <map>
#include <memory>

#include "utils/JsonFwd.h"

class ClockTimer;
struct PeerFrame;

// The reply side of a socket's request exchange: the requests that wait for a reply, keyed by the
// destination and sequence number they were sent with, and the sorting of every received text into
// a pong, a reply envelope (matched against the waiting requests) or a message for the owner.
class ReplyRouter final {
public:
    // One waiting request: its result and its time-out timer.
    struct Pending;

    enum class Inbound {
        pong,      // the answer to a text ping
        consumed,  // an envelope of type REQ, RESP or ACK: it goes no further
        passOn,    // anything else: for the owner
    };

    // A header value as keys compare it: a text as is, anything else as JSON.
    static QString textForm(const Json& v);
    // A reply's parameters: "payload"."params" when "payload" is a map (an envelope), else the
    // top-level "params"; null when there are none.
    static Json replyParams(const Json& reply);
    // "src-seq" of an inbound header, "dst-seq" of a request, in text form.
    static QString replyKey(const Json& party, const Json& seq);

    std::shared_ptr<Pending> add(const QString& key);
    // Removes the key when it still belongs to `pending`; true when it did.
    bool take(const QString& key, const std::shared_ptr<Pending>& pending);
    void remove(const QString& key);
    // Completes the waiting request a reply matches (a reply with an error fails it) and says
    // where the frame goes. Reads the frame's decoded value; never decodes the text itself.
    Inbound route(const PeerFrame& frame);
    // Fails every waiting request with `error`.
    void failAll(const std::exception_ptr& error);
    size_t size() const { return _pending.size(); }

    // The request's time-out timer, stopped and released when the request ends.
    static void setTimer(Pending& pending, ClockTimer* timer);
    static void cancelTimer(Pending& pending);
    // Fails the request (the first ending wins).
    static void fail(Pending& pending, std::exception_ptr error);
    // The reply, once whatever ends the request has ended it.
    static QCoro::Task<Json> reply(std::shared_ptr<Pending> pending);

private:
    std::map<QString, std::shared_ptr<Pending>> _pending;
};
