#include "api/HttpContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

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

QString cannotStart() { return QStringLiteral("Could not unpack the answer"); }
QString cannotUnpack() { return QStringLiteral("The answer could not be unpacked"); }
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
    } else if (coding == Coding::gzip && !_stream->init(kGzipBits)) {
        _failure = cannotStart();
    }
}

HttpContentDecoder::~HttpContentDecoder() = default;

void HttpContentDecoder::feed(const char* data, qsizetype size) {
    if (size <= 0) return;
    // What was unpacked goes; its room is used again.
    if (_used >= _input.size()) {
        _input.resize(0);
    } else if (_used > 0) {
        _input.remove(0, _used);
    }
    _used = 0;
    _input.append(data, size);
}

bool HttpContentDecoder::hasInput() const {
    const qsizetype left = _input.size() - _used;
    if (_failure || left <= 0) return false;
    // A "deflate" stream's wrapper is told by its first two bytes.
    return _coding != Coding::deflate || _stream->open || left >= 2;
}

bool HttpContentDecoder::opened() {
    if (_stream->open) return true;
    if (_coding != Coding::deflate || _input.size() - _used < 2) return false;
    const auto first = static_cast<unsigned char>(_input[_used]);
    const auto second = static_cast<unsigned char>(_input[_used + 1]);
    // The zlib wrapper's first two bytes: method 8 (deflate), a window of at most 32 KiB, and a check
    // that makes the two a multiple of 31. A bare stream starts so only with a stored block whose unused
    // bits are not zero, which no compressor writes.
    const bool wrapped = (first & 0x0f) == 8 && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
    if (!_stream->init(wrapped ? kZlibBits : kRawBits)) {
        _failure = cannotStart();
        return false;
    }
    return true;
}

void HttpContentDecoder::afterEnd() {
    // A deflate stream has one end: what follows it is not part of the answer.
    if (_coding != Coding::gzip) {
        _used = _input.size();
        return;
    }
    // Zero bytes after a member are padding, which gzip passes over; once they begin, nothing but zero
    // bytes may follow.
    if (_padding || _input[_used] == '\0') {
        _padding = true;
        while (_used < _input.size() && _input[_used] == '\0') ++_used;
        if (_used < _input.size()) _failure = cannotUnpack();
        return;
    }
    if (!_stream->init(kGzipBits)) {
        _failure = cannotStart();
        return;
    }
    _ended = false;
}

qsizetype HttpContentDecoder::take(char* out, qsizetype max) {
    if (max <= 0 || !hasInput()) return 0;
    if (_coding == Coding::identity) {
        const qsizetype n = std::min(max, _input.size() - _used);
        std::memcpy(out, _input.constData() + _used, static_cast<size_t>(n));
        _used += n;
        return n;
    }
    if (_ended) {
        afterEnd();
        if (_ended || _failure) return 0;
    }
    if (!opened()) return 0;
    z_stream& z = _stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(_input.constData() + _used));
    z.avail_in = static_cast<uInt>(std::min<qsizetype>(_input.size() - _used, INT_MAX));
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(std::min<qsizetype>(max, INT_MAX));
    const uInt inBefore = z.avail_in;
    const uInt outBefore = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    _used += inBefore - z.avail_in;
    const qsizetype produced = outBefore - z.avail_out;
    if (rc == Z_STREAM_END) {
        _ended = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && produced == 0)) {
        _failure = cannotUnpack();
        return 0;
    }
    return produced;
}

QByteArray HttpContentDecoder::take(qsizetype max) {
    if (max <= 0 || !hasInput()) return {};
    QByteArray out(std::min<qsizetype>(max, INT_MAX), Qt::Uninitialized);
    out.truncate(take(out.data(), out.size()));
    return out;
}
