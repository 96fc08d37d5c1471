#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

// The backend's firmware endpoint "/firmware/latest" on 127.0.0.1, written on a bare TCP server so
// that a test controls the bytes: HEAD answers as HTTP servers do, with the "content-length" of the
// image a GET would send and no body, with "x-kvr-fw-version" (or without it, or another status);
// GET answers with the image, with or without "content-length", with a length that differs from the
// body, or stalls after a number of bytes. Every request is recorded with its headers. Each answer
// closes its connection (unless it stalls, or a HEAD answer keeps it open), so a client's open
// connections show.
class FakeFirmwareBackend final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeFirmwareBackend)

public:
    // The length a HEAD answer gives: the image's (as servers answer), 0, or none.
    enum class HeadLength { image, zero, none };
    struct Script {
        int headStatus = 200;
        std::optional<QByteArray> latestVersion = QByteArray("4.10+0");  // none: header left out
        HeadLength headLength = HeadLength::image;
        bool headKeepsOpen = false;  // the HEAD answer leaves its connection open (keep-alive)
        int getStatus = 200;
        QByteArray image = QByteArray(4096, 'F');
        bool sendLength = true;
        std::optional<qint64> announcedLength;  // a "content-length" other than the body's
        qint64 stallAfter = -1;                 // stop sending after this many body bytes (-1: never)
        int delayMs = 0;                        // before the answer starts, on the program's clock
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The value of a header (any case), none when absent.
        std::optional<QByteArray> header(const QByteArray& name) const;
    };

    explicit FakeFirmwareBackend(QObject* parent = nullptr);
    ~FakeFirmwareBackend() override;

    Script script;

    // "http://127.0.0.1:PORT", the server address a client is configured with.
    QString baseUrl() const;
    const std::vector<Request>& requests() const { return _requests; }
    int count(const QByteArray& method) const;
    // Connections accepted and not yet closed by either side.
    int openConnections() const { return _open; }

Q_SIGNALS:
    void requestReceived();

private:
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer* _server;
    std::vector<Request> _requests;
    int _open = 0;
};
