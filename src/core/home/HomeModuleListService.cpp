#include "home/HomeModuleListService.h"

#include "home/ModuleRecordCache.h"
#include "registry/Registry.h"

namespace {

// The registered cache; without one (a test that wires only the store), a build of its own.
QCoro::Task<ModuleVmList> buildList(bool withProtocol0) {
    if (ModuleRecordCache* cache = Registry::I().tryGet<ModuleRecordCache>()) {
        QCoro::Task<ModuleVmList> build = cache->build(withProtocol0);
        co_return co_await std::move(build);
    }
    ModuleRecordCache once;
    QCoro::Task<ModuleVmList> build = once.build(withProtocol0);
    co_return co_await std::move(build);
}

}  // namespace

QCoro::Task<ModuleVmList> HomeModuleListService::calcModuleVms() { return buildList(true); }

QCoro::Task<ModuleVmList> HomeModuleListService::calcModuleVmsV1() { return buildList(false); }
