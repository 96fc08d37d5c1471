#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "models/GroupM.h"
#include "models/ModuleVM.h"

class KeyedWidgets;
class QVBoxLayout;

// The groups of one module by name: a click opens a group in the group editor, the delete icon
// deletes it after a question, the title bar creates one. Saves and deletes go through the action
// handlers; the list follows the change notices of its own module in place: a row is created only for
// a group that comes and destroyed only for one that goes, and a packet for another module does not
// reach the screen.
class GroupsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupsV)

public:
    explicit GroupsV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~GroupsV() override;

    const ModuleVmPtr& module() const { return _module; }
    int64_t _first_available_group_id() const;
    QWidget* addAction() const { return _add; }
    // The rows shown, in list order.
    std::vector<QWidget*> rows() const;

    // Re-reads the module from the app-wide list and updates the rows in place.
    void refresh();
    QCoro::Task<void> _onNew();
    // `position`: the group's place in the module's list, which tells apart groups with one id.
    QCoro::Task<void> _onOpen(GroupM group, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onDelete(GroupM group, std::optional<int> position = std::nullopt);

private:
    // Shows this view of the module (none: the module left the list, and the rows stay).
    void follow(const ModuleVmPtr& module);
    void sync();
    // One entry of the card: the divider above it (hidden on the first) and the group's row.
    QWidget* buildEntry(const QString& key);
    QCoro::Task<void> openEditor(GroupM group, std::optional<int> position = std::nullopt);

    ModuleVmPtr _module;
    QWidget* _add = nullptr;
    QVBoxLayout* _entriesLayout = nullptr;   // inside the one section card
    std::unique_ptr<KeyedWidgets> _entries;  // by row key (KeyedWidgets::idKeys)
    QHash<QString, GroupM> _items;           // what each row shows
    QHash<QString, int> _positions;          // where each row's group stands in the list
};
