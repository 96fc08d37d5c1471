#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "automation/AutomaticControlM.h"
#include "models/ModuleVM.h"

class KeyedWidgets;
class QVBoxLayout;
class SwitchButton;

// The automatic controllers of one module, one card each: the switch saves the controller with its
// enabled flag flipped (the card keeps the stored state until the module list shows the change), Edit
// opens the controller editor, Delete asks first. The title bar adds a controller. Every change goes
// through the action handlers; the cards follow the change notices of their own module in place: a
// card is created only for a controller that comes and destroyed only for one that goes, and a packet
// for another module does not reach the screen.
class ACsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ACsV)

public:
    explicit ACsV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~ACsV() override;

    const ModuleVmPtr& module() const { return _module; }
    int64_t _first_available_ac_id() const;
    QWidget* addAction() const { return _add; }
    // The cards shown, in list order.
    std::vector<QWidget*> cards() const;

    // Re-reads the module from the app-wide list and updates the cards in place.
    void refresh();
    QCoro::Task<void> _onAdd();
    // `position`: the controller's place in the module's list, which tells apart controllers with one id.
    QCoro::Task<void> _onEdit(AutomaticControlM controller, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onSwitch(AutomaticControlM stored, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onDelete(AutomaticControlM controller, std::optional<int> position = std::nullopt);

private:
    // Shows this view of the module (none: the module left the list, and the cards stay).
    void follow(const ModuleVmPtr& module);
    void sync();
    QWidget* buildCard(const QString& key);
    void updateCard(QWidget* card, const AutomaticControlM& controller);
    QCoro::Task<void> openEditor(AutomaticControlM controller, std::optional<int> position = std::nullopt);

    ModuleVmPtr _module;
    QWidget* _add = nullptr;
    QVBoxLayout* _column = nullptr;
    std::unique_ptr<KeyedWidgets> _cards;      // by card key (KeyedWidgets::idKeys)
    QHash<QString, AutomaticControlM> _items;  // what each card shows
    QHash<QString, int> _positions;            // where each card's controller stands in the list
};
