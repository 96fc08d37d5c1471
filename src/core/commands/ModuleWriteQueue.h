#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "daos/MidLocks.h"
#include "utils/Json.h"

class SessionBound;

// Writes that send a module a whole list or whole settings (the protocol-0 rule list, the local
// settings, the configuration) take the module's turn here, one at a time in the order they asked,
// and build what they send inside their turn: from the module's copy as the write before left it, or
// as the module still holds it when that write failed. Writes to other modules never wait for each
// other. A turn ends when its holder is destroyed, so it ends on every way out of the write (a
// return, an exception); the next write goes on from the event loop. Turns do not nest: a write that
// holds a module's turn never asks for it again.
//
// The store changes only when the module pushes its copy (or a writer stores a reply), which comes
// after a write's reply or never. So the queue also keeps, per module and kind of copy, what this
// program's own good writes sent: a chain of forms [the copy the first own write was built from, each
// copy sent after it] and the whole copy sent last. In its turn a writer asks newest() with what the
// store (or a read) holds now and builds from the answer; after a good reply it tells wrote(). A
// failed or timed-out write tells nothing, so the next one builds from the copy the module held. An
// editor's check asks onlyOwnWrites(): a copy that differs from the draft's start only by this
// program's writes is no change made on the module. The chains belong to the account session: a new
// one (a sign-out, a sign-in) starts with none.
class ModuleWriteQueue final {
public:
    using Turn = MidLocks::Guard;

    // The kinds of whole copy a module holds and a whole write sends.
    enum class Kind { config, localSettings, p0Rules };

    // One whole copy of a kind: the copy a writer builds from, and its form as two copies compare.
    // Copies the module holds alike must have one form, so each kind's writers make it the same way:
    // without what the module keeps by itself (a change counter) and with what a read gives back in
    // another shape (a masked password) made alike.
    struct Copy {
        Json copy;
        QString form;
    };

    // co_await queue.turn(mid) gives the turn once every write that asked before has ended.
    MidLocks::Acquire turn(const QString& mid);

    // The copy to build from, given `held`, what the store or a read of the module holds now. When
    // `held` is one of the chain's forms (the module's push has not caught up with the own writes),
    // the copy the last own write sent; otherwise `held` itself: a change made elsewhere, which wins,
    // and the chain starts again from it.
    Copy newest(const QString& mid, Kind kind, const Copy& held);

    // A good write in its turn: built from `from` (as newest() gave it), it sent `sent`. A writer that
    // stores the module's answer tells that too, as a write from `sent` to the answer, before it
    // stores it. Nothing is kept when `session`, the one the write started under, has ended.
    void wrote(const QString& mid, Kind kind, const Copy& from, const Copy& sent,
               const SessionBound& session);

    // Whether a draft that started from the form `base` sees only this program's own writes in
    // `newest` (a form newest() gave): the same form, or `base` on the chain and `newest` its end.
    bool onlyOwnWrites(const QString& mid, Kind kind, const QString& base, const QString& newest) const;
    // The same for a draft that holds a part of a copy (one item of a list): `startedFrom` tells
    // whether a copy's form holds what the draft started from. True when `newest` is the chain's end
    // and a form on the chain does.
    bool onlyOwnWrites(const QString& mid, Kind kind,
                       const std::function<bool(const QString& form)>& startedFrom,
                       const QString& newest) const;

    // The copy the last own write sent, while the chain lasts; none when there is none. For a write
    // that reads nothing first and sends only some keys: it tells what it sent on top of this.
    std::optional<Copy> last(const QString& mid, Kind kind) const;

private:
    struct Chain {
        std::vector<QString> forms;  // the first own write's start, then each copy sent
        Json last;                   // the whole copy sent last
    };
    using Key = QPair<QString, int>;

    static Key key(const QString& mid, Kind kind);
    // The chain of `key` in the current account session; none when there is none.
    const Chain* find(const Key& key) const;
    // Drops the chains of an earlier account session.
    void follow(uint64_t session);

    MidLocks _turns;
    QHash<Key, Chain> _chains;
    uint64_t _session = 0;
};
