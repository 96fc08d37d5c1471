/*
 * Builds the support hub page once and then refreshes it in place from each load. `_load` fetches
 * the support configuration and the request list together, keeps them only when both arrive, and
 * hands over to `_rebuild`. `_rebuild` derives the two counts, picks what the state area shows
 * (progress, an "unavailable" card, an "empty" card, or nothing when there are rows), and passes
 * keys and stamps to `LazyRows` so only changed cards are built again. The preview constructor
 * sets that state directly and never loads, because `reload` returns early for it. Screens opened
 * from the hub are pushed on the `AppNavigator`, and the hub reloads when one of them is
 * destroyed.
 */
#include "support/SupportHubV.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "account/RPC_Remote_Service.h"
#include "dialogs/DialogKit.h"
#include "notifications/NotifWidgets.h"
#include "registry/Registry.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportTicketV.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/Adaptive.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// A centred card: the icon, the title, the text and, with a label and an action, a tonal button.
QWidget* emptyCard(const QString& glyph, const QString& title, const QString& text, const QString& button,
                   std::function<void()> action, const QString& name) {
    // The card owns `inner`. A button is added only when both a label and an action are given, and
    // the click lambda holds its own copy of `action`, so it does not depend on the caller's
    // function object.
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(8);
    col->addWidget(new Glyph(glyph, 44, AppTheme::color(AppTheme::scheme().primary), inner), 0,
                   Qt::AlignHCenter);
    auto* t = supportui::text(title, inner, 1.15, true);
    t->setAlignment(Qt::AlignCenter);
    t->setObjectName(QStringLiteral("support-empty-title"));
    col->addWidget(t);
    auto* x = supportui::text(text, inner, 1.0, false, supportui::muted());
    x->setAlignment(Qt::AlignCenter);
    col->addWidget(x);
    if (!button.isEmpty() && action) {
        auto* b = DialogKit::button(button, DialogKit::ButtonKind::outlined, {}, inner);
        b->setObjectName(QStringLiteral("support-retry"));
        QObject::connect(b, &QPushButton::clicked, inner, [action] { action(); });
        col->addWidget(b, 0, Qt::AlignHCenter);
    }
    auto* card = new SupportSectionCard(inner);
    card->setObjectName(name);
    return card;
}

}  // namespace

// `_build` has to run first, because the first `_rebuild` inside `_load` uses `_active`,
// `_waiting`, `_refresh` and `_list`, which `_build` creates.
SupportHubV::SupportHubV(QWidget* parent) : QWidget(parent) {
    _build();
    reload();
}

// `_preview` turns `reload` into a no-op. A placeholder exception stands for the load error so
// that `hasLoadError` and the state choice behave as after a real failure, and one `_rebuild`
// draws the given values.
SupportHubV::SupportHubV(Preview preview, QWidget* parent) : QWidget(parent), _preview(true) {
    _configuration = std::move(preview.configuration);
    _tickets = std::move(preview.tickets);
    _loading = preview.loading;
    if (preview.loadError) _loadError = std::make_exception_ptr(StateError("preview"));
    _build();
    _rebuild();
}

