/*
 * Owns one QHttpServer whose WebSocket upgrades arrive through `takePending`. A subclass adds
 * routes through `http()`, calls `serveWebSocket` to set the allow check, then calls `start`. The
 * allow check runs twice per upgrade: in the route, to answer 401 and count the refusal, and in
 * `takePending`, to drop the refused socket and register the rest. Clients are kept as QPointers,
 * so the broadcast and close helpers skip those already deleted after a disconnect.
 */
#include "peers/PeerServer.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

PeerServer::PeerServer(QObject* parent) : QObject(parent), _server(std::make_unique<QHttpServer>()) {}

PeerServer::~PeerServer() {
    // Aborts the still-living clients before the server and the sockets it parents go away.
    for (const auto& c : _clients)
        if (c) c->abort();
}

QString PeerServer::address() const { return QStringLiteral("%1:%2").arg(_host).arg(_port); }

void PeerServer::start(quint16 port, const QString& host) {
    connect(_server.get(), &QHttpServer::newWebSocketConnection, this, &PeerServer::takePending);
    _host = host;
    // `listen` returns the bound port, or 0 on failure; a port of 0 asks for a free one.
    _port = _server->listen(QHostAddress(host), port);
}

void PeerServer::serveWebSocket(const QString& path,
                                std::function<bool(const QUrl&, const QNetworkRequest&)> allow) {
    _allow = std::move(allow);
    // The route must exist for the upgrade to go through and must write nothing when it is allowed;
    // a refused upgrade gets its 401 here.
    _server->route(path, [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        QNetworkRequest asRequest(request.url());
        // The headers are copied so that `allow` sees the same QNetworkRequest form here as in
        // `takePending`.
        for (const auto& [k, v] : request.headers()) asRequest.setRawHeader(k, v);
        if (_allow && !_allow(request.url(), asRequest)) {
            ++_refused;
            responder.write(QHttpServerResponder::StatusCode::Unauthorized);
        }
    });
}

void PeerServer::takePending() {
    while (_server->hasPendingWebSocketConnections()) {
        QWebSocket* socket = _server->nextPendingWebSocketConnection().release();
        socket->setParent(this);
        if (_allow && !_allow(socket->requestUrl(), socket->request())) {
            // Already answered 401 by the route; let that answer reach the client before dropping it.
            QTimer::singleShot(1000, socket, &QObject::deleteLater);
            continue;
        }
        ++_accepted;
        // `_clients` only grows; an entry reads null once its socket's `deleteLater` has run.
        _clients.append(socket);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // `onClient` runs after registration and before `clientConnected` is emitted.
        onClient(socket);
        Q_EMIT clientConnected();
    }
}

int PeerServer::clientCount() const {
    int n = 0;
    for (const auto& c : _clients)
        if (c && c->state() == QAbstractSocket::ConnectedState) ++n;
    return n;
}

void PeerServer::broadcast(const QString& text) {
    for (const auto& c : _clients)
        if (c && c->state() == QAbstractSocket::ConnectedState) c->sendTextMessage(text);
}

void PeerServer::closeClients(int code, const QString& reason) {
    for (const auto& c : _clients)
        if (c) c->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void PeerServer::abortClients() {
    for (const auto& c : _clients)
        if (c) c->abort();
}

QString localTokenOf(const QUrl& url, const QByteArray& tokenHeader) {
    // A non-empty header wins even when the query also carries "lt"; with neither, the result is
    // an empty string.
    if (!tokenHeader.isEmpty()) return QString::fromUtf8(tokenHeader);
    return QUrlQuery(url).queryItemValue(QStringLiteral("lt"));
}
