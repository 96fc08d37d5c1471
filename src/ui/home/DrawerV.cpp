/*
 * Builds the home page's side drawer as one widget tree that is thrown away and built again
 * whenever the location preferences, the theme mode or the language change. The constructor wires
 * the refresh notice, the unread count and theme changes, builds once with default preferences,
 * then starts an asynchronous read of the stored ones. Scope and sort edits go through storePrefs,
 * which redraws at once, saves through the DAO and then sends the refresh notice that other pages
 * and this drawer's own loadLocations follow. Coroutines hold a QPointer to the drawer, because it
 * may be deleted while they wait.
 */
#include "home/DrawerV.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "account/Auth.h"
#include "account/SignOutNotice.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "home/HomeLayout.h"
#include "home/PrivacyOptionsSheet.h"
#include "inbox/NotificationInboxService.h"
#include "l10n/ThemeController.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "shell/PackageInfo.h"
#include "shell/RefreshNotifier.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"

namespace {

// A one-pixel horizontal rule; the layout the caller adds it to takes it over.
QWidget* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// Picks the arrow that points toward the trailing edge, so in a right-to-left layout it points
// left.
QString chevron(const QWidget* w) {
    return w->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                   : QStringLiteral("chevron_right");
}

}  // namespace

DrawerV::DrawerV(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DrawerV"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // Every refresh notice re-reads the stored preferences; loadLocations drops a result equal to
    // the current one, so most notices cost no rebuild.
    RefreshNotifier::listen(this, [this](PageToRefresh) { spawn(loadLocations()); });
    // Without an inbox service the badge is never updated by signal; each rebuild then computes it
    // from a count of 0.
    if (auto* inbox = Registry::I().tryGet<NotificationInboxService>())
        connect(inbox, &NotificationInboxService::unreadCountChanged, this, &DrawerV::updateBadge);
    // Glyph colours are read from AppTheme when the tree is built, so a theme change needs a full
    // rebuild to repaint them.
    if (auto* tc = Registry::I().tryGet<ThemeController>())
        connect(tc, &ThemeController::themeModeChanged, this, &DrawerV::rebuild);
    // Building before the load shows the drawer at once; the location section appears only once
    // the loaded preferences have locations.
    rebuild();
    spawn(loadLocations());
}

// Rebuilds on every call, even with equal preferences; the equality check is left to
// loadLocations.
void DrawerV::setPrefs(HomeLocationsPrefs prefs) {
    _prefs = std::move(prefs);
    rebuild();
}

QCoro::Task<void> DrawerV::loadLocations() {
    auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>();
    if (!dao) co_return;
    // The widget may be deleted while the DAO read is pending, so the result is applied only
    // through this guard.
    QPointer<DrawerV> self(this);
    QCoro::Task<HomeLocationsPrefs> reading = dao->get();
    HomeLocationsPrefs prefs = co_await std::move(reading);
    // The refresh signal comes with every packet: the drawer is built again only for new locations.
    if (self && prefs != self->_prefs) self->setPrefs(std::move(prefs));
}

// The order matters: the drawer shows the choice first, the store is written next, and the notice
// goes out last, so that listeners re-reading the store see the new value. This drawer's own
// loadLocations then finds equal preferences and skips its rebuild. Without a DAO the notice is
// still sent.
QCoro::Task<void> DrawerV::storePrefs(HomeLocationsPrefs next) {
    QPointer<DrawerV> self(this);
    // This rebuild runs from inside the tapped row's handler; rebuild defers deleting the old
    // tree, so that row outlives its own handler.
    setPrefs(next);
    if (auto* dao = Registry::I().tryGet<HomeLocationsPrefsDao>()) {
        QCoro::Task<void> saving = dao->set(std::move(next));
        co_await std::move(saving);
    }
    RefreshNotifier::notify();
    (void)self;
}

QCoro::Task<void> DrawerV::setLocationScope(QString scope) {
    QPointer<DrawerV> self(this);
    // The edited preferences are normalized before they are stored and shown.
    QCoro::Task<void> storing = storePrefs(_prefs.withSelectedLocation(scope).normalized());
    co_await std::move(storing);
    // The drawer closes only after the store has finished, and only if it still exists.
    if (self) self->closeDrawer();
}

