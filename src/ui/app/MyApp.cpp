#include "app/MyApp.h"

#include <QTimer>
#include <QVBoxLayout>

#include "account/AccountScreens.h"
#include "account/AppLockGate.h"
#include "account/AppUpdateGate.h"
#include "account/AppUpdatePolicyService.h"
#include "account/Auth.h"
#include "automation/IFT_ifV.h"
#include "controllers/ControllerScreens.h"
#include "devices/DeviceScreens.h"
#include "dialogs/ConfirmationDialog.h"
#include "dialogs/HandlerPromptsUi.h"
#include "dialogs/dLocalPassword.h"
#include "editors/EditorPages.h"
#include "editors/module/ModuleEditorScreens.h"
#include "enroll/EnrollScreens.h"
#include "firmware/FirmwareScreens.h"
#include "home/HomeScreens.h"
#include "home/HomeView.h"
#include "l10n/LanguageResolver.h"
#include "l10n/ThemeController.h"
#include "modsettings/ModSettingsScreens.h"
#include "module/ModuleScreens.h"
#include "notifications/NotificationScreens.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "schedules/ScheduleScreens.h"
#include "security/SecurityScreens.h"
#include "shell/AppLifecycle.h"
#include "signin/LanguageInitV.h"
#include "signin/LoginGetPhoneV.h"
#include "startup/LifecycleActions.h"
#include "support/SupportScreens.h"
#include "theme/AppTheme.h"
#include "utils/Async.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/LanguageFollower.h"
#include "wids/NoticeLayer.h"

MyApp::MyApp(LifecycleSource* lifecycle, QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("TAVIK"));
    setObjectName(QStringLiteral("MyApp"));
    auto& r = Registry::I();
    // The theme, style sheet and language are set before the widgets are made: set later, they would
    // style every widget made so far a second time.
    applyTheme();
    buildGates();
    _nav = new AppNavigator;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    _updateGate = new AppUpdateGate(r.tryGet<AppUpdatePolicyService>(), new AppLockGate(_nav), this);
    lay->addWidget(_updateGate);

    // Dialogs, sheets and notices are shown over this window from now on.
    NavContext::setHost(this);
    AppDialogHost::install();
    LocalPasswordPromptUi::install();
    HandlerPromptsUi::install();
    // Open screens follow a change of language in place.
    LanguageFollower::install();
    // Screens open one another by name on this window's page stack.
    AppScreens& screens = AppScreens::install(_nav);
    screens.add(QStringLiteral("language-choice"), [](const ScreenArgs&) { return new LanguageInitV; });
    registerFirmwareScreens(screens);
    registerRuleScreens(screens);
    registerModuleEditorScreens(screens);
    registerScheduleScreens(screens);
    registerControllerScreens(screens);
    registerSecurityScreens(screens);
    registerItemEditorScreens(screens);
    registerDeviceScreens(screens);
    registerModuleScreens(screens);
    registerNotificationScreens(screens);
    registerSupportScreens(screens);
    registerModSettingsScreens(screens);
    registerEnrollScreens(screens);
    registerAccountScreens(screens);
    registerHomeScreens(screens);
    _notices = new NoticeLayer(this);

    // The lifecycle observer stays for the whole run.
    _source = lifecycle ? lifecycle : new QtLifecycleSource(this);
    _lifecycle = new LifecycleEventHandler(_source, appResumeAction, appSuspendAction, this);

    if (auto* tc = r.tryGet<ThemeController>()) {
        connect(tc, &ThemeController::themeModeChanged, this, &MyApp::applyTheme);
        connect(tc, &ThemeController::languageChanged, this, &MyApp::buildGates);
    }
    if (auto* auth = r.tryGet<Auth>()) connect(auth, &Auth::userChanges, this, &MyApp::showHome);
    showHome();
}

MyApp::~MyApp() {
    if (NavContext::host() == this) NavContext::setHost(nullptr);
    AppScreens::uninstall(_nav);
}

void MyApp::applyTheme() {
    auto* tc = Registry::I().tryGet<ThemeController>();
    AppTheme::apply(tc && tc->isDark());
}

void MyApp::buildGates() {
    auto* tc = Registry::I().tryGet<ThemeController>();
    // The language shown (English while none is stored) sets texts, formats and direction.
    const QString lang = tc ? tc->languageOrEn() : QStringLiteral("en");
    if (appliedLanguage() != lang) applyLanguage(lang);
    if (!_languagePrompt && !(tc && tc->language())) {
        _languagePrompt = true;
        // After the current frame: the choice opens over whatever the root shows.
        QTimer::singleShot(0, this, [] { openScreen(QStringLiteral("language-choice")); });
    }
}

void MyApp::showHome() {
    auto* auth = Registry::I().tryGet<Auth>();
    const auto& user = auth ? auth->currentUser() : std::optional<UserModel>();
    const QString uid = user ? user->id() : QString();
    LogA::d(QStringLiteral("logged in uid ") + (uid.isEmpty() ? QStringLiteral("null") : uid));
    QWidget* root = _nav->root();
    if (uid.isEmpty()) {
        // Signed out, by whichever path: the sign-in page alone, none of the account's pages over it.
        if (!qobject_cast<LoginGetPhoneV*>(root)) _nav->resetTo(new LoginGetPhoneV);
    } else if (!qobject_cast<HomeView*>(root)) {
        // The home screen starts the link to the modules and keeps its list live. It is made inside the
        // page stack, where it stays: a page moved in would be styled a second time.
        _nav->setRoot(new HomeView(_nav));
    }
}
