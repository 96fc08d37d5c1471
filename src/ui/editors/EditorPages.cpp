/*
 * Builds the output and input editor pages for a module item and puts them on the program's page
 * stack. doutRecord and dinRecord copy a listed item into the record an editor edits. outputEditor
 * and inputEditor pair that record with a save action that calls the matching Handlers function
 * for the same module. openOutputEditor waits, through a Completer, until its page is destroyed,
 * while openInputEditor returns once the page is pushed. registerItemEditorScreens lets both pages
 * be opened by name, finding the item in the registered ModuleListModel by the "mid" and "index"
 * values.
 */
#include "editors/EditorPages.h"

#include <QPointer>

#include "editors/ModuleDinsEV.h"
#include "editors/ModuleDoutsEV.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/Completer.h"
#include "models/ModuleVM.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace EditorPages {

// A plain field-by-field copy with nothing normalized, so an out-of-range ss reaches the output
// editor unchanged and is mapped there.
DoutM1 doutRecord(const ModuleDOut& out) {
    DoutM1 record;
    record.id = out.id;
    record.name = out.name;
    record.ss = out.ss;
    record.icon = out.icon;
    record.inverted = out.inverted;
    record.hd = out.hd;
    record.ul = out.ul;
    return record;
}

DinM1 dinRecord(const ModuleDIn& in) {
    DinM1 record;
    record.id = in.id;
    record.name = in.name;
    record.icon = in.icon;
    // Without a reported type, record.type keeps DinM1's default; whether the type was known
    // travels separately as typeKnown.
    if (in.type) record.type = *in.type;
    record.boundOutputId = in.boundOutputId;
    record.inverted = in.inverted;
    record.inching_time_s = in.inching_time_s;
    return record;
}

// The navigator is reached through the current screen registry. When that registry is not an
// AppScreens, or it has no navigator, the page is deleted so the caller's new object is not left
// behind, and false is returned.
bool pushPage(QWidget* page) {
    auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current());
    AppNavigator* nav = screens ? screens->navigator() : nullptr;
    if (!nav) {
        LogA::w(QStringLiteral("[Editors] no page stack to open ") + page->objectName());
        delete page;
        return false;
    }
    nav->push(page);
    return true;
}

// The save lambda captures the module pointer, so the module view lives as long as the page's save
// action; the same module is also given to the page for its DraftWatch.
ModuleDoutsEV* outputEditor(std::shared_ptr<const ModuleVM> module, DoutM1 output) {
    return new ModuleDoutsEV(
        std::move(output),
        [module](DoutM1 edited) { return Handlers::on_dout_save(module, std::move(edited)); }, module);
}

QCoro::Task<void> openOutputEditor(std::shared_ptr<const ModuleVM> module, DoutM1 output) {
    auto* page = outputEditor(module, std::move(output));
    // The completer is shared with the destroyed handler so it outlives this frame. It is
    // connected before the push, so a page that pushPage deletes still completes it, and the early
    // return below leaves it unawaited.
    auto closed = std::make_shared<Completer<bool>>();
    QObject::connect(page, &QObject::destroyed, [closed] { closed->complete(true); });
    if (!pushPage(page)) co_return;
    // Resumes when the page is destroyed, however it was closed.
    co_await *closed;
}

ModuleDinsEV* inputEditor(std::shared_ptr<const ModuleVM> module, DinM1 input, bool typeKnown) {
    // A module without a douts list gives an empty vector, which makes the editor show its
    // no-outputs row instead of a drop-down.
    std::vector<ModuleDOut> outputs = module->douts.value_or(std::vector<ModuleDOut>{});
    return new ModuleDinsEV(
        std::move(input), typeKnown, std::move(outputs),
        [module](DinM1 edited) { return Handlers::on_din_save(module, std::move(edited)); }, module);
}

void openInputEditor(std::shared_ptr<const ModuleVM> module, DinM1 input, bool typeKnown) {
    // The result is dropped: on failure pushPage has already logged the problem and deleted the
    // page.
    pushPage(inputEditor(std::move(module), std::move(input), typeKnown));
}

}  // namespace EditorPages

namespace {

// The module of the screen's "mid" in the app-wide list, when there is one.
std::shared_ptr<const ModuleVM> listedModule(const ScreenArgs& args) {
    // Null when no ModuleListModel is registered or no module has that mid; a missing "mid" value
    // reaches findByMid as an empty string.
    const auto* list = Registry::I().tryGet<ModuleListModel>();
    if (!list) return nullptr;
    return list->findByMid(args.values.value(QStringLiteral("mid")).toString());
}

}  // namespace

void registerItemEditorScreens(AppScreens& screens) {
    screens.add(QStringLiteral("ModuleDoutsEV"), [](const ScreenArgs& args) -> QWidget* {
        const auto module = listedModule(args);
        // "index" is passed to getSwichById as an id, not as a position in the list; the factory
        // returns nullptr when the module or the output is missing.
        const ModuleDOut* out =
            module ? module->getSwichById(args.values.value(QStringLiteral("index")).toLongLong()) : nullptr;
        if (!out) {
            LogA::w(QStringLiteral("[Editors] ModuleDoutsEV needs a listed module and output"));
            return nullptr;
        }
        return EditorPages::outputEditor(module, EditorPages::doutRecord(*out));
    });
    screens.add(QStringLiteral("ModuleDinsEV"), [](const ScreenArgs& args) -> QWidget* {
        const auto module = listedModule(args);
        const ModuleDIn* in =
            module ? module->getDinById(args.values.value(QStringLiteral("index")).toLongLong()) : nullptr;
        if (!in) {
            LogA::w(QStringLiteral("[Editors] ModuleDinsEV needs a listed module and input"));
            return nullptr;
        }
        // typeKnown comes from the listed item, so an input whose type the module did not report
        // opens with no type selected.
        return EditorPages::inputEditor(module, EditorPages::dinRecord(*in), in->type.has_value());
    });
}
