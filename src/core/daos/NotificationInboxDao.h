#pragma once

class IDb;

// The local store of the notification inbox, over the document database.
class NotificationInboxDao final {
public:
    explicit NotificationInboxDao(IDb& db) : _db(db) {}
    IDb& db() { return _db; }

private:
    IDb& _db;
};
