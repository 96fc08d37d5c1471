#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QWebSocket;

// What the peers share: one QHttpServer on a loopback address (127.0.0.1 unless told) and a port of
// its own, serving HTTP routes and WebSocket upgrades on the same port, and keeping the accepted
// WebSocket clients.
class PeerServer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeerServer)

public:
    explicit PeerServer(QObject* parent = nullptr);
    ~PeerServer() override;

    quint16 port() const { return _port; }
    // "127.0.0.1:PORT" (or the host it listens on), the form module addresses take in tests.
    QString address() const;

    int clientCount() const;
    // Sends one text to every open WebSocket client.
    void broadcast(const QString& text);
    // Closes every client with a close frame.
    void closeClients(int code, const QString& reason);
    // Drops every client's TCP connection without a close frame.
    void abortClients();
    // Number of upgrades accepted and refused so far.
    int upgradesAccepted() const { return _accepted; }
    int upgradesRefused() const { return _refused; }

Q_SIGNALS:
    void clientConnected();

protected:
    QHttpServer& http() { return *_server; }
    // Serves WebSocket upgrades on `path`; `allow` decides whether an upgrade (with its URL and
    // headers) is accepted; a refused one is answered 401.
    void serveWebSocket(const QString& path, std::function<bool(const QUrl&, const QNetworkRequest&)> allow);
    // Called for every accepted client, after it was registered.
    virtual void onClient(QWebSocket* socket) = 0;
    // Starts listening on `host` (a loopback address such as "127.0.0.10") and `port` (a free one when
    // 0); call at the end of the subclass constructor.
    void start(quint16 port = 0, const QString& host = QStringLiteral("127.0.0.1"));

private:
    void takePending();

    std::unique_ptr<QHttpServer> _server;
    std::function<bool(const QUrl&, const QNetworkRequest&)> _allow;
    QList<QPointer<QWebSocket>> _clients;
    quint16 _port = 0;
    QString _host = QStringLiteral("127.0.0.1");
    int _accepted = 0;
    int _refused = 0;
};

// The local token a request carries: the "X-KVR-Local-Token" header, else the "lt" query parameter.
QString localTokenOf(const QUrl& url, const QByteArray& tokenHeader);
