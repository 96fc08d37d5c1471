/*
 * Shows a module's event history as a screen with category pills, a filter sheet for actor, entity
 * and action, and a lazily built list of day headings and event rows. Data flows from the cloud or
 * demo service into _events, through eventhistory::compute into _view, and from there into _lines,
 * which the row factory and the list's entries index by the same position. Every change of data,
 * pill, filters or language goes through _recompute, which rebuilds the view and then the widgets.
 * Loading runs as a coroutine that guards against the widget being destroyed while it waits.
 */
#include "notifications/EventsV.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "dialogs/DialogKit.h"
#include "l10n/RelativeTime.h"
#include "notifications/NotifWidgets.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "utils/Utils.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

using notifui::textLabel;

namespace {

// Error notices stay up for 20 seconds.
constexpr int kErrorNoticeMs = 20000;

// Sets the text colour through the palette rather than a style sheet.
void setColor(QWidget* w, QColor c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// The container colour and its foreground of one severity.
std::pair<QColor, QColor> tones(eventhistory::Severity s) {
    const M3Scheme& c = AppTheme::scheme();
    switch (s) {
        case eventhistory::Severity::success:
            return {QColor(c.primaryContainer), QColor(c.onPrimaryContainer)};
        case eventhistory::Severity::warning:
            return {QColor(c.tertiaryContainer), QColor(c.onTertiaryContainer)};
        case eventhistory::Severity::critical:
            return {QColor(c.errorContainer), QColor(c.onErrorContainer)};
        case eventhistory::Severity::info:
            break;
    }
    // info, and any severity not listed, use the secondary tones.
    return {QColor(c.secondaryContainer), QColor(c.onSecondaryContainer)};
}

// The count of a day's events in a filled pill (painted, no style sheet).
class CountPill final : public QLabel {
public:
    CountPill(int count, QWidget* parent) : QLabel(QString::number(count), parent) {
        const M3Scheme& c = AppTheme::scheme();
        _fill = QColor(c.secondaryContainer);
        setColor(this, QColor(c.onSecondaryContainer));
        setAlignment(Qt::AlignCenter);
        setMinimumWidth(22);
        setContentsMargins(6, 1, 6, 1);
    }

protected:
    // The fill is painted first, then the label draws its number over it.
    void paintEvent(QPaintEvent* e) override {
        notifui::fillRounded(this, _fill, 9);
        QLabel::paintEvent(e);
    }

private:
    QColor _fill;
};

// The 36 px disc behind an event's icon, in the tones of its severity.
class ToneDisc final : public QWidget {
public:
    ToneDisc(const eventhistory::Style& style, QWidget* parent) : QWidget(parent) {
        const auto [bg, fg] = tones(style.severity);
        _fill = bg;
        setFixedSize(36, 36);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new Glyph(style.icon, 20, fg, this), 0, Qt::AlignCenter);
    }

protected:
    // A radius of half the 36 px width turns the fill into a full circle.
    void paintEvent(QPaintEvent*) override { notifui::fillRounded(this, _fill, width() / 2.0); }

private:
    QColor _fill;
};

// One event's part of its day's card: the card's top corners on the day's first event, its bottom
// corners on the last, a divider above every event but the first.
class DaySegment final : public QWidget {
public:
    static constexpr int kPad = 12, kGap = 8, kLine = 3;  // kLine: the divider's room
    DaySegment(bool first, bool last, QWidget* parent) : QWidget(parent), _first(first), _last(last) {
        // The top margin is 12 on the day's first event, otherwise 2 × 8 + 3 = 19, which leaves
        // room for the divider with a gap of 8 on each side. The bottom margin is 12 only on the
        // last event, so neighbouring segments meet with no gap.
        setContentsMargins(kPad, first ? kPad : 2 * kGap + kLine, kPad, last ? kPad : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const M3Scheme& c = AppTheme::scheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Clipping to the widget hides the corners pushed 20 px outside, more than the 16 px
        // radius, so middle segments show square edges.
        p.setClipRect(rect());
        // Rounded where this segment ends the card; the straight edges run past the segment.
        const QRectF r = QRectF(rect()).adjusted(0.5, _first ? 0.5 : -20, -0.5, _last ? -0.5 : 20);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::color(c.surface));
        p.drawRoundedRect(r, 16, 16);
        if (!_first) {
            p.setPen(QPen(QColor(c.outlineVariant), 1));
            // The divider sits at y = 8 + 1.5 = 9.5, the middle of the 3 px band inside the 19 px
            // top margin.
            p.drawLine(QPointF(kPad, kGap + kLine / 2.0), QPointF(width() - kPad, kGap + kLine / 2.0));
        }
    }

private:
    bool _first, _last;
};

// The first entry, "All", carries no data, which choiceOf reads back as no selection. A current
// key that is not among the options also leaves "All" selected.
QComboBox* chooser(const std::vector<std::pair<QString, QString>>& options,
                   const std::optional<QString>& current, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->addItem(EventsV::tr("All"), QVariant());
    for (const auto& [key, label] : options) box->addItem(label, key);
    if (current) {
        const int i = box->findData(*current);
        if (i >= 0) box->setCurrentIndex(i);
    }
    return box;
}

// Entity and action options serve as both their own keys and their own labels.
std::vector<std::pair<QString, QString>> plain(const QStringList& options) {
    std::vector<std::pair<QString, QString>> out;
    for (const QString& o : options) out.emplace_back(o, o);
    return out;
}

std::optional<QString> choiceOf(const QComboBox* box) {
    const QVariant v = box->currentData();
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

}  // namespace

// --- EventFilterSheet -----------------------------------------------------------------------------

EventFilterSheet::EventFilterSheet(QWidget* host, const eventhistory::View& view,
                                   const EventFilterChoice& current)
    : OverlayDialog(host, Placement::bottomSheet) {
    // Lays out one combo box each for user, entity and action, preset from the current choice,
    // above Clear and Confirm.
    setObjectName(QStringLiteral("EventFilterSheet"));
    auto* lay = panelLayout();
    lay->setContentsMargins(24, 8, 24, 20);
    lay->setSpacing(8);
    auto* title = textLabel(EventsV::tr("Filter"), panel());
    title->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(title);
    lay->addWidget(textLabel(EventsV::tr("User"), panel()));
    _user = chooser(view.actorOptions, current.actor, panel());
    lay->addWidget(_user);
    lay->addWidget(textLabel(EventsV::tr("Entity"), panel()));
    _entity = chooser(plain(view.entityOptions), current.entity, panel());
    lay->addWidget(_entity);
    lay->addWidget(textLabel(EventsV::tr("Action"), panel()));
    _action = chooser(plain(view.actionOptions), current.action, panel());
    lay->addWidget(_action);
    auto* buttons = new QHBoxLayout;
    _clear = DialogKit::button(EventsV::tr("Clear"), DialogKit::ButtonKind::outlined, {}, panel());
    _confirm = DialogKit::button(EventsV::tr("Confirm"), DialogKit::ButtonKind::filled, {}, panel());
    buttons->addWidget(_clear, 1);
    buttons->addWidget(_confirm, 1);
    lay->addSpacing(8);
    lay->addLayout(buttons);
    // Clear only resets the three boxes to "All"; nothing is applied until Confirm.
    connect(_clear, &QPushButton::clicked, this, [this] {
        _user->setCurrentIndex(0);
        _entity->setCurrentIndex(0);
        _action->setCurrentIndex(0);
    });
    // Confirm writes the choice into the result slot that runOverlay hands back, then closes. A
    // box left at "All" becomes nullopt in the choice.
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = EventFilterChoice{choiceOf(_user), choiceOf(_entity), choiceOf(_action)};
        finish();
    });
}

