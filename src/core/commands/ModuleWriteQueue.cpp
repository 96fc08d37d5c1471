/*
 * Keeps, per module, a write turn with shared state and, per module and kind, a chain of the forms
 * this program's own good writes sent. turn() normalizes the id, queues on the module's lock and
 * pairs it with a ModuleState that the Turn shares, so shown() can record what the module showed
 * while a write holds the turn. newest(), wrote() and shown() keep or drop a chain, and find()
 * hides any chain that belongs to another account session. forget() raises a counter that each
 * turn compares with the value it saw when it asked.
 */
#include "commands/ModuleWriteQueue.h"

#include <QCoreApplication>
#include <algorithm>

#include "api/SessionBound.h"
#include "link/LocalActorAccessPolicy.h"
#include "shell/AppNotice.h"

namespace {

// Forms kept per chain: a push lags a few writes at most.
constexpr std::size_t kLongestChain = 16;
// Forms kept per kind of what a module showed during one write: a write sees a few pushes at most.
constexpr std::size_t kShownInTurn = 8;

// Linear search: chains hold at most kLongestChain forms and shownInTurn at most kShownInTurn per
// kind.
bool holds(const std::vector<QString>& forms, const QString& form) {
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

}  // namespace

ModuleWriteQueue::Turn::Turn(MidLocks::Guard guard, std::shared_ptr<ModuleState> module, uint64_t asked)
    : _guard(std::move(guard)), _module(std::move(module)), _asked(asked) {}

ModuleWriteQueue::Turn::~Turn() { release(); }

// After release() `_module` is null, so a released turn never reports itself forgotten.
bool ModuleWriteQueue::Turn::forgotten() const { return _module && _module->forgets != _asked; }

// The destructor calls this too; after an explicit release it finds `_module` null and only
// releases the guard again.
void ModuleWriteQueue::Turn::release() {
    if (_module) {
        _module->inTurn = false;
        _module->shownInTurn.clear();
        _module.reset();
    }
    _guard.release();
}

// `_asked` is read when turn() is called, not when the lock is granted, so a forget() while the
// write waits in the queue makes its turn forgotten().
ModuleWriteQueue::Acquire::Acquire(MidLocks::Acquire lock, std::shared_ptr<ModuleState> module)
    : _lock(std::move(lock)), _module(std::move(module)), _asked(_module->forgets) {}

ModuleWriteQueue::Turn ModuleWriteQueue::Acquire::await_resume() {
    // These are set before the Turn exists, so shown() during the turn records forms from the
    // moment the write may build and send.
    _module->inTurn = true;
    _module->turnAsked = _asked;
    _module->shownInTurn.clear();
    return Turn(_lock.await_resume(), _module, _asked);
}

std::shared_ptr<ModuleWriteQueue::ModuleState> ModuleWriteQueue::state(const QString& accountMid) {
    // Created on first use and kept in a shared_ptr, so a Turn keeps its ModuleState alive while
    // it holds it.
    std::shared_ptr<ModuleState>& module = _modules[accountMid];
    if (!module) module = std::make_shared<ModuleState>();
    return module;
}

ModuleWriteQueue::Acquire ModuleWriteQueue::turn(const QString& mid) {
    const QString id = normalizeAccountModuleId(mid);
    return Acquire(_turns.acquire(id), state(id));
}

ModuleWriteQueue::Key ModuleWriteQueue::key(const QString& mid, Kind kind) {
    return {normalizeAccountModuleId(mid), static_cast<int>(kind)};
}

void ModuleWriteQueue::follow(uint64_t session) {
    // Only chains are dropped on a new session; the ModuleState entries and their forget counters
    // stay.
    if (session == _session) return;
    _chains.clear();
    _session = session;
}

const ModuleWriteQueue::Chain* ModuleWriteQueue::find(const Key& key) const {
    // follow() runs only in newest() and wrote(), so a chain left from an earlier session is
    // hidden here until one of them clears it.
    if (SessionBound().id() != _session) return nullptr;
    const auto it = _chains.constFind(key);
    return it == _chains.cend() || it->forms.empty() ? nullptr : &*it;
}

ModuleWriteQueue::Copy ModuleWriteQueue::newest(const QString& mid, Kind kind, Copy held) {
    follow(SessionBound().id());
    const Key k = key(mid, kind);
    // With forms [A, B, C]: held C returns `last` until shown, then held itself; held B returns
    // `last` while C is not shown; after C was shown, B falls through and ends the chain.
    if (const Chain* chain = find(k)) {
        // The module holds what the last own write sent (or has not shown it yet): the chain stays.
        if (held.form == chain->forms.back()) return chain->shown ? std::move(held) : chain->last;
        // An earlier copy of the chain while the module has not shown the last one: its push lags.
        if (!chain->shown && holds(chain->forms, held.form)) return chain->last;
    }
    // Anything else was changed elsewhere: it wins.
    _chains.remove(k);
    return held;
}

void ModuleWriteQueue::wrote(const QString& mid, Kind kind, const QString& fromForm, Copy sent,
                             const SessionBound& session) {
    if (!session.current()) return;
    follow(session.id());
    const Key k = key(mid, kind);
    bool shown = false;
    // value() yields a null pointer for a module that never asked for a turn.
    if (const auto module = _modules.value(k.first); module && module->inTurn) {
        // Forgotten meanwhile: nothing of the module is kept.
        if (module->forgets != module->turnAsked) return;
        // The module showed what this write sent before its reply came.
        shown = holds(module->shownInTurn.value(k.second), sent.form);
    }
    Chain& chain = _chains[k];
    // The chain goes on only when this write built from its end: [A, B] plus a write from B
    // sending C gives [A, B, C]; a write from X sending Y restarts it as [X, Y].
    if (chain.forms.empty() || chain.forms.back() != fromForm) chain.forms = {fromForm};
    chain.forms.push_back(sent.form);
    chain.last = std::move(sent);
    chain.shown = shown;
    // Drops the oldest forms: with 17 forms the first one is erased, leaving 16 and the end
    // untouched.
    if (chain.forms.size() > kLongestChain)
        chain.forms.erase(chain.forms.begin(), chain.forms.begin() + static_cast<std::ptrdiff_t>(
                                                                         chain.forms.size() - kLongestChain));
}

void ModuleWriteQueue::shown(const QString& mid, Kind kind, const QString& form) {
    const Key k = key(mid, kind);
    // find() adds the session check; the mutable iterator is needed to change or erase the chain.
    if (auto it = _chains.find(k); it != _chains.end() && find(k)) {
        Chain& chain = *it;
        if (form == chain.forms.back())
            chain.shown = true;
        else if (chain.shown || !holds(chain.forms, form))
            _chains.erase(it);  // changed elsewhere
    }
    // Kept so wrote() can tell the module showed `sent` before the reply; repeats are skipped and,
    // at kShownInTurn forms, the oldest is dropped.
    if (const auto module = _modules.value(k.first); module && module->inTurn) {
        std::vector<QString>& forms = module->shownInTurn[k.second];
        if (holds(forms, form)) return;
        if (forms.size() == kShownInTurn) forms.erase(forms.begin());
        forms.push_back(form);
    }
}

bool ModuleWriteQueue::watching(const QString& mid, Kind kind) const {
    const Key k = key(mid, kind);
    if (find(k)) return true;
    const auto module = _modules.value(k.first);
    // True during a turn even without a chain, since a write in its turn may still call wrote().
    return module && module->inTurn;
}

bool ModuleWriteQueue::awaitsShow(const QString& mid, Kind kind) const {
    const Chain* chain = find(key(mid, kind));
    return chain && !chain->shown;
}

void ModuleWriteQueue::forget(const QString& mid) {
    const QString id = normalizeAccountModuleId(mid);
    for (const Kind kind : {Kind::config, Kind::localSettings, Kind::p0Rules})
        _chains.remove(Key{id, static_cast<int>(kind)});
    // state() creates the entry when missing, so a forget() before any turn still raises the
    // counter that later turns start from.
    const std::shared_ptr<ModuleState> module = state(id);
    ++module->forgets;
    module->shownInTurn.clear();
}

void ModuleWriteQueue::tellForgotten() {
    AppNotice::error(
        QCoreApplication::translate("ModuleWriteQueue", "Not saved: the module was removed from this app"));
}

bool ModuleWriteQueue::onlyOwnWrites(const QString& mid, Kind kind, const QString& base,
                                     const QString& newest) const {
    // Equal forms need no chain at all.
    if (base == newest) return true;
    return onlyOwnWrites(
        mid, kind, [&base](const QString& form) { return form == base; }, newest);
}

bool ModuleWriteQueue::onlyOwnWrites(const QString& mid, Kind kind,
                                     const std::function<bool(const QString& form)>& startedFrom,
                                     const QString& newest) const {
    const Chain* chain = find(key(mid, kind));
    // The start form counts too, so a draft begun from the form the first own write built from
    // passes.
    return chain && chain->forms.back() == newest &&
           std::any_of(chain->forms.begin(), chain->forms.end(), startedFrom);
}

const ModuleWriteQueue::Copy* ModuleWriteQueue::last(const QString& mid, Kind kind) const {
    const Chain* chain = find(key(mid, kind));
    // Points into `_chains`; any insert or removal there can make it dangle.
    return chain ? &chain->last : nullptr;
}
