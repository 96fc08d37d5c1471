#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// Copies of a damaged database file, kept beside it for inspection ("<file>.damaged-<UTC time>.kept"). They
// never hold a secret in clear: every line that reads as JSON loses its secret fields as the stored
// records do (db/RecordSecrets.h), and a line that does not (a cut append) loses every value written
// under a credential key. They are readable by the user only, and only the newest few are kept,
// within a size bound.
namespace asidecopies {

struct Bounds {
    int copies = 3;                     // at most this many
    int64_t bytes = int64_t{64} << 20;  // and together at most this size (the newest always stays)
};

// The file's bytes as they are kept aside.
QByteArray withoutSecrets(const QByteArray& bytes);
// Keeps `bytes`, read from the file `path`, as a new copy beside it; then trims the copies to
// `bounds`. Returns the copy's name, or an empty text when it could not be written.
QString keep(const QString& path, const QByteArray& bytes, const Bounds& bounds = {});
// Copies kept by an earlier version ("<file>.damaged-<UTC time>", byte for byte, never removed) are
// rewritten without their secrets under the current name, and the copies are trimmed to `bounds`.
void tidy(const QString& path, const Bounds& bounds = {});
// The kept copies of `path`, newest first.
QStringList copiesOf(const QString& path);

}  // namespace asidecopies
