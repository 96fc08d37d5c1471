/*
 * Edits one output step (`ZoneM`) of a schedule: its duration, its delay and its on/off command.
 * The constructor builds the app bar with Save and a scrolling column. `rebuild()` then throws
 * away the column's content widget and makes it again from `_zone` after every change. The
 * controls only change `_zone` and rebuild; Save copies `_zone` into the shared `_result` and
 * closes the page. `edit()` pushes the page, waits for it to close and returns that result, which
 * stays empty when the page closes any other way. An optional `DraftWatch` can replace `_zone`
 * with the step stored on the module.
 */
#include "schedules/SchedOutputEditV.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

#include "automation/ScheduleEditorLogic.h"
#include "dialogs/DurationSheet.h"
#include "schedules/DraftWatch.h"
#include "schedules/PageRoute.h"
#include "schedules/SchedEditParts.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"

using namespace sched_parts;

namespace {

// One of the two command pills.
// The pills and the step numbers are drawn by the application style sheet in their tone.
QPushButton* statePill(const QString& label, const QString& icon, const char* tone, bool selected,
                       QWidget* parent) {
    // Example: tone "error" with `selected` true gives the error colour; any other tone gives
    // primary. An unselected pill gets a muted glyph with an onSurface label.
    const M3Scheme& s = AppTheme::scheme();
    const QColor colour = qstrcmp(tone, "error") == 0 ? error() : primary();
    auto* b = new QPushButton(parent);
    setGlyphLabel(b, icon, selected ? colour : muted(), label);
    // Recolours the label named "buttonLabel" only when the button has one.
    if (!selected)
        if (auto* l = b->findChild<QLabel*>(QStringLiteral("buttonLabel")))
            Look::setTextColor(l, AppTheme::color(s.onSurface));
    // The object name and the "stepTone" property select the pill's style in the application style
    // sheet.
    b->setObjectName(selected ? QStringLiteral("statePillSelected") : QStringLiteral("statePill"));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(44);
    b->setProperty("stepTone", QString::fromLatin1(tone));
    return b;
}

}  // namespace

// `_advancedExpanded` starts true only when the step's command is set and equals 0, so an Off step
// opens with its command pills visible.
SchedOutputEditV::SchedOutputEditV(const ZoneM& zone, const QString& title, QWidget* parent)
    : QWidget(parent), _zone(zone.copyWith()), _title(title), _advancedExpanded(zone.cmd == 0) {
    setObjectName(QStringLiteral("SchedOutputEditV"));
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("saveButton"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("check"), primary(), 20));
    // Save is the only path that fills the result (see `onDone`).
    connect(save, &QPushButton::clicked, this, &SchedOutputEditV::onDone);
    _save = save;

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    _list = new QVBoxLayout(page);
    _list->setContentsMargins(16, 12, 16, 24);
    _list->setSpacing(10);
    // The stretch stays last; `rebuild()` inserts its content at index 0, above it.
    _list->addStretch(1);
    scroll->setWidget(page);

    auto* body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    _body->addWidget(scroll, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new CAppBar2(title, {save});
    // Plain text keeps the title from being read as rich text.
    if (auto* l = qobject_cast<QLabel*>(bar->titleWidget())) l->setTextFormat(Qt::PlainText);
    auto* scaffold = new CScaffold(bar, body);
    lay->addWidget(scaffold);
    rebuild();
    // What the user changed: the step being edited, which the page keeps; a new language shows it
    // again.
    scaffold->followDraft([this] { return json::dumpText(_zone.toMap()); });
    // A language change rebuilds everything, so every text is translated again.
    onLanguageChange(this, [this] { rebuild(); });
}

void SchedOutputEditV::setWatch(DraftWatch* watch) {
    // Only the first non-null watch is taken; later calls are ignored.
    if (!watch || _watch) return;
    _watch = watch;
    watch->attachTo(_body, [this](const Json& stored) {
        // Reload replaces the edited copy with the stored step and restarts the draft, so the
        // reloaded step becomes the new baseline; returning true accepts it.
        _zone = ZoneM::fromMap(stored);
        rebuild();
        if (auto* scaffold = findChild<CScaffold*>()) scaffold->restartDraft();
        return true;
    });
}

QString SchedOutputEditV::formatDuration(int64_t seconds) const {
    // Right-to-left layouts get the duration text in their order.
    return schedule_edit::stepDurationText(seconds, layoutDirection() == Qt::RightToLeft);
}

