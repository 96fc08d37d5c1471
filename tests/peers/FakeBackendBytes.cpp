// Byte answers of the fake backend (attachment downloads).
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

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
        responder.write(reply.body, reply.mimeType,
                        static_cast<QHttpServerResponder::StatusCode>(reply.status));
    });
}
