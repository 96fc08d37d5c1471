#pragma once

#include <QCoroTask>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "models/LConfigM.h"

class CScaffold;
class ModuleVM;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The phone numbers allowed to call a module with a SIM card, each with an optional name, kept in
// the module's local settings ("susers"). Read with "lconfig.get" and written back whole with
// "lconfig.set", only over the module's verified local address.
class SimUsersV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimUsersV)

public:
    explicit SimUsersV(std::shared_ptr<const ModuleVM> module, QWidget* parent = nullptr);
    // Shows the given settings without reading the module (the gallery).
    SimUsersV(std::shared_ptr<const ModuleVM> module, std::optional<LConfigM> preview,
              QWidget* parent = nullptr);
    ~SimUsersV() override;

    // How long the read may take, a password prompt included; tests shorten it.
    static std::chrono::milliseconds& readLimit();

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    const std::optional<LConfigM>& settings() const { return _settings; }
    std::vector<SimUserM> users() const;
    QPushButton* addButton() const { return _add; }

    QCoro::Task<void> _onAddUser();
    QCoro::Task<void> _onEditUser(SimUserM user);
    QCoro::Task<void> _onDeleteUser(SimUserM user);
    QCoro::Task<void> _saveUsers(std::vector<SimUserM> list);

Q_SIGNALS:
    void loaded();
    // After a save ended (sent or failed); not after one that sent nothing.
    void saveFinished();

private:
    void _build();
    QCoro::Task<void> _load();
    QCoro::Task<bool> _hasLocalConnection();
    void _rebuild();

    std::shared_ptr<const ModuleVM> _module;
    bool _loading = true;
    bool _saving = false;
    std::optional<LConfigM> _settings;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    CScaffold* _scaffold = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QPushButton* _add = nullptr;
};

// The add and edit dialog of one SIM user. Confirm gives the entry once the phone holds an ASCII
// digit (the phone as typed, the name trimmed or none); otherwise the phone field shows its error.
class SimUserDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimUserDialog)

public:
    SimUserDialog(QWidget* host, const std::optional<SimUserM>& user);

    QLineEdit* nameField() const { return _name; }
    QLineEdit* phoneField() const { return _phone; }
    QLabel* phoneError() const { return _error; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<SimUserM>> result() const { return _result; }

    // Opens the dialog over the window and answers the entry, or none.
    static QCoro::Task<std::optional<SimUserM>> ask(std::optional<SimUserM> user);

protected:
    QWidget* initialFocus() const override;

private:
    void submit();

    std::shared_ptr<std::optional<SimUserM>> _result = std::make_shared<std::optional<SimUserM>>();
    QLineEdit* _name;
    QLineEdit* _phone;
    QLabel* _error;
    QPushButton* _confirm;
    QPushButton* _cancel;
};
