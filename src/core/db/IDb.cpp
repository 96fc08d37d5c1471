#include "db/IDb.h"

#include "utils/Json.h"

QCoro::Task<void> IDb::read(QString store, QString key, DocReader reader) {
    QCoro::Task<std::optional<Json>> reading = doc(std::move(store), std::move(key));
    const std::optional<Json> stored = co_await std::move(reading);
    reader(stored ? &*stored : nullptr);
}

QCoro::Task<void> IDb::readAt(QString store, QString key, RevisionReader reader) {
    QCoro::Task<void> reading =
        read(std::move(store), std::move(key), [&reader](const Json* value) { reader(value, 0); });
    co_await std::move(reading);
}

QCoro::Task<std::optional<uint64_t>> IDb::visitChanges(QString, uint64_t, ChangeVisitor) {
    co_return std::nullopt;
}

QCoro::Task<void> IDb::scrubDeleted() { co_return; }

std::pair<QString, QString> exactKeyRange(const QString& key) {
    // No key lies between a key and the same key followed by the smallest code unit.
    return {key, key + QChar(u'\0')};
}

std::pair<QString, QString> keyPrefixRange(const QString& prefix) {
    // Keys are ordered by UTF-16 code units: every key with the prefix sorts before the prefix whose
    // last unit is one higher. An empty prefix, or one ending in the highest unit, reaches the end.
    QString to = prefix;
    while (!to.isEmpty() && to.back().unicode() == 0xFFFF) to.chop(1);
    if (to.isEmpty()) return {prefix, QString()};
    to.back() = QChar(static_cast<char16_t>(to.back().unicode() + 1));
    return {prefix, to};
}
