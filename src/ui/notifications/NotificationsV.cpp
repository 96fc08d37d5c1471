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

using notifui::textLabel;

namespace {

QString categoryIcon(const QString& category) {
    if (category == QLatin1String("device")) return QStringLiteral("sensors");
    if (category == QLatin1String("support")) return QStringLiteral("support_agent");
    if (category == QLatin1String("account")) return QStringLiteral("manage_accounts");
    if (category == QLatin1String("marketing")) return QStringLiteral("campaign");
    return QStringLiteral("info");
}

// The data of a tap on one card: its nid and, when it has one, its destination.
Json tapData(const InboxNotification& item) {
    Json data{{"nid", item.nid.toStdString()}};
    if (item.destination) data["destination"] = inboxdest::toMap(*item.destination);
    return data;
}

}  // namespace

NotificationsV::NotificationsV(NotificationInboxService& inbox, QWidget* parent)
    : QWidget(parent), _inbox(&inbox) {
    _build();
    connect(_markAll, &QPushButton::clicked, this, [this] { spawn(_inbox->markAllRead()); });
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
    if (_inbox) return;
    _shown = std::move(preview);
    _rebuild();
}

const NotificationsV::Preview& NotificationsV::_values() {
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
    if (_pulling || !_inbox) return;
    _pulling = true;
    _rebuild();
    QPointer<NotificationsV> self(this);
    auto run = [](NotificationInboxService* inbox, QPointer<NotificationsV> self) -> QCoro::Task<void> {
        QCoro::Task<void> t = inbox->refresh();
        co_await std::move(t);
        if (!self) co_return;
        self->_pulling = false;
        self->_rebuild();
    };
    spawn(run(_inbox, self));
}

void NotificationsV::_rebuild() {
    QPointer<LazyColumn> previous = _content ? _content->findChild<LazyColumn*>() : nullptr;
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _loadMore = nullptr;
    const Preview& values = _values();
    _markAll->setEnabled(values.unread != 0);
    const M3Scheme& s = AppTheme::scheme();

    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    const auto& items = values.items;
    if (items.empty() && (values.refreshing || _pulling)) {
        auto* progress = new CircularProgress(36, std::nullopt, content);
        progress->setObjectName(QStringLiteral("notif-progress"));
        lay->addStretch(1);
        lay->addWidget(progress, 0, Qt::AlignHCenter);
        lay->addStretch(1);
    } else if (items.empty()) {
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
        if (_pulling) lay->addWidget(new CircularProgress(24, std::nullopt, content), 0, Qt::AlignHCenter);
        QWidget* footer = nullptr;
        if (values.nextCursor) {
            const bool loading = values.loadingMore;
            footer = new QWidget;
            auto* row = new QHBoxLayout(footer);
            row->setContentsMargins(0, 0, 0, 0);
            _loadMore = DialogKit::button(tr("Load more"), DialogKit::ButtonKind::text,
                                          loading ? QString() : QStringLiteral("expand_more"), footer);
            _loadMore->setObjectName(QStringLiteral("notif-load-more"));
            _loadMore->setEnabled(!loading);
            row->addStretch(1);
            if (loading) row->addWidget(new CircularProgress(16, std::nullopt, footer));
            row->addWidget(_loadMore);
            row->addStretch(1);
            connect(_loadMore, &QPushButton::clicked, this, [this] {
                if (_inbox) spawn(_inbox->loadMore());
            });
        }
        // The cards follow the items; a rebuild keeps as many built and the scroll position.
        const std::vector<InboxNotification> shown = items;
        auto* column = new LazyColumn(
            static_cast<int>(shown.size()),
            [this, shown](int i, QWidget* parent) { return _card(shown[static_cast<size_t>(i)], parent); },
            footer, QMargins(16, 12, 16, 16), 8, content);
        column->widget()->setObjectName(QStringLiteral("notif-list"));
        if (previous) {
            column->ensureBuilt(previous->builtCount());
            const int scrolled = previous->verticalScrollBar()->value();
            QTimer::singleShot(0, column,
                               [column, scrolled] { column->verticalScrollBar()->setValue(scrolled); });
        }
        lay->addWidget(column);
    }
    _bodyLayout->addWidget(content);
    _content = content;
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
    const Json data = tapData(item);
    args.onTap = [data] { NotificationTap::handleRemoteNotificationData(data); };
    auto* card = new AppCard(inner, args, parent);
    card->setObjectName(QStringLiteral("notif-card-") + item.nid);
    return card;
}
