#pragma once

#include <QString>
#include <QVariantMap>

// What a screen is opened with: its title (shown by the placeholder while no screen of that name
// exists) and named values such as "mid".
struct ScreenArgs {
    QString title;
    QVariantMap values;
};

// Screens open one another by name through this port, which the user interface installs: a name and
// its arguments give a page (pushed over the current one), a sheet or a dialog. A name no screen has
// registered yet opens a placeholder page with the given title.
class ScreenRegistry {
public:
    virtual ~ScreenRegistry() = default;
    virtual void open(const QString& name, const ScreenArgs& args) = 0;

    static void set(ScreenRegistry* screens);
    static ScreenRegistry* current();
};

// Opens the named screen; only logs while no interface is installed.
void openScreen(const QString& name, const ScreenArgs& args = {});