QCoro::Task<std::optional<EventFilterChoice>> EventFilterSheet::ask(eventhistory::View view,
                                                                    EventFilterChoice current) {
    // Without a navigation host there is nowhere to show the sheet, so the answer is no choice.
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new EventFilterSheet(host, view, current);
    // The sheet is passed to runOverlay together with its result slot, and ask resolves to
    // whatever runOverlay returns for it.
    QCoro::Task<std::optional<EventFilterChoice>> running = runOverlay<EventFilterChoice>(d, d->result());
    co_return co_await std::move(running);
}

// --- EventsV --------------------------------------------------------------------------------------

EventsV::EventsV(QString mid, QWidget* parent) : QWidget(parent), _mid(std::move(mid)) {
    // Builds and shows an empty view first, so the pills and the empty state exist while _init
    // fetches the history.
    _build();
    _recompute();
    spawn(_init());
}

// Shows a given history with no loading state and no fetch. reload still fetches from the service.
EventsV::EventsV(QString mid, std::vector<HistoryEvent> events, QWidget* parent)
    : QWidget(parent), _mid(std::move(mid)), _events(std::move(events)), _loading(false) {
    _build();
    _recompute();
}

void EventsV::_build() {
    setObjectName(QStringLiteral("EventsV"));
    setFocusPolicy(Qt::StrongFocus);
    // The filter counts, the days and the events' texts are made from the history: a new language
    // makes them again.
    onLanguageChange(this, [this] { _recompute(false); });
    _filterButton = new GlyphButton(QStringLiteral("filter_list"), tr("Filter"));
    _filterButton->setObjectName(QStringLiteral("events-filter"));
    auto* refresh = new GlyphButton(QStringLiteral("refresh"), tr("Refresh"));
    refresh->setObjectName(QStringLiteral("events-refresh"));
    connect(_filterButton, &QAbstractButton::clicked, this, &EventsV::openFilterSheet);
    connect(refresh, &QAbstractButton::clicked, this, &EventsV::reload);

    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* pillScroll = new QScrollArea(body);
    pillScroll->setFrameShape(QFrame::NoFrame);
    pillScroll->setWidgetResizable(true);
    pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pillScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pillScroll->setFixedHeight(52);
    _pillBar = new QWidget;
    auto* pills = new QHBoxLayout(_pillBar);
    pills->setContentsMargins(12, 8, 12, 8);
    pills->setSpacing(8);
    const M3Scheme& s = AppTheme::scheme();
    // One style for every pill; the checked one is the selected category.
    _pillBar->setStyleSheet(
        QStringLiteral("QPushButton{border-radius:16px;padding:6px 14px;border:1px solid %1;"
                       "background:transparent;color:%2;}"
                       "QPushButton:checked{background:%3;color:%4;}")
            .arg(QColor(s.outlineVariant).name(), QColor(s.onSurface).name(),
                 QColor(s.secondaryContainer).name(), QColor(s.onSecondaryContainer).name()));
    // Pills are made in filters() order, so _pills[i] is the pill of enum value i, which is what
    // pill() looks up. Their texts are set in _rebuild.
    for (EventFilter f : eventhistory::filters()) {
        auto* pill = new QPushButton(_pillBar);
        pill->setCheckable(true);
        pill->setObjectName(QStringLiteral("events-pill-%1").arg(static_cast<int>(f)));
        connect(pill, &QPushButton::clicked, this, [this, f] { selectPill(f); });
        pills->addWidget(pill);
        _pills.push_back(pill);
    }
    pills->addStretch(1);
    pillScroll->setWidget(_pillBar);
    v->addWidget(pillScroll);
    _bodyLayout = new QVBoxLayout;
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    v->addLayout(_bodyLayout, 1);
    // The app bar hosts the filter and refresh buttons. body holds the pills above _bodyLayout,
    // into which _rebuild puts the list or the empty state.
    _scaffold = new CScaffold(new CAppBar2(tr("Events"), {_filterButton, refresh}), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Reflects the starting _loading state, which the history constructor sets to false.
    _scaffold->setLoading(_loading);
}

// at() throws if the enum value has no pill.
QPushButton* EventsV::pill(EventFilter f) const { return _pills.at(static_cast<size_t>(f)); }

void EventsV::keyPressEvent(QKeyEvent* e) {
    // F5 reloads just as the refresh button does.
    if (e->key() == Qt::Key_F5) {
        reload();
        return;
    }
    QWidget::keyPressEvent(e);
}

void EventsV::reload() { spawn(_init()); }

void EventsV::_setLoading(bool on) {
    _loading = on;
    _scaffold->setLoading(on);
}

QCoro::Task<void> EventsV::_init() {
    // self turns null if the widget is destroyed while the call awaits, and it is checked before
    // any member is touched again.
    QPointer<EventsV> self(this);
    _setLoading(true);
    auto* demo = Registry::I().tryGet<DemoModeService>();
    if (demo && demo->isDemo()) {
        std::vector<HistoryEvent> events;
        for (const Json& m : DemoModeService::getDemoEvents()) events.push_back(HistoryEvent::fromJson(m));
        _events = std::move(events);
        _recompute(true);
        _setLoading(false);
        Q_EMIT loaded();
        co_return;
    }
    // Offline mode shows its message and an empty history instead of calling the service.
    if (demo && demo->isOffline()) {
        DemoModeService::showOfflineModeMessage();
        _events.clear();
        _recompute();
        _setLoading(false);
        Q_EMIT loaded();
        co_return;
    }
    std::optional<QString> failure;
    std::vector<HistoryEvent> events;
    try {
        auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
        // A missing service is reported through the same catch as a failed call.
        if (!rpc) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
        QCoro::Task<Json> call = rpc->v1_module_get_events(_mid);
        const Json reply = co_await std::move(call);
        const Json* items = nullptr;
        // The reply must be an object whose params object has items. A reply of any other shape,
        // or null items, counts as an empty history rather than an error.
        if (reply.is_object() && reply.contains("params") && reply["params"].is_object() &&
            reply["params"].contains("items"))
            items = &reply["params"]["items"];
        if (items && !items->is_null()) {
            // A non-list items value or any non-object entry fails the whole load, and so does one
            // bad field inside fromJson.
            if (!items->is_array()) throw FormatError("Invalid events: \"items\" is no list");
            for (const Json& m : *items) {
                if (!m.is_object()) throw FormatError("Invalid event: not a map");
                events.push_back(HistoryEvent::fromJson(m));
            }
        }
    } catch (const std::exception& e) {
        // Every error becomes one message here, so the notice and the log after the try handle all
        // failures alike.
        failure = Utils::generateErrorMessage(e);
    }
    if (!self) co_return;
    // On failure the previous history stays on screen; only success replaces _events.
    if (failure) {
        AppNotice::error(*failure, kErrorNoticeMs);
        LogA::e(QStringLiteral("[EventsV] loading the history failed"), *failure);
    } else {
        _events = std::move(events);
        // An in-place rebuild keeps the existing list widget when there is one and only updates
        // its entries.
        _recompute(true);
    }
    // loaded is emitted on every outcome, including failure.
    _setLoading(false);
    Q_EMIT loaded();
}

void EventsV::selectPill(EventFilter f) {
    _sel.pill = f;
    _recompute();
}

void EventsV::applyFilters(const EventFilterChoice& choice) {
    _sel.actor = choice.actor;
    _sel.entity = choice.entity;
    _sel.action = choice.action;
    _recompute();
}

void EventsV::openFilterSheet() { spawn(_onFilter()); }

QCoro::Task<void> EventsV::_onFilter() {
    QPointer<EventsV> self(this);
    // The view and selection are copied because the widget may change or be destroyed while the
    // sheet is open.
    eventhistory::View view = _view;
    EventFilterChoice current{_sel.actor, _sel.entity, _sel.action};
    QCoro::Task<std::optional<EventFilterChoice>> asking = EventFilterSheet::ask(view, current);
    const std::optional<EventFilterChoice> choice = co_await std::move(asking);
    // filterSheetClosed fires whether or not a choice was confirmed, but not once the widget is
    // gone.
    if (!self) co_return;
    if (choice) applyFilters(*choice);
    Q_EMIT filterSheetClosed();
}

void EventsV::_recompute(bool inPlace) {
    // compute may clear selections in _sel, and _rebuild then reflects that in the pills and the
    // filter button's glyph.
    _view = eventhistory::compute(_events, _sel);
    _rebuild(inPlace);
}

namespace {

// An event's key in the list: its fields (events carry no id).
QString eventKey(const HistoryEvent& e, QHash<QString, int>& seen) {
    // The key starts with the effective time, then appends the kind and every field, each after a
    // QChar(0x1f) separator. The separator keeps adjacent fields such as "1","23" and "12","3"
    // from giving the same key. An absent field adds only its separator.
    QString key = QString::number(e.effectiveTimestamp().toMSecsSinceEpoch());
    auto add = [&key](const auto& field) {
        key += QChar(0x1f);
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<int64_t>>) {
            if (field) key += QString::number(*field);
        } else if (field) {
            key += *field;
        }
    };
    key += QChar(0x1f) + e.eventType.name();
    for (const auto* f : {&e.value1, &e.value2, &e.n, &e.sec}) add(*f);
    for (const auto* f : {&e.typeText, &e.msg2, &e.a, &e.p, &e.r, &e.an, &e.ap4, &e.act, &e.entity, &e.op})
        add(*f);
    // seen lives for one _rebuild, so uniqueKey is given every key of the same list.
    return LazyRows::uniqueKey(std::move(key), seen);
}

}  // namespace

