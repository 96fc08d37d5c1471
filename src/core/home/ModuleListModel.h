#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "models/ModuleVM.h"

class SessionBound;

// What one publish of the module list changed.
struct ModuleListChange {
    QStringList added;       // module ids new in this list
    QStringList removed;     // module ids no longer in it
    QStringList changed;     // module ids whose ModuleVM differs from the previous list's
    bool reordered = false;  // the order of the remaining modules changed
    bool isEmpty() const;

    // What differs between two lists: a module counts as changed when its view model is another
    // object.
    static ModuleListChange between(const ModuleVmList& before, const ModuleVmList& after);
};
Q_DECLARE_METATYPE(ModuleListChange)

// The app-wide module list that every screen reads. It is empty at program start and follows each
// rebuild: a rebuild that only built some listed modules again sets just their places, any other one
// replaces the list whole. A module's view model is never edited: a screen that holds a module from
// an older list keeps that object and sees changes only by looking the module up again. The list
// belongs to the account session it was built under: a rebuild publishes only while the session it
// started under is current, and the list empties when the session ends (followSession). Start-up
// registers the one instance.
class ModuleListModel final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleListModel)

public:
    ModuleListModel() = default;

    // The registered instance.
    static ModuleListModel& I();

    const ModuleVmList& modules() const { return _modules; }
    // The module of the current list with this id, or nullptr.
    ModuleVmPtr findByMid(const QString& mid) const;

    // Follows one module: `onChange` gets the list's newest object of `mid` (nullptr once the list no
    // longer has it) after each published list that added, changed or removed that module, and
    // nothing for the changes of other modules. Stops with `context`.
    QMetaObject::Connection followModule(QObject* context, const QString& mid,
                                         std::function<void(const ModuleVmPtr&)> onChange);

    // Builds a new list from the store and the hub without publishing it.
    static QCoro::Task<ModuleVmList> calc_modulevms_v0();

    // Builds a new list and publishes it, unless a rebuild that started later has published first:
    // rebuilds may overlap, and a slower older one never replaces the list of a newer one. Returns
    // whether this rebuild's list was published. A failing build leaves the list as it was and
    // passes its error on.
    QCoro::Task<bool> rebuild();
    // How a writer publishes a change: rebuild, then fire the app-wide refresh signal. The signal
    // fires also when a newer rebuild won: its list holds the change too, and the newer one may have
    // been a silent first fill.
    QCoro::Task<bool> rebuildAndRefresh();
    // Replaces the listed module of that id by a copy with `patch` applied, without touching the
    // store; the next rebuild builds it from the store again. Nothing happens for a module not listed.
    void showUntilRebuild(const QString& mid, const std::function<void(ModuleVM&)>& patch);
    // Empties the list when the account session it was built under has ended (a sign-out, or another
    // sign-in): the next session's first frame shows none of the last one's modules. A list built
    // while nobody was signed in stays. Start-up calls it on each change of the signed-in user.
    void followSession();

Q_SIGNALS:
    // A new list was published.
    void modulesChanged();
    // A new list was published, with what it changed against the one before; emitted before
    // modulesChanged() and only when something changed.
    void listChanged(const ModuleListChange& change);

private:
    // Publishes a whole new list.
    void publish(ModuleVmList list);
    // Whether a rebuild that started under `session` may publish, and records that session.
    bool mayPublish(const SessionBound& session, uint64_t ticket);

    ModuleVmList _modules;
    uint64_t _generation = 0;  // of the record cache's list that `_modules` is (0: none)
    uint64_t _lastStarted = 0;
    uint64_t _lastPublished = 0;
    uint64_t _session = 0;  // the account session the list was built under
    bool _patched = false;  // a module shows what the store does not hold (showUntilRebuild)
};
