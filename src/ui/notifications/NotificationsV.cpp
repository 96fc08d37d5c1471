/*
 * Shows the notification inbox as a lazily built list of cards, fed either live from
 * NotificationInboxService or from a fixed Preview. Inbox signals, a language change and a manual
 * refresh all call _rebuild. _rebuild copies the inbox values into _shown and picks one of three
 * states: list, progress or empty. It swaps the content widget only when that state changes;
 * otherwise it updates the list keys, the age labels and the load-more footer in place. Cards and
 * stamps index _shown.items, so _shown must be refreshed before the list asks for them.
 */
#include "notifications/NotificationsV.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/NotificationTap.h"
#include "l10n/RelativeTime.h"
#include "models/InboxNotification.h"
#include "notifications/NotifWidgets.h"
#include "platform/Clock.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

using notifui::textLabel;

namespace {

QString categoryIcon(const QString& category) {
    // Unknown or empty categories fall back to the plain info icon.
    if (category == QLatin1String("device")) return QStringLiteral("sensors");
    if (category == QLatin1String("support")) return QStringLiteral("support_agent");
    if (category == QLatin1String("account")) return QStringLiteral("manage_accounts");
    if (category == QLatin1String("marketing")) return QStringLiteral("campaign");
    return QStringLiteral("info");
}

// The data of a tap on one card: its nid and, when it has one, its destination.
Json tapData(const InboxNotification& item) {
    // The keys match what handleRemoteNotificationData reads, so a card tap takes the same path as
    // a pushed notification.
    Json data{{"nid", item.nid.toStdString()}};
    if (item.destination) data["destination"] = inboxdest::toMap(*item.destination);
    return data;
}

}  // namespace

NotificationsV::NotificationsV(NotificationInboxService& inbox, QWidget* parent)
    : QWidget(parent), _inbox(&inbox) {
    _build();
    connect(_markAll, &QPushButton::clicked, this, [this] { spawn(_inbox->markAllRead()); });
    // All four inbox signals lead to one full _rebuild. The content widget is replaced only when
    // the shown state changes.
    for (auto sig :
         {&NotificationInboxService::itemsChanged, &NotificationInboxService::unreadCountChanged,
          &NotificationInboxService::isRefreshingChanged, &NotificationInboxService::isLoadingMoreChanged})
        connect(_inbox, sig, this, &NotificationsV::_rebuild);
    _rebuild();
}

NotificationsV::NotificationsV(Preview preview, QWidget* parent)
    : QWidget(parent), _shown(std::move(preview)) {
    _build();
    _rebuild();
}

void NotificationsV::setPreview(Preview preview) {
    // Ignored on a live page, where the inbox is the only source of values.
    if (_inbox) return;
    _shown = std::move(preview);
    _rebuild();
}

const NotificationsV::Preview& NotificationsV::_values() {
    // On a live page, _shown is overwritten on each call. The card and stamp callbacks, which
    // index _shown.items, therefore see the same list that _rebuild laid out.
    if (_inbox) {
        _shown.items = _inbox->items();
        _shown.unread = _inbox->unreadCount();
        _shown.refreshing = _inbox->isRefreshing();
        _shown.loadingMore = _inbox->isLoadingMore();
        _shown.nextCursor = _inbox->nextCursor();
    }
    return _shown;
}

void NotificationsV::_build() {
    // The notices' ages are said in the language: a new one says them again.
    onLanguageChange(this, [this] { _rebuild(); });
    setObjectName(QStringLiteral("NotificationsV"));
    setFocusPolicy(Qt::StrongFocus);
    _markAll = DialogKit::button(tr("Mark all read"), DialogKit::ButtonKind::text, {}, nullptr);
    _markAll->setObjectName(QStringLiteral("notif-mark-all"));
    auto* refreshButton = new GlyphButton(QStringLiteral("refresh"), tr("Refresh"));
    refreshButton->setObjectName(QStringLiteral("notif-refresh"));
    auto* body = new QWidget;
    _bodyLayout = new QVBoxLayout(body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _scaffold = new CScaffold(new CAppBar2(tr("Notifications"), {refreshButton, _markAll}), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);

    connect(refreshButton, &QAbstractButton::clicked, this, &NotificationsV::refresh);
}

void NotificationsV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(e);
}

