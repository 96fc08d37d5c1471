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
//
// "deflate" is read with the zlib wrapper or without it (as some servers send it), told apart by the
// stream's first two bytes. A gzip body may hold several members one after another, and zero bytes
// after its last member (padding), which gzip itself takes; any other bytes after a member's end make
// the body one that cannot be unpacked (gzip warns of such "trailing garbage": the client cannot tell
// it from a member that is not what it should be, so it takes neither).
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
    void feed(const char* data, qsizetype size);
    void feed(const QByteArray& compressed) { feed(compressed.constData(), compressed.size()); }
    // Whether take() can go on with what was fed (false while it waits for more bytes).
    bool hasInput() const;
    // Unpacks up to `max` bytes of what was fed into `out`; how many (0 when it needs more, or ended, or
    // failed).
    qsizetype take(char* out, qsizetype max);
    // The same, as an array of its own.
    QByteArray take(qsizetype max);
    // Whether the compressed stream's end has been read (its trailer checked).
    bool ended() const { return _ended; }
    // Why the bytes could not be unpacked, when they could not.
    const std::optional<QString>& failure() const { return _failure; }

private:
    // After a stream's end: the next gzip member starts, zero bytes are passed over, anything else fails.
    void afterEnd();
    // Whether the stream is ready to unpack: a "deflate" one once its first two bytes tell its wrapper.
    bool opened();

    struct Stream;
    Coding _coding;
    std::unique_ptr<Stream> _stream;
    QByteArray _input;
    qsizetype _used = 0;  // of _input
    bool _ended = false;
    bool _padding = false;  // zero bytes after a gzip body's last member
    std::optional<QString> _failure;
};
