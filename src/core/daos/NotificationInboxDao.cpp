/*
 * Keeps each account's inbox items as records of that account's own store, with each item's nid as
 * the record key, and reads them back newest first. replace clears the store and then hands the
 * items to putAll, which writes and awaits them one at a time.
 */
#include "daos/NotificationInboxDao.h"

#include <algorithm>

#include "db/IDb.h"
#include "models/InboxNotification.h"
#include "utils/Errors.h"
#include "utils/Json.h"

QString NotificationInboxDao::storeName(const QString& accountKey) {
    return QStringLiteral("notification_inbox:") + accountKey;
}

QCoro::Task<std::vector<InboxNotification>> NotificationInboxDao::load(QString accountKey) {
    QCoro::Task<std::vector<Json>> querying = _db.query(storeName(accountKey));
    const std::vector<Json> records = co_await std::move(querying);
    std::vector<InboxNotification> items;
    items.reserve(records.size());
    for (const Json& r : records) {
        try {
            // Only a FormatError is skipped; any other failure from the query or the parse ends
            // the load.
            items.push_back(InboxNotification::fromMap(r));
        } catch (const FormatError&) {
            // Written by an older version or damaged: it goes at the next replace.
        }
    }
    // A stable sort on createdAt, newest first, leaves items with equal times in the order the
    // query returned them.
    std::stable_sort(items.begin(), items.end(), [](const InboxNotification& a, const InboxNotification& b) {
        return a.createdAt > b.createdAt;
    });
    co_return items;
}

QCoro::Task<void> NotificationInboxDao::replace(QString accountKey, std::vector<InboxNotification> items) {
    const QString store = storeName(accountKey);
    QCoro::Task<void> clearing = _db.deleteDocs(store);
    // The clearing is finished before any item is written, so the new items are never deleted
    // along with the old ones.
    co_await std::move(clearing);
    QCoro::Task<void> writing = putAll(accountKey, std::move(items));
    co_await std::move(writing);
}

QCoro::Task<void> NotificationInboxDao::putAll(QString accountKey, std::vector<InboxNotification> items) {
    const QString store = storeName(accountKey);
    for (const InboxNotification& item : items) {
        // Items that share a nid go to the same key, so the later one in `items` is the one kept.
        QCoro::Task<QString> writing = _db.setData(store, item.toMap(), item.nid);
        co_await std::move(writing);
    }
}
