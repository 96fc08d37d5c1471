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
        call.method = request.method() == QHttpServerRequest::Method::Get ? "GET" : "OTHER";
        call.path = request.url().path();
        for (const auto& [name, value] : request.headers()) call.headers[name.toLower()] = value;
        _restCalls.push_back(call);
        const RestBytes reply = route(call);
        if (reply.sentBytes >= 0) {
            responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
            responder.writeHeader("Content-Type", reply.mimeType);
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            responder.writeBody(reply.body.left(reply.sentBytes));
            responder.socket()->disconnectFromHost();
            return;
        }
        responder.write(reply.body, reply.mimeType,
                        static_cast<QHttpServerResponder::StatusCode>(reply.status));
    });
}
