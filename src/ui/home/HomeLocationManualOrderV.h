#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "models/ModuleVM.h"

class ActionList;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The manual order of one location scope ("all", "unassigned" or a location id): the scope's modules,
// those of its stored manual order first, reordered by dragging or with Alt+Up / Alt+Down on a focused
// row. Save stores the order as the scope's manual order with the manual sort mode and closes the
// page; leaving it otherwise keeps the stored order.
class HomeLocationManualOrderV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationManualOrderV)

public:
    // Without `modules` the page builds a fresh module list itself (not published).
    HomeLocationManualOrderV(QString scope, QString title, std::optional<ModuleVmList> modules = std::nullopt,
                             QWidget* parent = nullptr);
    ~HomeLocationManualOrderV() override;

    bool isLoading() const { return _loading; }
    const QString& scope() const { return _scope; }
    // The modules in their on-screen order.
    const ModuleVmList& modules() const { return _shown; }
    QStringList moduleLabels() const;
    QPushButton* saveButton() const { return _save; }
    QLabel* emptyLabel() const { return _empty; }
    QList<QWidget*> rows() const;

    // With the indices a reorderable list reports (the drop index counted before removal).
    void reorder(int from, int to);
    QCoro::Task<void> save();

Q_SIGNALS:
    void loaded();
    void saved();

private:
    QCoro::Task<void> load(std::optional<ModuleVmList> modules);
    void rebuild();

    QString _scope;
    QString _title;
    ModuleVmList _shown;
    bool _loading = true;
    bool _saving = false;
    QString _focusMid;
    QStackedWidget* _stack = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QWidget* _body = nullptr;
    QPushButton* _save = nullptr;
    QLabel* _empty = nullptr;
    QPointer<ActionList> _list;
};
