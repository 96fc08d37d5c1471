#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

class AutomaticControlM;
class ConfigM;
class DinM1;
class DoutM1;
class GroupM;
class IFTTM;
class LConfigM;
class ModuleVM;
class SSState;
class SceneM;
class ScheduleM;

// The action handlers behind every control that changes a module. Each builds its request, sends it
// over the command path (protocol 0 in the legacy forms where the module has them), judges the reply
// with _rpc_result_ok, tells the user the outcome, keeps the cached records in step and publishes the
// change (rebuild of the module list, refresh signal) without waiting for the module's own push.
// Nothing is kept between calls; neighbours come from the registry when a handler runs. No handler
// throws into the event loop: failures end in a notice (the cloud access switch and the module
// delete hand theirs to the caller, as documented there).
//
// The members are spread over files by kind of action: collections (CollectionHandlers.cpp),
// outputs and security (OutputHandlers.cpp), the module as a whole (ModuleHandlers.cpp) and
// configuration saves (ConfigSaveHandlers.cpp).
class Handlers final {
public:
    using Module = std::shared_ptr<const ModuleVM>;

    Handlers() = delete;

    // A reply counts as good unless it is missing, says "success": false or "status": "error", or has
    // an "error" key (null included), at its top level or in its "payload" map.
    static bool _rpc_result_ok(const std::optional<Json>& reply);

    // --- collections: schedules, rules, controllers, scenes, groups ---
    // The stored form of an item (its toMap()) as the screen that asks for an action showed it.
    using Opened = std::shared_ptr<const Json>;
    // A module may hold two items with one id, and its list may move while a screen is open. `opened`
    // names the item a save or delete is for: when the action runs, the readable stored item of that
    // form. The cache changes that one item only, and a whole-list write sends every other item, the
    // unreadable ones included, as it was. When no stored item has that form any more (changed or
    // deleted on the module) nothing is sent: the one notice is "Changed on the module" and the list is
    // published again (false). Without `opened` (a new item) a save replaces the first item with its
    // id or joins the list, and a delete drops the first item with the id. A protocol-0 module takes
    // its rules as one whole list: each change is made in the module's write turn (ModuleWriteQueue)
    // to the list the change before it left, so two changes pressed within one reply time both stay;
    // an opened rule that only this program's own earlier change altered is no change on the module.
    static QCoro::Task<bool> sched_upsert(Module module, ScheduleM schedule, Opened opened = nullptr);
    static QCoro::Task<void> sched_del(Module module, int64_t id, Opened opened = nullptr);
    static QCoro::Task<void> sched_run(Module module, int64_t id);
    static QCoro::Task<bool> ift_upsert(Module module, IFTTM rule, Opened opened = nullptr);
    static QCoro::Task<void> ift_del(Module module, int64_t id, Opened opened = nullptr);
    static QCoro::Task<void> ift_run(Module module, int64_t id);
    static QCoro::Task<void> acs_upsert(Module module, AutomaticControlM controller,
                                        bool pop_on_success = true, Opened opened = nullptr);
    static QCoro::Task<void> acs_del(Module module, int64_t id, Opened opened = nullptr);
    static QCoro::Task<void> scene_upsert(Module module, SceneM scene, Opened opened = nullptr);
    static QCoro::Task<void> scene_del(Module module, int64_t id, Opened opened = nullptr);
    static QCoro::Task<void> scene_run(Module module, int64_t id);
    static QCoro::Task<void> group_upsert(Module module, GroupM group, Opened opened = nullptr);
    static QCoro::Task<void> group_del(Module module, int64_t id, Opened opened = nullptr);

    // --- outputs, inputs, security, state ---
    static QCoro::Task<void> onSwitchTap(Module module, int64_t outputId);
    static QCoro::Task<void> onSwitchLongTap(Module module, int64_t outputId);
    static QCoro::Task<void> _onSwitchCmdRaw(
        Module module, int64_t outputId, int state,
        std::optional<std::chrono::milliseconds> duration = std::nullopt);
    static QCoro::Task<void> _demoSwitchToggle(Module module, int64_t outputId, int state);
    static QCoro::Task<void> on_security_system_state_tap(Module module, SSState mode);
    static QCoro::Task<void> onSubmoduleOutputLongTap(Module module, int64_t outputId);
    static QCoro::Task<void> onSubmoduleInputLongTap(Module module, int64_t inputId);
    static QCoro::Task<bool> status_get(Module module, bool localOnly = false, bool silent = false);

    // --- the module as a whole ---
    static QCoro::Task<void> onModuleTap(Module module);
    static QCoro::Task<void> onModuleSettingsTap(Module module);
    static QCoro::Task<void> onHideModuleLocal(Module module);
    static QCoro::Task<void> onForgetModuleLocal(Module module);
    // True when the module was deleted from the account and removed here; false when the user did not
    // confirm or the backend refused (the refusal is shown and the module stays).
    static QCoro::Task<bool> onDeleteModuleRemote(Module module);
    static QCoro::Task<void> _deleteModuleLocalCache(Module module, bool hide);
    // Removes every cached record of the module and hides it in the device list or removes it from
    // there; failures reach the caller.
    static QCoro::Task<void> deleteModuleLocalCacheByMid(std::optional<QString> ip, bool hide, QString mid,
                                                         std::shared_ptr<const ConfigM> config);
    // What identifies the module: "mid", "type", "pn", "nodeName", "v" and "hv".
    static std::shared_ptr<const ConfigM> _moduleRegistryConfig(const ModuleVM& module);
    // Switches the module's cloud access over its verified local road, in the module's write turn;
    // errors reach the caller (HTTP errors are also shown).
    static QCoro::Task<void> onRemoteNetworkSet(Module module, bool enable);
    static QCoro::Task<void> _remote_network_apply_cache_v0(Module module, bool enabled);

    // --- configuration saves ---
    static QCoro::Task<void> on_dout_save(Module module, DoutM1 output);
    static QCoro::Task<void> on_din_save(Module module, DinM1 input);
    // Writes the local settings in the module's write turn, after the writes asked for before it.
    static QCoro::Task<void> on_lconfig_save(Module module, LConfigM config);
};
