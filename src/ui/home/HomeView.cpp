#include "home/HomeView.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "devices/WDeviceNotFound.h"
#include "devices/WNewDeviceCard.h"
#include "dialogs/SpecialModeDialog.h"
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
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// The start edge of the language, also for a name written in another script.
Qt::Alignment startAlignment(Qt::Alignment vertical = Qt::AlignVCenter) {
    return QStyle::visualAlignment(QGuiApplication::layoutDirection(), Qt::AlignLeading | vertical);
}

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
    title->setAlignment(startAlignment());
    sub->setAlignment(startAlignment());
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

bool moduleReachable(const ModuleVM& m) {
    auto* hub = Registry::I().tryGet<WsHub>();
    const bool local = hub ? hub->isLocalConnected(m.mid) : m.local_status == WSReconnectStatus::connected;
    const bool backend =
        hub && hub->status() == WSReconnectStatus::connected && m.cloud_presence == CloudPresence::connected;
    return local || backend;
}

}  // namespace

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
    _subtitle->setAlignment(startAlignment());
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
    _badge->setStyleSheet(
        QStringLiteral("QLabel{background:%1;color:%2;border-radius:8px;padding:0 4px;font-size:10px;}")
            .arg(AppTheme::color(AppTheme::scheme().error).name(),
                 AppTheme::color(AppTheme::scheme().onError).name()));
    _connectionBox = new QWidget;
    auto* cb = new QHBoxLayout(_connectionBox);
    cb->setContentsMargins(4, 0, 16, 0);
    _menu = new GlyphButton(QStringLiteral("menu"), QString());
    _menu->setObjectName(QStringLiteral("home-menu"));

    auto* bar = new CAppBar2(_title, {notifBox, _connectionBox}, _menu);
    _scroll = new QScrollArea;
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
    _sectionGrid = grid(12);
    _pageLayout->addLayout(_topGrid);
    _pageLayout->addLayout(_sectionGrid);
    _pageLayout->addSpacing(8);
    _pageLayout->addStretch(1);
    hl->addStretch(0);
    hl->addWidget(_page, 1, Qt::AlignTop);
    hl->addStretch(0);
    _scroll->setWidget(holder);
    _scroll->viewport()->setAutoFillBackground(false);
    holder->setAttribute(Qt::WA_TranslucentBackground);

    _scaffold = new CScaffold(bar, _scroll);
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
        connect(&hub->devices(), &WsDeviceList::changed, this, &HomeView::rebuild);
    }
    if (auto* demo = r.tryGet<DemoModeService>())
        connect(demo, &DemoModeService::appModeChanged, this, &HomeView::updateConnectionBadge);

    _controller = new HomeController([this] { rebuild(); }, this);
    spawn(_controller->init());

    // After the first frame: a signed-in user without a name is asked for one.
    QTimer::singleShot(0, this, [self = QPointer<HomeView>(this)] {
        auto* auth = Registry::I().tryGet<Auth>();
        if (self && auth && auth->currentUser()) spawn(UserNamePrompt::promptForMissingUserName(self));
    });

    retranslate();
    updateBadge();
    updateConnectionBadge();
    rebuild();
}

HomeView::~HomeView() = default;

QList<ModuleSectionV*> HomeView::sections() const {
    QList<ModuleSectionV*> out;
    for (const auto& s : _order)
        if (s) out << s.data();
    return out;
}

