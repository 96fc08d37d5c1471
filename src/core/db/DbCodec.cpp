/*
 * Converts record values between their in-memory JSON and the text of a file line. A timestamp is
 * a 12-byte binary with subtype 1 (big-endian seconds, then nanoseconds); a blob is a binary
 * without a subtype. liveLine rewrites these through encodeValue only when needsEncoding finds
 * one, and decodeValue turns them back in place after a line is parsed. checkValue refuses values
 * that encoding could not bring back. formatInstant and parseInstant carry the ISO text of a
 * timestamp.
 */
#include "db/DbCodec.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "db/IDb.h"
#include "utils/Json.h"

namespace dbcodec {

namespace {

constexpr std::uint64_t kTimestampSubtype = 1;
const char* const kTimestampKey = "@Timestamp";
const char* const kBlobKey = "@Blob";

// {"@x":1} matches; {"@x":1,"y":2} and {} do not. The size test comes first, so begin() is never
// read on an empty object.
bool looksSpecial(const Json& obj) { return obj.size() == 1 && obj.begin().key().starts_with('@'); }

// Whether the value needs rewriting for the file (it holds a binary value or a "@" object).
bool needsEncoding(const Json& v) {
    switch (v.type()) {
        case Json::value_t::binary:
            return true;
        case Json::value_t::object:
            if (looksSpecial(v)) return true;
            for (const auto& item : v)
                if (needsEncoding(item)) return true;
            return false;
        case Json::value_t::array:
            for (const auto& item : v)
                if (needsEncoding(item)) return true;
            return false;
        default:
            return false;
    }
}

Json encodeValue(const Json& v) {
    if (v.is_binary()) {
        // The timestamp itself, not the binary bytes, is written as text.
        if (auto t = timestampOf(v)) return Json{{kTimestampKey, json::toStd(formatInstant(*t))}};
        const auto& bytes = v.get_binary();
        const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
        // A binary with another subtype would come back as a plain blob; checkValue refuses such
        // values.
        return Json{{kBlobKey, raw.toBase64().toStdString()}};
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(encodeValue(item));
        return out;
    }
    if (v.is_object()) {
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = encodeValue(it.value());
        // The test is on the record's own keys: {"@id":5} is written as {"@":{"@id":5}}, so it is
        // not read back as an encoded kind.
        if (looksSpecial(out)) return Json{{"@", std::move(out)}};
        return out;
    }
    return v;
}

// Keys and store names are mostly plain ASCII, which JSON quotes as it stands: only other text goes
// through the JSON library's escaping.
void appendQuoted(QByteArray& out, const QString& text) {
    // Printable ASCII without a quote or backslash needs no escaping. A key such as a"b goes
    // through json::dump instead.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x7F && u != '"' && u != '\\';
    });
    if (!plain) {
        out += json::dump(Json(json::toStd(text)));
        return;
    }
    out += '"';
    // Exact here, because every character is below 0x7F.
    out += text.toLatin1();
    out += '"';
}

// Left open, without its closing brace, so the caller can add the value or just the brace.
QByteArray lineHead(const QString& store, const QString& key, bool deleted) {
    QByteArray out("{\"key\":");
    appendQuoted(out, key);
    if (deleted) out += ",\"deleted\":true";
    if (!store.isEmpty()) {
        out += ",\"store\":";
        appendQuoted(out, store);
    }
    return out;
}

void decodeChildren(Json& v) {
    if (v.is_object() || v.is_array())
        for (auto& item : v) decodeValue(item);
}

}  // namespace

Json timestamp(Instant t) {
    std::vector<std::uint8_t> bytes(12);
    // A negative second count keeps its two's-complement bits through the casts: -1 becomes eight
    // 0xFF bytes, and timestampOf turns them back into -1.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<uint64_t>(t.secs) >> (56 - 8 * i));
    for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<std::uint8_t>(t.nanos >> (24 - 8 * i));
    return Json::binary(std::move(bytes), kTimestampSubtype);
}

