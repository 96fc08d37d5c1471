#pragma once

#include <QWidget>

class AppNavigator;
class AppUpdateGate;
class LifecycleEventHandler;
class LifecycleSource;
class NoticeLayer;

// The root of the interface: applies the theme and language of ThemeController, shows the sign-in
// page while nobody is signed in and the home page otherwise (following the account's user
// changes), puts the update and lock gates around the page stack, opens the language choice once
// per run while no language is stored, hosts notices and dialogs, and runs the lifecycle actions.
class MyApp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyApp)

public:
    // Lifecycle reports come from the window system unless a source is given (tests).
    explicit MyApp(LifecycleSource* lifecycle = nullptr, QWidget* parent = nullptr);
    ~MyApp() override;

    AppNavigator* navigator() const { return _nav; }
    AppUpdateGate* updateGate() const { return _updateGate; }
    NoticeLayer* notices() const { return _notices; }
    bool languagePromptScheduled() const { return _languagePrompt; }

private:
    void applyTheme();
    void buildGates();
    void showHome();

    AppNavigator* _nav;
    AppUpdateGate* _updateGate = nullptr;
    NoticeLayer* _notices;
    LifecycleSource* _source;
    LifecycleEventHandler* _lifecycle;
    bool _languagePrompt = false;
};
