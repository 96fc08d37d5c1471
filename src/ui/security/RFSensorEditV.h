#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "models/security/SSSensorEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SelectionCard;
class SwitchButton;

// The page on which a user names one security entry and sets its zone, siren and chime, or a
// remote's command. Save checks the form and closes the page with the edited entry; leaving it any
// other way gives none. It sends nothing itself.
class RFSensorEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFSensorEditV)

public:
    explicit RFSensorEditV(SSSensor entry, QWidget* parent = nullptr);

    // Pushes the page on the navigator `from` is shown in and waits until it closes.
    static QCoro::Task<std::optional<SSSensor>> edit(SSSensor entry, QWidget* from);

    std::shared_ptr<std::optional<SSSensor>> result() const { return _result; }
    const SSSensorEditForm& form() const { return _form; }
    QLineEdit* nameField() const { return _name; }
    QLabel* nameError() const { return _nameError; }
    QLabel* headerCodeLine() const { return _codeLine; }
    const std::vector<SelectionCard*>& zoneCards() const { return _zoneCards; }
    const std::vector<SelectionCard*>& actionCards() const { return _actionCards; }
    SwitchButton* sirenSwitch() const { return _siren; }
    SwitchButton* chimeSwitch() const { return _chime; }
    QPushButton* saveButton() const { return _save; }
    QString title() const;

    void onSave();

private:
    void _refresh();

    SSSensorEditForm _form;
    std::shared_ptr<std::optional<SSSensor>> _result = std::make_shared<std::optional<SSSensor>>();
    QLineEdit* _name = nullptr;
    QLabel* _nameError = nullptr;
    QLabel* _codeLine = nullptr;
    QString _title;
    std::vector<SelectionCard*> _zoneCards;
    std::vector<SSSensorZone> _zones;
    std::vector<SelectionCard*> _actionCards;
    std::vector<SSRemoteAction> _actions;
    SwitchButton* _siren = nullptr;
    SwitchButton* _chime = nullptr;
    QPushButton* _save = nullptr;
};
