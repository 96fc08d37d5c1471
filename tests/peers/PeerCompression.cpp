/*
 * Wraps zlib's one-shot deflate for the three codings a peer may send, and picks a coding from a
 * request's Accept-Encoding; the paced peer uses both when an answer goes compressed.
 */
#include "peers/PeerCompression.h"

#include <zlib.h>

#include <QList>

namespace peercompression {

QByteArray compress(const QByteArray& bytes, const QByteArray& coding) {
    // 16+MAX_WBITS gives the gzip wrapper, -MAX_WBITS gives none, and plain MAX_WBITS gives the
    // zlib wrapper; any other name gets the zlib wrapper.
    const int bits = coding == "gzip" ? 16 + MAX_WBITS : coding == "raw-deflate" ? -MAX_WBITS : MAX_WBITS;
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // `deflateBound` is the worst-case size, so the single Z_FINISH call has room for the whole
    // stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size()))),
                   Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    // Empty bytes on failure.
    return rc == Z_STREAM_END ? out : QByteArray();
}

QByteArray acceptedCoding(const QByteArray& acceptEncoding) {
    for (const QByteArray& entry : acceptEncoding.split(',')) {
        const QList<QByteArray> parts = entry.split(';');
        const QByteArray name = parts.value(0).trimmed().toLower();
        const QByteArray weight = parts.value(1).trimmed().toLower();
        // Only an explicit zero weight excludes an entry; the first acceptable entry in list order
        // wins, whatever its weight. For example, "br, deflate;q=0, gzip" gives "gzip".
        if (weight == "q=0" || weight == "q=0.0") continue;
        if (name == "gzip" || name == "deflate") return name;
    }
    return {};
}

}  // namespace peercompression