Json blob(const QByteArray& bytes) {
    return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<Instant> timestampOf(const Json& v) {
    if (!v.is_binary()) return std::nullopt;
    const auto& b = v.get_binary();
    if (!b.has_subtype() || b.subtype() != kTimestampSubtype || b.size() != 12) return std::nullopt;
    uint64_t secs = 0;
    uint32_t nanos = 0;
    for (int i = 0; i < 8; ++i) secs = (secs << 8) | b[i];
    for (int i = 0; i < 4; ++i) nanos = (nanos << 8) | b[8 + i];
    return Instant{static_cast<int64_t>(secs), nanos};
}

std::optional<QByteArray> blobOf(const Json& v) {
    // A timestamp carries a subtype, so it is never taken for a blob.
    if (!v.is_binary() || v.get_binary().has_subtype()) return std::nullopt;
    const auto& b = v.get_binary();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

QString formatInstant(Instant t) {
    const QDateTime dt = QDateTime::fromSecsSinceEpoch(t.secs, Qt::UTC);
    QString frac;
    // As few digits as keep the value: 5,000,000 ns gives "005", 5,000 ns gives "000005", 5 ns
    // gives "000000005", and 0 gives "000".
    if (t.nanos % 1000000 == 0)
        frac = QString::number(t.nanos / 1000000).rightJustified(3, QLatin1Char('0'));
    else if (t.nanos % 1000 == 0)
        frac = QString::number(t.nanos / 1000).rightJustified(6, QLatin1Char('0'));
    else
        frac = QString::number(t.nanos).rightJustified(9, QLatin1Char('0'));
    const int year = dt.date().year();
    // Years outside 0..9999 get a sign and six digits: 12345 becomes "+012345" and -44 becomes
    // "-000044".
    const QString yearText = (year >= 0 && year <= 9999)
                                 ? QString::number(year).rightJustified(4, QLatin1Char('0'))
                                 : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                       QString::number(std::abs(year)).rightJustified(6, QLatin1Char('0'));
    return yearText + dt.toString(QStringLiteral("-MM-ddTHH:mm:ss.")) + frac + QLatin1Char('Z');
}

std::optional<Instant> parseInstant(const QString& text) {
    // Takes "T" or a space between date and time, optional seconds with a '.' or ',' fraction, and
    // a zone of Z, z, ±HH, ±HHMM or ±HH:MM.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]\\d{6}|\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?"
        "(Z|z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // The signed six-digit year parses with toInt; an impossible date or time, such as month 13,
    // fails the validity check below.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    int64_t secs = 0;
    if (zone.isEmpty()) {
        // Without a zone the text names local time.
        secs = QDateTime(date, time, Qt::LocalTime).toSecsSinceEpoch();
    } else {
        secs = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        if (zone != QLatin1String("Z") && zone != QLatin1String("z")) {
            const QString digits = zone.mid(1).remove(QLatin1Char(':'));
            const int offset = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
            // Local time is UTC plus the offset, so "+" subtracts it: 10:00+02:00 is 08:00 UTC.
            // With "+02" alone the minutes text is empty and counts as 0.
            secs += zone.startsWith(QLatin1Char('-')) ? offset : -offset;
        }
    }
    const QString frac = m.captured(7);
    // The fraction is padded on the right: ".5" is 500,000,000 ns.
    const uint32_t nanos = frac.isEmpty() ? 0 : frac.leftJustified(9, QLatin1Char('0')).toUInt();
    return Instant{secs, nanos};
}

void checkValue(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_float:
            // JSON text cannot hold NaN or infinity.
            if (!std::isfinite(v.get<double>()))
                throw DbError("a record cannot hold a number that is not finite");
            return;
        case Json::value_t::binary:
            if (!timestampOf(v) && !blobOf(v)) throw DbError("a record cannot hold this binary value");
            return;
        case Json::value_t::discarded:
            throw DbError("a record cannot hold a discarded value");
        case Json::value_t::object:
        case Json::value_t::array:
            for (const auto& item : v) checkValue(item);
            return;
        default:
            return;
    }
}

QByteArray liveLine(const QString& store, const QString& key, const Json& value) {
    QByteArray out = lineHead(store, key, false);
    out += ",\"value\":";
    // A value with no special kind is dumped as it is, without the copy encodeValue would make.
    out += needsEncoding(value) ? json::dump(encodeValue(value)) : json::dump(value);
    out += '}';
    return out;
}

QByteArray deletionLine(const QString& store, const QString& key) { return lineHead(store, key, true) + '}'; }

void decodeValue(Json& v) {
    if (v.is_array()) {
        decodeChildren(v);
        return;
    }
    if (!v.is_object()) return;
    if (looksSpecial(v)) {
        const std::string& key = v.begin().key();
        Json& inner = v.begin().value();
        // The inner object is not decoded itself, only its members: {"@":{"@Blob":"AA=="}} stays
        // an object with that key, not a blob.
        if (key == "@") {
            // The escaped object itself is taken as it stands; its values may hold encoded kinds.
            Json unwrapped = std::move(inner);
            decodeChildren(unwrapped);
            v = std::move(unwrapped);
            return;
        }
        if (key == kTimestampKey && inner.is_string()) {
            if (auto t = parseInstant(json::toQString(inner.get_ref<const std::string&>()))) {
                v = timestamp(*t);
                return;
            }
        } else if (key == kBlobKey && inner.is_string()) {
            const auto r =
                QByteArray::fromBase64Encoding(QByteArray::fromStdString(inner.get_ref<const std::string&>()),
                                               QByteArray::AbortOnBase64DecodingErrors);
            if (r) {
                v = blob(*r);
                return;
            }
        }
    }
    // Also reached when the timestamp text or the base64 does not parse; such an object stays a
    // plain object.
    decodeChildren(v);
}

}  // namespace dbcodec
