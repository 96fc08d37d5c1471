#pragma once

#include <QCoroTask>
#include <QFrame>
#include <functional>
#include <memory>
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
// there the bar says so and a save asks first whether to create it again. An item that shared its id
// with others when the draft last saw it is never taken for another item with the id: gone, the bar
// says "Deleted on the module", a save is refused and Reload goes back to the list. Each published module
// list is looked at for this module only; the bar takes no room while nothing changed. A step editor (one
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
    // What an item's lookup finds: the stored form of the draft's own item; `shared` when the module
    // holds other items with its id and none of them is still the one the draft started from;
    // `withId`, how many stored items have its id.
    struct Found {
        std::optional<QString> form;
        bool shared = false;
        int withId = 0;
    };
    // A lookup of an item that may share its id with others: it finds the item by `base`, the stored
    // form the draft started from.
    using ItemLookup = std::function<Found(const ModuleVM&, const std::optional<QString>& base)>;
    // The stored form of the item a save is for, as JSON; none for an item to be created.
    using Target = std::shared_ptr<const Json>;
    // The item's stored form now, or none when it is gone.
    using Probe = std::function<std::optional<QString>()>;

    // `opened`: the module the editor was opened with; its item is the one the draft started from.
    DraftWatch(const ModuleVM& opened, Lookup lookup, QWidget* parent = nullptr);
    // An item that may share its id: `openedForm` is the stored form of the item the editor opened.
    DraftWatch(const ModuleVM& opened, ItemLookup lookup, const QString& openedForm,
               QWidget* parent = nullptr);
    // An item outside the module list: the draft starts from what `probe` gives now; the owner calls
    // check() when the source may have changed.
    explicit DraftWatch(Probe probe, QWidget* parent = nullptr);

    State state() const { return _state; }
    // The draft cannot tell which stored item is its own: changed on the module where other items
    // share the item's id, or gone where it shared its id. A save is refused and Reload goes back to
    // the list.
    bool shared() const { return _shared; }
    // The item shared its id with other items when the draft last saw it.
    bool idWasShared() const { return _idWasShared; }
    // A step of an item that shared its id: gone, it is not created again by a save.
    void markIdShared() { _idWasShared = true; }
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
    // The save of an item that may share its id: as save(), where `send` is told which stored item the
    // save replaces: the item the draft started from, wherever it stands now. Where that item changed
    // on the module, the first save writes nothing (the bar says "Changed on the module") and the next
    // one replaces the item with the id while no other item has it; while items share the id the save
    // stays refused.
    QCoro::Task<bool> saveItem(std::function<QCoro::Task<bool>(Target target)> send);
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
    // The texts of the state, in the language in use.
    void showTexts();

    Found find(const ModuleVM& module) const;

    ItemLookup _lookup;
    Probe _probe;
    ModuleVmPtr _module;
    ModuleVmPtr _baseModule;
    std::optional<QString> _base;
    State _state = State::same;
    bool _shared = false;
    bool _idWasShared = false;
    // The watch follows an item of a list by its id (not a step or a settings record).
    bool _itemLookup = false;
    // The stored form a save was last refused at: the user has been told of that change.
    std::optional<QString> _refusedAt;
    bool _saving = false;
    Glyph* _icon = nullptr;
    QLabel* _text = nullptr;
    QPushButton* _reload = nullptr;
};
