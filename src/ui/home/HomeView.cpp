#include "home/HomeView.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "dashboard/HomeDashboardV.h"
#include "dashboard/LatestChangesDialog.h"
#include "devices/DeviceGrid.h"
#include "devices/WDeviceNotFound.h"
#include "devices/WNewDeviceCard.h"
#include "dialogs/SpecialModeDialog.h"
#include "enroll/PendingEnrollmentPanel.h"
#include "enroll/PendingEnrollmentService.h"
#include "home/DrawerV.h"
#include "home/HomeController.h"
#include "home/HomeLayout.h"
#include "home/ModuleListModel.h"
#include "home/ModuleSectionV.h"
#include "inbox/NotificationInboxService.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "models/WSReconnectStatus.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "signin/UserNamePrompt.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// The card shown when the chosen location holds none of the account's modules.
QWidget* locationEmptyState(const QString& scopeLabel, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("home-empty-scope"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(12);
    h->addWidget(new Glyph(QStringLiteral("place"), 28, AppTheme::color(AppTheme::scheme().primary), card));
    auto* v = new QVBoxLayout;
    auto* title = new QLabel(HomeView::tr("No modules in this location"), card);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto* sub = new QLabel(scopeLabel, card);
    sub->setObjectName(QStringLiteral("scope"));
    sub->setTextFormat(Qt::PlainText);
    keepAtStartSide(title);
    keepAtStartSide(sub);
    v->addWidget(sub);
    h->addLayout(v, 1);
    return card;
}

QGridLayout* grid(int spacing) {
    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(spacing);
    g->setVerticalSpacing(spacing);
    return g;
}

void placeInRows(QGridLayout* g, const QList<QWidget*>& items, int cols) {
    for (QWidget* w : items) g->removeWidget(w);
    for (int c = 0; c < 2; ++c) g->setColumnStretch(c, c < cols ? 1 : 0);
    for (int i = 0; i < items.size(); ++i) g->addWidget(items[i], i / cols, i % cols, Qt::AlignTop);
}

// The height a module's place takes before its section is made.
constexpr int kEstimatedSectionHeight = 160;

}  // namespace

// The place of one module in the dashboard's classic module list: it stays the same widget while
// the module is listed, and makes the module's section inside it the first time it is painted, so
// a list that stays closed, or rows scrolled out of sight, cost nothing. A new module object is
// shown in the built section, or replaces it when it needs other widgets.
class HomeDashSection final : public QWidget {
public:
    HomeDashSection(ModuleVmPtr module, bool redesign, QWidget* parent)
        : QWidget(parent), _module(std::move(module)), _redesign(redesign) {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        setMinimumHeight(kEstimatedSectionHeight);
    }
    ModuleSectionV* section() const { return _section; }
    void setModule(ModuleVmPtr module, bool redesign) {
        if (module == _module && redesign == _redesign) return;
        _module = std::move(module);
        const bool sameVariant = redesign == _redesign;
        _redesign = redesign;
        if (_section && !(sameVariant && _section->updateInPlace(_module))) build();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QWidget::paintEvent(e);
        if (_section || _queued) return;
        // Widgets are not made while painting: the section comes right after this frame.
        _queued = true;
        QTimer::singleShot(0, this, [this] {
            _queued = false;
            if (!_section) build();
        });
    }

private:
    void build() {
        auto* fresh = new ModuleSectionV(_module, _redesign, this);
        if (_section) {
            delete layout()->replaceWidget(_section, fresh);
            _section->hide();
            _section->deleteLater();
        } else {
            layout()->addWidget(fresh);
            setMinimumHeight(0);
        }
        _section = fresh;
        _section->show();
    }

    ModuleVmPtr _module;
    bool _redesign = false;
    bool _queued = false;
    QPointer<ModuleSectionV> _section;
};

