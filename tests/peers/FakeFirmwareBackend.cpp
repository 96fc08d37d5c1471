/*
 * Serves "/firmware/latest" on a loopback TCP server with hand-written HTTP answers shaped by
 * `script`. Each accepted socket counts as open until it disconnects. Its reads build up the
 * request head, which is parsed once, recorded and signalled, then answered at once or after
 * script.delayMs on the program's clock. Any other path gets a 404, and the connection closes.
 */
#include "peers/FakeFirmwareBackend.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "utils/ClockTimer.h"

std::optional<QByteArray> FakeFirmwareBackend::Request::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return std::nullopt;
}

FakeFirmwareBackend::FakeFirmwareBackend(QObject* parent) : QObject(parent), _server(new QTcpServer(this)) {
    connect(_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _server->nextPendingConnection()) {
            ++_open;
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --_open;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        }
    });
    // Port 0 lets the system pick a free port, which baseUrl() reads back.
    _server->listen(QHostAddress::LocalHost, 0);
}

FakeFirmwareBackend::~FakeFirmwareBackend() = default;

QString FakeFirmwareBackend::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_server->serverPort());
}

int FakeFirmwareBackend::count(const QByteArray& method) const {
    int n = 0;
    for (const auto& r : _requests)
        if (r.method == method) ++n;
    return n;
}

void FakeFirmwareBackend::onReadable(QTcpSocket* socket) {
    // One request per connection: everything up to the blank line.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const qsizetype end = head.indexOf("\r\n\r\n");
    // The "answered" flag keeps bytes arriving after the head, such as a body or a second request,
    // from producing another answer.
    if (end < 0 || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = head.left(end).split('\n');
    Request request;
    // Splitting on '\n' and trimming drops the '\r': "GET /firmware/latest HTTP/1.1" gives method
    // "GET" and path "/firmware/latest", with any query string left in the path.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    _requests.push_back(request);
    Q_EMIT requestReceived();
    QPointer<QTcpSocket> guard(socket);
    // The socket may close during the delay; the guard then drops the answer.
    const auto reply = [this, guard, request] {
        if (guard) answer(guard, request);
    };
    if (script.delayMs > 0) {
        ClockTimer::singleShot(std::chrono::milliseconds(script.delayMs), this, reply);
    } else {
        reply();
    }
}

void FakeFirmwareBackend::answer(QTcpSocket* socket, const Request& request) {
    const auto statusLine = [](int status) {
        // Statuses below 300 get "OK", the rest "Error": 206 reads "206 OK", 404 reads "404
        // Error".
        return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + (status < 300 ? " OK" : " Error") +
               "\r\n";
    };
    QByteArray out;
    // The path must match exactly, so "/firmware/latest?x=1" gets 404.
    if (request.path != "/firmware/latest") {
        out = statusLine(404) + "Content-Length: 0\r\nConnection: close\r\n\r\n";
        socket->write(out);
        socket->disconnectFromHost();
        return;
    }
    if (request.method == "HEAD") {
        // The head a GET would get, without its body.
        out = statusLine(script.headStatus) + "Content-Type: application/octet-stream\r\n";
        if (script.latestVersion) out += "x-kvr-fw-version: " + *script.latestVersion + "\r\n";
        if (script.headLength == HeadLength::image)
            out += "Content-Length: " + QByteArray::number(script.image.size()) + "\r\n";
        if (script.headLength == HeadLength::zero) out += "Content-Length: 0\r\n";
        out += script.headKeepsOpen ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        socket->write(out);
        if (!script.headKeepsOpen) socket->disconnectFromHost();
        return;
    }
    out = statusLine(script.getStatus) + "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (script.sendLength)
        out += "Content-Length: " + QByteArray::number(script.announcedLength.value_or(script.image.size())) +
               "\r\n";
    out += "\r\n";
    const bool stall = script.stallAfter >= 0;
    // Example: a 4096-byte image with stallAfter 1000 sends the head and 1000 bytes, then keeps
    // the socket open.
    out += stall ? script.image.left(script.stallAfter) : script.image;
    socket->write(out);
    // A stalling server keeps the connection open and sends nothing more.
    if (!stall) socket->disconnectFromHost();
}
