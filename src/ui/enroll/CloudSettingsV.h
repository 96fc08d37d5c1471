#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "models/ModuleVM.h"

class AccountSetupController;
struct AccountControllerLife;
class AccountSetupOps;
class AccountSetupStatusLine;
class CScaffold;
class CollapsibleCard;
class LifecycleSource;
class QLabel;
class QPushButton;
class SwitchButton;
enum class AccountSetupViewState;
enum class AppLifecycleState;
enum class AppMode;

// What the internet connection page asks of the account side. The program's form reads the
// registered services (Auth, DemoModeService, the backend address) and
// builds the module's account-setup operations over its verified local road; the gallery gives
// fixed answers instead.
class CloudAccountEnv {
public:
    virtual ~CloudAccountEnv();
    // The signed-in session (0 while nobody is signed in).
    virtual uint64_t session() const;
    virtual AppMode appMode() const;
    virtual QString serverUrl() const;
    virtual std::unique_ptr<AccountSetupOps> makeOps(const QString& mid, const QString& name) const;
};

// "Internet connection" of one module: the switch of its cloud access, the line that tells how the
// module stands with the signed-in account (with its actions: add, unlock, retry, support, cancel a
// queued addition), and the danger zone that deletes the module's remote access.
//
// The account check (AccountSetupController) exists only for a signed-in user in normal mode and a
// protocol-1 module with firmware 4.03+101 or later; it is rebuilt on every change of user or
// backend address. It runs only while the page is the top page and the app is in the foreground:
// leaving suspends it, and coming back checks again when a check was cut short (page) or when the
// last answer was "unavailable" (app).
//
// The page follows its own module in the app-wide list (a change of another module costs it
// nothing) and returns to the first page when the list no longer has it. Of the app-wide refresh it
// keeps only a look at the backend address, which no other notice announces.
class CloudSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CloudSettingsV)

public:
    explicit CloudSettingsV(ModuleVmPtr module, LifecycleSource* lifecycle = nullptr,
                            std::shared_ptr<CloudAccountEnv> env = nullptr, QWidget* parent = nullptr);
    ~CloudSettingsV() override;

    const ModuleVmPtr& module() const { return _module; }
    bool isRemote() const;
    bool isBusy() const { return _busy; }
    AccountSetupController* controller() const { return _controller; }

    SwitchButton* remoteSwitch() const { return _switch; }
    QLabel* remoteSubtitle() const { return _subtitle; }
    // Null while there is no account check.
    AccountSetupStatusLine* statusLine() const { return _statusLine; }
    CollapsibleCard* dangerZone() const { return _danger; }
    QPushButton* deleteButton() const { return _delete; }
    CScaffold* scaffold() const { return _scaffold; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The actions behind the controls; each completes when its flow ends.
    QCoro::Task<void> _onToggleRemote(bool value);
    QCoro::Task<void> _addToAccount();
    QCoro::Task<void> _retryAccount();
    QCoro::Task<void> _onDeleteRemoteAccess();
    QCoro::Task<void> _contactSupport();
    QCoro::Task<void> _cancelPending();
    // Takes the list's newest view of the module, when the list has it.
    void _init();
    // A published list added, changed or removed the page's module.
    void _follow(const ModuleVmPtr& found);
    // Builds the controller again when the backend address changed since it was built, or builds
    // the missing one when the module, the user and the mode now allow it. True when it did.
    bool _reviewAccount();
    void _configureAccount();
    void _syncEnrollment();
    void _onLifecycle(AppLifecycleState state);
    void _updateRoute();
    void _retireController();
    void _spawnCheck(bool force = false);
    bool _accountCurrent(uint64_t session, const QString& server) const;
    bool _normalMode() const;
    QString _moduleName() const;
    void _setBusy(bool busy);
    void _rebuild();
    void _retranslate();

    ModuleVmPtr _module;
    QString _mid;
    std::shared_ptr<CloudAccountEnv> _env;
    AccountSetupController* _controller = nullptr;
    std::shared_ptr<AccountControllerLife> _life;
    std::optional<uint64_t> _configuredSession;
    std::optional<QString> _configuredServer;
    bool _busy = false;
    bool _enrollmentActive = false;
    bool _foreground = true;
    bool _routeCurrent = false;
    bool _recheckOnReturn = false;
    bool _firstShown = false;
    QPointer<QWidget> _nav;  // the AppNavigator the page is shown in

    CScaffold* _scaffold = nullptr;
    QLabel* _title = nullptr;
    QLabel* _switchTitle = nullptr;
    SwitchButton* _switch = nullptr;
    QLabel* _subtitle = nullptr;
    QWidget* _statusBox = nullptr;
    AccountSetupStatusLine* _statusLine = nullptr;
    CollapsibleCard* _danger = nullptr;
    QLabel* _dangerTitle = nullptr;
    QLabel* _dangerText = nullptr;
    QPushButton* _delete = nullptr;
};