void NotificationsV::refresh() {
    // _pulling blocks a second refresh while one runs. Meanwhile it shows the list's top spinner,
    // or the progress page when there are no items.
    if (_pulling || !_inbox) return;
    _pulling = true;
    _rebuild();
    QPointer<NotificationsV> self(this);
    // The page is reached through a QPointer, so if it is deleted during the refresh the coroutine
    // returns without touching it.
    auto run = [](NotificationInboxService* inbox, QPointer<NotificationsV> self) -> QCoro::Task<void> {
        QCoro::Task<void> t = inbox->refresh();
        co_await std::move(t);
        if (!self) co_return;
        self->_pulling = false;
        self->_rebuild();
    };
    spawn(run(_inbox, self));
}

void NotificationsV::_showState(Shown state) {
    // The cards on their way out are built from items that are no longer shown.
    if (_column) _column->rows()->retire();
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _column = nullptr;
    _pullProgress = nullptr;
    _footer = nullptr;
    // The footer state is cleared so that the next _fillFooter builds the new footer, even when
    // the flags match the old ones.
    _footerState.reset();
    _loadMore = nullptr;
    _state = state;
    const M3Scheme& s = AppTheme::scheme();
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    if (state == Shown::progress) {
        auto* progress = new CircularProgress(36, std::nullopt, content);
        progress->setObjectName(QStringLiteral("notif-progress"));
        lay->addStretch(1);
        lay->addWidget(progress, 0, Qt::AlignHCenter);
        lay->addStretch(1);
    } else if (state == Shown::empty) {
        auto* box = new QWidget(content);
        box->setObjectName(QStringLiteral("notif-empty"));
        auto* v = new QVBoxLayout(box);
        v->setSpacing(8);
        v->addWidget(
            new CircleBadge(72, QStringLiteral("notifications_none"), 36, QColor(s.primary), false, box), 0,
            Qt::AlignHCenter);
        auto* heading = textLabel(tr("You're all caught up"), box);
        heading->setAlignment(Qt::AlignCenter);
        QFont f = heading->font();
        // Scales the heading by 5/4 in whichever unit the font uses; for example, 12 px becomes 15
        // and 10 pt becomes 12.5.
        if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() * 5 / 4);
        else
            f.setPointSizeF(f.pointSizeF() * 1.25);
        f.setBold(true);
        heading->setFont(f);
        v->addWidget(heading);
        auto* line = textLabel(tr("Device, support, and account updates will appear here."), box);
        line->setAlignment(Qt::AlignCenter);
        v->addWidget(line);
        lay->addStretch(1);
        lay->addWidget(box);
        lay->addStretch(2);
    } else {
        _pullProgress = new CircularProgress(24, std::nullopt, content);
        lay->addWidget(_pullProgress, 0, Qt::AlignHCenter);
        // The footer is created without a parent and handed to the LazyColumn along with the row
        // builder.
        _footer = new QWidget;
        auto* row = new QHBoxLayout(_footer);
        row->setContentsMargins(0, 0, 0, 0);
        // Cards are built from the items as shown now, by their place in the list.
        _column = new LazyColumn(
            [this](int i, QWidget* parent) { return _card(_shown.items[static_cast<size_t>(i)], parent); },
            _footer, QMargins(16, 12, 16, 16), 8, content);
        _column->widget()->setObjectName(QStringLiteral("notif-list"));
        lay->addWidget(_column);
    }
    _bodyLayout->addWidget(content);
    _content = content;
}

