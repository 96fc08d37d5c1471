#pragma once

#include <QCoroTask>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "models/LConfigM.h"
#include "models/LocalSettingsEdit.h"

class CScaffold;
class DraftWatch;
class ModuleVM;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
namespace module_watch {
class LocalSettingsWatch;
}

// The phone numbers allowed to call a module with a SIM card, each with an optional name, kept in
// the module's local settings ("susers"). Read with "lconfig.get" and written back whole with
// "lconfig.set", only over the module's verified local address. The settings come in no packet: they
// are read again before each save and when the module's local link comes back, and a bar says when
// they changed on the module (LocalSettingsWatch). The list shown stays the page's own until Reload.
// A save that finds them changed and not yet told stops once with the bar, and the add or edit dialog
// comes back with what was typed; confirmed again, it writes the module's newest settings with the
// user's one change made to the module's newest list, so that nobody added there meanwhile is lost.
// A change confirmed goes out in the module's write turn even when the page closes before it comes.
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
    DraftWatch* draftWatch() const;
    // Settings just read from the module (the gallery shows the bar with it).
    void compareWithModule(const LConfigM& read);

    QCoro::Task<void> _onAddUser();
    QCoro::Task<void> _onEditUser(SimUserM user);
    QCoro::Task<void> _onDeleteUser(SimUserM user);
    // Writes the list with the user's change; false only when a change made on the module stopped it
    // (the caller keeps what the user gave).
    QCoro::Task<bool> _saveUsers(LocalSettingsEdit::SimUserChange change);

Q_SIGNALS:
    void loaded();
    // After a save ended (sent, failed, or stopped by a change on the module); not after one refused
    // before it began (nothing held, a duplicate number).
    void saveFinished();

private:
    void _build();
    QCoro::Task<void> _load();
    QCoro::Task<bool> _hasLocalConnection();
    // Add (no user) or edit: the dialog, then the save of the list with its entry.
    QCoro::Task<void> _askAndSave(std::optional<SimUserM> user);
    void _rebuild();
    void _hold(const LConfigM& settings);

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
    module_watch::LocalSettingsWatch* _watch = nullptr;
};

// The add and edit dialog of one SIM user. Confirm gives the entry once the phone holds an ASCII
// digit (the phone as typed, the name trimmed or none); otherwise the phone field shows its error.
class SimUserDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimUserDialog)

public:
    // `typed`: what the fields start with when it is not the entry itself (a dialog shown again).
    SimUserDialog(QWidget* host, const std::optional<SimUserM>& user,
                  const std::optional<SimUserM>& typed = std::nullopt);

    QLineEdit* nameField() const { return _name; }
    QLineEdit* phoneField() const { return _phone; }
    QLabel* phoneError() const { return _error; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<SimUserM>> result() const { return _result; }

    // Opens the dialog over the window and answers the entry, or none.
    static QCoro::Task<std::optional<SimUserM>> ask(std::optional<SimUserM> user,
                                                    std::optional<SimUserM> typed = std::nullopt);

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
