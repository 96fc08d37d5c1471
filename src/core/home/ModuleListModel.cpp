#include "home/ModuleListModel.h"

#include "home/HomeModuleListService.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"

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
    _modules = std::move(list);
    Q_EMIT modulesChanged();
    co_return true;
}

QCoro::Task<bool> ModuleListModel::rebuildAndRefresh() {
    QCoro::Task<bool> build = rebuild();
    const bool published = co_await std::move(build);
    RefreshNotifier::notify();
    co_return published;
}
