#include "home/ModuleListModel.h"

#include <QHash>
#include <QSet>

#include "api/SessionBound.h"
#include "home/HomeModuleListService.h"
#include "home/ModuleRecordCache.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"

bool ModuleListChange::isEmpty() const {
    return added.isEmpty() && removed.isEmpty() && changed.isEmpty() && !reordered;
}

ModuleListChange ModuleListChange::between(const ModuleVmList& before, const ModuleVmList& after) {
    ModuleListChange change;
    // Mostly a packet replaces one module in its place: the same modules in the same order are told
    // apart by one pass, without hashing every module id.
    if (before.size() == after.size()) {
        bool sameOrder = true;
        for (size_t i = 0; i < before.size() && sameOrder; ++i) {
            if (before[i] == after[i]) continue;
            sameOrder = before[i]->mid == after[i]->mid;
            if (sameOrder) change.changed << after[i]->mid;
        }
        if (sameOrder) return change;
        change = ModuleListChange();
    }
    QHash<QString, const ModuleVmPtr*> old;
    old.reserve(static_cast<qsizetype>(before.size()));
    for (const ModuleVmPtr& m : before) old.insert(m->mid, &m);
    QSet<QString> kept;
    kept.reserve(static_cast<qsizetype>(after.size()));
    QStringList keptOrder;
    for (const ModuleVmPtr& m : after) {
        const auto it = old.constFind(m->mid);
        if (it == old.constEnd()) {
            change.added << m->mid;
            continue;
        }
        kept.insert(m->mid);
        keptOrder << m->mid;
        // The builder keeps the object of a module whose records did not change, so another object
        // means new content (ModuleVM's == leaves the collections out, so it cannot tell).
        if (**it != m) change.changed << m->mid;
    }
    qsizetype next = 0;
    for (const ModuleVmPtr& m : before) {
        if (!kept.contains(m->mid)) {
            change.removed << m->mid;
            continue;
        }
        if (next < keptOrder.size() && keptOrder[next] != m->mid) change.reordered = true;
        ++next;
    }
    return change;
}

ModuleListModel& ModuleListModel::I() { return Registry::I().get<ModuleListModel>(); }

ModuleVmPtr ModuleListModel::findByMid(const QString& mid) const {
    for (const ModuleVmPtr& m : _modules)
        if (m->mid == mid) return m;
    return nullptr;
}

QMetaObject::Connection ModuleListModel::followModule(QObject* context, const QString& mid,
                                                      std::function<void(const ModuleVmPtr&)> onChange) {
    return connect(
        this, &ModuleListModel::listChanged, context,
        [this, mid, onChange = std::move(onChange)](const ModuleListChange& change) {
            if (change.changed.contains(mid) || change.added.contains(mid) || change.removed.contains(mid))
                onChange(findByMid(mid));
        });
}

QCoro::Task<ModuleVmList> ModuleListModel::calc_modulevms_v0() {
    return HomeModuleListService::calcModuleVms();
}

bool ModuleListModel::mayPublish(const SessionBound& session, uint64_t ticket) {
    // A list built from what an ended session left is nobody's.
    if (ticket < _lastPublished || session.ended("module list build")) return false;
    _lastPublished = ticket;
    _session = session.id();
    return true;
}

QCoro::Task<bool> ModuleListModel::rebuild() {
    const SessionBound session;
    const uint64_t ticket = ++_lastStarted;
    auto* cache = Registry::I().tryGet<ModuleRecordCache>();
    if (!cache) {
        QCoro::Task<ModuleVmList> build = calc_modulevms_v0();
        ModuleVmList list = co_await std::move(build);
        if (!mayPublish(session, ticket)) co_return false;
        _generation = 0;
        publish(std::move(list));
        co_return true;
    }
    const uint64_t from = _generation;
    QCoro::Task<ModuleRecordCache::Update> updating = cache->update(from);
    ModuleRecordCache::Update update = co_await std::move(updating);
    if (!mayPublish(session, ticket)) co_return false;
    // The places fit only the list they were made for; another rebuild may have published meanwhile.
    // A module shown with a patch is built from the store again, which a change in place would keep.
    if (update.inPlace && (_generation != from || _patched)) {
        QCoro::Task<ModuleRecordCache::Update> whole = cache->update(0);
        update = co_await std::move(whole);
        if (!mayPublish(session, ticket)) co_return false;
    }
    if (!update.inPlace) {
        _generation = update.generation;
        publish(std::move(update.list));
        co_return true;
    }
    // Mostly a packet replaces one module in its place: only that entry of the list changes.
    ModuleListChange change;
    for (ModuleRecordCache::Update::Entry& e : update.entries) {
        ModuleVmPtr& held = _modules[e.at];
        if (held == e.vm) continue;
        held = std::move(e.vm);
        change.changed << held->mid;
    }
    _generation = update.generation;
    _patched = false;
    if (!change.isEmpty()) Q_EMIT listChanged(change);
    Q_EMIT modulesChanged();
    co_return true;
}

void ModuleListModel::publish(ModuleVmList list) {
    _patched = false;
    const ModuleListChange change = ModuleListChange::between(_modules, list);
    _modules = std::move(list);
    if (!change.isEmpty()) Q_EMIT listChanged(change);
    Q_EMIT modulesChanged();
}

QCoro::Task<bool> ModuleListModel::rebuildAndRefresh() {
    QCoro::Task<bool> build = rebuild();
    const bool published = co_await std::move(build);
    RefreshNotifier::notify();
    co_return published;
}

void ModuleListModel::followSession() {
    const SessionBound now;
    if (now.id() == _session) return;
    // A list built while nobody was signed in holds no account's modules: it may stay.
    const bool ofAnAccount = _session != 0;
    _session = now.id();
    if (!ofAnAccount) return;
    // A list of the next session starts from the store, whole.
    _generation = 0;
    if (!_modules.empty()) publish({});
}

void ModuleListModel::showUntilRebuild(const QString& mid, const std::function<void(ModuleVM&)>& patch) {
    for (ModuleVmPtr& held : _modules) {
        if (held->mid != mid) continue;
        auto shown = std::make_shared<ModuleVM>(*held);
        patch(*shown);
        held = std::move(shown);
        _patched = true;
        ModuleListChange change;
        change.changed << mid;
        Q_EMIT listChanged(change);
        Q_EMIT modulesChanged();
        return;
    }
}