// Unlike a scope change, a sort change leaves the drawer open.
QCoro::Task<void> DrawerV::setSortMode(QString scope, HomeLocationSortMode mode) {
    QCoro::Task<void> storing = storePrefs(_prefs.withSortMode(scope, mode).normalized());
    co_await std::move(storing);
}

QCoro::Task<void> DrawerV::signOut() {
    // A dismissed dialog (no value) and an explicit "no" both cancel; only true goes on to sign
    // out.
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Sign out from this account?"));
    const std::optional<bool> yes = co_await std::move(asking);
    if (yes != true) co_return;
    auto* auth = Registry::I().tryGet<Auth>();
    if (!auth) co_return;
    // The sign-out clears the account's module records itself, once every socket is closed.
    QCoro::Task<void> leaving = signOutAndTell(auth);
    co_await std::move(leaving);
}

// Walks up to the nearest CScaffold ancestor and stops there; a permanent drawer stays open, and
// with no scaffold above, nothing happens.
void DrawerV::closeDrawer() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CScaffold*>(w)) {
            if (!frame->hasPermanentDrawer()) frame->closeDrawer();
            return;
        }
}

void DrawerV::updateBadge() {
    // The badge exists only after the first rebuild; an unread-count signal before it is ignored.
    if (!_badge) return;
    auto* inbox = Registry::I().tryGet<NotificationInboxService>();
    // Exactly one trailing marker shows: the badge when the text is non-empty, otherwise the
    // chevron.
    const QString text = HomeLayout::countBadgeText(inbox ? inbox->unreadCount() : 0);
    _badge->setText(text);
    _badge->setVisible(!text.isEmpty());
    // The chevron is found by its object name in the container it shares with the badge.
    if (auto* chev = _badge->parentWidget()->findChild<Glyph*>(QStringLiteral("notifications-chevron")))
        chev->setVisible(text.isEmpty());
}

// Builds one tappable drawer row with a leading glyph, a title and an optional trailing widget,
// which is reparented into the row.
QWidget* DrawerV::entry(const QString& glyph, const QString& title, QWidget* end, std::function<void()> onTap,
                        const QString& name) {
    // A row given no handler opens the privacy sheet; the privacy entry relies on this by passing
    // nullptr.
    if (!onTap) onTap = [this] { openPrivacy(); };
    auto* row = new TapArea(std::move(onTap), _content);
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(44);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 4, 16, 4);
    h->setSpacing(16);
    // The row named "drawer-logout" is the only one whose glyph takes the scheme's error colour.
    const bool danger = name == QLatin1String("drawer-logout");
    h->addWidget(new Glyph(glyph, 22,
                           danger ? std::optional<QColor>(AppTheme::color(AppTheme::scheme().error))
                                  : std::optional<QColor>(palette().color(QPalette::PlaceholderText)),
                           row));
    auto* label = new QLabel(title, row);
    label->setObjectName(QStringLiteral("title"));
    h->addWidget(label, 1);
    if (end) {
        end->setParent(row);
        h->addWidget(end);
    }
    return row;
}

