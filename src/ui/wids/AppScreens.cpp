/*
 * Routes screen names to registered builders. open pushes the built page on the navigator, opens
 * it in place when it is an OverlayDialog, and pushes a placeholder with the title for a name with
 * no builder. One static instance is installed as the current ScreenRegistry. uninstall clears its
 * navigator, after which open only logs.
 */
#include "wids/AppScreens.h"

#include "dialogs/OverlayDialog.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/PlaceholderPage.h"

// Inserting replaces an earlier builder of the same name.
void AppScreens::add(const QString& name, Builder build) { _builders.insert(name, std::move(build)); }

void AppScreens::open(const QString& name, const ScreenArgs& args) {
    if (!_nav) {
        LogA::w(QStringLiteral("[Screens] no page stack to open ") + name);
        return;
    }
    const auto it = _builders.constFind(name);
    if (it == _builders.constEnd()) {
        LogA::d(QStringLiteral("[Screens] placeholder for ") + name);
        _nav->push(new PlaceholderPage(args.title));
        return;
    }
    QWidget* screen = (*it)(args);
    // A builder that returns nullptr opens nothing.
    if (!screen) return;
    if (auto* overlay = qobject_cast<OverlayDialog*>(screen)) {
        overlay->open();
        return;
    }
    _nav->push(screen);
}

QWidget* AppScreens::build(const QString& name, const ScreenArgs& args) {
    if (auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current())) {
        const auto it = screens->_builders.constFind(name);
        if (it != screens->_builders.constEnd()) return (*it)(args);
    }
    LogA::w(QStringLiteral("[Screens] no screen to build for ") + name);
    return nullptr;
}

AppScreens& AppScreens::install(AppNavigator* nav) {
    // Every install returns the same function-local instance and only swaps its navigator;
    // registered builders stay.
    static AppScreens screens;
    screens._nav = nav;
    ScreenRegistry::set(&screens);
    return screens;
}

void AppScreens::uninstall(const AppNavigator* nav) {
    if (auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current()); screens && screens->_nav == nav)
        screens->_nav = nullptr;
}
