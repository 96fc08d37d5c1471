#include "home/ModuleListModel.h"

#include <QHash>
#include <QSet>

#include "home/HomeModuleListService.h"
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

QCoro::Task<ModuleVmList> ModuleListModel::calc_modulevms_v0() {
    return HomeModuleListService::calcModuleVms();
}

QCoro::Task<bool> ModuleListModel::rebuild() {
    const uint64_t ticket = ++_lastStarted;
    QCoro::Task<ModuleVmList> build = calc_modulevms_v0();
    ModuleVmList list = co_await std::move(build);
    if (ticket < _lastPublished) co_return false;
    _lastPublished = ticket;
    const ModuleListChange change = ModuleListChange::between(_modules, list);
    _modules = std::move(list);
    if (!change.isEmpty()) Q_EMIT listChanged(change);
    Q_EMIT modulesChanged();
    co_return true;
}

QCoro::Task<bool> ModuleListModel::rebuildAndRefresh() {
    QCoro::Task<bool> build = rebuild();
    const bool published = co_await std::move(build);
    RefreshNotifier::notify();
    co_return published;
}
