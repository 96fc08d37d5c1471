#pragma once

#include <QCoroTask>
#include <QString>
#include <vector>

class IDb;
struct InboxNotification;

// The local copy of each account's notification inbox: one store per account
// ("notification_inbox:" + account key), one record per item under its nid.
class NotificationInboxDao final {
public:
    explicit NotificationInboxDao(IDb& db) : _db(db) {}
    IDb& db() { return _db; }

    static QString storeName(const QString& accountKey);

    // The account's items, newest first; records that no longer read as items are left out, any
    // other failure fails the load.
    QCoro::Task<std::vector<InboxNotification>> load(QString accountKey);
    // Deletes the account's records, then writes the items one by one.
    QCoro::Task<void> replace(QString accountKey, std::vector<InboxNotification> items);
    // Writes the items one by one (replacing records of the same nid), leaving the others alone.
    QCoro::Task<void> putAll(QString accountKey, std::vector<InboxNotification> items);

private:
    IDb& _db;
};
