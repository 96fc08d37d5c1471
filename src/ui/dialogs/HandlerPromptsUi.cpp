/*
 * Implements the handler prompts on the app's UI. The duration and name-and-icon prompts open the
 * overlay dialogs and translate their results. The module and settings prompts push screens by
 * name and wait until the pushed page is destroyed. topPage and closePage let a handler close a
 * page only while that page is still on top. install registers one process-wide instance with
 * HandlerPrompts.
 */
#include "dialogs/HandlerPromptsUi.h"

#include <QPointer>
#include <memory>

#include "dialogs/DurationSheet.h"
#include "dialogs/EditIconDialog.h"
#include "link/Completer.h"
#include "models/ConfigM.h"
#include "models/ModuleVM.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

// This is null when the current registry is not an AppScreens, and the helpers below treat that as
// having no navigator.
AppScreens* screens() { return dynamic_cast<AppScreens*>(ScreenRegistry::current()); }

// Opens the named screen and, when it came as a new page, waits until that page is gone.
QCoro::Task<void> openAndWait(QString name, ScreenArgs args) {
    AppScreens* s = screens();
    AppNavigator* nav = s ? s->navigator() : nullptr;
    // Without a navigator the screen is opened through openScreen and nothing is awaited.
    if (!nav) {
        openScreen(name, args);
        co_return;
    }
    QWidget* before = nav->top();
    s->open(name, args);
    QWidget* page = nav->top();
    // An unchanged top means the screen did not push a new page, so there is nothing to wait for.
    if (!page || page == before) co_return;
    auto closed = std::make_shared<Completer<bool>>();
    // The lambda holds its own shared copy of the completer, so it stays alive until the page's
    // destroyed signal fires.
    QObject::connect(page, &QObject::destroyed, [closed] { closed->complete(true); });
    co_await *closed;
}

ScreenArgs moduleArgs(const ModuleVM& module) {
    // The title falls back to the module id when the module has no name.
    return ScreenArgs{module.name.value_or(module.mid), {{QStringLiteral("mid"), module.mid}}};
}

}  // namespace

QCoro::Task<std::optional<std::chrono::milliseconds>> HandlerPromptsUi::duration(
    std::chrono::milliseconds initial) {
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking = dEditDuration(initial);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<NameAndIcon>> HandlerPromptsUi::nameAndIcon(std::optional<int64_t> icon,
                                                                      QString name) {
    // A code the catalogue does not know stays as it is unless another icon is picked.
    const CIcon* current = icon ? CIcon::byCode(static_cast<int>(*icon)) : nullptr;
    EditIconArgs args;
    args.currentName = name;
    QCoro::Task<std::optional<EditIconResult>> asking = dEditIcon(current, std::move(args));
    const std::optional<EditIconResult> result = co_await std::move(asking);
    if (!result) co_return std::nullopt;
    // The name falls back to the one passed in if the result carries none. The original icon code
    // is kept unless a picture was chosen, so an unknown code such as 999 survives a confirm
    // without any tap.
    NameAndIcon out{result->name.value_or(name), icon};
    if (result->icon) out.icon = result->icon->code;
    co_return out;
}

QCoro::Task<void> HandlerPromptsUi::modulePage(std::shared_ptr<const ModuleVM> module) {
    // Modules with api_version 0 open the first details screen, and any other version opens the V2
    // screen.
    const QString name =
        module->api_version == 0 ? QStringLiteral("ModuleDetailsV") : QStringLiteral("ModuleDetailsV2");
    QCoro::Task<void> open = openAndWait(name, moduleArgs(*module));
    co_await std::move(open);
}

QCoro::Task<std::optional<QString>> HandlerPromptsUi::deviceSettings(std::shared_ptr<const ConfigM> config,
                                                                     std::shared_ptr<const ModuleVM> module) {
    // The page edits the configuration the handler read.
    ScreenArgs args = moduleArgs(*module);
    // The configuration is passed to the page as JSON text under "config".
    if (config) args.values.insert(QStringLiteral("config"), json::dumpText(config->toMap()));
    QCoro::Task<void> open = openAndWait(QStringLiteral("DeviceSettingsV"), std::move(args));
    co_await std::move(open);
    // The page gives nothing back through this call, so after it closes the result is always none.
    co_return std::nullopt;
}

QPointer<QObject> HandlerPromptsUi::topPage() {
    AppScreens* s = screens();
    AppNavigator* nav = s ? s->navigator() : nullptr;
    return nav ? nav->top() : nullptr;
}

void HandlerPromptsUi::closePage(const QPointer<QObject>& page) {
    AppScreens* s = screens();
    AppNavigator* nav = s ? s->navigator() : nullptr;
    // The page is popped only while it is still on top, so a different page that was pushed later
    // is left alone. A page that has been destroyed shows up as a null QPointer and is skipped.
    if (nav && page && nav->top() == page) nav->pop();
}

void HandlerPromptsUi::install() {
    // A function-local static, so repeated calls register the same instance, which lives until the
    // program exits.
    static HandlerPromptsUi prompts;
    HandlerPrompts::set(&prompts);
}
