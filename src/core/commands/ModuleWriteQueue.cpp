#include "commands/ModuleWriteQueue.h"

#include <algorithm>

#include "api/SessionBound.h"
#include "link/LocalActorAccessPolicy.h"

namespace {

// Forms kept per chain: a push lags a few writes at most.
constexpr std::size_t kLongestChain = 16;

bool holds(const std::vector<QString>& forms, const QString& form) {
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

}  // namespace

MidLocks::Acquire ModuleWriteQueue::turn(const QString& mid) {
    return _turns.acquire(normalizeAccountModuleId(mid));
}

ModuleWriteQueue::Key ModuleWriteQueue::key(const QString& mid, Kind kind) {
    return {normalizeAccountModuleId(mid), static_cast<int>(kind)};
}

void ModuleWriteQueue::follow(uint64_t session) {
    if (session == _session) return;
    _chains.clear();
    _session = session;
}

const ModuleWriteQueue::Chain* ModuleWriteQueue::find(const Key& key) const {
    if (SessionBound().id() != _session) return nullptr;
    const auto it = _chains.constFind(key);
    return it == _chains.cend() || it->forms.empty() ? nullptr : &*it;
}

ModuleWriteQueue::Copy ModuleWriteQueue::newest(const QString& mid, Kind kind, const Copy& held) {
    follow(SessionBound().id());
    const Key k = key(mid, kind);
    if (const Chain* chain = find(k); chain && holds(chain->forms, held.form))
        return Copy{chain->last, chain->forms.back()};
    _chains.remove(k);
    return held;
}

void ModuleWriteQueue::wrote(const QString& mid, Kind kind, const Copy& from, const Copy& sent,
                             const SessionBound& session) {
    if (!session.current()) return;
    follow(session.id());
    Chain& chain = _chains[key(mid, kind)];
    if (chain.forms.empty() || chain.forms.back() != from.form) chain.forms = {from.form};
    chain.forms.push_back(sent.form);
    chain.last = sent.copy;
    if (chain.forms.size() > kLongestChain)
        chain.forms.erase(chain.forms.begin(), chain.forms.begin() + static_cast<std::ptrdiff_t>(
                                                                         chain.forms.size() - kLongestChain));
}

bool ModuleWriteQueue::onlyOwnWrites(const QString& mid, Kind kind, const QString& base,
                                     const QString& newest) const {
    if (base == newest) return true;
    return onlyOwnWrites(
        mid, kind, [&base](const QString& form) { return form == base; }, newest);
}

bool ModuleWriteQueue::onlyOwnWrites(const QString& mid, Kind kind,
                                     const std::function<bool(const QString& form)>& startedFrom,
                                     const QString& newest) const {
    const Chain* chain = find(key(mid, kind));
    return chain && chain->forms.back() == newest &&
           std::any_of(chain->forms.begin(), chain->forms.end(), startedFrom);
}

std::optional<ModuleWriteQueue::Copy> ModuleWriteQueue::last(const QString& mid, Kind kind) const {
    if (const Chain* chain = find(key(mid, kind))) return Copy{chain->last, chain->forms.back()};
    return std::nullopt;
}
