/*
 * Registers how action handlers publish module-list changes. The publisher holds nothing: each
 * call looks up the app-wide ModuleListModel in the registry, so it works before registerHome has
 * run and after that list is gone.
 */
#include "handlers/ModuleListPublisher.h"
#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "shell/RefreshNotifier.h"
#include "startup/Registration.h"

namespace {

// The app-wide module list as the handlers publish their changes to it.
class ModuleListModelPublisher final : public ModuleListPublisher {
public:
    QCoro::Task<void> rebuildAndRefresh() override {
        auto* list = Registry::I().tryGet<ModuleListModel>();
        // With no list registered, only the refresh signal fires, so open screens still reload.
        if (!list) {
            RefreshNotifier::notify();
            co_return;
        }
        QCoro::Task<bool> publishing = list->rebuildAndRefresh();
        co_await std::move(publishing);
    }
    void showUntilRebuild(const QString& mid, const std::function<void(ModuleVM&)>& patch) override {
        if (auto* list = Registry::I().tryGet<ModuleListModel>()) list->showUntilRebuild(mid, patch);
    }
};

}  // namespace

void registerHandlers(Registry& r) {
    r.add<ModuleListPublisher>(std::make_unique<ModuleListModelPublisher>());
}
