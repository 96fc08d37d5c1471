#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QLineEdit;
class QPushButton;

// The address dialog of the devices page (adding a module and changing its address): one field
// "IP Address", "Cancel" and "OK"; Enter is "OK". The result is the text as typed, or none.
class DeviceAddressDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceAddressDialog)

public:
    DeviceAddressDialog(QWidget* host, const QString& title, const QString& initial);

    static QCoro::Task<std::optional<QString>> ask(QString title, QString initial);

    QLineEdit* field() const { return _field; }
    QPushButton* okButton() const { return _ok; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

protected:
    QWidget* initialFocus() const override;

private:
    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    QLineEdit* _field;
    QPushButton* _ok;
    QPushButton* _cancel;
};

// "Remove?" with the device's title, "No" and "Yes" (in the error colours). True only for "Yes".
class RemoveDeviceDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoveDeviceDialog)

public:
    RemoveDeviceDialog(QWidget* host, const QString& deviceTitle);

    static QCoro::Task<bool> ask(QString deviceTitle);

    QPushButton* yesButton() const { return _yes; }
    QPushButton* noButton() const { return _no; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    QPushButton* _yes;
    QPushButton* _no;
};