void SupportHubV::_build() {
    setObjectName(QStringLiteral("SupportHubV"));
    setFocusPolicy(Qt::StrongFocus);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll area makes the page body follow the viewport's width, which the adaptive
    // widths below rely on.
    _scroll->setWidgetResizable(true);
    _scaffold = new CScaffold(new CAppBar2(tr("Contact support")), _scroll, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);

    const M3Scheme& s = AppTheme::scheme();
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 16, 0, 0);
    col->setSpacing(16);
    col->addWidget(
        new SupportPageIntro(tr("How can we help?"),
                             tr("Ask a question or report a problem, then follow the conversation here.")));
    // The card's action goes through `_openNewRequest`, which does nothing until a configuration
    // has been loaded.
    auto* action =
        new SupportActionCard(QStringLiteral("chat_bubble_outline"), tr("Ask for help"),
                              tr("Your message becomes a support request you can return to at any time."),
                              [this] { _openNewRequest(); });
    col->addWidget(new AdaptiveGrid({action}, 320, 1, 12, 12));

    auto* metrics = new QWidget;
    auto* mrow = new QHBoxLayout(metrics);
    mrow->setContentsMargins(0, 0, 0, 0);
    _active = new SupportMetric(tr("Active requests"), 0);
    _active->setObjectName(QStringLiteral("support-metric-active"));
    mrow->addWidget(_active, 1);
    // A one-pixel vertical rule between the counts. `setAutoFillBackground` is what makes the
    // palette's Window colour actually get painted.
    auto* divider = new QFrame;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, AppTheme::color(s.outlineVariant));
    divider->setPalette(dp);
    mrow->addWidget(divider);
    _waiting = new SupportMetric(tr("Waiting for you"), 0);
    _waiting->setObjectName(QStringLiteral("support-metric-waiting"));
    mrow->addWidget(_waiting, 1);
    col->addWidget(new SupportSectionCard(metrics));

    auto* headRow = new QHBoxLayout;
    headRow->addWidget(supportui::text(tr("My requests"), nullptr, 1.2, true), 1);
    _refresh = new GlyphButton(QStringLiteral("refresh"), tr("Refresh"));
    _refresh->setObjectName(QStringLiteral("support-refresh"));
    // `_rebuild` disables this button while `_loading` is set, so a second click cannot start an
    // overlapping load.
    connect(_refresh, &QAbstractButton::clicked, this, &SupportHubV::reload);
    headRow->addWidget(_refresh);
    col->addLayout(headRow);

    // Holds at most one widget at a time, for the current `Shown` state; `_showState` empties it
    // and refills it.
    _stateLayout = new QVBoxLayout;
    _stateLayout->setContentsMargins(0, 0, 0, 0);
    col->addLayout(_stateLayout);
    // Cards are built from the requests as loaded now, by their place in the list.
    _list = new LazyRows(
        [this](int i, QWidget* parent) -> QWidget* {
            // Indexes `_tickets.data` at the moment the row is built, and `i` matches the keys
            // `_rebuild` derived from that same vector. The id is captured by value, so a card
            // opens the request it was built for.
            const SupportTicket& t = _tickets.data[static_cast<size_t>(i)];
            return new SupportTicketCard(
                t, [this, id = t.id] { _openTicket(id); }, parent);
        },
        16);
    // Rows are created only as the scroll area brings them into view.
    _list->follow(_scroll);
    col->addWidget(_list);
    col->addStretch(1);

    AdaptiveMaxWidths maxima;
    maxima.tablet = 840;
    maxima.desktop = 1120;
    maxima.largeDesktop = 1240;
    auto* page = new SupportPageBody(column, maxima);
    _content = page;
    _scroll->setWidget(page);
}

// F5 reloads just like the refresh button; every other key goes to the base class.
void SupportHubV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        reload();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SupportHubV::reload() {
    // A preview never talks to the service.
    if (_preview) return;
    spawn(_load());
}

// `self` tells whether the hub still exists after each await. Setting `_loading` and rebuilding
// first shows progress only when there are no rows yet: with rows, the list stays and only the
// refresh button is disabled.
QCoro::Task<void> SupportHubV::_load() {
    QPointer<SupportHubV> self(this);
    _loading = true;
    _rebuild();
    std::exception_ptr error;
    std::optional<SupportConfiguration> configuration;
    std::optional<SupportTicketList> tickets;
    auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
    // A missing service goes down the same path as a failed call, carrying an error that can be
    // shown to the user.
    if (!rpc) {
        error = std::make_exception_ptr(
            UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable")));
    } else {
        // Both calls run together; each is awaited so neither is left behind.
        QCoro::Task<SupportConfiguration> configuring = rpc->v1_support_configuration();
        QCoro::Task<SupportTicketList> listing = rpc->v1_support_tickets_list();
        try {
            // The first failure wins. A configuration error is recorded, and the list is still
            // awaited so its task is not left behind.
            configuration = co_await std::move(configuring);
        } catch (...) {
            error = std::current_exception();
        }
        try {
            tickets = co_await std::move(listing);
        } catch (...) {
            // A list error is kept only when the configuration call did not already fail.
            if (!error) error = std::current_exception();
        }
    }
    // The hub was destroyed while awaiting, so none of its members may be touched.
    if (!self) co_return;
    // Both results are required. On a partial failure the previous configuration and tickets stay;
    // for example, a failing list with three rows already loaded keeps those rows on screen while
    // `_loadError` is set.
    if (!error && configuration && tickets) {
        _configuration = std::move(configuration);
        _tickets = std::move(*tickets);
        _loadError = nullptr;
    } else {
        _loadError = error;
        LogA::w(QStringLiteral("[Support] hub load failed: ") + describeError(error));
    }
    // `_loading` is cleared before the rebuild, so the refresh button comes back and the state is
    // chosen without progress.
    _loading = false;
    _rebuild();
    // Emitted after the page shows the result of the load, whether it succeeded or failed.
    Q_EMIT loaded();
}

// The screen arrives without a parent. When no navigator is found it is deleted here, since
// nothing else would own it.
void SupportHubV::_open(QWidget* screen) {
    AppNavigator* nav = AppNavigator::of(this);
    if (!nav) {
        delete screen;
        LogA::w(QStringLiteral("[Support] no page stack for the hub"));
        return;
    }
    // The route of the opened screen ends when its page goes away; the hub then loads again (once
    // the event loop runs, so that a hub going away together with the page does not).
    connect(screen, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &SupportHubV::reload); });
    nav->push(screen);
}