void EventsV::_rebuild(bool inPlace) {
    // Pill counts cover all events of each category, whatever the actor, entity and action
    // filters.
    for (EventFilter f : eventhistory::filters()) {
        QPushButton* p = pill(f);
        p->setText(eventhistory::filterLabel(f) + QStringLiteral("  ") +
                   QString::number(eventhistory::countFor(_events, f)));
        p->setChecked(_sel.pill == f);
    }
    const bool filtered = _sel.actor || _sel.entity || _sel.action;
    // The glyph shows whether any of the sheet's filters is active.
    _filterButton->setGlyph(filtered ? QStringLiteral("filter_alt") : QStringLiteral("filter_list"));

    // _lines and entries grow in step: each day gives a heading line with no event, then one line
    // per event, so index i means the same row in both.
    _lines.clear();
    std::vector<QString> entries;
    QHash<QString, int> seen;
    for (const auto& [day, events] : _view.days) {
        const int count = static_cast<int>(events.size());
        _lines.push_back({nullptr, day, count});
        entries.push_back(QStringLiteral("day|") + day);
        for (int i = 0; i < count; ++i) {
            // first and last decide which card corners DaySegment draws, and count is the day's
            // number of events.
            _lines.push_back({events[static_cast<size_t>(i)], day, count, i == 0, i == count - 1});
            entries.push_back(eventKey(*events[static_cast<size_t>(i)], seen));
        }
    }
    // The existing list is kept only for an in-place rebuild of a non-empty list. Otherwise the
    // old content is discarded and a new list or empty state is built.
    const bool keep = inPlace && _column && !entries.empty();
    if (!keep) {
        // The rows on their way out are built from lines that are no longer there.
        if (_column) _column->rows()->retire();
        if (_content) {
            // Hiding and detaching take the old content out of the layout at once; the event loop
            // deletes it later.
            _content->hide();
            _content->setParent(nullptr);
            _content->deleteLater();
        }
        _column = nullptr;
        auto* content = new QWidget;
        auto* lay = new QVBoxLayout(content);
        lay->setContentsMargins(0, 0, 0, 0);
        if (entries.empty()) {
            const M3Scheme& s = AppTheme::scheme();
            auto* box = new QWidget(content);
            box->setObjectName(QStringLiteral("events-empty"));
            auto* v = new QVBoxLayout(box);
            // The empty state tells a history with no events apart from one whose events are all
            // hidden by the filters.
            const QString icon =
                _events.empty() ? QStringLiteral("history") : QStringLiteral("filter_alt_off");
            auto* badge = new CircleBadge(72, icon, 36, QColor(s.primary), false, box);
            badge->setObjectName(QStringLiteral("events-empty-icon"));
            v->addWidget(badge, 0, Qt::AlignHCenter);
            auto* text = textLabel(tr("No data"), box);
            text->setAlignment(Qt::AlignCenter);
            v->addWidget(text);
            lay->addStretch(1);
            lay->addWidget(box);
            lay->addStretch(2);
        } else {
            // Rows are made on demand from _lines by index, so _lines must be filled before the
            // entries are set.
            _column = new LazyColumn(
                [this](int i, QWidget* parent) { return _line(_lines[static_cast<size_t>(i)], parent); },
                nullptr, QMargins(16, 8, 16, 16), 0, content);
            _column->widget()->setObjectName(QStringLiteral("events-list"));
            lay->addWidget(_column);
        }
        _bodyLayout->addWidget(content);
        _content = content;
    }
    // A heading shows its day's count and whether it is the first; a row its place in its day.
    if (_column)
        _column->rows()->setEntries(std::move(entries), [this](int i) {
            // This second text covers what _line draws beyond the entry key. A heading gives its
            // count plus "|top" for the very first line. A row gives first + 2 × last, for example
            // 3 for a day's only event.
            const Line& line = _lines[static_cast<size_t>(i)];
            if (!line.event)
                return QString::number(line.dayCount) + (i == 0 ? QLatin1String("|top") : QLatin1String());
            return QString::number(int(line.first) + 2 * int(line.last));
        });
    Q_EMIT rebuilt();
}

