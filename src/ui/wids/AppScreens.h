#pragma once

#include <QHash>
#include <QPointer>
#include <functional>

#include "ports/ScreenRegistry.h"

class AppNavigator;
class QWidget;

// The interface's screen registry: each area registers a builder per screen name; opening a name
// pushes the built page on the root's navigator, or opens it over the window when the builder
// returns a dialog or sheet (an OverlayDialog). Unknown names open a PlaceholderPage.
class AppScreens final : public ScreenRegistry {
public:
    using Builder = std::function<QWidget*(const ScreenArgs& args)>;

    void add(const QString& name, Builder build);
    bool has(const QString& name) const { return _builders.contains(name); }

    void open(const QString& name, const ScreenArgs& args) override;

    // Builds the screen of that name with the installed registry without opening it, for an opener
    // that shows and awaits it itself; nullptr for a name nobody registered or a refused build.
    static QWidget* build(const QString& name, const ScreenArgs& args);

    AppNavigator* navigator() const { return _nav.data(); }

    // Installs the one registry, opening pages on the given navigator, and returns it.
    static AppScreens& install(AppNavigator* nav);
    // Stops opening pages on nav when it is the one in use (the root going away).
    static void uninstall(const AppNavigator* nav);

private:
    QHash<QString, Builder> _builders;
    QPointer<AppNavigator> _nav;
};
