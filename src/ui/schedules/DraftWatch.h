#pragma once

#include <QCoroTask>
#include <QFrame>
#include <functional>
#include <optional>

#include "models/ModuleVM.h"
#include "utils/Json.h"

class Glyph;
class QBoxLayout;
class QLabel;
class QPushButton;

// The quiet bar at the top of an editor that follows the module's stored copy of the item being
// edited. The editor keeps its draft whatever happens on the module: when the stored item changes the
// bar says "Changed on the module" and offers to load the module's copy; when the item is deleted
// there the bar says so and a save asks first whether to create it again. Each published module list
// is looked at for this module only; the bar takes no room while nothing changed. A step editor (one
// condition group, action or output step of an item another editor holds) follows its step the same
// way, from the module its parent's draft started from (baseModule()). A stored item kept outside the
// module list is followed through a probe that the owner asks again whenever its source changed.
class DraftWatch final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DraftWatch)

public:
    enum class State { same, changed, deleted };
    // The item's stored form in a module (any text that differs when the item differs), or none when
    // that module holds no such item.
    using Lookup = std::function<std::optional<QString>(const ModuleVM&)>;
    // The item's stored form now, or none when it is gone.
    using Probe = std::function<std::optional<QString>()>;

    // `opened`: the module the editor was opened with; its item is the one the draft started from.
    DraftWatch(const ModuleVM& opened, Lookup lookup, QWidget* parent = nullptr);
    // An item outside the module list: the draft starts from what `probe` gives now; the owner calls
    // check() when the source may have changed.
    explicit DraftWatch(Probe probe, QWidget* parent = nullptr);

    State state() const { return _state; }
    // The module as the last published list shows it (the one opened with when the list has none).
    ModuleVmPtr module() const { return _module; }
    // The module the draft started from (the one opened with, or the one last reloaded from).
    ModuleVmPtr baseModule() const { return _baseModule; }
    // The item's stored form as the module (or the probe) holds it now.
    std::optional<QString> stored() const;
    // The stored form the draft started from.
    const std::optional<QString>& base() const { return _base; }
    QLabel* textLabel() const { return _text; }
    QPushButton* reloadButton() const { return _reload; }

    // Compares the list's copy of the module (or what the probe gives) with the item the draft started
    // from.
    void check();
    // Compares this copy of the module with the item the draft started from; it is the module from now.
    void compareWith(ModuleVmPtr module);
    // Whether a save may go on: when the item is gone from the module, only if the user confirms that
    // it is created again.
    QCoro::Task<bool> confirmSave();
    // While the editor's own save is in flight its change is not announced.
    void setSaving(bool on);
    // The editor's save: confirmSave(), then `send` with the announcements held. True when the user went
    // on and `send` says the module took the item. The watch may be gone by then (the editor closed).
    QCoro::Task<bool> save(std::function<QCoro::Task<bool>()> send);
    // The editor now holds the module's copy: that is what the draft starts from.
    void rebase();
    // The draft now counts `form` as where it started: a save that went through in part leaves the
    // module holding the user's own values for those parts, which are then no change made there.
    void rebaseOn(std::optional<QString> form);
    // A step editor's use of the watch: it goes at the top of `column`, looks at the module at once,
    // and Reload hands `load` the stored form as JSON; when `load` takes it, the draft starts from it.
    void attachTo(QBoxLayout* column, std::function<bool(const Json& stored)> load);

Q_SIGNALS:
    // "Reload": the editor replaces its draft with the item of `module` and calls rebase().
    void reloadRequested(ModuleVmPtr module);
    void stateChanged(DraftWatch::State state);

private:
    void build();
    void compare(const std::optional<QString>& now);
    void showState(State state);

    Lookup _lookup;
    Probe _probe;
    ModuleVmPtr _module;
    ModuleVmPtr _baseModule;
    std::optional<QString> _base;
    State _state = State::same;
    bool _saving = false;
    Glyph* _icon = nullptr;
    QLabel* _text = nullptr;
    QPushButton* _reload = nullptr;
};