void SupportHubV::_openNewRequest() {
    // "Ask for help" stays inert until a load has brought a configuration.
    if (!_configuration) return;
    _open(new NewSupportTicketV(*_configuration));
}

// `false` means the request was not just created, so its screen shows no "created" banner.
void SupportHubV::_openTicket(const QString& id) { _open(new SupportTicketV(id, false)); }

// Returning on the same state keeps the existing widget (for example, a running progress
// indicator) instead of building it again.
void SupportHubV::_showState(Shown state) {
    if (state == _state) return;
    _state = state;
    // The old state may hold the button whose click led here: it goes once the click is done.
    while (QLayoutItem* item = _stateLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hiding removes the widget from view at once; the deletion waits, for the reason
            // given above.
            w->hide();
            w->deleteLater();
        }
        // This frees only the layout item; the widget was handed to `deleteLater` above.
        delete item;
    }
    // `list` and `none` leave the area empty, because the rows themselves are the content.
    if (state == Shown::progress) {
        auto* progress = new CircularProgress(36);
        progress->setObjectName(QStringLiteral("support-progress"));
        _stateLayout->addWidget(progress, 0, Qt::AlignHCenter);
    } else if (state == Shown::unavailable) {
        _stateLayout->addWidget(emptyCard(
            QStringLiteral("cloud_off"), tr("Support is unavailable"),
            tr("We could not connect to support. Please try again shortly."), tr("Retry"),
            [this] { reload(); }, QStringLiteral("support-unavailable")));
    } else if (state == Shown::empty) {
        _stateLayout->addWidget(emptyCard(QStringLiteral("forum"), tr("No requests yet"),
                                          tr("Your support conversations will stay here."), {}, {},
                                          QStringLiteral("support-no-requests")));
    }
}

namespace {

// What a request's card shows beyond its id: a change of it builds the card again.
QString stampOf(const SupportTicket& t) {
    // The unit separator (0x1f) keeps fields from running into each other: "ab"+"c" and "a"+"bc"
    // give different stamps. `revision` and the last activity time in milliseconds catch changes
    // that leave the visible texts unchanged.
    return QStringList{t.ticketNumber,
                       t.subject,
                       t.status,
                       t.responseState,
                       QString::number(t.revision),
                       QString::number(t.lastActivityAt.toMSecsSinceEpoch())}
        .join(QChar(0x1f));
}

}  // namespace

// Counts, state and rows are all derived from `_tickets` alone, so calling this again with
// unchanged data changes nothing.
void SupportHubV::_rebuild() {
    int64_t active = 0, waiting = 0;
    for (const SupportTicket& t : _tickets.data) {
        if (t.isActive()) ++active;
        // The waiting count matches the exact `responseState` string and does not depend on
        // `isActive`.
        if (t.responseState == QLatin1String("waiting_for_customer")) ++waiting;
    }
    _active->setValue(active);
    _waiting->setValue(waiting);
    _refresh->setEnabled(!_loading);

    const bool none = _tickets.data.empty();
    // Rows take priority: a load that is running or has failed still shows the list when there are
    // tickets. With zero tickets it shows progress, then "unavailable" after a failure, and
    // otherwise the "empty" card.
    _showState(!none        ? Shown::list
               : _loading   ? Shown::progress
               : _loadError ? Shown::unavailable
                            : Shown::empty);
    std::vector<QString> keys;
    keys.reserve(_tickets.data.size());
    QHash<QString, int> seen;
    // One `seen` table is shared by the whole loop, so each key is made against every id before
    // it.
    for (const SupportTicket& t : _tickets.data) keys.push_back(LazyRows::uniqueKey(t.id, seen));
    // The stamp function reads the current `_tickets` by index; a key whose stamp differs from the
    // last one gets its card built again.
    _list->setEntries(std::move(keys),
                      [this](int i) { return stampOf(_tickets.data[static_cast<size_t>(i)]); });
}