// These read the rows made by the last `rebuild()`.
QString SchedOutputEditV::durationText() const { return _durationRow->valueLabel()->text(); }
QString SchedOutputEditV::delayText() const { return _delayRow->valueLabel()->text(); }
// `_warning` is set only by a rebuild that found a zero duration.
bool SchedOutputEditV::durationWarningShown() const { return _warning != nullptr; }
bool SchedOutputEditV::durationOutlinedInError() const { return _durationRow->outlinedInError(); }

void SchedOutputEditV::rebuild() {
    // The old content is hidden at once and deleted later, because a signal from one of its
    // buttons may still be running.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget;
    _list->insertWidget(0, _content);
    auto* col = new QVBoxLayout(_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // A missing command counts as On. Example: an unset cmd gives `on` true and the primary tone,
    // and cmd 0 gives the error tone.
    const bool on = _zone.cmd.value_or(1) == 1;
    const QColor tone = on ? primary() : error();

    // _PreviewCard.
    QVBoxLayout* previewLay = nullptr;
    auto* preview = roundedBox(_content, &previewLay, QStringLiteral("previewCard"));
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new CircleBadge(36,
                                      on ? QStringLiteral("power_settings_new") : QStringLiteral("power_off"),
                                      20, tone, false, preview));
    auto* heading = plainLabel(tr("When this schedule runs"), preview);
    QFont hf = heading->font();
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    header->addWidget(heading, 1);
    previewLay->addLayout(header);
    // Kept so `previewSteps()` returns exactly what is shown.
    _previewSteps = schedule_edit::stepPreviewSentences(_zone, _title);
    for (int i = 0; i < _previewSteps.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // Steps are numbered from 1.
        auto* number = plainLabel(QString::number(i + 1), preview);
        number->setFixedSize(22, 22);
        number->setAlignment(Qt::AlignCenter);
        number->setObjectName(QStringLiteral("stepNumber"));
        number->setProperty("stepTone", on ? QStringLiteral("primary") : QStringLiteral("error"));
        row->addWidget(number, 0, Qt::AlignTop);
        auto* sentence = plainLabel(_previewSteps.at(i), preview);
        sentence->setObjectName(QStringLiteral("previewStep"));
        sentence->setWordWrap(true);
        row->addWidget(sentence, 1);
        previewLay->addLayout(row);
    }
    col->addWidget(preview);

    col->addWidget(sectionLabel(tr("Timing"), _content));
    RowCard::Args duration;
    duration.icon = QStringLiteral("timer");
    duration.colour = primary();
    duration.title = tr("Command duration");
    duration.subtitle = tr("How long the command stays applied");
    duration.trailingValue = formatDuration(_zone.duration);
    // A zero duration is shown both as a red outline here and as the warning box below.
    duration.outlinedInError = _zone.duration == 0;
    _durationRow = new RowCard(
        duration, [this] { spawn(_onDuration()); }, _content);
    _durationRow->setObjectName(QStringLiteral("durationRow"));
    col->addWidget(_durationRow);

    RowCard::Args delay;
    delay.icon = QStringLiteral("hourglass_empty");
    delay.colour = tertiary();
    delay.title = tr("Command delay");
    delay.subtitle = tr("Wait after the schedule starts, before applying this output command");
    delay.trailingValue = formatDuration(_zone.delay);
    _delayRow = new RowCard(
        delay, [this] { spawn(_onDelay()); }, _content);
    _delayRow->setObjectName(QStringLiteral("delayRow"));
    col->addWidget(_delayRow);

    // Cleared first, so a build with a non-zero duration reports no warning.
    _warning = nullptr;
    if (_zone.duration == 0) {
        const M3Scheme& s = AppTheme::scheme();
        auto* w = new QFrame(_content);
        w->setObjectName(QStringLiteral("zeroWarning"));
        auto* wl = new QHBoxLayout(w);
        wl->setContentsMargins(12, 10, 12, 10);
        // Within this block `on` is a colour that shadows the bool above.
        const QColor on = AppTheme::color(s.onErrorContainer);
        wl->addWidget(new Glyph(QStringLiteral("warning_amber"), 20, on, w));
        auto* text = plainLabel(tr("Duration is zero"), w);
        Look::setTextColor(text, on);
        Look::setWeight(text, QFont::DemiBold);
        wl->addWidget(text, 1);
        col->addWidget(w);
        _warning = w;
    }

    // _AdvancedActionSection.
    QVBoxLayout* advLay = nullptr;
    auto* advanced = roundedBox(_content, &advLay, QStringLiteral("advancedSection"));
    // Tapping the header expands or collapses the section, and focus returns to it (see
    // `toggleAdvanced`).
    auto* advHeader = new TapArea([this] { toggleAdvanced(); }, advanced);
    advHeader->setObjectName(QStringLiteral("advancedHeader"));
    advHeader->setFocusPolicy(Qt::StrongFocus);
    advHeader->setCursor(Qt::PointingHandCursor);
    auto* ah = new QHBoxLayout(advHeader);
    ah->setContentsMargins(0, 2, 0, 2);
    ah->addWidget(new Glyph(QStringLiteral("tune"), 20, muted(), advHeader));
    auto* advTitle = plainLabel(tr("Advanced Settings"), advHeader);
    QFont af = advTitle->font();
    af.setWeight(QFont::DemiBold);
    advTitle->setFont(af);
    ah->addWidget(advTitle, 1);
    ah->addWidget(new Glyph(_advancedExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                            22, muted(), advHeader));
    advLay->addWidget(advHeader);
    // The command pills exist only while the section is expanded.
    if (_advancedExpanded) {
        auto* divider = new QFrame(advanced);
        divider->setFixedHeight(1);
        Look::setFill(divider, AppTheme::color(AppTheme::scheme().outlineVariant));
        advLay->addWidget(divider);
        advLay->addWidget(sectionLabel(tr("Action when activated"), advanced));
        auto* pills = new QHBoxLayout;
        pills->setSpacing(10);
        // `selectedCommand` maps any value other than 1 to 0, so exactly one pill is selected.
        const int cmd = selectedCommand();
        auto* onPill = statePill(tr("On"), QStringLiteral("flash_on"), "primary", cmd == 1, advanced);
        auto* offPill = statePill(tr("Off"), QStringLiteral("flash_off"), "error", cmd == 0, advanced);
        // Each pill carries the command it sets.
        onPill->setProperty("command", 1);
        offPill->setProperty("command", 0);
        connect(onPill, &QPushButton::clicked, this, [this] { setCommand(1); });
        connect(offPill, &QPushButton::clicked, this, [this] { setCommand(0); });
        pills->addWidget(onPill, 1);
        pills->addWidget(offPill, 1);
        advLay->addLayout(pills);
    }
    col->addWidget(advanced);
}