void NotificationsV::_fillFooter(bool more, bool loading) {
    // The footer is rebuilt only when the (more, loading) pair changes, so frequent _rebuild calls
    // do not recreate the button.
    if (_footerState == std::make_pair(more, loading)) return;
    _footerState = std::make_pair(more, loading);
    auto* row = static_cast<QHBoxLayout*>(_footer->layout());
    // The footer's button may be the one whose click led here: it goes once the click is done.
    for (QWidget* w : _footer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    while (QLayoutItem* item = row->takeAt(0)) delete item;
    _loadMore = nullptr;
    // With no next cursor the whole footer is hidden.
    _footer->setVisible(more);
    if (!more) return;
    _loadMore = DialogKit::button(tr("Load more"), DialogKit::ButtonKind::text,
                                  loading ? QString() : QStringLiteral("expand_more"), _footer);
    _loadMore->setObjectName(QStringLiteral("notif-load-more"));
    _loadMore->setEnabled(!loading);
    row->addStretch(1);
    // While a page is loading, the button is disabled and has no icon, and a small spinner sits
    // before it.
    if (loading) row->addWidget(new CircularProgress(16, std::nullopt, _footer));
    row->addWidget(_loadMore);
    row->addStretch(1);
    connect(_loadMore, &QPushButton::clicked, this, [this] {
        if (_inbox) spawn(_inbox->loadMore());
    });
}

namespace {

// What a card shows of an item, beyond its nid: a change of it builds the card again.
QString stampOf(const InboxNotification& item) {
    // The fields are joined with the 0x1f separator so that different splits of the same text
    // cannot produce equal stamps. Including the tap data means a changed destination also
    // rebuilds the card. createdAt is left out; ages are refreshed separately in _rebuild.
    return QStringList{item.category, item.title, item.body,
                       item.isRead() ? QStringLiteral("read") : QStringLiteral("unread"),
                       QString::fromStdString(tapData(item).dump())}
        .join(QChar(0x1f));
}

}  // namespace

void NotificationsV::_rebuild() {
    const Preview& values = _values();
    // Mark all read is enabled only while the unread count is nonzero.
    _markAll->setEnabled(values.unread != 0);
    const auto& items = values.items;
    // Items decide first: any item means the list, even during a refresh. With no items, a refresh
    // by either the inbox or this page shows progress, and otherwise the empty page.
    const Shown state =
        !items.empty() ? Shown::list : (values.refreshing || _pulling ? Shown::progress : Shown::empty);
    if (state != _state) _showState(state);
    if (state == Shown::list) {
        _pullProgress->setVisible(_pulling);
        std::vector<QString> keys;
        keys.reserve(items.size());
        QHash<QString, int> seen;
        // Each key comes from the item's nid and the seen map shared across the loop. The stamp
        // callback then decides whether an already built row is built again.
        for (const InboxNotification& item : items) keys.push_back(LazyRows::uniqueKey(item.nid, seen));
        _column->rows()->setEntries(std::move(keys),
                                    [this](int i) { return stampOf(_shown.items[static_cast<size_t>(i)]); });
        // Ages move on with the clock: the built cards say them anew.
        const QDateTime now = Clock::now();
        LazyRows* rows = _column->rows();
        // Only rows already built are visited, with built row i matched to items[i]. Since ages
        // are not in the stamp, this loop keeps them current, setting a label only when its text
        // differs.
        for (int i = 0; i < rows->builtCount(); ++i)
            if (auto* age = rows->row(i)->findChild<QLabel*>(QStringLiteral("notif-age"))) {
                const QString said =
                    RelativeTime::ago(utctime::toQDateTime(items[static_cast<size_t>(i)].createdAt), now);
                if (age->text() != said) age->setText(said);
            }
        // More pages are offered exactly when the inbox has a next cursor.
        _fillFooter(values.nextCursor.has_value(), values.loadingMore);
    }
    Q_EMIT rebuilt();
}

QWidget* NotificationsV::_card(const InboxNotification& item, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    const bool unread = !item.isRead();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new CircleBadge(40, categoryIcon(item.category), 22, QColor(s.primary), false, inner), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    auto* title = textLabel(item.title, inner);
    title->setObjectName(QStringLiteral("notif-title"));
    QFont tf = title->font();
    // Unread items get an extra-bold title, a dot after it, and a primaryContainer tint at 34%
    // alpha. Read items keep the card's default colour.
    tf.setWeight(unread ? QFont::ExtraBold : QFont::DemiBold);
    title->setFont(tf);
    titleRow->addWidget(title, 1);
    if (unread) {
        auto* dot = new Glyph(QStringLiteral("circle"), 10, QColor(s.primary), inner);
        dot->setObjectName(QStringLiteral("notif-unread-dot"));
        titleRow->addWidget(dot, 0, Qt::AlignVCenter);
    }
    texts->addLayout(titleRow);
    texts->addWidget(textLabel(item.body, inner));
    auto* age = textLabel(RelativeTime::ago(utctime::toQDateTime(item.createdAt), Clock::now()), inner);
    age->setObjectName(QStringLiteral("notif-age"));
    QPalette pal = age->palette();
    pal.setColor(QPalette::WindowText, QColor(s.onSurfaceVariant));
    age->setPalette(pal);
    texts->addWidget(age);
    row->addLayout(texts, 1);

    AppCard::Args args;
    if (unread) {
        QColor tint(s.primaryContainer);
        tint.setAlphaF(0.34);
        args.color = tint;
    }
    // The tap data is built once and copied into the closure, so the tap carries the item's values
    // from when the card was built. A stamp change rebuilds the card with new data.
    const Json data = tapData(item);
    args.onTap = [data] { NotificationTap::handleRemoteNotificationData(data); };
    auto* card = new AppCard(inner, args, parent);
    // The object name is "notif-card-" plus the nid; two items with the same nid give two cards
    // with the same name.
    card->setObjectName(QStringLiteral("notif-card-") + item.nid);
    return card;
}
