/*
 * Builds the settings page as cards of tiles. When theme, language or stored app state changes, it
 * throws the whole content away and rebuilds it. Services come from the Registry, and any of them
 * may be missing. A Preview instead supplies fixed values and keeps choices in memory. Each picker
 * keeps at most one ChoiceSheet open in a member. Its chosen signal starts a coroutine that stores
 * the choice and dismisses the sheet on success. On failure the coroutine keeps the sheet open,
 * shows the value in effect and shows an error snackbar.
 */
#include "account/SettingsV.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "account/AccountWidgets.h"
#include "account/AppLockSettingsSection.h"
#include "account/Auth.h"
#include "account/ChoiceSheet.h"
#include "daos/AppStateDao.h"
#include "inbox/NotificationInboxService.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/PackageInfo.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/LogA.h"
#include "wids/Adaptive.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

namespace {

// The language codes of the language sheet, in its order.
constexpr std::array<const char*, 4> kLanguages{"en", "fa", "de", "ar"};
// Option i of the theme sheet is kThemeModes[i]. The themeModeChanged handler and _chooseTheme
// both rely on this order.
constexpr std::array<ThemeMode, 3> kThemeModes{ThemeMode::system, ThemeMode::light, ThemeMode::dark};

// Any value other than light or dark, system included, falls through to the "System" label.
QString themeModeLabel(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::light:
            return SettingsV::tr("Light mode");
        case ThemeMode::dark:
            return SettingsV::tr("Dark mode");
        case ThemeMode::system:
            break;
    }
    return SettingsV::tr("System");
}

// Only dashboardPreview is labelled "Dashboard"; every other mode shows "Classic".
QString homeLayoutLabel(HomeUiMode mode) {
    return mode == HomeUiMode::dashboardPreview ? SettingsV::tr("Dashboard") : SettingsV::tr("Classic");
}

QString sectionFormLabel(bool redesigned) {
    return redesigned ? SettingsV::tr("Redesigned") : SettingsV::tr("Classic");
}

// A "version" entry in the Registry takes precedence over the built-in version string.
QString versionString() {
    if (const QString* v = Registry::I().tryGet<QString>(QStringLiteral("version"))) return *v;
    return g_appVersionString;
}

// One card of the page: its title in the primary colour, then its rows with thin dividers between.
class SettingsSectionCard final : public QFrame {
public:
    // Each row is reparented to the card. Dividers go only between consecutive rows, so a card
    // with one row has none, and a card with three rows has two.
    SettingsSectionCard(const QString& title, const std::vector<QWidget*>& rows) {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 12, 0, 6);
        lay->setSpacing(0);
        auto* heading = accountui::plainLabel(title, this);
        heading->setObjectName(QStringLiteral("settings-card-title"));
        heading->setContentsMargins(16, 0, 16, 4);
        QFont f = heading->font();
        f.setPixelSize(14);
        f.setBold(true);
        heading->setFont(f);
        QPalette p = heading->palette();
        p.setColor(QPalette::WindowText, AppTheme::color(AppTheme::scheme().primary));
        heading->setPalette(p);
        lay->addWidget(heading);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) lay->addWidget(accountui::divider(56, 12, this));
            rows[i]->setParent(this);
            lay->addWidget(rows[i]);
        }
    }

protected:
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // clip it at the widget's edges.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::color(s.outlineVariant), 0.6), 1));
        p.setBrush(AppTheme::color(s.surfaceContainerLow));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// The chevron points toward the trailing side, which is left in a right-to-left interface.
QWidget* chevron() {
    return new Glyph(QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                           : QStringLiteral("chevron_right"),
                     20, accountui::muted());
}

}  // namespace

