#pragma once

#include <QCoroTask>
#include <QString>

class IDb;

// Whose module data this computer holds, and what of leaving an account is still to be done there.
// It is one record of the document database (store "account_data"), so that it is written and read
// with the data it speaks of, whatever the secure store can do in a run (without its key, a run keeps
// the signed-in user in memory only).
struct AccountDataMark {
    // The key of the account whose module records the stores hold (accountKey); empty when none is
    // known: the stores hold nobody's records, or records of a version that kept no mark.
    QString owner;
    // A sign-out of `owner` began and its clearing has not ended: the next start finishes it.
    bool leaving = false;
    // Records were deleted whose lines may still be in the database's file (IDb::scrubDeleted).
    bool scrub = false;
    // The user that the secure store's file holds has signed out, and the store could not forget it (a
    // run without the store's key leaves the file as it is): a start does not restore that user, and
    // forgets it once the store can be written.
    bool signedOut = false;

    bool empty() const { return owner.isEmpty() && !leaving && !scrub && !signedOut; }

    // The mark names an account by a SHA-256 digest of its id, never by the id itself.
    static QString accountKey(const QString& accountId);
    // The stored mark; an empty one when there is none.
    static QCoro::Task<AccountDataMark> read(IDb& db);
    // Stores the mark (an empty one removes the record). Raises what the database raises.
    static QCoro::Task<void> write(IDb& db, AccountDataMark mark);
};
