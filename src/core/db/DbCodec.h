#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// Value forms of the database file. Besides plain JSON a record may hold two kinds, kept in memory as
// JSON binary values: a timestamp (an instant with nanoseconds) and a byte blob. In the file they are
// one-key objects {"@Timestamp": ISO text} and {"@Blob": base64}; any other one-key object whose key
// starts with "@" is written inside {"@": ...} so that it reads back as itself.
namespace dbcodec {

struct Instant {
    int64_t secs = 0;    // seconds since the epoch, UTC
    uint32_t nanos = 0;  // 0 .. 999,999,999
    bool operator==(const Instant&) const = default;
};

Json timestamp(Instant t);
Json blob(const QByteArray& bytes);
std::optional<Instant> timestampOf(const Json& v);
std::optional<QByteArray> blobOf(const Json& v);

// ISO-8601 in UTC with 3, 6 or 9 fraction digits (as few as keep the value) and a closing "Z".
QString formatInstant(Instant t);
// Date and time with an optional fraction and an optional "Z" or offset; nothing when it does not parse.
std::optional<Instant> parseInstant(const QString& text);

// Throws DbError when the value holds something the file cannot keep (a number that is not finite,
// a binary value that is neither a timestamp nor a blob).
void checkValue(const Json& v);

// One file line (without its LF). The main store (empty name) leaves "store" out.
QByteArray liveLine(const QString& store, const QString& key, const Json& value);
QByteArray deletionLine(const QString& store, const QString& key);

// Turns the file forms of a decoded line's value back into the in-memory kinds, in place.
void decodeValue(Json& v);

}  // namespace dbcodec
