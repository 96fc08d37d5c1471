/*
 * Registers the factories that turn screen arguments into module pages: the classic page, the
 * settings menu, the MQTT editor and the information page. Each factory reads the "mid" argument
 * and, when it needs a module, looks it up in the app-wide ModuleListModel from the Registry; when
 * the module or the arguments can't be used, it logs why and returns nullptr instead of a widget.
 * The MQTT editor gets a save action that writes the whole local configuration through a
 * RestService bound to the module's verified local address. That action reports the outcome as an
 * app notice unless the account session ended while it waited.
 */
#include "modsettings/ModSettingsScreens.h"

#include "api/SessionBound.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/LConfigM.h"
#include "modsettings/MQTTEV.h"
#include "modsettings/ModuleDetailsV.h"
#include "modsettings/ModuleInfoV.h"
#include "modsettings/ModuleSettingsV.h"
#include "module/ModuleDetailsV2.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

// Looks up the module named by the "mid" argument. An empty mid, a missing list or an unknown
// module gives nullptr and a warning naming the screen, so the caller opens no page.
ModuleVmPtr listedModule(const ScreenArgs& args, const char* screen) {
    const QString mid = args.values.value(QStringLiteral("mid")).toString();
    auto* list = Registry::I().tryGet<ModuleListModel>();
    ModuleVmPtr module = list && !mid.isEmpty() ? list->findByMid(mid) : nullptr;
    if (!module)
        LogA::w(QStringLiteral("[Screens] %1: the module is not in the list").arg(QLatin1String(screen)));
    return module;
}

// Writes the whole local configuration with a restart, over the module's verified local address only:
// it carries the Wi-Fi and MQTT passwords and the module's tokens, which never go through the relay.
// A reply that comes after the account session ended tells nothing.
QCoro::Task<bool> saveLocalSettings(QString mid, QString name, LConfigM config) {
    // Created before the write, so that ended() afterwards can tell whether the account session
    // ended while the reply was awaited.
    const SessionBound session;
    bool saved = false;
    // A missing hub throws here. Any exception from the address lookup or the write also lands in
    // the catch with saved still false, so the caller gets false.
    try {
        auto* hub = Registry::I().tryGet<WsHub>();
        if (!hub) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Module connection unavailable"));
        RestService rest(hub->requireVerifiedLocalIp(mid), mid, name);
        // The task is started here and awaited next; saved becomes true only after it completes
        // without throwing.
        QCoro::Task<void> sending = rest.jrpc_lconfig_set(std::move(config), true);
        co_await std::move(sending);
        saved = true;
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[MQTTEV] local settings save failed: %1").arg(QString::fromUtf8(e.what())));
    }
    // Returns false and shows no notice once the session ended, even when the write itself
    // succeeded.
    if (session.ended("local settings save reply")) co_return false;
    // Each notice, success or error, stays for 4000 ms.
    if (saved)
        AppNotice::info(MQTTEV::tr("Saved, restarting..."), 4000);
    else
        AppNotice::error(MQTTEV::tr("Error sending data"), 4000);
    co_return saved;
}

}  // namespace

void registerModSettingsScreens(AppScreens& screens) {
    screens.add(QStringLiteral("ModuleDetailsV"), [](const ScreenArgs& args) -> QWidget* {
        // The classic page shows the module's protocol-0 entry of the list.
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        // If the list holds several entries with this mid, the last one with api_version 0 wins.
        // Entries of any other protocol are skipped, so such a module falls to the first-route
        // path below.
        ModuleVmPtr module;
        if (auto* list = Registry::I().tryGet<ModuleListModel>())
            for (const ModuleVmPtr& m : list->modules())
                if (m && m->mid == mid && m->api_version == 0) module = m;
        if (!module) {
            LogA::w(QStringLiteral("[Screens] ModuleDetailsV: no protocol-0 module in the list"));
            // No page exists yet to leave, so nullptr is passed; the factory also gives the
            // navigator no widget.
            ModuleDetailsV2::returnToFirstRoute(nullptr);
            return nullptr;
        }
        // The settings action captures the module pointer found here by value, so a tap still uses
        // this model after the page follows a newer one.
        return new ModuleDetailsV(module, [module] { spawn(Handlers::onModuleSettingsTap(module)); });
    });
    screens.add(QStringLiteral("ModuleSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = listedModule(args, "ModuleSettingsV");
        return module ? new ModuleSettingsV(std::move(module)) : nullptr;
    });
    // "MQTTEV": "mid", "name" and "lconfig", the local configuration read from the module as JSON text.
    screens.add(QStringLiteral("MQTTEV"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        const QString name = args.values.value(QStringLiteral("name")).toString();
        try {
            // A JSON parse error, or an exception from LConfigM::fromMap, ends in the catch: no
            // editor opens and the reason is logged.
            const Json map = json::parse(args.values.value(QStringLiteral("lconfig")).toString());
            return new MQTTEV(
                LConfigM::fromMap(map),
                [mid, name](LConfigM c) { return saveLocalSettings(mid, name, std::move(c)); }, mid, name);
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("[Screens] MQTTEV: unreadable local settings: %1")
                        .arg(QString::fromUtf8(e.what())));
            return nullptr;
        }
    });
    screens.add(QStringLiteral("ModuleInfoV"), [](const ScreenArgs& args) -> QWidget* {
        ModuleVmPtr module = listedModule(args, "ModuleInfoV");
        return module ? new ModuleInfoV(std::move(module)) : nullptr;
    });
}
