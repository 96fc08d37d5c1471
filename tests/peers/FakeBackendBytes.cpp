// Byte answers of the fake backend (attachment downloads).
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

#include "peers/FakeBackend.h"

void FakeBackend::onRestBytes(const QString& path, std::function<RestBytes(const RestCall& call)> route) {
    http().route(path, [this, route = std::move(route)](const QHttpServerRequest& request,
                                                        QHttpServerResponder&& responder) {
        RestCall call;
        // Only GET is named; every other method is recorded as "OTHER", and the body is not read,
        // so call.body stays null.
        call.method = request.method() == QHttpServerRequest::Method::Get ? "GET" : "OTHER";
        call.path = request.url().path();
        for (const auto& [name, value] : request.headers()) call.headers[name.toLower()] = value;
        _restCalls.push_back(call);
        const RestBytes reply = route(call);
        if (reply.chunkBytes > 0) {
            responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
            responder.writeHeader("Content-Type", reply.mimeType);
            responder.writeHeader("Transfer-Encoding", "chunked");
            const bool cut = reply.sentBytes >= 0;
            const QByteArray sent = cut ? reply.body.left(reply.sentBytes) : reply.body;
            QByteArray framed;
            for (qsizetype at = 0; at < sent.size(); at += reply.chunkBytes) {
                const QByteArray chunk = sent.mid(at, reply.chunkBytes);
                // Each chunk's size goes first in hex: 10 bytes at chunkBytes 4 frame as sizes 4,
                // 4 and 2, and a 26-byte chunk as "1a".
                framed += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            // A cut answer leaves out the closing zero-size chunk and closes the connection, so
            // the client sees the body end early.
            if (!cut) framed += "0\r\n\r\n";
            responder.writeBody(framed);
            if (cut) responder.socket()->disconnectFromHost();
            return;
        }
        if (reply.sentBytes >= 0) {
            responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
            responder.writeHeader("Content-Type", reply.mimeType);
            // The whole body's length is announced: with 100 bytes and sentBytes 40, "100" is
            // promised, 40 bytes go and the connection closes; a sentBytes past the body's size
            // sends all of it and still closes.
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            responder.writeBody(reply.body.left(reply.sentBytes));
            responder.socket()->disconnectFromHost();
            return;
        }
        responder.write(reply.body, reply.mimeType,
                        static_cast<QHttpServerResponder::StatusCode>(reply.status));
    });
}
