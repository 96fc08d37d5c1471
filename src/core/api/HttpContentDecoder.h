#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// Unpacks an answer body that a server compressed ("Content-Encoding: gzip" or "deflate"), piece by
// piece, and tells whether the compressed stream came to its end: a body cut short of its end is no
// whole answer, whatever the network layer reports. The program asks every server for bodies as they
// are ("Accept-Encoding: identity"), so that an answer's own "Content-Length" checks its end; this
// serves the servers that compress all the same.
//
// take() hands out what the fed bytes unpack to in pieces of the size the caller allows, so that a small
// piece that unpacks to a great deal never has to be unpacked in one go.
class HttpContentDecoder final {
public:
    enum class Coding { identity, gzip, deflate, unsupported };

    // The coding an answer's "Content-Encoding" names: identity for none, "identity" or an empty value;
    // unsupported for any coding other than gzip (also "x-gzip") and deflate, or a list of several.
    static Coding codingOf(const QByteArray& contentEncoding);

    explicit HttpContentDecoder(Coding coding);
    ~HttpContentDecoder();
    HttpContentDecoder(const HttpContentDecoder&) = delete;
    HttpContentDecoder& operator=(const HttpContentDecoder&) = delete;

    // Whether the body comes compressed (any coding but identity).
    bool packed() const { return _coding != Coding::identity; }
    // Hands over the next compressed bytes (after those not yet unpacked).
    void feed(QByteArray compressed);
    // Whether fed bytes are still to be unpacked.
    bool hasInput() const;
    // Up to `max` unpacked bytes of what was fed (empty when it needs more, or ended, or failed).
    QByteArray take(qsizetype max);
    // Whether the compressed stream's end has been read (its trailer checked).
    bool ended() const { return _ended; }
    // Why the bytes could not be unpacked, when they could not.
    const std::optional<QString>& failure() const { return _failure; }

private:
    struct Stream;
    Coding _coding;
    std::unique_ptr<Stream> _stream;
    QByteArray _input;
    qsizetype _used = 0;  // of _input
    bool _ended = false;
    bool _started = false;  // unpacked a byte or read a header: a raw-deflate retry is too late
    std::optional<QString> _failure;
};