// Each service is looked up once and may be null. Every later use checks its pointer before
// calling it.
SettingsV::SettingsV(QWidget* parent) : QWidget(parent) {
    auto& r = Registry::I();
    _theme = r.tryGet<ThemeController>();
    _inbox = r.tryGet<NotificationInboxService>();
    _auth = r.tryGet<Auth>();
    _appState = r.tryGet<AppStateDao>();
    _build();
    if (_theme) {
        connect(_theme, &ThemeController::themeModeChanged, this, [this] {
            // The search gives the index of the current mode. A mode missing from kThemeModes
            // yields 3, and setSelected ignores it.
            if (_themeSheet)
                _themeSheet->setSelected(static_cast<int>(
                    std::find(kThemeModes.begin(), kThemeModes.end(), _themeMode()) - kThemeModes.begin()));
            // The rebuild refreshes the tile subtitle and the colours of the freshly built cards.
            _rebuild();
        });
        connect(_theme, &ThemeController::languageChanged, this, &SettingsV::_rebuild);
    }
    if (_inbox) {
        connect(_inbox, &NotificationInboxService::marketingEnabledChanged, this, &SettingsV::_syncNews);
        connect(_inbox, &NotificationInboxService::isSavingPreferencesChanged, this, &SettingsV::_syncNews);
    }
    // This is the first build. The app state arrives asynchronously afterwards and may rebuild the
    // page once more.
    _rebuild();
    if (_appState) {
        // Every stored change triggers a reload, but _loadAppState only rebuilds when the two home
        // values differ.
        connect(_appState, &AppStateDao::changed, this, [this] { spawn(_loadAppState()); });
        spawn(_loadAppState());
    }
}

// The preview constructor connects to no service. The page changes only through its own pickers,
// which write into _preview or into the home fields.
SettingsV::SettingsV(Preview preview, QWidget* parent) : QWidget(parent), _preview(std::move(preview)) {
    _homeUiMode = _preview->homeUiMode;
    _sectionRedesign = _preview->sectionRedesign;
    _build();
    _rebuild();
}

// A closed sheet counts as gone at once, before it is deleted.
ChoiceSheet* SettingsV::themeSheet() const {
    return _themeSheet && !_themeSheet->isFinished() ? _themeSheet : nullptr;
}
ChoiceSheet* SettingsV::languageSheet() const {
    return _languageSheet && !_languageSheet->isFinished() ? _languageSheet : nullptr;
}
ChoiceSheet* SettingsV::homeLayoutSheet() const {
    return _homeLayoutSheet && !_homeLayoutSheet->isFinished() ? _homeLayoutSheet : nullptr;
}
ChoiceSheet* SettingsV::sectionSheet() const {
    return _sectionSheet && !_sectionSheet->isFinished() ? _sectionSheet : nullptr;
}
SwitchButton* SettingsV::newsSwitch() const { return _news; }

// Unknown codes fall back to the English name, so "fr" would show "English".
QString SettingsV::languageName(const QString& code) {
    if (code == QLatin1String("fa")) return QStringLiteral("فارسی");
    if (code == QLatin1String("de")) return QStringLiteral("Deutsch");
    if (code == QLatin1String("ar")) return QStringLiteral("العربية");
    return QStringLiteral("English");
}

// The theme service wins, then the preview, then System.
ThemeMode SettingsV::_themeMode() const {
    if (_theme) return _theme->themeMode();
    return _preview ? _preview->themeMode : ThemeMode::system;
}

// The theme service wins, then the preview's language if it has one, then "en".
QString SettingsV::_language() const {
    if (_theme) return _theme->languageOrEn();
    return _preview && _preview->language ? *_preview->language : QStringLiteral("en");
}

void SettingsV::_build() {
    setObjectName(QStringLiteral("SettingsV"));
    // _rebuild adds each new content page to _bodyLayout, so both constructors call _build before
    // _rebuild.
    _scaffold = accountui::pageFrame(this, tr("Settings"), _bodyLayout, false);
}

void SettingsV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The app bar title lives outside the rebuilt content, so it is set here directly.
    if (e->type() == QEvent::LanguageChange && _scaffold) {
        if (auto* title = qobject_cast<QLabel*>(_scaffold->appBar()->titleWidget()))
            title->setText(tr("Settings"));
        // Every text of the page in the new language, once the language has settled.
        QTimer::singleShot(0, this, &SettingsV::_rebuild);
    }
}