void HomeView::retranslate() {
    _title->setText(tr("TAVIK"));
    _notifications->setToolTip(tr("Notifications"));
    _menu->setToolTip(tr("Menu"));
    _reload->setToolTip(tr("Refresh"));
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
        _connection->hide();
        _connection->deleteLater();
    }
    _connection = nullptr;
    auto& r = Registry::I();
    auto* demo = r.tryGet<DemoModeService>();
    const AppMode mode = demo ? demo->appMode() : AppMode::normal;
    if (mode != AppMode::normal) {
        const bool isDemo = mode == AppMode::demo;
        const QColor c = isDemo ? QColor(0xF5, 0x7C, 0x00) : QColor(0x19, 0x76, 0xD2);
        auto* chip =
            new QPushButton(isDemo ? QStringLiteral("DEMO") : QStringLiteral("OFFLINE"), _connectionBox);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %1;border-radius:10px;"
                           "padding:2px 8px;font-weight:bold;font-size:11px;}")
                .arg(c.name(), AppTheme::withAlpha(c, 0.12).name(QColor::HexArgb)));
        connect(chip, &QPushButton::clicked, this, [isDemo] { showSpecialModeDialog(isDemo); });
        _connection = chip;
    } else {
        auto* hub = r.tryGet<WsHub>();
        const WSReconnectStatus status = hub ? hub->status() : WSReconnectStatus::disconnected;
        if (status == WSReconnectStatus::connecting) {
            _connection = new CircularProgress(24, std::nullopt, _connectionBox);
        } else {
            const bool up = status == WSReconnectStatus::connected;
            auto* b = new GlyphButton(up ? QStringLiteral("cloud_queue") : QStringLiteral("cloud_off"),
                                      QString(), 40, 24, _connectionBox);
            if (!up) b->setColor(AppTheme::color(AppTheme::scheme().error));
            connect(b, &QAbstractButton::clicked, this, [this] {
                auto* h = Registry::I().tryGet<WsHub>();
                onCloudIconTap(this, h ? h->status() : WSReconnectStatus::disconnected);
            });
            _connection = b;
        }
    }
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

    // Top items: the devices nobody has decided on yet, in the order the hub found them.
    for (QWidget* w : _topItems) {
        w->hide();
        w->deleteLater();
    }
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
            auto* card = new WNewDeviceCard(
                mid, name, [self = QPointer<HomeView>(this), mid](bool add) -> QCoro::Task<void> {
                    auto* h = Registry::I().tryGet<WsHub>();
                    if (!h) co_return;
                    QCoro::Task<void> deciding = h->setShow(mid, add);
                    co_await std::move(deciding);
                    if (self) self->rebuild();
                });
            card->setContentsMargins(0, 4, 0, 4);
            _topItems << card;
        }
    }

    // Sections: one per module of the scope, kept while their module object is the same.
    const ModuleVmList shown = homeModulesInScope(all, prefs, scope, moduleReachable);
    std::map<QString, QPointer<ModuleSectionV>> kept;
    _order.clear();
    for (const ModuleVmPtr& m : shown) {
        auto it = _sections.find(m->mid);
        QPointer<ModuleSectionV> section;
        if (it != _sections.end() && it->second && it->second->module() == m && redesign == _redesign) {
            section = it->second;
            _sections.erase(it);
        } else {
            section = new ModuleSectionV(m, redesign, _page);
        }
        kept[m->mid] = section;
        _order << section;
    }
    for (auto& [mid, s] : _sections)
        if (s) {
            s->hide();
            s->deleteLater();
        }
    _sections = std::move(kept);
    _redesign = redesign;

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
    if (_order.isEmpty() && !all.empty() && prefs.hasLocations()) {
        _emptyScope = locationEmptyState(scopeLabel, _page);
        _pageLayout->insertWidget(_pageLayout->count() - 2, _emptyScope);
    }
    applyWidth();
    placeItems();
}

void HomeView::syncTitle() {
    // The bar centres the title on narrow windows and puts it at the start on wide ones; the scope
    // follows, below the product name.
    const Qt::Alignment h = _title->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    _subtitle->setAlignment(h | Qt::AlignVCenter);
    _title->setAlignment(h | (_subtitle->isVisibleTo(_title) ? Qt::AlignTop : Qt::AlignVCenter));
}

void HomeView::placeItems() {
    const int cols = _twoColumns ? 2 : 1;
    placeInRows(_topGrid, _topItems, cols);
    QList<QWidget*> items;
    for (const auto& s : _order)
        if (s) items << s.data();
    if (cols == _placedCols && items.size() == _placed.size()) {
        // The usual case after a packet: the same modules in the same order, one or two of them
        // with a new section. Only those cells change.
        for (int i = 0; i < items.size(); ++i) {
            if (_placed[i] == items[i]) continue;
            if (_placed[i]) _sectionGrid->removeWidget(_placed[i]);
            _sectionGrid->removeWidget(items[i]);
            _sectionGrid->addWidget(items[i], i / cols, i % cols, Qt::AlignTop);
        }
    } else {
        placeInRows(_sectionGrid, items, cols);
    }
    _placed.clear();
    for (QWidget* w : items) _placed << w;
    _placedCols = cols;
    _pageLayout->setContentsMargins(_pageLayout->contentsMargins().left(), _topItems.isEmpty() ? 0 : 8,
                                    _pageLayout->contentsMargins().right(), 12);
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

bool HomeView::eventFilter(QObject* o, QEvent* e) {
    if (o == _scroll->viewport() && e->type() == QEvent::Resize) applyWidth();
    if (o == _scaffold && e->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] {
            _menu->setVisible(!_scaffold->hasPermanentDrawer());
            syncTitle();
        });
    return QWidget::eventFilter(o, e);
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
