#include "api/HttpContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

struct HttpContentDecoder::Stream {
    z_stream z{};
    bool open = false;
    bool init(int windowBits) {
        if (open) inflateEnd(&z);
        z = z_stream{};
        open = inflateInit2(&z, windowBits) == Z_OK;
        return open;
    }
    ~Stream() {
        if (open) inflateEnd(&z);
    }
};

namespace {
// gzip: the gzip wrapper only; deflate: the zlib wrapper, or (as some servers send it) none.
constexpr int kGzipBits = 16 + MAX_WBITS;
constexpr int kZlibBits = MAX_WBITS;
constexpr int kRawBits = -MAX_WBITS;
}  // namespace

HttpContentDecoder::Coding HttpContentDecoder::codingOf(const QByteArray& contentEncoding) {
    const QByteArray value = contentEncoding.trimmed().toLower();
    if (value.isEmpty() || value == "identity") return Coding::identity;
    if (value == "gzip" || value == "x-gzip") return Coding::gzip;
    if (value == "deflate") return Coding::deflate;
    return Coding::unsupported;
}

HttpContentDecoder::HttpContentDecoder(Coding coding) : _coding(coding), _stream(std::make_unique<Stream>()) {
    if (coding == Coding::unsupported) {
        _failure = QStringLiteral("Unsupported content encoding");
    } else if (coding != Coding::identity && !_stream->init(coding == Coding::gzip ? kGzipBits : kZlibBits)) {
        _failure = QStringLiteral("Could not unpack the answer");
    }
}

HttpContentDecoder::~HttpContentDecoder() = default;

void HttpContentDecoder::feed(QByteArray compressed) {
    if (hasInput()) {
        _input = _input.mid(_used) + compressed;
    } else {
        _input = std::move(compressed);
    }
    _used = 0;
}

bool HttpContentDecoder::hasInput() const { return _used < _input.size(); }

QByteArray HttpContentDecoder::take(qsizetype max) {
    if (_failure || max <= 0 || !hasInput()) return {};
    if (_coding == Coding::identity) {
        const qsizetype n = std::min(max, _input.size() - _used);
        QByteArray out = _input.mid(_used, n);
        _used += n;
        return out;
    }
    // Bytes after the stream's end: a gzip body may hold several members one after another; anything
    // else after the end is not part of the answer.
    if (_ended) {
        if (_coding != Coding::gzip) {
            _used = _input.size();
            return {};
        }
        if (!_stream->init(kGzipBits)) {
            _failure = QStringLiteral("Could not unpack the answer");
            return {};
        }
        _ended = false;
    }
    QByteArray out(std::min<qsizetype>(max, INT_MAX), Qt::Uninitialized);
    z_stream& z = _stream->z;
    const auto run = [&] {
        z.next_in = reinterpret_cast<Bytef*>(_input.data() + _used);
        z.avail_in = static_cast<uInt>(std::min<qsizetype>(_input.size() - _used, INT_MAX));
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const uInt inBefore = z.avail_in;
        const int rc = inflate(&z, Z_NO_FLUSH);
        _used += inBefore - z.avail_in;
        return rc;
    };
    const qsizetype usedBefore = _used;
    int rc = run();
    // "deflate" came without its zlib wrapper: start again on the same bytes as a bare stream.
    if (rc == Z_DATA_ERROR && _coding == Coding::deflate && !_started && usedBefore == 0) {
        _used = 0;
        if (!_stream->init(kRawBits)) {
            _failure = QStringLiteral("Could not unpack the answer");
            return {};
        }
        _started = true;
        rc = run();
    }
    const qsizetype produced = out.size() - static_cast<qsizetype>(z.avail_out);
    if (produced > 0 || _used > usedBefore) _started = true;
    if (rc == Z_STREAM_END) {
        _ended = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && produced == 0)) {
        _failure = QStringLiteral("The answer could not be unpacked");
        return {};
    }
    out.truncate(produced);
    return out;
}
