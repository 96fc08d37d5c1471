#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "daos/AppState.h"
#include "l10n/ThemeController.h"

class AppStateDao;
class Auth;
struct AdaptiveMetrics;
class CScaffold;
class ChoiceSheet;
class NotificationInboxService;
class QVBoxLayout;
class SwitchButton;

// The app's page "Settings": theme and language (each chosen on a bottom sheet), app protection, the
// locations manager, the home layout and the module-section form, the news-and-offers preference,
// account management and the app version. The rows follow the theme controller, the app state and
// the inbox's preference while shown.
class SettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsV)

public:
    explicit SettingsV(QWidget* parent = nullptr);

    // A still picture for the gallery: these values, no services.
    struct Preview {
        ThemeMode themeMode = ThemeMode::system;
        std::optional<QString> language;
        bool marketingEnabled = true;
        bool savingPreferences = false;
        QString version = QStringLiteral("1.0.0+1");
        HomeUiMode homeUiMode = HomeUiMode::classic;
        bool sectionRedesign = false;
    };
    explicit SettingsV(Preview preview, QWidget* parent = nullptr);

    // The name of a language in that language ("فارسی" for "fa"); English for any other code.
    static QString languageName(const QString& code);

    void showThemePicker();
    void showLanguagePicker();
    void showAbout();
    // The sheets of the home layout (Classic, Dashboard) and of the section form (Classic,
    // Redesigned); a choice is stored at once and the home follows it.
    void showHomeLayoutPicker();
    void showSectionPicker();
    // The open theme, language, home layout or section sheet, if any.
    ChoiceSheet* themeSheet() const;
    ChoiceSheet* languageSheet() const;
    ChoiceSheet* homeLayoutSheet() const;
    ChoiceSheet* sectionSheet() const;
    HomeUiMode homeUiMode() const { return _homeUiMode; }
    bool sectionRedesign() const { return _sectionRedesign; }
    SwitchButton* newsSwitch() const;
    QWidget* content() const { return _content; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void _build();
    void _rebuild();
    void _syncNews();
    QWidget* _cards(const AdaptiveMetrics& m);
    ThemeMode _themeMode() const;
    QString _language() const;
    QCoro::Task<void> _chooseTheme(ThemeMode mode);
    QCoro::Task<void> _chooseLanguage(QString code);
    QCoro::Task<void> _setNews(bool on);
    QCoro::Task<void> _loadAppState();
    // Stores the layout (mode) or the section form (redesigned), whichever is given.
    QCoro::Task<void> _chooseAppState(QPointer<ChoiceSheet> sheet, std::optional<HomeUiMode> mode,
                                      std::optional<bool> redesigned);
    ChoiceSheet* _openChoice(const QString& name, const QString& title, const QStringList& labels,
                             int selected);

    ThemeController* _theme = nullptr;
    NotificationInboxService* _inbox = nullptr;
    Auth* _auth = nullptr;
    AppStateDao* _appState = nullptr;
    HomeUiMode _homeUiMode = HomeUiMode::classic;
    bool _sectionRedesign = false;
    std::optional<Preview> _preview;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
    QPointer<SwitchButton> _news;
    QPointer<ChoiceSheet> _themeSheet;
    QPointer<ChoiceSheet> _languageSheet;
    QPointer<ChoiceSheet> _homeLayoutSheet;
    QPointer<ChoiceSheet> _sectionSheet;
};
