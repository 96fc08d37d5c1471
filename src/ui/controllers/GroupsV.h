#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/GroupM.h"
#include "models/ModuleVM.h"

class QVBoxLayout;

// The groups of one module by name: a click opens a group in the group editor, the delete icon
// deletes it after a question, the title bar creates one. Saves and deletes go through the action
// handlers; the list follows the app-wide module list in place: a row is created only for a group that
// comes and destroyed only for one that goes.
class GroupsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupsV)

public:
    explicit GroupsV(ModuleVmPtr module, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    int64_t _first_available_group_id() const;
    QWidget* addAction() const { return _add; }
    // The rows shown, in list order.
    std::vector<QWidget*> rows() const;

    void refresh();
    QCoro::Task<void> _onNew();
    // `position`: the group's place in the module's list, which tells apart groups with one id.
    QCoro::Task<void> _onOpen(GroupM group, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onDelete(GroupM group);

private:
    void rebuild();
    QWidget* buildRow(const QString& key);
    QCoro::Task<void> openEditor(GroupM group, std::optional<int> position = std::nullopt);

    ModuleVmPtr _module;
    QWidget* _add = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _section = nullptr;
    QHash<QString, QPointer<QWidget>> _rows;  // by row key (KeyedWidgets::idKeys)
    QHash<QString, GroupM> _items;            // what each row shows
    QHash<QString, int> _positions;           // where each row's group stands in the list
    QStringList _shownKeys;                   // the rows' order in the card
};