void SchedOutputEditV::setCommand(int cmd) {
    _zone.cmd = cmd;
    // The rebuild deletes the clicked pill with `deleteLater`, so its clicked signal finishes
    // before it goes.
    rebuild();
}

void SchedOutputEditV::toggleAdvanced() {
    _advancedExpanded = !_advancedExpanded;
    rebuild();
    // The old header was destroyed by the rebuild, so focus moves to the new one to keep keyboard
    // navigation in place.
    if (auto* header = _content->findChild<QWidget*>(QStringLiteral("advancedHeader"))) header->setFocus();
}

QCoro::Task<void> SchedOutputEditV::_onDuration() {
    QPointer<SchedOutputEditV> self(this);
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking =
        dEditDuration(std::chrono::seconds(_zone.duration), tr("Active duration"));
    const std::optional<std::chrono::milliseconds> picked = co_await std::move(asking);
    // A cancelled dialog (nullopt), or a page closed meanwhile, leaves the step unchanged.
    if (!self || !picked) co_return;
    // `duration_cast` drops the milliseconds: for example 90 500 ms becomes 90 s.
    _zone.duration = std::chrono::duration_cast<std::chrono::seconds>(*picked).count();
    rebuild();
}

QCoro::Task<void> SchedOutputEditV::_onDelay() {
    QPointer<SchedOutputEditV> self(this);
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking =
        dEditDuration(std::chrono::seconds(_zone.delay),
                      QCoreApplication::translate("SchedOutputEditV", "Command delay", "dialog"));
    const std::optional<std::chrono::milliseconds> picked = co_await std::move(asking);
    if (!self || !picked) co_return;
    // Truncated to whole seconds like the duration.
    _zone.delay = std::chrono::duration_cast<std::chrono::seconds>(*picked).count();
    rebuild();
}

void SchedOutputEditV::onDone() {
    *_result = _zone;
    PageRoute::close(this);
}

QCoro::Task<SchedOutputEditV::Result> SchedOutputEditV::edit(QWidget* opener, ZoneM zone, QString title,
                                                             DraftWatch* watch) {
    // The page is created without a parent and handed to the navigator.
    auto* page = new SchedOutputEditV(zone, title);
    page->setWatch(watch);
    // The result pointer is taken before the push so it outlives the page; it holds nullopt unless
    // Save was used.
    const std::shared_ptr<Result> result = page->result();
    QCoro::Task<void> waiting = PageRoute::pushAndWait(PageRoute::navigatorFor(opener), page);
    co_await std::move(waiting);
    co_return *result;
}