// The old content is hidden and detached at once, so only the new page occupies the layout.
// deleteLater defers destruction to the event loop, so a handler still running inside the old
// widgets is not left pointing at a deleted widget.
void SettingsV::_rebuild() {
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    auto* column = new QWidget;
    auto* lay = new QVBoxLayout(column);
    lay->setContentsMargins(0, 0, 0, 0);
    // The builder is given _cards as a callback that takes the current metrics. The phone-or-grid
    // decision is therefore made there, not here.
    lay->addWidget(new AdaptiveLayoutBuilder([this](const AdaptiveMetrics& m) { return _cards(m); },
                                             AdaptiveMaxWidths{840, 1040, 1120}, column));
    lay->addStretch(1);
    QWidget* page = accountui::scrollingPage(column, 840, 1040, 1120);
    page->setObjectName(QStringLiteral("settings-content"));
    _bodyLayout->addWidget(page);
    _content = page;
}

// Every call creates fresh tiles and a fresh news switch. Nothing from an earlier build is reused.
QWidget* SettingsV::_cards(const AdaptiveMetrics& m) {
    std::vector<QWidget*> cards;
    auto* theme = new AccountTile({.glyph = QStringLiteral("brightness_6"),
                                   .title = tr("Theme"),
                                   .subtitle = themeModeLabel(_themeMode()),
                                   .onTap = [this] { showThemePicker(); }});
    theme->setObjectName(QStringLiteral("settings-theme"));
    auto* language = new AccountTile(
        {.glyph = QStringLiteral("language"),
         .title = tr("Language"),
         .subtitle = accountui::isolated(languageName(_language()), QLocale(_language()).textDirection()),
         .onTap = [this] { showLanguagePicker(); }});
    language->setObjectName(QStringLiteral("settings-language"));
    cards.push_back(new SettingsSectionCard(tr("Appearance"), {theme, language}));

    cards.push_back(new SettingsSectionCard(tr("App protection"), {new AppLockSettingsSection}));

    auto* locations =
        new AccountTile({.glyph = QStringLiteral("place"),
                         .title = tr("Locations"),
                         .subtitle = tr("Group modules by home, workplace, customer, or any location. This "
                                        "is optional and works offline."),
                         .onTap = [] {
                             openScreen(QStringLiteral("HomeLocationsV"), ScreenArgs{tr("Locations"), {}});
                         }});
    locations->setObjectName(QStringLiteral("settings-locations"));
    auto* layout = new AccountTile({.glyph = QStringLiteral("dashboard"),
                                    .title = tr("Home layout"),
                                    .subtitle = homeLayoutLabel(_homeUiMode),
                                    .onTap = [this] { showHomeLayoutPicker(); }});
    layout->setObjectName(QStringLiteral("settings-home-layout"));
    auto* sections = new AccountTile({.glyph = QStringLiteral("view_agenda"),
                                      .title = tr("Module sections"),
                                      .subtitle = sectionFormLabel(_sectionRedesign),
                                      .onTap = [this] { showSectionPicker(); }});
    sections->setObjectName(QStringLiteral("settings-module-sections"));
    cards.push_back(new SettingsSectionCard(tr("Home"), {locations, layout, sections}));

    auto* news = new SwitchButton;
    news->setObjectName(QStringLiteral("settings-news-switch"));
    news->setCheckable(true);
    news->setAccessibleName(tr("News and offers"));
    connect(news, &QAbstractButton::clicked, this, [this](bool on) { spawn(_setNews(on)); });
    // _news always points at the switch of the latest build. The previous switch goes away with
    // the previous content.
    _news = news;
    auto* newsRow = new AccountTile({.glyph = QStringLiteral("campaign"),
                                     .title = tr("News and offers"),
                                     .subtitle = tr("Receive optional product news and promotions."),
                                     .trailing = news});
    newsRow->setObjectName(QStringLiteral("settings-news"));
    cards.push_back(new SettingsSectionCard(tr("Notifications"), {newsRow}));
    // The switch is synced as soon as it exists, so it never shows its default unchecked state
    // over a stored "on".
    _syncNews();

    auto* account = new AccountTile(
        {.glyph = QStringLiteral("account_circle"),
         .title = tr("Account management"),
         .subtitle = tr("View sign-in details and account deletion options"),
         .trailing = chevron(),
         .onTap = [] {
             openScreen(QStringLiteral("AccountSettingsV"), ScreenArgs{tr("Account management"), {}});
         }});
    account->setObjectName(QStringLiteral("settings-account"));
    cards.push_back(new SettingsSectionCard(tr("Account"), {account}));

    // The preview shows its own version text instead of the app's.
    const QString version = _preview ? _preview->version : versionString();
    auto* about = new AccountTile({.glyph = QStringLiteral("info_outline"),
                                   .title = tr("About app"),
                                   .subtitle = tr("Version") + QStringLiteral(": ") + BidiText::ltr(version),
                                   .onTap = [this] { showAbout(); }});
    about->setObjectName(QStringLiteral("settings-about"));
    cards.push_back(new SettingsSectionCard(tr("About app"), {about}));

    // On a phone the cards stack in one column with 12 pixels between them. Otherwise they go into
    // an AdaptiveGrid.
    if (m.isPhone()) {
        auto* box = new QWidget;
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        for (QWidget* c : cards) v->addWidget(c);
        return box;
    }
    return new AdaptiveGrid(cards, 380, 2, 14, 14);
}

