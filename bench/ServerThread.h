#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>

// A peer's server on 127.0.0.1 on a thread of its own, so that what the peer reads and writes is not
// the work of the UI thread a benchmark watches. `onConnection` runs on that thread for every
// connection that comes; the socket is the server's and goes with it.
namespace bench {

class ServerThread final {
public:
    explicit ServerThread(std::function<void(QTcpSocket&)> onConnection)
        : _onConnection(std::move(onConnection)) {
        _thread.start();
        auto* server = new QTcpServer;
        server->moveToThread(&_thread);
        _server = server;
        QMetaObject::invokeMethod(
            server,
            [this, server] {
                QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
                    while (QTcpSocket* socket = server->nextPendingConnection()) {
                        socket->setParent(server);
                        _onConnection(*socket);
                    }
                });
                server->listen(QHostAddress::LocalHost, 0);
                _port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread() {
        QMetaObject::invokeMethod(
            _server, [server = _server] { delete server; }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_port); }

private:
    std::function<void(QTcpSocket&)> _onConnection;
    QThread _thread;
    QTcpServer* _server = nullptr;
    quint16 _port = 0;
};

// Wires a connection of a peer that answers its requests in turn: what comes is added to the
// connection's state's `received` and `next(socket, state)` starts the next answer; each time the socket
// has written, `pump(socket, state)` feeds it more. The state goes with the socket.
template <class State, class Next, class Pump>
void answerInTurn(QTcpSocket& socket, Next next, Pump pump) {
    auto state = std::make_shared<State>();
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&socket, state, next] {
        state->received += socket.readAll();
        next(socket, *state);
    });
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket,
                     [&socket, state, pump] { pump(socket, *state); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, &QObject::deleteLater);
}

}  // namespace bench