// Replaces the whole content rather than patching it, so each widget reflects the current
// preferences, theme and language.
void DrawerV::rebuild() {
    auto* lay = static_cast<QVBoxLayout*>(layout());
    if (_content) {
        // Hidden at once so the old tree never paints beside the new one; deleteLater rather than
        // delete, since rebuild may run from a handler of a widget inside that old tree.
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget(this);
    // Reset because the location section is only built when there are locations; otherwise this
    // would point into the discarded tree.
    _locations = nullptr;
    auto* outer = new QVBoxLayout(_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listBox = new QWidget(scroll);
    _list = new QVBoxLayout(listBox);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    scroll->setWidget(listBox);
    outer->addWidget(scroll, 1);

    // Account header.
    auto* header = new QWidget(listBox);
    header->setFixedHeight(100);
    auto* hh = new QHBoxLayout(header);
    hh->setContentsMargins(16, 16, 16, 16);
    hh->addWidget(new Glyph(QStringLiteral("yard"), 32, AppTheme::color(AppTheme::scheme().primary), header));
    auto* names = new QVBoxLayout;
    auto* product = new QLabel(tr("TAVIK"), header);
    QFont bold = product->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    product->setFont(bold);
    names->addWidget(product);
    auto* auth = Registry::I().tryGet<Auth>();
    // The phone line shows only for a signed-in user whose phone is present and non-empty.
    if (auth && auth->currentUser() && auth->currentUser()->phone && !auth->currentUser()->phone->isEmpty()) {
        auto* phone = new QLabel(header);
        // followLanguage re-runs the setter on a language change; the number is wrapped as
        // left-to-right text so its digits keep their order inside right-to-left text.
        followLanguage(phone, [phone, number = BidiText::ltr(*auth->currentUser()->phone)] {
            phone->setText(tr("User") + QStringLiteral(" ") + number);
        });
        phone->setObjectName(QStringLiteral("drawer-phone"));
        phone->setTextFormat(Qt::PlainText);
        names->addWidget(phone);
    }
    hh->addLayout(names, 1);
    _list->addWidget(header);
    _list->addWidget(divider(listBox));

    // Theme switch.
    auto* theme = new QWidget(listBox);
    auto* th = new QHBoxLayout(theme);
    th->setContentsMargins(16, 8, 16, 8);
    th->addWidget(new QLabel(tr("Theme"), theme), 1);
    auto* tc = Registry::I().tryGet<ThemeController>();
    auto* group = new QButtonGroup(theme);
    // Three checkable buttons in one QButtonGroup, which is exclusive by default; only the current
    // mode is coloured primary, and that colour is fixed until the next rebuild.
    const std::pair<ThemeMode, QString> modes[] = {{ThemeMode::system, QStringLiteral("brightness_auto")},
                                                   {ThemeMode::light, QStringLiteral("light_mode")},
                                                   {ThemeMode::dark, QStringLiteral("dark_mode")}};
    for (const auto& [mode, glyph] : modes) {
        auto* b = new GlyphButton(glyph, ThemeController::themeModeName(mode), 40, 20, theme);
        b->setCheckable(true);
        b->setChecked(tc && tc->themeMode() == mode);
        if (b->isChecked()) b->setColor(AppTheme::color(AppTheme::scheme().primary));
        b->setObjectName(QStringLiteral("theme-") + ThemeController::themeModeName(mode));
        group->addButton(b);
        // The mode is copied by an init-capture because C++17 lambdas cannot capture a structured
        // binding. The click only asks the controller; the check colour follows through the
        // themeModeChanged rebuild.
        connect(b, &QAbstractButton::clicked, this, [mode = mode] {
            if (auto* c = Registry::I().tryGet<ThemeController>()) spawn(c->setThemeMode(mode));
        });
        th->addWidget(b);
    }
    _list->addWidget(theme);
    _list->addWidget(divider(listBox));

    if (_prefs.hasLocations()) {
        _locations = buildLocationSection();
        _list->addWidget(_locations);
        _list->addWidget(divider(listBox));
    }
    _list->addSpacing(4);

    // Parentless until entry reparents it into the notifications row.
    auto* notifEnd = new QWidget;
    auto* ne = new QHBoxLayout(notifEnd);
    ne->setContentsMargins(0, 0, 0, 0);
    // A fresh badge for each rebuild; updateBadge at the end gives it its text.
    _badge = new QLabel(notifEnd);
    _badge->setObjectName(QStringLiteral("notifications-badge"));
    ne->addWidget(_badge);
    auto* chev = new Glyph(chevron(this), 20, std::nullopt, notifEnd);
    chev->setObjectName(QStringLiteral("notifications-chevron"));
    ne->addWidget(chev);
    // Makes a tap handler that closes the drawer before opening the named screen, with the title
    // as the screen's argument.
    const auto go = [this](const QString& screen, const QString& title) {
        return [this, screen, title] {
            closeDrawer();
            openScreen(screen, ScreenArgs{title, {}});
        };
    };
    _list->addWidget(entry(QStringLiteral("notifications"), tr("Notifications"), notifEnd,
                           go(QStringLiteral("NotificationsV"), tr("Notifications")),
                           QStringLiteral("drawer-notifications")));
    _list->addWidget(entry(QStringLiteral("devices"), tr("Devices"), new Glyph(chevron(this), 20),
                           go(QStringLiteral("DevicesV"), tr("Devices")), QStringLiteral("drawer-devices")));
    _list->addWidget(entry(QStringLiteral("settings"), tr("Settings"), new Glyph(chevron(this), 20),
                           go(QStringLiteral("SettingsV"), tr("Settings")),
                           QStringLiteral("drawer-settings")));
    _list->addWidget(
        entry(QStringLiteral("support_agent"), tr("Contact support"), new Glyph(chevron(this), 20),
              go(QStringLiteral("SupportHubV"), tr("Contact support")), QStringLiteral("drawer-support")));
    // No handler here, so entry falls back to openPrivacy.
    auto* privacy = entry(QStringLiteral("privacy_tip"), tr("Privacy"), new Glyph(chevron(this), 20), nullptr,
                          QStringLiteral("drawer-privacy"));
    _privacyRow = privacy;
    _list->addWidget(privacy);
    _list->addWidget(divider(listBox));
    auto* account = new QLabel(tr("Account"), listBox);
    account->setContentsMargins(16, 8, 16, 4);
    _list->addWidget(account);
    // No trailing widget; the name alone gives the glyph the error colour.
    _list->addWidget(entry(
        QStringLiteral("logout"), tr("Log out"), nullptr, [this] { spawn(signOut()); },
        QStringLiteral("drawer-logout")));
    // Pushes the entries to the top when the list is shorter than the scroll area.
    _list->addStretch(1);

    // Version footer.
    auto* footer = new QWidget(_content);
    auto* fh = new QHBoxLayout(footer);
    fh->setContentsMargins(16, 8, 16, 8);
    fh->addWidget(new Glyph(QStringLiteral("info"), 18, std::nullopt, footer));
    fh->addWidget(new QLabel(tr("App version"), footer), 1);
    auto* info = Registry::I().tryGet<PackageInfo>();
    // g_appVersionString is used when no PackageInfo is registered; the text is forced
    // left-to-right so the version keeps its order in any language.
    auto* version = new QLabel(BidiText::ltr(info ? info->versionString() : g_appVersionString), footer);
    version->setLayoutDirection(Qt::LeftToRight);
    fh->addWidget(version);
    outer->addWidget(divider(_content));
    outer->addWidget(footer);
    lay->addWidget(_content);
    // Shows the current unread count at once instead of waiting for the next signal.
    updateBadge();
}

void DrawerV::openPrivacy() {
    QPointer<DrawerV> self(this);
    // Closing the drawer may remove this widget, so the guard is checked after it.
    closeDrawer();
    QWidget* host = NavContext::host();
    if (!self || !host) return;
    // The sheet is parented to the navigation host, not the drawer; links it shows open in the
    // external browser.
    auto* sheet =
        new PrivacyOptionsSheet(host, [](const QUrl& address) { Utils::launchExternalUrl(address); });
    sheet->open();
}

// Rows are "all", then each ordered location, then "unassigned": with locations A and B that gives
// all, A, B, unassigned. The effective selection gets the place glyph, the primary colour and a
// check; "all" and "unassigned" keep their own glyphs whether current or not.
QWidget* DrawerV::buildLocationSection() {
    auto* box = new QWidget(_content);
    box->setObjectName(QStringLiteral("drawer-location-section"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(tr("Locations"), box);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(title, 1);
    auto* sort = new GlyphButton(QStringLiteral("sort"), tr("Sort modules"), 32, 20, box);
    sort->setObjectName(QStringLiteral("drawer-sort"));
    // A new menu is built on every click and pops up under the button's bottom-left corner; it
    // deletes itself when closed.
    connect(sort, &QAbstractButton::clicked, this, [this, sort] {
        QMenu* menu = buildSortMenu();
        menu->popup(sort->mapToGlobal(sort->rect().bottomLeft()));
    });
    head->addWidget(sort);
    auto* manage = new GlyphButton(QStringLiteral("settings"), tr("Manage locations"), 32, 20, box);
    manage->setObjectName(QStringLiteral("drawer-manage-locations"));
    connect(manage, &QAbstractButton::clicked, this, [this] {
        closeDrawer();
        openScreen(QStringLiteral("HomeLocationsV"), ScreenArgs{tr("Manage locations"), {}});
    });
    head->addWidget(manage);
    v->addLayout(head);

    const QString effective = _prefs.effectiveSelectedLocationId();
    QStringList scopes{HomeLocationScope::all};
    for (const HomeLocation& l : _prefs.orderedLocations()) scopes << l.id;
    scopes << HomeLocationScope::unassigned;
    const QColor primary = AppTheme::color(AppTheme::scheme().primary);
    for (const QString& scope : scopes) {
        const bool current = scope == effective;
        QString glyph = current ? QStringLiteral("place") : QStringLiteral("location_on");
        if (scope == HomeLocationScope::all) glyph = QStringLiteral("apps");
        if (scope == HomeLocationScope::unassigned) glyph = QStringLiteral("location_off");
        // A tap stores the scope, then closes the drawer.
        auto* row = new TapArea([this, scope] { spawn(setLocationScope(scope)); }, box);
        row->setObjectName(QStringLiteral("drawer-location-") + scope);
        row->setProperty("drawerLocation", true);
        row->setProperty("current", current);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(40);
        // Dynamic properties mark the row and its state; the styled-background attribute lets a
        // style sheet paint the row's background.
        row->setAttribute(Qt::WA_StyledBackground, true);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 8, 4);
        h->addWidget(new Glyph(glyph, 20,
                               current ? std::optional<QColor>(primary)
                                       : std::optional<QColor>(palette().color(QPalette::PlaceholderText)),
                               row));
        auto* label = new QLabel(homeLocationScopeLabel(_prefs, scope), row);
        label->setObjectName(QStringLiteral("title"));
        label->setTextFormat(Qt::PlainText);
        // The width hint is ignored, so a long location name cannot widen the drawer; it is cut to
        // the row's width instead.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Converts the leading edge into left or right for the application's direction.
        label->setAlignment(
            QStyle::visualAlignment(QGuiApplication::layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter));
        h->addWidget(label, 1);
        if (current) h->addWidget(new Glyph(QStringLiteral("check"), 18, primary, row));
        v->addWidget(row);
    }
    return box;
}

QMenu* DrawerV::buildSortMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The scope is read once here and captured, so the actions act on the scope that was current
    // when the menu opened.
    const QString scope = _prefs.effectiveSelectedLocationId();
    const HomeLocationSortMode currentMode = _prefs.sortModeForScope(scope);
    const std::pair<HomeLocationSortMode, QString> modes[] = {{HomeLocationSortMode::manual, tr("Manual")},
                                                              {HomeLocationSortMode::name, tr("Name")},
                                                              {HomeLocationSortMode::type, tr("Type")},
                                                              {HomeLocationSortMode::status, tr("Status")}};
    for (const auto& [mode, label] : modes) {
        QAction* a = menu->addAction(label);
        a->setCheckable(true);
        a->setChecked(mode == currentMode);
        // Each action carries the mode's name as its data.
        a->setData(homeLocationSortModeName(mode));
        connect(a, &QAction::triggered, this,
                [this, scope, mode = mode] { spawn(setSortMode(scope, mode)); });
    }
    menu->addSeparator();
    // Opens the manual order screen for the same scope, passed as the "scope" argument with the
    // scope's label as title.
    QAction* manual = menu->addAction(tr("Edit manual order"));
    manual->setData(QStringLiteral("manualOrder"));
    connect(manual, &QAction::triggered, this, [this, scope] {
        closeDrawer();
        openScreen(QStringLiteral("HomeLocationManualOrderV"),
                   ScreenArgs{homeLocationScopeLabel(_prefs, scope), {{QStringLiteral("scope"), scope}}});
    });
    return menu;
}

void DrawerV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Rebuilt so that every tr() text is translated again.
    if (e->type() == QEvent::LanguageChange) rebuild();
}
