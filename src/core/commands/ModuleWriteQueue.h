#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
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
// program's writes is no change made on the module.
//
// A chain takes an earlier copy for a lagging module's only until the module shows the copy the last
// own write sent: whoever learns what the module holds (a push, a read, a reply that carries the copy)
// tells shown(). From then on the copy the module holds is the one to build from, whatever earlier
// copy of the chain it equals, since another client may have put that back; the chain only still
// tells a draft that started before the own writes that the module holds what they left, and it is
// gone as soon as the module shows anything else. A module that shows the sent copy while the write
// still waits for its reply keeps no lagging chain either. A module that never shows it keeps its
// chain until another copy shows up (a change made elsewhere wins), the account session ends or the
// module is forgotten here. The chains belong to the account session: a new one (a sign-out, a
// sign-in) starts with none.
class ModuleWriteQueue final {
    // What the queue knows of one module beyond its chains, shared with the turn that holds it.
    struct ModuleState {
        uint64_t forgets = 0;    // how many times the module was forgotten here
        bool inTurn = false;     // a write holds the module's turn
        uint64_t turnAsked = 0;  // `forgets` when the holder asked for its turn
        // The forms the module showed, by kind, since the holder got its turn.
        QHash<int, std::vector<QString>> shownInTurn;
    };

public:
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

    // A module's write turn, held until it is destroyed or released.
    class Turn {
    public:
        Turn(MidLocks::Guard guard, std::shared_ptr<ModuleState> module, uint64_t asked);
        Turn(Turn&& other) noexcept = default;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn();
        // The module was forgotten (or deleted) here since the write asked for its turn: the write
        // sends nothing more and stores nothing.
        bool forgotten() const;
        // Lets the turn go before the holder ends.
        void release();

    private:
        MidLocks::Guard _guard;
        std::shared_ptr<ModuleState> _module;
        uint64_t _asked = 0;
    };

    class Acquire {
    public:
        Acquire(MidLocks::Acquire lock, std::shared_ptr<ModuleState> module);
        bool await_ready() { return _lock.await_ready(); }
        void await_suspend(std::coroutine_handle<> waiter) { _lock.await_suspend(waiter); }
        Turn await_resume();

    private:
        MidLocks::Acquire _lock;
        std::shared_ptr<ModuleState> _module;
        uint64_t _asked = 0;
    };

    // co_await queue.turn(mid) gives the turn once every write that asked before has ended.
    Acquire turn(const QString& mid);

    // The copy to build from, given `held`, what the store or a read of the module holds now. While
    // the module has not shown the last own write, and `held` is one of the chain's forms (its push
    // lags), the copy the last own write sent; otherwise `held` itself. A `held` that is not the
    // chain's end then is a change made elsewhere, which wins, and the chain is gone.
    Copy newest(const QString& mid, Kind kind, Copy held);

    // A good write in its turn: built from the copy of form `fromForm` (as newest() gave it), it sent
    // `sent`. Nothing is kept when `session`, the one the write started under, has ended, or when the
    // module was forgotten since the write asked for its turn. When the module showed `sent` already,
    // before this reply, the chain holds it as shown.
    void wrote(const QString& mid, Kind kind, const QString& fromForm, Copy sent,
               const SessionBound& session);

    // The module holds the copy of this form: a push or a read of it, or a reply that carries it.
    // When that is the copy the last own write sent, no earlier copy counts as lagging any more; a copy
    // that is not on the chain, or any other copy once the last was shown, ends the chain.
    void shown(const QString& mid, Kind kind, const QString& form);
    // Whether shown() can change anything for the module now: it has a chain of this kind, or a write
    // holds its turn. Callers that must build a form to tell it ask this first.
    bool watching(const QString& mid, Kind kind) const;

    // Whether the module has yet to show the copy the last own write of this kind sent: a chain lasts
    // and is not shown.
    bool awaitsShow(const QString& mid, Kind kind) const;

    // The module was forgotten or deleted here: its chains are gone, and every write that asked for
    // its turn before now finds its turn forgotten().
    void forget(const QString& mid);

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
    // that reads nothing first and sends only some keys: it tells what it sent on top of this. Valid
    // until the queue changes.
    const Copy* last(const QString& mid, Kind kind) const;

    // Tells the user that a save was not sent because its module was forgotten meanwhile.
    static void tellForgotten();

private:
    struct Chain {
        std::vector<QString> forms;  // the first own write's start, then each copy sent
        Copy last;                   // the whole copy sent last (its form ends `forms`)
        bool shown = false;          // the module showed `last`: nothing earlier is a lagging copy
    };
    using Key = QPair<QString, int>;

    static Key key(const QString& mid, Kind kind);
    // The chain of `key` in the current account session; none when there is none.
    const Chain* find(const Key& key) const;
    // Drops the chains of an earlier account session.
    void follow(uint64_t session);
    std::shared_ptr<ModuleState> state(const QString& accountMid);

    MidLocks _turns;
    QHash<Key, Chain> _chains;
    QHash<QString, std::shared_ptr<ModuleState>> _modules;
    uint64_t _session = 0;
};