QWidget* EventsV::_line(const Line& line, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    if (!line.event) {
        auto* heading = new QWidget(parent);
        heading->setObjectName(QStringLiteral("events-heading"));
        auto* header = new QHBoxLayout(heading);
        header->setSpacing(DaySegment::kGap);
        // The first day sits at the list's top; each further one below the card before it.
        header->setContentsMargins(0, &line == &_lines.front() ? 0 : DaySegment::kGap, 0, DaySegment::kGap);
        header->addWidget(new Glyph(QStringLiteral("calendar_today"), 18, std::nullopt, heading));
        auto* label = textLabel(line.day, heading);
        label->setObjectName(QStringLiteral("events-day"));
        QFont hf = label->font();
        hf.setBold(true);
        label->setFont(hf);
        header->addWidget(label);
        header->addWidget(new CountPill(line.dayCount, heading));
        header->addStretch(1);
        return heading;
    }
    const HistoryEvent* e = line.event;
    const eventhistory::Style style = eventhistory::styleFor(e->eventType);
    // Row geometry comes from first and last; the icon disc and the text weight come from the
    // kind's style.
    auto* row = new DaySegment(line.first, line.last, parent);
    row->setObjectName(QStringLiteral("events-row"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new ToneDisc(style, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* sentence = textLabel(e->toEventStr(), row);
    sentence->setObjectName(QStringLiteral("events-sentence"));
    QFont f = sentence->font();
    // Critical events are bold; all others are medium.
    f.setWeight(style.severity == eventhistory::Severity::critical ? QFont::Bold : QFont::Medium);
    sentence->setFont(f);
    texts->addWidget(sentence);
    const QString summary = e->actorSummary();
    if (!summary.isEmpty()) {
        auto* actor = textLabel(summary, row);
        actor->setObjectName(QStringLiteral("events-actor"));
        setColor(actor, QColor(s.onSurfaceVariant));
        texts->addWidget(actor);
    }
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(4);
    timeRow->addWidget(new Glyph(QStringLiteral("schedule"), 14, QColor(s.onSurfaceVariant), row));
    // Shows the local clock time as HH:mm:ss plus a relative age. Both are fixed when the row is
    // built.
    const QDateTime when = e->effectiveTimestamp();
    auto* time = textLabel(when.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" · ") +
                               RelativeTime::ago(when, Clock::now()),
                           row);
    time->setObjectName(QStringLiteral("events-time"));
    setColor(time, QColor(s.onSurfaceVariant));
    timeRow->addWidget(time, 1);
    texts->addLayout(timeRow);
    h->addLayout(texts, 1);
    return row;
}
