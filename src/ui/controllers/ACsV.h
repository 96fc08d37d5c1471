#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "automation/AutomaticControlM.h"
#include "models/ModuleVM.h"

class QVBoxLayout;
class SwitchButton;

// The automatic controllers of one module, one card each: the switch saves the controller with its
// enabled flag flipped (the card keeps the stored state until the module list shows the change), Edit
// opens the controller editor, Delete asks first. The title bar adds a controller. Every change goes
// through the action handlers; the cards follow the app-wide module list in place: a card is created
// only for a controller that comes and destroyed only for one that goes.
class ACsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ACsV)

public:
    explicit ACsV(ModuleVmPtr module, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    int64_t _first_available_ac_id() const;
    QWidget* addAction() const { return _add; }
    // The cards shown, in list order.
    std::vector<QWidget*> cards() const;

    void refresh();
    QCoro::Task<void> _onAdd();
    // `position`: the controller's place in the module's list, which tells apart controllers with one id.
    QCoro::Task<void> _onEdit(AutomaticControlM controller, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onSwitch(AutomaticControlM stored);
    QCoro::Task<void> _onDelete(AutomaticControlM controller);

private:
    void rebuild();
    QWidget* buildCard(const QString& key);
    void updateCard(QWidget* card, const AutomaticControlM& controller);
    QCoro::Task<void> openEditor(AutomaticControlM controller, std::optional<int> position = std::nullopt);

    ModuleVmPtr _module;
    QWidget* _add = nullptr;
    QVBoxLayout* _column = nullptr;
    QHash<QString, QPointer<QWidget>> _cards;  // by card key (KeyedWidgets::idKeys)
    QHash<QString, AutomaticControlM> _items;  // what each card shows
    QHash<QString, int> _positions;            // where each card's controller stands in the list
};