// The switch is enabled only when a source exists and nothing is being saved. With an inbox that
// is saving, it stays disabled until isSavingPreferencesChanged calls this again. With neither
// inbox nor preview, it is unchecked and disabled.
void SettingsV::_syncNews() {
    if (!_news) return;
    const bool on = _inbox ? _inbox->marketingEnabled() : (_preview && _preview->marketingEnabled);
    const bool saving = _inbox ? _inbox->isSavingPreferences() : (_preview && _preview->savingPreferences);
    _news->setChecked(on);
    _news->setEnabled(!saving && (_inbox || _preview));
}

// The click has already toggled the switch. Without an inbox, _syncNews puts it back to the
// preview's value.
QCoro::Task<void> SettingsV::_setNews(bool on) {
    QPointer<SettingsV> self(this);
    if (!_inbox) {
        _syncNews();
        co_return;
    }
    bool failed = false;
    try {
        QCoro::Task<void> saving = _inbox->setMarketingEnabled(on);
        co_await std::move(saving);
    } catch (const std::exception& e) {
        failed = true;
        LogA::w(QStringLiteral("[Settings] saving the news preference failed: ") +
                QString::fromUtf8(e.what()));
    }
    // The page may have been deleted while the save was awaited.
    if (!self) co_return;
    // The switch shows whatever the service holds now.
    _syncNews();
    // The switch is synced on both success and failure. The snackbar appears only for a failure
    // while the page is visible.
    if (failed && isVisible()) Snackbars::error(tr("Couldn't save notification preference."));
}

void SettingsV::showThemePicker() {
    // Only one theme sheet is open at a time. A tap while it is open does nothing.
    if (themeSheet()) return;
    QWidget* host = NavContext::host();
    // Without a navigation host, no sheet opens.
    if (!host) return;
    std::vector<ChoiceSheet::Option> options;
    int selected = 0;
    for (size_t i = 0; i < kThemeModes.size(); ++i) {
        options.push_back({themeModeLabel(kThemeModes[i]), std::nullopt});
        // If the current mode is not in the list, the selection stays at 0, which is System.
        if (kThemeModes[i] == _themeMode()) selected = static_cast<int>(i);
    }
    auto* sheet = new ChoiceSheet(host, tr("Theme"), std::move(options), selected);
    sheet->setObjectName(QStringLiteral("theme-sheet"));
    // The chosen index maps straight back into kThemeModes, because the options were built in that
    // order.
    connect(sheet, &ChoiceSheet::chosen, this,
            [this](int i) { spawn(_chooseTheme(kThemeModes.at(static_cast<size_t>(i)))); });
    _themeSheet = sheet;
    sheet->open();
}

QCoro::Task<void> SettingsV::_chooseTheme(ThemeMode mode) {
    QPointer<SettingsV> self(this);
    // The sheet that made the choice is captured before awaiting. It is still dismissed
    // afterwards, and the pointer becomes null if the sheet was deleted meanwhile.
    QPointer<ChoiceSheet> sheet = _themeSheet;
    if (_theme) {
        QCoro::Task<void> storing = _theme->setThemeMode(mode);
        co_await std::move(storing);
    } else if (self && _preview) {
        _preview->themeMode = mode;
        _rebuild();
    }
    // With neither a service nor a preview, nothing is stored and the sheet simply closes.
    if (sheet) sheet->dismiss();
}