HomeView::HomeView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HomeView"));
    auto& r = Registry::I();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    // The title is one label; the scope's name, when there is one, stands below it inside it.
    _title = new QLabel;
    _title->setObjectName(QStringLiteral("home-title"));
    auto* tv = new QVBoxLayout(_title);
    tv->setContentsMargins(0, 0, 0, 2);
    tv->setSpacing(0);
    _subtitle = new QLabel(_title);
    _subtitle->setObjectName(QStringLiteral("home-subtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    QFont sf = _subtitle->font();
    sf.setBold(true);
    sf.setPixelSize(12);
    _subtitle->setFont(sf);
    keepAtStartSide(_subtitle);
    tv->addStretch(1);
    tv->addWidget(_subtitle);

    auto* notifBox = new QWidget;
    auto* nb = new QHBoxLayout(notifBox);
    nb->setContentsMargins(0, 0, 0, 0);
    _notifications = new GlyphButton(QStringLiteral("notifications"), QString(), 40, 24, notifBox);
    _notifications->setObjectName(QStringLiteral("home-notifications"));
    connect(_notifications, &QAbstractButton::clicked, this, [] {
        openScreen(QStringLiteral("NotificationsV"), ScreenArgs{tr("Notifications"), {}});
    });
    nb->addWidget(_notifications);
    _badge = new QLabel(_notifications);
    _badge->setObjectName(QStringLiteral("home-notifications-badge"));
    _badge->setAlignment(Qt::AlignCenter);
    _connectionBox = new QWidget;
    auto* cb = new QHBoxLayout(_connectionBox);
    cb->setContentsMargins(4, 0, 16, 0);
    _menu = new GlyphButton(QStringLiteral("menu"), QString());
    _menu->setObjectName(QStringLiteral("home-menu"));

    auto* bar = new CAppBar2(_title, {notifBox, _connectionBox}, _menu);
    // The widgets of the page are made inside their parents: a widget moved into another is styled
    // again, with everything in it.
    _bodies = new QStackedWidget;
    _scroll = new QScrollArea(_bodies);
    _scroll->setObjectName(QStringLiteral("home-body"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->installEventFilter(this);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    _page = new QWidget(holder);
    _pageLayout = new QVBoxLayout(_page);
    _pageLayout->setContentsMargins(8, 0, 8, 12);
    _pageLayout->setSpacing(0);
    _topGrid = grid(12);
    // One lazy grid of sections: a module's section is made when its row comes near the view.
    _sectionList = new DeviceGrid(_page);
    _sectionList->setObjectName(QStringLiteral("home-sections"));
    _pageLayout->addLayout(_topGrid);
    _pageLayout->addWidget(_sectionList);
    _pageLayout->addSpacing(8);
    _pageLayout->addStretch(1);
    hl->addStretch(0);
    hl->addWidget(_page, 1, Qt::AlignTop);
    hl->addStretch(0);
    _scroll->setWidget(holder);
    _scroll->viewport()->setAutoFillBackground(false);
    holder->setAttribute(Qt::WA_TranslucentBackground);
    _sectionList->followScrollArea(_scroll);

    // The dashboard preview scrolls as one column.
    _dashScroll = new QScrollArea(_bodies);
    _dashScroll->setObjectName(QStringLiteral("home-dashboard-body"));
    _dashScroll->setWidgetResizable(true);
    _dashScroll->setFrameShape(QFrame::NoFrame);
    _dashScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _dashScroll->viewport()->setAutoFillBackground(false);
    auto* dashHolder = new QWidget;
    dashHolder->setAttribute(Qt::WA_TranslucentBackground);
    auto* dh = new QHBoxLayout(dashHolder);
    dh->setContentsMargins(0, 0, 0, 0);
    _dashPage = new QWidget(dashHolder);
    auto* dpl = new QVBoxLayout(_dashPage);
    dpl->setContentsMargins(8, 0, 8, 12);
    dh->addWidget(_dashPage, 1, Qt::AlignTop);
    _dashScroll->setWidget(dashHolder);
    _dashScroll->viewport()->installEventFilter(this);
    _bodies->addWidget(_scroll);
    _bodies->addWidget(_dashScroll);

    _scaffold = new CScaffold(bar, _bodies, this);
    _scaffold->setBodyInsets({});
    _scaffold->setGradientBackground(true);
    _drawer = new DrawerV;
    _scaffold->setDrawer(_drawer);
    _scaffold->installEventFilter(this);
    connect(_menu, &QAbstractButton::clicked, _scaffold, &CScaffold::openDrawer);
    lay->addWidget(_scaffold);

    // The refresh button stands in the title bar; F5 does the same.
    auto* reload = new GlyphButton(QStringLiteral("refresh"), QString(), 40, 24, notifBox);
    reload->setObjectName(QStringLiteral("home-refresh"));
    _reload = reload;
    nb->insertWidget(0, reload);
    connect(reload, &QAbstractButton::clicked, this, &HomeView::refreshNow);

    if (auto* inbox = r.tryGet<NotificationInboxService>())
        connect(inbox, &NotificationInboxService::unreadCountChanged, this, &HomeView::updateBadge);
    if (auto* hub = r.tryGet<WsHub>()) {
        connect(hub, &WsHub::backendStatusChanged, this, &HomeView::updateConnectionBadge);
        // Whether a module is reachable may change for every module at once: the next publish places
        // them all again.
        connect(hub, &WsHub::backendStatusChanged, this, [this] { _scopeOrder.invalidate(); });
        connect(hub, &WsHub::roadsTriedChanged, this, &HomeView::updateConnectionBadge);
        connect(hub, &WsHub::roadsTriedChanged, this, [this] { _scopeOrder.invalidate(); });
        connect(&hub->devices(), &WsDeviceList::changed, this, &HomeView::rebuild);
        // Sorted by status, the list follows every module's local link.
        connect(hub, &WsHub::connectivityRevisionChanged, this, [this] {
            if (!_controller) return;
            const HomeLocationsPrefs& p = _controller->prefs();
            if (p.sortModeForScope(p.effectiveSelectedLocationId()) == HomeLocationSortMode::status)
                rebuild();
        });
    }
    // The enrollment queue's cards stand first among the top items while it has something to show.
    if (r.tryGet<PendingEnrollmentService>()) {
        _enrollment = new PendingEnrollmentPanel(r, _page);
        connect(_enrollment, &PendingEnrollmentPanel::wantedChanged, this, &HomeView::rebuild);
    }
    if (auto* demo = r.tryGet<DemoModeService>()) {
        connect(demo, &DemoModeService::appModeChanged, this, &HomeView::updateConnectionBadge);
        connect(demo, &DemoModeService::appModeChanged, this, [this] { _scopeOrder.invalidate(); });
    }

    _controller = new HomeController([this] { rebuild(); }, this);
    // The page follows what each publish of the module list changed, not the app-wide refresh.
    if (auto* list = r.tryGet<ModuleListModel>())
        connect(list, &ModuleListModel::listChanged, this, &HomeView::followList);
    spawn(_controller->init());
    // What is new in this version, shown once after an update.
    LatestChangesService::dialog(NavContext::host() ? NavContext::host() : this);

    // After the first frame: a signed-in user without a name is asked for one.
    QTimer::singleShot(0, this, [self = QPointer<HomeView>(this)] {
        auto* auth = Registry::I().tryGet<Auth>();
        if (self && auth && auth->currentUser()) spawn(UserNamePrompt::promptForMissingUserName(self));
    });

    retranslate();
    updateBadge();
    updateConnectionBadge();
    // The controller builds the page once it has read the stored mode (often before this returns).
}

HomeView::~HomeView() = default;

QList<ModuleSectionV*> HomeView::sections() const {
    QList<ModuleSectionV*> out;
    if (_dashboardMode) {
        for (const auto& [mid, s] : _dashSections)
            if (s && s->section()) out << s->section();
        std::sort(out.begin(), out.end(), [this](ModuleSectionV* a, ModuleSectionV* b) {
            return _listed.indexOf(a->module()->mid) < _listed.indexOf(b->module()->mid);
        });
        return out;
    }
    for (const ModuleVmPtr& m : _shown)
        if (auto it = _sections.find(m->mid); it != _sections.end() && it->second) out << it->second.data();
    return out;
}

QStringList HomeView::listedModules() const { return _listed; }

void HomeView::retranslate() {
    _title->setText(tr("TAVIK"));
    _notifications->setToolTip(tr("Notifications"));
    _menu->setToolTip(tr("Menu"));
    _reload->setToolTip(tr("Refresh"));
    updateBadge();
}

void HomeView::updateBadge() {
    auto* inbox = Registry::I().tryGet<NotificationInboxService>();
    const QString text = HomeLayout::countBadgeText(inbox ? inbox->unreadCount() : 0);
    _badge->setText(text);
    _badge->setVisible(!text.isEmpty());
    _badge->adjustSize();
    _badge->move(_notifications->width() - _badge->width() - 2, 2);
    _badge->raise();
}

void HomeView::updateConnectionBadge() {
    if (_connection) {
        // It may be the sender of the signal that led here: it goes later, out of the title bar now.
        _connection->hide();
        _connection->setParent(nullptr);
        _connection->deleteLater();
    }
    _connection = backendConnectionIcon(this, _connectionBox);
    _connection->setObjectName(QStringLiteral("home-connection"));
    _connectionBox->layout()->addWidget(_connection);
}

void HomeView::refreshNow() {
    spawn([](QPointer<HomeView> self) -> QCoro::Task<void> {
        auto* list = Registry::I().tryGet<ModuleListModel>();
        if (!list) co_return;
        QCoro::Task<bool> building = list->rebuildAndRefresh();
        co_await std::move(building);
        (void)self;
    }(this));
}

void HomeView::rebuild() {
    auto& r = Registry::I();
    const HomeLocationsPrefs& prefs = _controller ? _controller->prefs() : HomeLocationsPrefs();
    const QString scope = prefs.effectiveSelectedLocationId();
    const QString scopeLabel = homeLocationScopeLabel(prefs, scope);
    _subtitle->setText(scopeLabel);
    _subtitle->setVisible(prefs.hasLocations());
    if (prefs.hasLocations())
        _title->setMinimumSize(std::min(_subtitle->sizeHint().width(), 240), 40);
    else
        _title->setMinimumSize(0, 0);
    syncTitle();
    _menu->setVisible(!_scaffold->hasPermanentDrawer());

    auto* list = r.tryGet<ModuleListModel>();
    const ModuleVmList all = list ? list->modules() : ModuleVmList();
    auto* hub = r.tryGet<WsHub>();
    const bool redesign = _controller && _controller->sectionRedesign();
    if (redesign != _redesign && !_dashboardMode) {
        // The other variant needs other widgets: every section is made again as it comes into view.
        for (auto& [mid, section] : _sections)
            if (section) {
                section->hide();
                section->deleteLater();
            }
        _sections.clear();
        _redesign = redesign;
    }

    // Top items: the devices nobody has decided on yet, in the order the hub found them. A card
    // stays while its device is still undecided under the same name.
    QHash<QString, QPointer<QWidget>> oldCards;
    for (QWidget* w : _topItems)
        oldCards.insert(w->property("mid").toString() + QChar(0) + w->property("name").toString(), w);
    _topItems.clear();
    if (hub) {
        for (const WsListEntry& e : hub->devices().entries()) {
            if (e.show.has_value()) continue;
            QString name;
            if (e.config && e.config->nodeName)
                name = *e.config->nodeName;
            else if (e.config && e.config->part_number)
                name = *e.config->part_number;
            const QString mid = e.mid;
            if (QPointer<QWidget> kept = oldCards.take(mid + QChar(0) + name); kept) {
                _topItems << kept.data();
                continue;
            }
            auto* card = new WNewDeviceCard(
                mid, name, [self = QPointer<HomeView>(this), mid](bool add) -> QCoro::Task<void> {
                    auto* h = Registry::I().tryGet<WsHub>();
                    if (!h) co_return;
                    QCoro::Task<void> deciding = h->setShow(mid, add);
                    co_await std::move(deciding);
                    if (self) self->rebuild();
                });
            card->setContentsMargins(0, 4, 0, 4);
            card->setProperty("mid", mid);
            card->setProperty("name", name);
            _topItems << card;
        }
    }
    for (const QPointer<QWidget>& gone : oldCards)
        if (gone) {
            gone->hide();
            gone->deleteLater();
        }

    const ModuleVmList shown = modulesInScope();
    _listed.clear();
    for (const ModuleVmPtr& m : shown) _listed << m->mid;
    const bool dashboardMode = _controller && _controller->homeMode() == HomeUiMode::dashboardPreview;
    const bool emptyScope = shown.empty() && !all.empty() && prefs.hasLocations();
    if (_dashboardMode != dashboardMode) {
        // The other body's widgets go; the enrollment panel comes back to the classic page.
        if (_enrollment) _enrollment->setParent(_page);
        if (dashboardMode) {
            for (auto& [mid, section] : _sections)
                if (section) section->deleteLater();
            _sections.clear();
            _shown.clear();
        } else {
            if (_dashboard) _dashboard->deleteLater();
            _dashboard = nullptr;
            for (auto& [mid, section] : _dashSections)
                if (section) section->deleteLater();
            _dashSections.clear();
        }
        _dashboardMode = dashboardMode;
    }
    _redesign = redesign;
    _bodies->setCurrentIndex(dashboardMode ? 1 : 0);
    if (dashboardMode) {
        // The dashboard is first built at the body's real width, when the page shows.
        _dashboardPending = !_dashboard && !isVisible();
        if (_dashboardPending) return;
        rebuildDashboard(shown, emptyScope && _topItems.isEmpty() && !(_enrollment && _enrollment->wanted()),
                         scopeLabel);
        return;
    }

    syncSections(shown);

    const bool loaded = _controller && _controller->modulesLoaded();
    const bool showNotFound = loaded && all.empty() && (!hub || hub->devices().size() == 0);
    if (showNotFound && !_notFound) {
        _notFound = new WDeviceNotFound(_page);
        _notFound->setContentsMargins(4, 20, 4, 4);
        _pageLayout->insertWidget(0, _notFound);
    } else if (!showNotFound && _notFound) {
        _notFound->hide();
        _notFound->deleteLater();
        _notFound = nullptr;
    }
    if (_emptyScope) {
        _emptyScope->hide();
        _emptyScope->deleteLater();
        _emptyScope = nullptr;
    }
    if (emptyScope) {
        _emptyScope = locationEmptyState(scopeLabel, _page);
        _pageLayout->insertWidget(_pageLayout->count() - 2, _emptyScope);
    }
    applyWidth();
    placeItems();
}

ModuleVmList HomeView::modulesInScope() {
    auto* list = Registry::I().tryGet<ModuleListModel>();
    const HomeLocationsPrefs& prefs = _controller ? _controller->prefs() : HomeLocationsPrefs();
    return _scopeOrder.place(list ? list->modules() : ModuleVmList(), prefs,
                             prefs.effectiveSelectedLocationId(), homeLocationModuleReachable);
}

ModuleSectionV* HomeView::followModule(ModuleSectionV* section, const ModuleVmPtr& module, bool& replaced) {
    if (section->updateInPlace(module)) return section;
    section->hide();
    section->deleteLater();
    replaced = true;
    return new ModuleSectionV(module, _redesign, _sectionList);
}

bool HomeView::syncSections(const ModuleVmList& shown) {
    // One place per module of the scope. A made section follows its module's new object in place
    // (or is made again when it needs other widgets); the others are made when their row comes
    // into view, and the sections of modules no longer shown go.
    std::map<QString, QPointer<ModuleSectionV>> kept;
    bool replaced = false;
    for (const ModuleVmPtr& m : shown) {
        auto it = _sections.find(m->mid);
        if (it == _sections.end() || !it->second) continue;
        ModuleSectionV* section = it->second;
        _sections.erase(it);
        kept[m->mid] = followModule(section, m, replaced);
    }
    for (auto& [mid, section] : _sections)
        if (section) {
            section->hide();
            section->deleteLater();
        }
    const bool sameOrder =
        shown.size() == _shown.size() &&
        std::equal(shown.begin(), shown.end(), _shown.begin(),
                   [](const ModuleVmPtr& a, const ModuleVmPtr& b) { return a->mid == b->mid; });
    const bool wentAway = !_sections.empty();
    _sections = std::move(kept);
    _shown = shown;
    return !sameOrder || wentAway || replaced;
}

void HomeView::followList(const ModuleListChange& change) {
    // Until the first list is in, the controller builds the page.
    if (!_controller || !_controller->modulesLoaded()) return;
    auto* list = Registry::I().tryGet<ModuleListModel>();
    // Most publishes bring a packet's new object of one module: when nothing came, went or moved and
    // the changed modules keep their places, only their widgets follow.
    if (list && change.added.isEmpty() && change.removed.isEmpty() && !change.reordered &&
        _scopeOrder.modules().size() == static_cast<size_t>(_listed.size()) &&
        (_dashboardMode || _shown.size() == _scopeOrder.modules().size()) &&
        _scopeOrder.follow(list->modules(), change.changed, homeLocationModuleReachable)) {
        showNewObjects(change.changed);
        return;
    }
    const ModuleVmList shown = modulesInScope();
    QStringList listed;
    listed.reserve(static_cast<qsizetype>(shown.size()));
    for (const ModuleVmPtr& m : shown) listed << m->mid;
    // Modules came, went or moved in the scope, or the last one went: the page takes its new shape
    // (still keeping every made widget whose module stays).
    if (listed != _listed || !change.added.isEmpty() || !change.removed.isEmpty() ||
        (list && list->modules().empty())) {
        rebuild();
        return;
    }
    if (!_dashboardMode) {
        // The grid takes new places only when they differ; a section updated in place keeps its own.
        if (syncSections(shown)) placeItems();
        return;
    }
    for (const ModuleVmPtr& m : shown)
        if (auto it = _dashSections.find(m->mid); it != _dashSections.end() && it->second)
            it->second->setModule(m, _redesign);
    if (_dashboard && !_emptyScope) _dashboard->setModules(shown);
}

void HomeView::showNewObjects(const QStringList& mids) {
    std::vector<std::pair<size_t, ModuleVmPtr>> news;
    for (const QString& mid : mids) {
        const qsizetype at = _scopeOrder.indexOf(mid);
        // Out of the scope, nothing shows it.
        if (at >= 0)
            news.emplace_back(static_cast<size_t>(at), _scopeOrder.modules()[static_cast<size_t>(at)]);
    }
    if (_dashboardMode) {
        for (const auto& [at, m] : news)
            if (auto it = _dashSections.find(m->mid); it != _dashSections.end() && it->second)
                it->second->setModule(m, _redesign);
        if (!news.empty() && _dashboard && !_emptyScope) _dashboard->replaceModules(news);
        return;
    }
    bool replaced = false;
    for (const auto& [at, m] : news) {
        _shown[at] = m;
        if (auto it = _sections.find(m->mid); it != _sections.end() && it->second)
            it->second = followModule(it->second, m, replaced);
    }
    if (replaced) placeItems();
}

void HomeView::rebuildDashboard(const ModuleVmList& shown, bool emptyScope, const QString& scopeLabel) {
    auto* column = static_cast<QVBoxLayout*>(_dashPage->layout());
    const HomeBodyLayout body = HomeLayout::bodyFor(_dashScroll->viewport()->width());
    _dashPage->setMaximumWidth(static_cast<int>(body.pageWidth) + 2 * body.gutter);
    column->setContentsMargins(body.gutter, 0, body.gutter, 12);
    _twoColumns = body.twoColumns;
    if (_emptyScope) {
        _emptyScope->hide();
        _emptyScope->deleteLater();
        _emptyScope = nullptr;
    }
    if (emptyScope) {
        if (_dashboard) _dashboard->hide();
        _emptyScope = locationEmptyState(scopeLabel, _dashPage);
        column->insertWidget(0, _emptyScope);
        return;
    }
    // The dashboard's classic list asks for a module's place when its row comes into view; a place
    // is kept while its module is listed and follows the module's new objects in place. Its section
    // is made when the place is first painted.
    QSet<QString> listed;
    for (const ModuleVmPtr& m : shown) listed.insert(m->mid);
    for (auto it = _dashSections.begin(); it != _dashSections.end();) {
        if (!it->second || !listed.contains(it->first)) {
            if (it->second) it->second->deleteLater();
            it = _dashSections.erase(it);
            continue;
        }
        ++it;
    }
    for (const ModuleVmPtr& m : shown) {
        auto it = _dashSections.find(m->mid);
        if (it != _dashSections.end()) it->second->setModule(m, _redesign);
    }

    HomeDashboardArgs args;
    args.modules = shown;
    if (_enrollment && _enrollment->wanted()) args.topCards << _enrollment;
    args.topCards << _topItems;
    args.moduleSection = [self = QPointer<HomeView>(this)](const ModuleVmPtr& m) -> QWidget* {
        if (!self) return nullptr;
        QPointer<HomeDashSection>& section = self->_dashSections[m->mid];
        if (!section) {
            section = new HomeDashSection(m, self->_redesign, self->_dashPage);
            self->watchFirstDraw(section);
        }
        return section.data();
    };
    args.twoColumns = body.twoColumns;
    args.columnWidth = dashboardColumnWidth();
    args.onRefresh = [self = QPointer<HomeView>(this)] {
        if (self && self->_controller) self->_controller->refresh();
    };
    if (!_dashboard) {
        _dashboard = new HomeDashboardV(std::move(args), _dashPage);
        column->addWidget(_dashboard);
        column->addStretch(1);
    } else {
        _dashboard->setArgs(std::move(args));
    }
    _dashboard->show();
}

double HomeView::dashboardColumnWidth() const {
    const int width = _dashScroll->viewport()->width();
    const HomeBodyLayout body = HomeLayout::bodyFor(width);
    const double page = std::min<double>(body.pageWidth, std::max(0, width - 2 * body.gutter));
    return body.twoColumns ? (page - 12) / 2 : page;
}

void HomeView::scheduleDashboardWidth() {
    if (_visiblePending) return;
    _visiblePending = true;
    QTimer::singleShot(0, this, [this] {
        _visiblePending = false;
        if (!_dashboardMode) return;
        // The column width follows the window; a resize that keeps the columns changes nothing.
        const bool two = HomeLayout::bodyFor(_dashScroll->viewport()->width()).twoColumns;
        if (!_dashboard || _dashboard->args().twoColumns != two ||
            _dashboard->args().columnWidth != dashboardColumnWidth())
            rebuild();
    });
}

void HomeView::syncTitle() {
    // The bar centres the title on narrow windows and puts it at the start on wide ones; the scope
    // follows, below the product name.
    const Qt::Alignment h = _title->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    _subtitle->setAlignment(h | Qt::AlignVCenter);
    _title->setAlignment(h | (_subtitle->isVisibleTo(_title) ? Qt::AlignTop : Qt::AlignVCenter));
}

void HomeView::placeItems() {
    if (_dashboardMode) return;
    const int cols = _twoColumns ? 2 : 1;
    QList<QWidget*> top;
    if (_enrollment) {
        if (_enrollment->wanted()) top << _enrollment;
        _topGrid->removeWidget(_enrollment);
    }
    top << _topItems;
    placeInRows(_topGrid, top, cols);
    _pageLayout->setContentsMargins(_pageLayout->contentsMargins().left(), top.isEmpty() ? 0 : 8,
                                    _pageLayout->contentsMargins().right(), 12);
    // Sections are made for the rows in view, so not before the body shows at its real width: a
    // section made at another width would be laid out again, and made for rows that are not there.
    _sectionsPending = !_scroll->viewport()->isVisible();
    if (_sectionsPending) return;
    _sectionList->setItems(
        static_cast<int>(_shown.size()),
        [this](int i) -> QWidget* {
            auto it = _sections.find(_shown[static_cast<size_t>(i)]->mid);
            return it != _sections.end() ? it->second.data() : nullptr;
        },
        [this](int i) -> QWidget* {
            const ModuleVmPtr& m = _shown[static_cast<size_t>(i)];
            auto* section = new ModuleSectionV(m, _redesign, _sectionList);
            _sections[m->mid] = section;
            watchFirstDraw(section);
            return section;
        },
        cols, 12, QMargins());
}

void HomeView::applyWidth() {
    const int w = _scroll->viewport()->width();
    const HomeBodyLayout body = HomeLayout::bodyFor(w);
    const int page = std::min<double>(w, body.pageWidth);
    _page->setMaximumWidth(page);
    _page->setMinimumWidth(std::min(page, w));
    _pageLayout->setContentsMargins(body.gutter, _pageLayout->contentsMargins().top(), body.gutter, 12);
    if (body.twoColumns != _twoColumns) {
        _twoColumns = body.twoColumns;
        placeItems();
    }
}

void HomeView::watchFirstDraw(QWidget* place) {
    if (!_drawnNoted) place->installEventFilter(this);
}

bool HomeView::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Paint &&
        (qobject_cast<ModuleSectionV*>(o) || dynamic_cast<HomeDashSection*>(o))) {
        o->removeEventFilter(this);
        if (!_drawnNoted && _controller) {
            _drawnNoted = true;
            // After this frame: the controller's waiter runs outside the painting.
            QMetaObject::invokeMethod(_controller, &HomeController::pageDrawn, Qt::QueuedConnection);
        }
        return false;
    }
    if (o == _scroll->viewport() && e->type() == QEvent::Resize) applyWidth();
    if (o == _scroll->viewport() && e->type() == QEvent::Show && _sectionsPending) placeItems();
    if (_dashScroll && o == _dashScroll->viewport() && e->type() == QEvent::Resize && _dashboardMode)
        scheduleDashboardWidth();
    if (o == _scaffold && e->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] {
            _menu->setVisible(!_scaffold->hasPermanentDrawer());
            syncTitle();
        });
    return QWidget::eventFilter(o, e);
}

void HomeView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (_dashboardPending) rebuild();
}

void HomeView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && _scaffold->isDrawerOpen()) {
        _scaffold->closeDrawer();
        return;
    }
    if (e->key() == Qt::Key_F5) {
        refreshNow();
        return;
    }
    QWidget::keyPressEvent(e);
}

void HomeView::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) retranslate();
}
