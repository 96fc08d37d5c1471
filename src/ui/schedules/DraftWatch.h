#pragma once

#include <QCoroTask>
#include <QFrame>
#include <functional>
#include <optional>

#include "models/ModuleVM.h"

class Glyph;
class QLabel;
class QPushButton;

// The quiet bar at the top of an editor that follows the module's stored copy of the item being
// edited. The editor keeps its draft whatever happens on the module: when the stored item changes the
// bar says "Changed on the module" and offers to load the module's copy; when the item is deleted
// there the bar says so and a save asks first whether to create it again. Each published module list
// is looked at for this module only; the bar takes no room while nothing changed.
class DraftWatch final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DraftWatch)

public:
    enum class State { same, changed, deleted };
    // The item's stored form in a module (any text that differs when the item differs), or none when
    // that module holds no such item.
    using Lookup = std::function<std::optional<QString>(const ModuleVM&)>;

    // `opened`: the module the editor was opened with; its item is the one the draft started from.
    DraftWatch(const ModuleVM& opened, Lookup lookup, QWidget* parent = nullptr);

    State state() const { return _state; }
    // The module as the last published list shows it (the one opened with when the list has none).
    ModuleVmPtr module() const { return _module; }
    QLabel* textLabel() const { return _text; }
    QPushButton* reloadButton() const { return _reload; }

    // Compares the list's copy of the module with the item the draft started from.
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

Q_SIGNALS:
    // "Reload": the editor replaces its draft with the item of `module` and calls rebase().
    void reloadRequested(ModuleVmPtr module);
    void stateChanged(DraftWatch::State state);

private:
    void showState(State state);

    Lookup _lookup;
    ModuleVmPtr _module;
    std::optional<QString> _base;
    State _state = State::same;
    bool _saving = false;
    Glyph* _icon = nullptr;
    QLabel* _text = nullptr;
    QPushButton* _reload = nullptr;
};