void SettingsV::showLanguagePicker() {
    if (languageSheet()) return;
    QWidget* host = NavContext::host();
    if (!host) return;
    std::vector<ChoiceSheet::Option> options;
    int selected = 0;
    const QString current = _language();
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        const QString code = QString::fromLatin1(kLanguages[i]);
        // Each language name carries its locale's text direction. Arabic and Persian are isolated
        // right to left, English and German left to right.
        options.push_back({languageName(code), QLocale(code).textDirection()});
        if (code == current) selected = static_cast<int>(i);
    }
    auto* sheet = new ChoiceSheet(host, tr("Language"), std::move(options), selected);
    sheet->setObjectName(QStringLiteral("language-sheet"));
    connect(sheet, &ChoiceSheet::chosen, this, [this](int i) {
        spawn(_chooseLanguage(QString::fromLatin1(kLanguages.at(static_cast<size_t>(i)))));
    });
    _languageSheet = sheet;
    sheet->open();
}

QCoro::Task<void> SettingsV::_chooseLanguage(QString code) {
    QPointer<SettingsV> self(this);
    QPointer<ChoiceSheet> sheet = _languageSheet;
    bool failed = false;
    try {
        // When both Auth and the theme controller exist, only Auth is asked to change the locale.
        if (_auth) {
            QCoro::Task<void> changing = _auth->updateLocale(code);
            co_await std::move(changing);
        } else if (_theme) {
            QCoro::Task<void> changing = _theme->setLocale(code);
            co_await std::move(changing);
        }
    } catch (const std::exception& e) {
        failed = true;
        LogA::w(QStringLiteral("[Settings] changing the language failed: ") + QString::fromUtf8(e.what()));
    }
    // On success the sheet closes, including when neither Auth nor the theme controller exists and
    // nothing changed.
    if (!failed) {
        if (sheet) sheet->dismiss();
        co_return;
    }
    if (!self) co_return;
    // The sheet stays open and shows the language in effect.
    if (sheet) {
        // The loop checks the language that is actually in effect. If no code matches it, the
        // sheet keeps the option that was tapped.
        const QString current = _language();
        for (size_t i = 0; i < kLanguages.size(); ++i)
            if (current == QLatin1String(kLanguages[i])) sheet->setSelected(static_cast<int>(i));
    }
    if (isVisible()) Snackbars::error(tr("Error saving changes"));
}

void SettingsV::showAbout() {
    const QString version = _preview ? _preview->version : versionString();
    // WA_DeleteOnClose together with open() shows the box without blocking and deletes it once it
    // is closed.
    auto* box = new QMessageBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("about-dialog"));
    box->setWindowTitle(tr("About app"));
    // Plain text keeps the version from being read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("TAVIK"));
    box->setInformativeText(tr("Version") + QStringLiteral(": ") + BidiText::ltr(version));
    const QIcon icon = QApplication::windowIcon();
    // The icon is set only when the application has a window icon.
    if (!icon.isNull()) box->setIconPixmap(icon.pixmap(64, 64));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

