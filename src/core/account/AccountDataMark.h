#pragma once

#include <QCoroTask>
#include <QString>

class IDb;

// Whose module data this computer holds, and what of leaving an account is still to be done there.
// It is one record of the document database (store "account_data"), so that it is written and read
// with the data it speaks of, whatever the secure store can do in a run (without its key, a run keeps
// the signed-in user in memory only).
//
// A disk that takes no byte takes no change of the mark either. So a session also holds an empty file
// beside the database (sessionFilePath), made while the disk has room: a sign-out deletes it first,
// which needs no room, and a mark that holds the session while the file is gone reads as a sign-out
// begun (read).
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
    // The session of the signed-in user holds the session file: it was made before this was written.
    bool held = false;
    // Module records were cleared by a run that could not open the secure store's file (no key): the
    // file may still hold their secrets, and a start that can write it forgets them.
    bool storeSecrets = false;

    bool empty() const {
        return owner.isEmpty() && !leaving && !scrub && !signedOut && !held && !storeSecrets;
    }

    // The mark names an account by a SHA-256 digest of its id, never by the id itself.
    static QString accountKey(const QString& accountId);
    // The stored mark; an empty one when there is none. A mark that holds the session while the session
    // file is gone reads as a sign-out begun that no change of the mark could record: `leaving` and
    // `signedOut` set, `held` not (so that the next change writes it so).
    static QCoro::Task<AccountDataMark> read(IDb& db);
    // Stores the mark (an empty one removes the record). Raises what the database raises.
    static QCoro::Task<void> write(IDb& db, AccountDataMark mark);

    // The session file: "account_session" in the application support folder, empty.
    static QString sessionFilePath();
    // Makes the session file, reaching the disk before the mark says it holds it; true when it is there.
    static bool holdSession();
    // Deletes the session file (a step that needs no room on the disk), flushed to the disk; true when
    // it is gone.
    static bool endSession();
};
