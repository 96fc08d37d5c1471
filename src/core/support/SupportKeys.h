#pragma once

#include <QString>
#include <cstdint>

// "kvrx-" + purpose + "-" + microseconds since 1970 UTC + "-" + 24 lower-case hexadecimal digits of
// 12 secure random bytes.
QString supportIdempotencyKey(const QString& purpose);
// "512 B", "1.5 KB", "2.0 MB".
QString supportFormatBytes(int64_t bytes);
// The label of a ticket status in the current language; an unknown status with "_" read as blanks.
QString supportStatusLabel(const QString& status);