QCoro::Task<void> SettingsV::_loadAppState() {
    QPointer<SettingsV> self(this);
    if (!_appState) co_return;
    // The state starts default-constructed, so a failed read leaves the default values.
    AppState state;
    try {
        QCoro::Task<AppState> reading = _appState->get();
        state = co_await std::move(reading);
    } catch (const std::exception& e) {
        // The rows show the defaults, which is also what the home shows for such a value.
        LogA::w(QStringLiteral("[Settings] reading the app state failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    // When nothing differs, the page is not rebuilt. This keeps repeated changed signals from
    // rebuilding the page every time.
    if (state.homeUiMode == _homeUiMode && state.moduleSectionRedesign == _sectionRedesign) co_return;
    _homeUiMode = state.homeUiMode;
    _sectionRedesign = state.moduleSectionRedesign;
    // The enum's integer value is used as the option index, just as showHomeLayoutPicker does when
    // it opens the sheet.
    if (_homeLayoutSheet) _homeLayoutSheet->setSelected(static_cast<int>(_homeUiMode));
    if (_sectionSheet) _sectionSheet->setSelected(_sectionRedesign ? 1 : 0);
    _rebuild();
}

// Shared by the two home pickers. It returns null without a host, and then the caller opens
// nothing. It leaves opening and remembering the sheet to the caller.
ChoiceSheet* SettingsV::_openChoice(const QString& name, const QString& title, const QStringList& labels,
                                    int selected) {
    QWidget* host = NavContext::host();
    if (!host) return nullptr;
    std::vector<ChoiceSheet::Option> options;
    for (const QString& label : labels) options.push_back({label, std::nullopt});
    auto* sheet = new ChoiceSheet(host, title, std::move(options), selected);
    sheet->setObjectName(name);
    return sheet;
}

void SettingsV::showHomeLayoutPicker() {
    // Only one home layout sheet is open at a time.
    if (homeLayoutSheet()) return;
    ChoiceSheet* sheet =
        _openChoice(QStringLiteral("home-layout-sheet"), tr("Home layout"),
                    {homeLayoutLabel(HomeUiMode::classic), homeLayoutLabel(HomeUiMode::dashboardPreview)},
                    static_cast<int>(_homeUiMode));
    if (!sheet) return;
    // Index 1 maps to dashboardPreview and any other index to classic. The sheet is passed on so
    // the coroutine can dismiss or reselect it.
    connect(sheet, &ChoiceSheet::chosen, this, [this, sheet](int i) {
        spawn(_chooseAppState(sheet, i == 1 ? HomeUiMode::dashboardPreview : HomeUiMode::classic,
                              std::nullopt));
    });
    _homeLayoutSheet = sheet;
    sheet->open();
}

void SettingsV::showSectionPicker() {
    if (sectionSheet()) return;
    ChoiceSheet* sheet =
        _openChoice(QStringLiteral("module-sections-sheet"), tr("Module sections"),
                    {sectionFormLabel(false), sectionFormLabel(true)}, _sectionRedesign ? 1 : 0);
    if (!sheet) return;
    connect(sheet, &ChoiceSheet::chosen, this,
            [this, sheet](int i) { spawn(_chooseAppState(sheet, std::nullopt, i == 1)); });
    _sectionSheet = sheet;
    sheet->open();
}

// Callers pass exactly one of mode and redesigned. If both were given, only the mode would be
// stored.
QCoro::Task<void> SettingsV::_chooseAppState(QPointer<ChoiceSheet> sheet, std::optional<HomeUiMode> mode,
                                             std::optional<bool> redesigned) {
    QPointer<SettingsV> self(this);
    bool failed = false;
    if (_appState) {
        try {
            if (mode) {
                QCoro::Task<void> storing = _appState->setHomeUiMode(*mode);
                co_await std::move(storing);
            } else if (redesigned) {
                QCoro::Task<void> storing = _appState->setModuleSectionRedesign(*redesigned);
                co_await std::move(storing);
            }
        } catch (const std::exception& e) {
            failed = true;
            LogA::w(QStringLiteral("[Settings] storing the home choice failed: ") +
                    QString::fromUtf8(e.what()));
        }
    } else if (self && _preview) {
        _homeUiMode = mode.value_or(_homeUiMode);
        _sectionRedesign = redesigned.value_or(_sectionRedesign);
        _rebuild();
    }
    if (!failed) {
        if (sheet) sheet->dismiss();
        co_return;
    }
    // A failed store leaves _homeUiMode and _sectionRedesign untouched, so they still hold the
    // values in effect for the reselection below.
    if (!self) co_return;
    // The sheet stays open and shows the choice in effect.
    if (sheet) sheet->setSelected(mode ? static_cast<int>(_homeUiMode) : (_sectionRedesign ? 1 : 0));
    // The error is shown only while the page is visible.
    if (isVisible()) Snackbars::error(tr("Error saving changes"));
}
