/*
 * The schedule editor screen. It keeps a draft copy of one schedule and tears down and rebuilds
 * the whole form from that draft after every edit, using the nested Sections builder for the cards
 * and ZoneRow for the output steps. Above the form sits a device clock strip, which is recreated
 * only when its key changes; a single-shot timer and lifecycle and refresh signals decide when
 * that key is checked again. A DraftWatch compares the draft with the module's stored copy of the
 * schedule, offers a reload, and carries the save through the saver. edit() pushes the page, waits
 * until it closes and returns the shared result.
 */
#include "schedules/SchedEditV.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "automation/DeviceClock.h"
#include "automation/ScheduleEditorLogic.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/PickerDialog.h"
#include "handlers/Handlers.h"
#include "home/ModuleListModel.h"
#include "link/ModuleReach.h"
#include "models/ModuleVMAutomation.h"
#include "platform/Clock.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "schedules/DraftLookup.h"
#include "schedules/PageRoute.h"
#include "schedules/SchedEditParts.h"
#include "schedules/SchedOutputEditV.h"
#include "schedules/ScheduleClockStrip.h"
#include "schedules/ScheduleClockSync.h"
#include "schedules/ScheduleDatePicker.h"
#include "schedules/ScheduleTimePicker.h"
#include "schedules/ScheduleTimingPreview.h"
#include "schedules/SeasonalAdjustDialog.h"
#include "schedules/WrapLayout.h"
#include "shell/AppLifecycle.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/LanguageFollower.h"

using namespace sched_parts;

namespace {

// The cap that _onAddStartTime checks before it opens the picker. Its refusal message also spells
// out the number, so a new cap needs new text as well.
constexpr int kMaxStarts = 5;

// Reads the given widget's own direction. chevron() reads the application's direction instead.
bool isRtl(const QWidget* w) { return w->layoutDirection() == Qt::RightToLeft; }

// Picks the glyph that points toward the end of the reading direction, as it stands when the form
// is built. A language change rebuilds the form, which picks it again.
QString chevron() {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                 : QStringLiteral("chevron_right");
}

// A pill of the type picker.
QPushButton* typePill(const QString& label, const QString& icon, const QColor& colour, bool selected,
                      QWidget* parent) {
    // A selected pill uses the given colour for its glyph and border, with a 12 % tint behind it.
    // An unselected pill uses onSurfaceVariant and draws a 2px primary border only while focused.
    // The checked state just mirrors `selected`; the style changes only when the editor rebuilds
    // the form.
    const M3Scheme& s = AppTheme::scheme();
    const QColor shown = selected ? colour : AppTheme::color(s.onSurfaceVariant);
    auto* b = new QPushButton(parent);
    setGlyphLabel(b, icon, shown, label, 20);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(46);
    b->setCheckable(true);
    b->setChecked(selected);
    b->setStyleSheet(
        selected ? QStringLiteral("QPushButton { background: %1; border: 1.6px solid %2; "
                                  "border-radius: 14px; }")
                       .arg(rgba(colour, 0.12), colour.name())
                 : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; "
                                  "border-radius: 14px; } QPushButton:focus { border: 2px solid %3; }")
                       .arg(AppTheme::color(s.surface).name(), AppTheme::color(s.outline).name(),
                            primary().name()));
    return b;
}

// A round day chip.
class ScheduleDayChip final : public QAbstractButton {
public:
    // The chip is a fixed 38px square. It takes keyboard focus and uses its short day label as its
    // accessible name, so a screen reader announces the day.
    ScheduleDayChip(const QString& label, bool selected, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setCheckable(true);
        setChecked(selected);
        setFixedSize(38, 38);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
    }

protected:
    // A checked chip is filled with primary and an unchecked one with surfaceContainerHighest.
    // While focused, a 2px onSurface ring replaces the 1px outline.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const M3Scheme& s = AppTheme::scheme();
        // The ellipse is inset by one pixel so the pen's stroke is not clipped at the widget's
        // edge.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setBrush(isChecked() ? primary() : AppTheme::color(s.surfaceContainerHighest));
        p.setPen(QPen(hasFocus() ? AppTheme::color(s.onSurface)
                                 : (isChecked() ? primary() : AppTheme::color(s.outline)),
                      hasFocus() ? 2 : 1));
        p.drawEllipse(r);
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(isChecked() ? AppTheme::color(s.onPrimary) : muted());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The output icon of a step row, the toggle icon when the output has none or is missing.
const CIcon& outputIcon(const ModuleVM& module, int64_t id) {
    // Falls back to the toggle icon when the output id is unknown, when the output has no icon, or
    // when CIcon::byCode knows no icon for its code.
    const ModuleDOut* d = module.getSwichById(id);
    if (d && d->icon)
        if (const CIcon* icon = CIcon::byCode(static_cast<int>(*d->icon))) return *icon;
    return CIcon::toggle1();
}

// A non-zero delay makes the subtitle show the duration together with the delay; otherwise it
// shows the duration alone.
QString stepSubtitle(const ZoneM& z) { return z.delay != 0 ? z.getDurationDelay() : z.getDuration(); }

}  // namespace

// ---- the rows of the outputs card -----------------------------------------------------------------

namespace {

// One step: the drag handle (when the list can be reordered), the output badge, name and timing,
// the delete button and a chevron. Click or Enter edits; Alt+Up/Alt+Down move it one place.
class ZoneRow final : public QFrame {
public:
    // The row's object name holds the step's output id. After a rebuild, _onZoneReorder finds the
    // moved row again by that name. `_index` and `_count` are fixed when the row is built and stay
    // valid because every change to the steps rebuilds all rows.
    ZoneRow(SchedEditV* editor, int index, int count, const ZoneM& zone, const ModuleVM& module,
            QWidget* parent)
        : QFrame(parent), _editor(editor), _index(index), _count(count) {
        setObjectName(QStringLiteral("schedule-output-row-%1").arg(zone.subNodeId));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(4, 6, 4, 6);
        lay->setSpacing(10);
        // The drag handle exists only when there are at least two steps. mousePressEvent checks
        // `_handle` for null, so a single row can never start a drag.
        if (count > 1) {
            _handle = new Glyph(QStringLiteral("drag_indicator"), 22, muted(), this);
            _handle->setObjectName(QStringLiteral("schedule-output-drag-handle-%1").arg(zone.subNodeId));
            _handle->setCursor(Qt::SizeVerCursor);
            _handle->setToolTip(SchedEditV::tr("Drag to reorder (Alt+Up, Alt+Down)").toHtmlEscaped());
            lay->addWidget(_handle);
        }
        IconArgs args;
        args.color = primary();
        args.size = 20;
        auto* icon = IconService::getIcon(outputIcon(module, zone.subNodeId), args);
        lay->addWidget(new CircleBadge(36, icon, primary(), this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = plainLabel(schedule_edit::outputDisplayName(module, zone.subNodeId), this);
        name->setObjectName(QStringLiteral("zoneName"));
        QFont bold = name->font();
        bold.setWeight(QFont::Bold);
        name->setFont(bold);
        texts->addWidget(name);
        auto* sub = plainLabel(stepSubtitle(zone), this);
        sub->setObjectName(QStringLiteral("zoneSubtitle"));
        Look::setTextColor(sub, muted());
        texts->addWidget(sub);
        lay->addLayout(texts, 1);
        auto* del = new GlyphButton(QStringLiteral("delete_outline"), SchedEditV::tr("Delete"), 36, 20, this);
        del->setObjectName(QStringLiteral("zoneDelete"));
        del->setColor(error());
        del->setFocusPolicy(Qt::TabFocus);
        // The lambda captures the editor and the index, not the row. _onZoneDelete checks the
        // index again after its confirmation dialog, because the steps may change while the dialog
        // is open.
        QObject::connect(del, &QAbstractButton::clicked, editor,
                         [editor, index] { spawn(editor->_onZoneDelete(index)); });
        lay->addWidget(del);
        lay->addWidget(new Glyph(chevron(), 20, muted(), this));
        // Screen readers hear the output name and its timing together, for example "Valve 1, 10
        // min".
        setAccessibleName(name->text() + QStringLiteral(", ") + sub->text());
    }

protected:
    // A press starts a drag only with the left button and only inside the handle's area grown by
    // 6px on each side. It records the pointer's global y and the row's y, raises the row above
    // its siblings and gives it a shadow and an opaque background while it moves.
    void mousePressEvent(QMouseEvent* e) override {
        if (_handle && e->button() == Qt::LeftButton &&
            _handle->geometry().adjusted(-6, -6, 6, 6).contains(e->position().toPoint())) {
            _dragging = true;
            _pressY = e->globalPosition().y();
            _startY = y();
            raise();
            auto* shadow = new QGraphicsDropShadowEffect(this);
            shadow->setBlurRadius(18);
            shadow->setOffset(0, 4);
            shadow->setColor(QColor(0, 0, 0, 90));
            setGraphicsEffect(shadow);
            setAutoFillBackground(true);
            return;
        }
        QFrame::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!_dragging) return QFrame::mouseMoveEvent(e);
        // Global coordinates are used so the reference point does not move as the row itself
        // moves. The box layout does not reposition the row until the next rebuild.
        move(x(), _startY + static_cast<int>(e->globalPosition().y() - _pressY));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (_dragging) {
            _dragging = false;
            setGraphicsEffect(nullptr);
            // The slot whose middle the row's middle passed.
            const int rowH = std::max(1, height());
            const int moved = y() - _startY;
            // Rounds the distance moved to whole rows, half a row away from zero. With rowH 50 and
            // _index 1: moving +80 gives (80+25)/50 = 2, so target 3; +20 gives 45/50 = 0, so
            // target 1; −30 gives −55/50 = −1 (C++ truncates toward zero), so target 0.
            int target = _index + (moved + (moved > 0 ? rowH / 2 : -rowH / 2)) / rowH;
            // Keeps the drop inside the list, so dragging far past either end lands on the first
            // or last slot.
            target = std::clamp(target, 0, _count - 1);
            SchedEditV* editor = _editor;
            const int from = _index;
            // Dropped in its own slot: the row snaps back to where it was pressed, and nothing is
            // rebuilt.
            if (target == from) {
                move(x(), _startY);
                return;
            }
            // The drop names the place before the removal, as a list view reports it.
            QTimer::singleShot(0, editor, [editor, from, target] {
                // _onZoneReorder takes an insert-before position counted before the moved step is
                // removed. So a move down by drag passes target + 1: from 1 to 3 passes 4, and the
                // step then lands at index 3.
                editor->_onZoneReorder(from, target > from ? target + 1 : target);
            });
            return;
        }
        // A click counts only when released inside the row, so a press that slides off the row
        // cancels the edit.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
        QFrame::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool alt = e->modifiers() & Qt::AltModifier;
        // Alt+Up inserts before the previous step, so index 2 passes 1.
        if (alt && e->key() == Qt::Key_Up && _index > 0) {
            _editor->_onZoneReorder(_index, _index - 1);
            return;
        }
        if (alt && e->key() == Qt::Key_Down && _index + 1 < _count) {
            // Alt+Down passes _index + 2 because the position is counted before removal. From 1 it
            // passes 3, and the step lands at index 2.
            _editor->_onZoneReorder(_index, _index + 2);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
            tap();
            return;
        }
        QFrame::keyPressEvent(e);
    }
    // Normally the row paints nothing of its own and the box's fill shows through. It paints only
    // a lifted background while dragging and a primary focus ring while focused.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus() && !_dragging) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_dragging) {
            p.setBrush(AppTheme::color(AppTheme::scheme().surfaceContainerHigh));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(primary(), 1.5));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
    }

private:
    // The step editor is opened through the editor's coroutine. _onZoneTap copies the step before
    // it awaits and checks the index again afterwards.
    void tap() {
        SchedEditV* editor = _editor;
        const int index = _index;
        spawn(editor->_onZoneTap(index));
    }

    // The editor that owns the draft. All edits go through it, never through the row.
    SchedEditV* _editor;
    // The step's position in the schedule's steps at build time.
    int _index;
    // The number of steps at build time. It bounds drag targets and Alt+Down.
    int _count;
    Glyph* _handle = nullptr;
    bool _dragging = false;
    // The pointer's global y at the press that started the drag.
    double _pressY = 0;
    // The row's own y at that press. The row moves relative to it and snaps back to it.
    int _startY = 0;
};

}  // namespace

// ---- the sections ----------------------------------------------------------------------------------

class SchedEditV::Sections {
public:
    // Built fresh on the stack for each rebuild. It holds references to the editor's draft and
    // module, which are valid only during that rebuild. Each callback it wires up therefore
    // captures the editor, never the Sections object.
    explicit Sections(SchedEditV* v) : _v(v), _s(v->_schedule), _m(*v->_module) {}

    void nameCard(QVBoxLayout* col, QWidget* parent) {
        // A name that is absent or only whitespace counts as blank. The card then shows a prompt
        // in the error colour and a half-opacity error outline.
        const bool blank = !_s.name || _s.name->trimmed().isEmpty();
        RowCard::Args a;
        a.icon = QStringLiteral("label");
        a.colour = blank ? error() : primary();
        a.title = blank ? SchedEditV::tr("Enter a schedule name") : _s.name->trimmed();
        a.subtitle = SchedEditV::tr("Schedule name");
        a.subtitleFirst = true;
        a.outlinedInError = blank;
        a.errorOutlineOpacity = 0.5;
        a.trailingIcon = QStringLiteral("edit");
        auto* card = new RowCard(
            a, [v = _v] { spawn(v->_onEditName()); }, parent);
        card->setObjectName(QStringLiteral("nameCard"));
        if (blank) Look::setTextColor(card->titleLabel(), error());
        col->addWidget(card);
    }

    void typePicker(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Schedule type"), parent));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // A schedule with no type shows the Weekly pill as selected.
        const bool weekly = !_s.type || _s.type == SchedIntervalType::Weekly;
        const bool periodic = _s.type == SchedIntervalType::Periodic;
        auto* w = typePill(SchedEditV::tr("Weekly"), QStringLiteral("date_range"), primary(), weekly, parent);
        w->setObjectName(QStringLiteral("typeWeekly"));
        auto* p =
            typePill(SchedEditV::tr("Periodic"), QStringLiteral("repeat"), tertiary(), periodic, parent);
        p->setObjectName(QStringLiteral("typePeriodic"));
        // Both pills go through _onTypeChanged, which ignores a click on the type already chosen.
        QObject::connect(w, &QPushButton::clicked, _v,
                         [v = _v] { v->_onTypeChanged(SchedIntervalType::Weekly); });
        QObject::connect(p, &QPushButton::clicked, _v,
                         [v = _v] { v->_onTypeChanged(SchedIntervalType::Periodic); });
        row->addWidget(w, 1);
        row->addWidget(p, 1);
        col->addLayout(row);
    }

    void weekDays(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Days of Week"), parent));
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("dayChips"));
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        // The order starts on Saturday. Index i must match the order of the array from
        // customWeekDayIsSelected. The names are only marked for translation here and are
        // translated just below in the same "ScheduleM" context.
        static const char* const kDays[7] = {
            QT_TRANSLATE_NOOP("ScheduleM", "Sa"), QT_TRANSLATE_NOOP("ScheduleM", "Su"),
            QT_TRANSLATE_NOOP("ScheduleM", "Mo"), QT_TRANSLATE_NOOP("ScheduleM", "Tu"),
            QT_TRANSLATE_NOOP("ScheduleM", "We"), QT_TRANSLATE_NOOP("ScheduleM", "Th"),
            QT_TRANSLATE_NOOP("ScheduleM", "Fr")};
        const std::array<bool, 7> selected = _s.customWeekDayIsSelected();
        for (int i = 0; i < 7; ++i) {
            auto* chip =
                new ScheduleDayChip(QCoreApplication::translate("ScheduleM", kDays[i]), selected[i], box);
            chip->setObjectName(QStringLiteral("dayChip%1").arg(i));
            // The click reads the draft's current days rather than the `selected` captured at
            // build time. It flips one day, and setDays rebuilds the form.
            QObject::connect(chip, &QAbstractButton::clicked, _v, [v = _v, i] {
                std::array<bool, 7> next = v->schedule().customWeekDayIsSelected();
                next[i] = !next[i];
                v->setDays(next);
            });
            // A stretch before each chip and one after the last spread the seven chips evenly
            // across the box.
            row->addStretch(1);
            row->addWidget(chip);
        }
        row->addStretch(1);
        boxLay->addLayout(row);
        col->addWidget(box);
    }

    void startTimes(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Start times"), parent));
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("startTimes"));
        if (_s.starts.empty()) {
            boxLay->addWidget(emptyLine(SchedEditV::tr("No start time selected"), box));
        } else {
            auto* pills = new QWidget(box);
            auto* flow = new WrapLayout(pills);
            for (int i = 0; i < static_cast<int>(_s.starts.size()); ++i) {
                // A tap on a pill opens the time picker for that start; its remove control deletes
                // that start by index and rebuilds.
                auto* pill = new TimePill(
                    toHM(_s.starts[i]), [v = _v, i] { spawn(v->_onEditStartTime(i)); },
                    [v = _v, i] { v->removeStart(i); }, pills);
                pill->setObjectName(QStringLiteral("startPill%1").arg(i));
                flow->addWidget(pill);
            }
            boxLay->addWidget(pills);
        }
        auto* add = addRowButton(
            SchedEditV::tr("Add start time"), [v = _v] { spawn(v->_onAddStartTime()); }, box);
        add->setObjectName(QStringLiteral("addStartTime"));
        boxLay->addWidget(add);
        col->addWidget(box);
    }

    void period(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Repeat every"), parent));
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("periodPicker"));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new Glyph(QStringLiteral("repeat"), 22, tertiary(), box));
        auto* label = plainLabel(SchedEditV::tr("Repeat every"), box);
        QFont semi = label->font();
        semi.setWeight(QFont::DemiBold);
        label->setFont(semi);
        row->addWidget(label, 1);
        auto* field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("periodField"));
        field->setFixedWidth(64);
        field->setAlignment(Qt::AlignCenter);
        // Kept left to right so the digits read in order even when the interface is right to left.
        field->setLayoutDirection(Qt::LeftToRight);
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        // The field shows _periodValue in _periodUnit. textEdited fires only on user typing, so
        // the setText calls here and in the language handler do not reach _onPeriodText.
        field->setText(QString::number(_v->_periodValue));
        QObject::connect(field, &QLineEdit::textEdited, _v,
                         [v = _v](const QString& text) { v->_onPeriodText(text); });
        row->addWidget(field);
        auto* units = new QComboBox(box);
        units->setObjectName(QStringLiteral("unitBox"));
        units->addItem(SchedEditV::tr("Day"), static_cast<int>(PeriodDisplayUnit::days));
        units->addItem(SchedEditV::tr("Hour"), static_cast<int>(PeriodDisplayUnit::hours));
        units->addItem(SchedEditV::tr("Minute"), static_cast<int>(PeriodDisplayUnit::minutes));
        // No item exists for seconds, so findData returns −1 and the combo shows no current unit.
        units->setCurrentIndex(units->findData(static_cast<int>(_v->_periodUnit)));  // seconds: none
        // activated fires only for a user's choice, not for the setCurrentIndex above.
        QObject::connect(units, &QComboBox::activated, _v, [v = _v, units](int i) {
            v->_onUnit(static_cast<PeriodDisplayUnit>(units->itemData(i).toInt()));
        });
        row->addWidget(units);
        boxLay->addLayout(row);
        col->addWidget(box);
        // The editor keeps these two pointers. rebuild clears them before building again, and
        // draftForm and the language handler read the field through them.
        _v->_periodField = field;
        _v->_unitBox = units;

        // The first run.
        const QDateTime first = (_s.firstEpoch ? QDateTime::fromSecsSinceEpoch(*_s.firstEpoch) : Clock::now())
                                    .toTimeZone(Clock::zone());
        RowCard::Args a;
        a.icon = QStringLiteral("event");
        a.colour = primary();
        a.title = SchedEditV::tr("Start Time");
        // The countdown comes from _diffs. _onPeriodText finds this card by its object name
        // "startEpochCard" and updates the subtitle in place.
        a.subtitle = schedule_edit::countdownText(_v->_diffs);
        a.trailingValue = schedule_edit::formatScheduleDateTime(first, QLocale());
        auto* card = new RowCard(
            a, [v = _v] { spawn(v->_onPickStartEpoch()); }, parent);
        card->setObjectName(QStringLiteral("startEpochCard"));
        card->valueLabel()->setObjectName(QStringLiteral("schedule-start-epoch-value"));
        col->addSpacing(2);
        col->addWidget(card);
    }

    void timeRanges(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Time Range"), parent));
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("timeRanges"));
        // Ranges reuse `starts` for their beginnings and pair `ends` with them by index. A start
        // without an end shows "?" as its end.
        if (_s.starts.empty()) {
            boxLay->addWidget(emptyLine(SchedEditV::tr("No time ranges"), box));
        } else {
            auto* pills = new QWidget(box);
            auto* flow = new WrapLayout(pills);
            for (int i = 0; i < static_cast<int>(_s.starts.size()); ++i) {
                const QString end =
                    i < static_cast<int>(_s.ends.size()) ? toHM(_s.ends[i]) : QStringLiteral("?");
                auto* pill = new TimePill(
                    toHM(_s.starts[i]) + QLatin1Char(' ') + SchedEditV::tr("to") + QLatin1Char(' ') + end,
                    [v = _v, i] { spawn(v->_onUpsertRange(i)); }, [v = _v, i] { v->removeRange(i); }, pills);
                pill->setObjectName(QStringLiteral("rangePill%1").arg(i));
                flow->addWidget(pill);
            }
            boxLay->addWidget(pills);
        }
        auto* add = addRowButton(
            SchedEditV::tr("Add time range"), [v = _v] { spawn(v->_onUpsertRange(std::nullopt)); }, box);
        add->setObjectName(QStringLiteral("addTimeRange"));
        boxLay->addWidget(add);
        col->addWidget(box);
        // Shown only for modules with api_version 0 when legacyDropsTimeRanges says some ranges
        // would be lost on sending.
        if (_m.api_version == 0 && schedule_edit::legacyDropsTimeRanges(_s)) {
            auto* h =
                hint(SchedEditV::tr("This device does not support time ranges; they are not sent to it."),
                     tertiary(), parent);
            h->setObjectName(QStringLiteral("legacyRangesHint"));
            col->addWidget(h);
        }
    }

    void outputs(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Outputs"), parent));
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("outputsCard"));
        // Works on a copy, with an absent list treated as empty.
        const std::vector<ZoneM> zones = _s.zones.value_or(std::vector<ZoneM>{});
        const int n = static_cast<int>(zones.size());
        if (n == 0) boxLay->addWidget(emptyLine(SchedEditV::tr("No output selected"), box));
        for (int i = 0; i < n; ++i) {
            boxLay->addWidget(new ZoneRow(_v, i, n, zones[i], _m, box));
            if (i + 1 < n) {
                auto* divider = new QFrame(box);
                divider->setFixedHeight(1);
                divider->setStyleSheet(QStringLiteral("background: %1;")
                                           .arg(AppTheme::color(AppTheme::scheme().outlineVariant).name()));
                auto* dl = new QHBoxLayout;
                dl->setContentsMargins(n > 1 ? 88 : 56, 0, 0, 0);
                dl->addWidget(divider);
                boxLay->addLayout(dl);
            }
        }
        auto* add = addRowButton(
            SchedEditV::tr("Add Output"), [v = _v] { spawn(v->_onAddZone()); }, box);
        add->setObjectName(QStringLiteral("addOutput"));
        boxLay->addWidget(add);
        col->addWidget(box);
        if (_m.api_version == 0 && schedule_edit::legacyDropsOpenSteps(_s)) {
            auto* h =
                hint(SchedEditV::tr(
                         "This device does not support outputs without a duration; they are not sent to it."),
                     tertiary(), parent);
            h->setObjectName(QStringLiteral("legacyStepsHint"));
            col->addWidget(h);
        }
        // The timing preview is built only when steps exist, and a tap on it opens the same step
        // editor as the rows. Its timeline starts at the schedule's start in the Clock zone and
        // follows the editor's direction.
        if (n > 0) {
            auto* preview = new ScheduleTimingPreview(
                zones, _m, schedule_edit::timelineStartSecondOfDay(_s, Clock::zone()), isRtl(_v),
                [v = _v](int index) { spawn(v->_onZoneTap(index)); }, parent);
            _v->_preview = preview;
            col->addWidget(preview);
        } else {
            // With no steps, an error-coloured hint takes the preview's place.
            auto* h = hint(SchedEditV::tr("No output selected"), error(), parent);
            h->setObjectName(QStringLiteral("noOutputHint"));
            col->addWidget(h);
        }
    }

    void powerLoss(QVBoxLayout* col, QWidget* parent) {
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("powerLossCard"));
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new Glyph(QStringLiteral("restart_alt"), 22, primary(), box), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        auto* title = plainLabel(SchedEditV::tr("Resume after power loss"), box);
        QFont semi = title->font();
        semi.setWeight(QFont::DemiBold);
        title->setFont(semi);
        title->setWordWrap(true);
        texts->addWidget(title);
        // The setting is read from bit 0 of the schedule's flags. The explanation below the title
        // is shown only while it is on.
        const bool on = (_s.flags & 1) != 0;
        if (on) {
            auto* sub = plainLabel(
                SchedEditV::tr("Run a missed schedule or continue an interrupted one after a short outage."),
                box);
            sub->setWordWrap(true);
            Look::setTextColor(sub, muted());
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);
        auto* toggle = new SwitchButton(box);
        toggle->setObjectName(QStringLiteral("schedule-resume-after-power-loss"));
        toggle->setChecked(on);
        toggle->setFocusPolicy(Qt::StrongFocus);
        toggle->setAccessibleName(title->text());
        // clicked delivers the switch's new state, and setResumeAfterPowerLoss rebuilds the form
        // from it.
        QObject::connect(toggle, &QAbstractButton::clicked, _v,
                         [v = _v](bool checked) { v->setResumeAfterPowerLoss(checked); });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        boxLay->addLayout(row);
        col->addWidget(box);
    }

    void seasonal(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Seasonal settings"), parent));
        // Seasonal adjustment counts as on only when it is explicitly true. The badge shows the
        // percentage, 100 when none is stored, for example "Enabled 100%".
        const bool on = _s.enabledSeasonalAdjust == true;
        RowCard::Args a;
        a.icon = QStringLiteral("eco");
        a.colour = tertiary();
        a.title = SchedEditV::tr("Seasonal settings");
        a.subtitle = on ? SchedEditV::tr("Adjusts watering durations seasonally")
                        : SchedEditV::tr("Use base durations year-round");
        a.badge = on ? SchedEditV::tr("Enabled %1%").arg(_s.seasonalAdjust.value_or(100))
                     : SchedEditV::tr("Disabled");
        a.active = on;
        auto* card = new RowCard(
            a, [v = _v] { spawn(v->_onSeasonalAdjustEdit()); }, parent);
        card->setObjectName(QStringLiteral("seasonalRow"));
        col->addWidget(card);
    }

    void sensors(QVBoxLayout* col, QWidget* parent) {
        col->addWidget(sectionLabel(SchedEditV::tr("Sensors"), parent));
        QVBoxLayout* boxLay = nullptr;
        auto* box = roundedBox(parent, &boxLay, QStringLiteral("sensorConditions"));
        if (_s.ifs.empty()) boxLay->addWidget(emptyLine(SchedEditV::tr("No sensor conditions"), box));
        for (int i = 0; i < static_cast<int>(_s.ifs.size()); ++i) {
            const IfDIO& c = _s.ifs[i];
            auto* row = new QWidget(box);
            row->setObjectName(QStringLiteral("conditionRow%1").arg(i));
            auto* rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 2, 0, 2);
            rl->setSpacing(10);
            auto* arrow = new QFrame(row);
            arrow->setFixedSize(24, 24);
            arrow->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 6px;").arg(rgba(tertiary(), 0.12)));
            auto* al = new QHBoxLayout(arrow);
            al->setContentsMargins(2, 2, 2, 2);
            // A comparison of 1 shows an upward arrow and any other value a downward one. These
            // match the values 1 ("greater than") and −1 ("less than") that _onAddCondition
            // stores.
            al->addWidget(
                new Glyph(c.c == 1 ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"), 18,
                          tertiary(), arrow));
            rl->addWidget(arrow);
            auto* text = plainLabel(schedule_edit::sensorConditionText(c, _m), row);
            text->setObjectName(QStringLiteral("conditionText"));
            text->setWordWrap(true);
            rl->addWidget(text, 1);
            auto* remove = new GlyphButton(QStringLiteral("close"), SchedEditV::tr("Delete"), 28, 18, row);
            remove->setObjectName(QStringLiteral("conditionRemove"));
            remove->setColor(error());
            QObject::connect(remove, &QAbstractButton::clicked, _v, [v = _v, i] { v->removeCondition(i); });
            rl->addWidget(remove);
            boxLay->addWidget(row);
        }
        auto* add = addRowButton(
            SchedEditV::tr("Add sensor condition"), [v = _v] { spawn(v->_onAddCondition()); }, box);
        add->setObjectName(QStringLiteral("addCondition"));
        boxLay->addWidget(add);
        col->addWidget(box);
    }

private:
    // The editor whose handlers the built widgets call.
    SchedEditV* _v;
    // The editor's draft, read only while building.
    const ScheduleM& _s;
    // The module the draft belongs to, used for output names, sensors and the api_version checks.
    const ModuleVM& _m;
};

// ---- the screen ------------------------------------------------------------------------------------

SchedEditV::SchedEditV(ScheduleM schedule, ModuleVmPtr module, LifecycleSource* lifecycle, QWidget* parent)
    : QWidget(parent),
      _schedule(std::move(schedule)),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _clockRef(Clock::now()) {
    // A null module is replaced by an empty ModuleVM, so every `*_module` below has an object to
    // read. _clockRef is the moment against which the strip judges the device clock.
    setObjectName(QStringLiteral("SchedEditV"));
    // The module's stored copy of this item, by its id.
    _watch = new DraftWatch(*_module, draft_lookup::by(&ModuleVM::scheds, &ScheduleM::id, _schedule.id),
                            json::dumpText(_schedule.toMap()));
    // The watch offers to reload the stored copy, and reload takes it over.
    connect(_watch, &DraftWatch::reloadRequested, this, &SchedEditV::reload);
    // The module list's current copy with the same mid replaces the one given, when the list is
    // registered. The watch above was built from the given module.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid)) _module = std::move(found);

    auto* save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("saveButton"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("check"), primary(), 20));
    connect(save, &QPushButton::clicked, this, &SchedEditV::onDone);
    _save = save;

    // The page's layout holds the strip box at index 0 and a stretch at the end. rebuild inserts
    // the form at index 1, between them.
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("editorScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    _list = new QVBoxLayout(page);
    _list->setContentsMargins(16, 8, 16, 24);
    _list->setSpacing(0);
    _stripBox = new QVBoxLayout;
    _stripBox->setContentsMargins(0, 0, 0, 0);
    _stripBox->setSpacing(0);
    _list->addLayout(_stripBox);
    _list->addStretch(1);
    _scroll->setWidget(page);

    auto* body = new QWidget;
    auto* bodyLay = new QVBoxLayout(body);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    bodyLay->setSpacing(0);
    // The watch sits above the scroll area, so it stays visible while the form scrolls.
    bodyLay->addWidget(_watch);
    bodyLay->addWidget(_scroll, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    _frame = new CScaffold(new CAppBar2(tr("Edit schedule"), {save}), body);
    lay->addWidget(_frame);

    // Fires when the device's reported clock reading stops being fresh. The strip is then judged
    // again against a new _clockRef.
    _expiry = new QTimer(this);
    _expiry->setSingleShot(true);
    connect(_expiry, &QTimer::timeout, this, [this] {
        _clockRef = Clock::now();
        rebuildStrip();
    });
    // Refresh notices update only the module and the clock strip; the draft is left as it is.
    RefreshNotifier::listen(this, [this](PageToRefresh) { onRefreshSignal(); });
    // Without a given source, the page creates its own, owned by the page.
    if (!lifecycle) lifecycle = new QtLifecycleSource(this);
    connect(lifecycle, &LifecycleSource::stateReported, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed) onResumed();
    });
    // The order matters. The strip is placed first, _refreshIntervalState derives the period unit
    // and value and builds the form, and only then does followDraft start comparing drafts.
    rebuildStrip();
    _refreshIntervalState();
    _scheduleClockExpiry();
    _frame->followDraft([this] { return draftForm(); });
    // The form shows the draft, which it keeps: a new language shows it again, the period as typed.
    onLanguageChange(this, [this] {
        // A rebuild refills the period field from _periodValue. Typed text that differs from it is
        // restored afterwards, and the strip key is cleared so the strip is recreated with the new
        // language's text.
        const QString typed = _periodField ? _periodField->text() : QString();
        const bool ownText = _periodField && typed != QString::number(_periodValue);
        rebuild();
        if (ownText && _periodField) _periodField->setText(typed);
        _stripKey.clear();
        rebuildStrip();
    });
}

SchedEditV::~SchedEditV() = default;

// The draft as compared by the scaffold is the schedule's JSON. When the field's text differs from
// the parsed value, for example "1x" against 1, that text is appended, so an unparsed edit still
// counts as a change.
QString SchedEditV::draftForm() const {
    QString form = json::dumpText(_schedule.toMap());
    if (_periodField && _periodField->text() != QString::number(_periodValue))
        form += QLatin1Char('\n') + _periodField->text();
    return form;
}

// The module counts as reachable if a local or a cloud command road exists.
bool SchedEditV::reachable() const {
    const CommandRoads roads = ModuleReach::commandRoads(*_module);
    return roads.local || roads.cloud;
}

// Every edit calls this, so it rebuilds the whole form from the draft.
void SchedEditV::rebuild() {
    // Keep the place on the page and the focused control across the rebuild.
    const int scrollY = _scroll->verticalScrollBar()->value();
    QWidget* focused = QApplication::focusWidget();
    QString focusName;
    int cursor = -1;
    // Only focus inside the form is remembered, by object name, along with a line edit's cursor.
    // The same control gets its focus back only if its rebuilt copy carries the same name.
    if (focused && _content && _content->isAncestorOf(focused)) {
        focusName = focused->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(focused)) cursor = edit->cursorPosition();
    }
    if (_content) {
        // The old form is hidden at once but deleted later, because this often runs inside a
        // signal from one of its own children, such as a clicked button.
        _content->hide();
        _content->deleteLater();
    }
    // These pointers referred to widgets in the old form. They are reset here and set again by the
    // sections that create them.
    _preview = nullptr;
    _periodField = nullptr;
    _unitBox = nullptr;
    _content = new QWidget;
    _list->insertWidget(1, _content);  // under the clock strip
    auto* col = new QVBoxLayout(_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    Sections sections(this);
    sections.nameCard(col, _content);
    sections.typePicker(col, _content);
    // Day and start-time sections appear only for an explicit Weekly type, and the period section
    // only for an explicit Periodic one. Time ranges are hidden while the period is shown in days.
    if (_schedule.type == SchedIntervalType::Weekly) {
        sections.weekDays(col, _content);
        sections.startTimes(col, _content);
    } else if (_schedule.type == SchedIntervalType::Periodic) {
        sections.period(col, _content);
        if (_periodUnit != PeriodDisplayUnit::days) sections.timeRanges(col, _content);
    }
    sections.outputs(col, _content);
    if (_module->supportsSchedulePowerLossRecovery()) {
        col->addSpacing(4);
        sections.powerLoss(col, _content);
    }
    sections.seasonal(col, _content);
    // The sensor section is built only when the module lists at least one sensor.
    if (_module->sensors_v1 && !_module->sensors_v1->empty()) sections.sensors(col, _content);

    _content->show();
    // The scroll position is set again after one turn of the event loop, because the new layout
    // may settle later and clamp the first value.
    _scroll->widget()->adjustSize();
    _scroll->verticalScrollBar()->setValue(scrollY);
    QTimer::singleShot(0, this, [self = QPointer<SchedEditV>(this), scrollY] {
        if (self) self->_scroll->verticalScrollBar()->setValue(scrollY);
    });
    if (!focusName.isEmpty())
        if (auto* again = _content->findChild<QWidget*>(focusName)) {
            again->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(again); edit && cursor >= 0)
                edit->setCursorPosition(cursor);
        }
}

// The strip is defined by a key built from the clock reading and whether sync and refresh are
// possible. An empty key means no strip at all.
void SchedEditV::rebuildStrip() {
    const DeviceClock clock = scheduleClockForModule(*_module, _clockRef, Clock::zone());
    // Sync needs a connected local link and a known local IP.
    const bool canSync = _module->local_status == WSReconnectStatus::connected && _module->hasLocalIp();
    const bool canRefresh = reachable();
    const QString key = ScheduleClockStrip::keyFor(clock, canSync, canRefresh);
    // Nothing happens when the key is unchanged and a strip exists exactly when the key is
    // non-empty. For example, an empty key with no strip returns here.
    if (key == _stripKey && (_strip != nullptr) == !key.isEmpty()) return;  // the strip shown still holds
    _stripKey = key;
    if (_strip) {
        _strip->hide();
        _strip->deleteLater();
        _strip = nullptr;
    }
    while (QLayoutItem* item = _stripBox->takeAt(0)) delete item;
    if (key.isEmpty()) return;
    std::function<void()> onRefresh;
    // Without a reachable module, the refresh callback stays empty.
    if (canRefresh) onRefresh = [this] { spawn(_refreshClock()); };
    _strip = new ScheduleClockStrip(
        clock, canSync, [this] { spawn(_syncClock()); }, onRefresh, _scroll->widget());
    _stripBox->addWidget(_strip);
    _stripBox->addSpacing(12);
}

// reloadItem returns the stored copy, or null when nothing should change. On success the draft is
// replaced, the watch's baseline is reset, the form is rebuilt through _refreshIntervalState, and
// draft tracking starts again.
void SchedEditV::reload(const ModuleVmPtr& module) {
    const ScheduleM* stored =
        draft_lookup::reloadItem(this, module, &ModuleVM::scheds, &ScheduleM::id, _schedule.id, *_watch);
    if (!stored) return;
    _schedule = *stored;
    _module = module;
    _watch->rebase();
    _refreshIntervalState();
    _frame->restartDraft();
}

// Derives the unit and value shown for the period and the interval countdown from the draft, then
// always rebuilds the form.
void SchedEditV::_refreshIntervalState() {
    const schedule_edit::PeriodState state = schedule_edit::periodStateOf(_schedule);
    _periodUnit = state.unit;
    _periodValue = state.value;
    _diffs = calcIntervalDiffs(_schedule);
    rebuild();
}

// Any earlier timer is stopped first. No timer starts when the device time is missing or not
// positive, or when no update time is known.
void SchedEditV::_scheduleClockExpiry() {
    _expiry->stop();
    if (!_module->device_time || *_module->device_time <= 0 || !_module->uat) return;
    const int64_t uatMs = utctime::toQDateTime(*_module->uat).toMSecsSinceEpoch();
    // The timer fires 1 ms after the freshness window ends. For example, with an update time of
    // 10:00:00.000, a window of 60 000 ms and now at 10:00:30.000, it waits 30 001 ms.
    const int64_t remaining = uatMs + DeviceClock::kFreshMs + 1 - Clock::nowMs();
    if (remaining <= 0) return;
    // Clamped because QTimer takes an int number of milliseconds.
    _expiry->start(static_cast<int>(std::min<int64_t>(remaining, INT32_MAX)));
}

void SchedEditV::onRefreshSignal() {
    // The draft and its fields stay as they are; only the module's clock is judged again.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        if (ModuleVmPtr found = list->findByMid(_module->mid)) _module = std::move(found);
    _clockRef = Clock::now();
    rebuildStrip();
    _scheduleClockExpiry();
}

// Same as a refresh notice, but keeps the current module.
void SchedEditV::onResumed() {
    _clockRef = Clock::now();
    rebuildStrip();
    _scheduleClockExpiry();
}

// --- this Part's own edits

void SchedEditV::onDone() { spawn(saveDraft()); }

// Ends in one of three ways. It refuses with a message and keeps the page open, or closes without
// sending when no saver is set, or sends through the watch and closes only if the saver reports
// success.
QCoro::Task<void> SchedEditV::saveDraft() {
    if (_saving) co_return;  // one save at a time
    // Guards every use of the page after an await; the page may be closed and deleted while the
    // save runs.
    QPointer<SchedEditV> self(this);
    // The second argument is true for legacy devices (api_version 0). A non-empty result is the
    // reason shown to the user.
    const std::optional<QString> refusal =
        schedule_edit::prepareSave(_schedule, _module->api_version == 0, _periodUnit);
    LogA::i(QStringLiteral("schedule = ") + _schedule.toJson());
    if (refusal) {
        // Rebuilt before the message so the form reflects the current draft.
        rebuild();
        spawn(Utils::info(*refusal));
        co_return;
    }
    if (!_saver) {
        *_result = _schedule;
        PageRoute::close(this);
        co_return;
    }
    // The copy that is sent is what gets reported as the result, even if the draft changes during
    // the await.
    const ScheduleM sending = _schedule;
    _saving = true;
    // The button stays disabled while the save runs, and _saving drops further presses.
    _save->setEnabled(false);
    QCoro::Task<bool> saving =
        _watch->saveItem([saver = _saver, module = _watch->module(), sending](DraftWatch::Target opened) {
            return saver(module, sending, std::move(opened));
        });
    const bool saved = co_await std::move(saving);
    // If the page is gone, nothing more is touched.
    if (!self) co_return;
    _saving = false;
    _save->setEnabled(true);
    if (!saved) co_return;  // the draft stays; the saver told the user why
    *_result = sending;
    PageRoute::close(this);
}

QCoro::Task<void> SchedEditV::_onEditName() {
    QPointer<SchedEditV> self(this);
    EditName2Args args;
    // A cancelled dialog leaves the name unchanged. The name is stored as typed; the name card
    // trims it only for display.
    args.initialName = _schedule.name.value_or(QString());
    args.prefixIcon = QStringLiteral("label");
    QCoro::Task<std::optional<QString>> asking = dEditName2(SchedEditV::tr("Schedule name"), args);
    const std::optional<QString> name = co_await std::move(asking);
    if (!self || !name) co_return;
    _schedule.name = *name;
    rebuild();
}

void SchedEditV::_onTypeChanged(SchedIntervalType type) {
    if (_schedule.type == type) return;
    // withType receives the current time in whole seconds. _refreshIntervalState then derives the
    // period state and rebuilds.
    _schedule = schedule_edit::withType(_schedule, type, Clock::nowMs() / 1000);
    _refreshIntervalState();
}

QCoro::Task<void> SchedEditV::_onSeasonalAdjustEdit() {
    QPointer<SchedEditV> self(this);
    QCoro::Task<std::optional<SeasonalAdjustDialog::Result>> asking =
        dEditSeasonalAdjust(this, _schedule.enabledSeasonalAdjust.value_or(false), _schedule.seasonalAdjust);
    const std::optional<SeasonalAdjustDialog::Result> chosen = co_await std::move(asking);
    if (!self || !chosen) co_return;
    // The dialog's result pairs the enabled state with the percentage.
    _schedule.enabledSeasonalAdjust = chosen->first;
    _schedule.seasonalAdjust = chosen->second;
    rebuild();
}

void SchedEditV::setResumeAfterPowerLoss(bool on) {
    _schedule.setResumeAfterPowerLoss(on);
    rebuild();
}

// --- week days and start times

void SchedEditV::setDays(const std::array<bool, 7>& days) {
    _schedule.setCustomWeekDayIsSelected(days);
    rebuild();
}

QCoro::Task<void> SchedEditV::_onAddStartTime() {
    // Refuses before the picker opens once the cap is reached.
    if (_schedule.starts.size() >= kMaxStarts) {
        QCoro::Task<void> telling = Utils::info(SchedEditV::tr("You can select at most 5 start times"));
        co_await std::move(telling);
        co_return;
    }
    QPointer<SchedEditV> self(this);
    // The picker starts at 06:00, since 6 * 60 = 360 minutes after midnight.
    QCoro::Task<std::optional<int>> picking = ScheduleTimePicker::pick(6 * 60);
    const std::optional<int> minute = co_await std::move(picking);
    if (!self || !minute) co_return;
    _schedule.starts.push_back(*minute);
    rebuild();
}

QCoro::Task<void> SchedEditV::_onEditStartTime(int index) {
    // An index outside the list ends the call at once.
    if (index < 0 || index >= static_cast<int>(_schedule.starts.size())) co_return;
    QPointer<SchedEditV> self(this);
    const int64_t current = _schedule.starts[index];
    QCoro::Task<std::optional<int>> picking =
        ScheduleTimePicker::pick(static_cast<int>(std::clamp<int64_t>(current, 0, 1439)));
    const std::optional<int> minute = co_await std::move(picking);
    // The list may have shrunk while the picker was open, so the index is checked again.
    if (!self || !minute || index >= static_cast<int>(_schedule.starts.size())) co_return;
    _schedule.starts[index] = *minute;
    rebuild();
}

void SchedEditV::removeStart(int index) {
    if (index < 0 || index >= static_cast<int>(_schedule.starts.size())) return;
    _schedule.starts.erase(_schedule.starts.begin() + index);
    rebuild();
}

// --- period, first run and time ranges

void SchedEditV::_onPeriodText(const QString& text) {
    // The text is parsed in the current display unit. Text that does not parse leaves the period
    // unchanged, and draftForm still reports the typed text.
    const std::optional<int64_t> period = schedule_edit::periodFromText(text, _periodUnit);
    if (!period) return;  // the field keeps what was typed
    _schedule.period = *period;
    const schedule_edit::PeriodState before{_periodUnit, _periodValue};
    const schedule_edit::PeriodState after = schedule_edit::periodStateOf(_schedule);
    // When the unit stays the same, nothing is rebuilt, so the field keeps its focus and cursor
    // while typing.
    if (after.unit == before.unit) {
        // The field being typed in stays as it is; only the countdown under it follows.
        _periodValue = after.value;
        _diffs = calcIntervalDiffs(_schedule);
        if (auto* card = _content ? _content->findChild<RowCard*>(QStringLiteral("startEpochCard")) : nullptr)
            card->subtitleLabel()->setText(schedule_edit::countdownText(_diffs));
        return;
    }
    // A larger unit shows its own number.
    _refreshIntervalState();
}

void SchedEditV::_onUnit(PeriodDisplayUnit unit) {
    ScheduleM next = _schedule;
    // applyUnit works on a copy. On failure the rebuild puts the unit box back on the current
    // unit; on success the copy becomes the draft.
    if (!schedule_edit::applyUnit(next, unit, _periodValue)) {
        rebuild();
        return;
    }
    _schedule = std::move(next);
    _periodUnit = unit;
    _refreshIntervalState();
}

QCoro::Task<void> SchedEditV::_onPickStartEpoch() {
    QPointer<SchedEditV> self(this);
    // Starts the picker at the stored first run, or at now when none is set.
    const QDateTime initial =
        _schedule.firstEpoch ? QDateTime::fromSecsSinceEpoch(*_schedule.firstEpoch) : Clock::now();
    QCoro::Task<std::optional<QDateTime>> picking = showDateAndTimePicker(initial);
    const std::optional<QDateTime> picked = co_await std::move(picking);
    if (!self || !picked) co_return;
    // The picked time is stored in seconds, and the form is rebuilt with a new countdown.
    _schedule.firstEpoch = picked->toSecsSinceEpoch();
    _refreshIntervalState();
}

QCoro::Task<void> SchedEditV::_onUpsertRange(std::optional<int> index) {
    QPointer<SchedEditV> self(this);
    const QTime now = Clock::now().toTimeZone(Clock::zone()).time();
    // No index means a new range. An index outside the list ends the call.
    const bool existing = index && *index >= 0 && *index < static_cast<int>(_schedule.starts.size());
    if (index && !existing) co_return;
    // A new range defaults to the current hour through the next one: at 14:35 the pickers open at
    // 840 and 900. Late in the day the end default is 1440, which the end clamp also allows.
    const int startAt =
        existing ? static_cast<int>(std::clamp<int64_t>(_schedule.starts[*index], 0, 1439)) : now.hour() * 60;
    const int endAt = existing && *index < static_cast<int>(_schedule.ends.size())
                          ? static_cast<int>(std::clamp<int64_t>(_schedule.ends[*index], 0, 1440))
                          : (now.hour() + 1) * 60;
    QCoro::Task<std::optional<int>> pickingStart =
        ScheduleTimePicker::pick(startAt, SchedEditV::tr("Start Time"));
    const std::optional<int> start = co_await std::move(pickingStart);
    if (!self || !start) co_return;
    QCoro::Task<std::optional<int>> pickingEnd =
        ScheduleTimePicker::pick(endAt, SchedEditV::tr("End Time"), true);
    const std::optional<int> end = co_await std::move(pickingEnd);
    if (!self || !end) co_return;
    // An end equal to the start is refused as well, and nothing is stored.
    if (*start >= *end) {
        QCoro::Task<void> telling = Utils::info(SchedEditV::tr("End time must be after start time"));
        co_await std::move(telling);
        co_return;
    }
    // If the range vanished while the pickers were open, the picked times are added as a new
    // range.
    if (existing && *index < static_cast<int>(_schedule.starts.size())) {
        _schedule.starts[*index] = *start;
        if (*index < static_cast<int>(_schedule.ends.size()))
            _schedule.ends[*index] = *end;
        else
            _schedule.ends.push_back(*end);
    } else {
        _schedule.starts.push_back(*start);
        _schedule.ends.push_back(*end);
    }
    rebuild();
}

// Removes the start and, when one exists, the end at the same index, so the pairs stay aligned.
void SchedEditV::removeRange(int index) {
    if (index < 0 || index >= static_cast<int>(_schedule.starts.size())) return;
    _schedule.starts.erase(_schedule.starts.begin() + index);
    if (index < static_cast<int>(_schedule.ends.size())) _schedule.ends.erase(_schedule.ends.begin() + index);
    rebuild();
}

// --- output steps

QCoro::Task<void> SchedEditV::_onAddZone() {
    QPointer<SchedEditV> self(this);
    // Holds its own reference to the module, so the options, the lookup after the picker and the
    // new step all use the same module.
    const ModuleVmPtr module = _module;
    const std::vector<int64_t> candidates =
        schedule_edit::outputCandidates(*module, _schedule.zones.value_or(std::vector<ZoneM>{}));
    // outputCandidates decides which outputs can still be added, given the current steps. With
    // none, a snackbar says so and no picker opens.
    if (candidates.empty()) {
        Snackbars::info(SchedEditV::tr("All outputs are already added."));
        co_return;
    }
    std::vector<PickerOption<int64_t>> options;
    for (int64_t id : candidates) {
        const ModuleDOut* d = module->getSwichById(id);
        // A named output shows its name with the fallback name as subtitle. An unnamed one shows
        // only the fallback name.
        const bool named = d && d->name && !d->name->isEmpty();
        PickerOption<int64_t> o;
        o.value = id;
        o.label = named ? *d->name : schedule_edit::outputFallbackName(id);
        if (named) o.subtitle = schedule_edit::outputFallbackName(id);
        const CIcon* icon = d && d->icon ? CIcon::byCode(static_cast<int>(*d->icon)) : nullptr;
        // Each option builds its icon lazily from the icon found above, or from the toggle icon
        // when there is none.
        o.leading = [icon] {
            IconArgs args;
            args.color = primary();
            args.size = 18;
            return IconService::getIcon(icon ? *icon : CIcon::toggle1(), args);
        };
        options.push_back(std::move(o));
    }
    QCoro::Task<std::optional<int64_t>> picking =
        dPicker(std::move(options), SchedEditV::tr("Select output"), true);
    const std::optional<int64_t> picked = co_await std::move(picking);
    LogA::i(QStringLiteral("selected dout id = ") +
            (picked ? QString::number(*picked) : QStringLiteral("null")));
    if (!self || !picked) co_return;
    const ModuleDOut* d = module->getSwichById(*picked);
    if (!d) co_return;
    // A new step starts with no duration, no delay and command 1. It is added only if the step
    // editor returns a result.
    const ZoneM step{.subNodeId = d->id, .duration = 0, .delay = 0, .cmd = 1};
    const QString title = d->name ? *d->name : schedule_edit::outputFallbackName(d->id);
    QCoro::Task<SchedOutputEditV::Result> editing =
        SchedOutputEditV::edit(this, step, title, stepWatch(step));
    const SchedOutputEditV::Result edited = co_await std::move(editing);
    if (!self || !edited) co_return;
    // The step list is created on the first add.
    if (!_schedule.zones) _schedule.zones = std::vector<ZoneM>{};
    _schedule.zones->push_back(*edited);
    rebuild();
}

DraftWatch* SchedEditV::stepWatch(const ZoneM& step) const {
    // A schedule holds one step per output: the step is found by its output.
    const int64_t output = step.subNodeId;
    // Returns nullopt when the stored schedule has no steps or no step for this output, so the
    // step editor has nothing to compare against.
    return draft_lookup::stepWatch(*_watch, &ModuleVM::scheds, &ScheduleM::id, _schedule.id,
                                   [output](const ScheduleM& s) -> std::optional<Json> {
                                       if (s.zones)
                                           for (const ZoneM& z : *s.zones)
                                               if (z.subNodeId == output) return z.toMap();
                                       return std::nullopt;
                                   });
}

QCoro::Task<void> SchedEditV::_onZoneTap(int index) {
    if (!_schedule.zones || index < 0 || index >= static_cast<int>(_schedule.zones->size())) co_return;
    QPointer<SchedEditV> self(this);
    // The step is copied before the editor opens. The index is checked again after it closes,
    // because the list may change meanwhile.
    const ZoneM step = (*_schedule.zones)[index];
    const ModuleDOut* d = _module->getSwichById(step.subNodeId);
    const QString title = d && d->name ? *d->name : schedule_edit::outputFallbackName(step.subNodeId);
    QCoro::Task<SchedOutputEditV::Result> editing =
        SchedOutputEditV::edit(this, step, title, stepWatch(step));
    const SchedOutputEditV::Result edited = co_await std::move(editing);
    if (!self || !edited || !_schedule.zones || index >= static_cast<int>(_schedule.zones->size())) co_return;
    (*_schedule.zones)[index] = *edited;
    rebuild();
}

QCoro::Task<void> SchedEditV::_onZoneDelete(int index) {
    QPointer<SchedEditV> self(this);
    ConfirmArgs args;
    args.title = SchedEditV::tr("Delete");
    args.destructive = true;
    args.confirmLabel = SchedEditV::tr("Delete");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(SchedEditV::tr("Are you sure you want to delete this output?"), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // Only an explicit yes deletes; a cancel or a no ends the call.
    if (!self || answer != true) co_return;
    if (!_schedule.zones || index < 0 || index >= static_cast<int>(_schedule.zones->size())) co_return;
    _schedule.zones->erase(_schedule.zones->begin() + index);
    rebuild();
}

void SchedEditV::_onZoneReorder(int oldIndex, int newIndex) {
    // Nothing is rebuilt when reorderSteps rejects the move.
    if (!_schedule.zones || !schedule_edit::reorderSteps(*_schedule.zones, oldIndex, newIndex)) return;
    rebuild();
    // The moved row keeps the focus.
    const int landed = oldIndex < newIndex ? newIndex - 1 : newIndex;
    const QString name = QStringLiteral("schedule-output-row-%1").arg((*_schedule.zones)[landed].subNodeId);
    if (auto* row = _content->findChild<QWidget*>(name)) row->setFocus();
}

// --- sensor conditions

QCoro::Task<void> SchedEditV::_onAddCondition() {
    QPointer<SchedEditV> self(this);
    // The sensors offered depend on the conditions already set. The picker's value is an index
    // into this local list, read with at().
    const std::vector<SensorValueVM> candidates = schedule_edit::sensorCandidates(*_module, _schedule.ifs);
    if (candidates.empty()) {
        Snackbars::info(SchedEditV::tr("No more sensors available."));
        co_return;
    }
    std::vector<PickerOption<int>> options;
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        const SensorValueVM& v = candidates[i];
        PickerOption<int> o;
        o.value = i;
        o.label = v.name && !v.name->isEmpty() ? *v.name : schedule_edit::sensorFallbackName(v.sensorId);
        if (v.type) o.subtitle = v.type->toStringFa();
        o.icon = QStringLiteral("sensors");
        options.push_back(std::move(o));
    }
    QCoro::Task<std::optional<int>> pickingSensor =
        dPicker(std::move(options), SchedEditV::tr("Select sensor"), true);
    const std::optional<int> picked = co_await std::move(pickingSensor);
    if (!self || !picked) co_return;
    const SensorValueVM chosen = candidates.at(*picked);

    // The comparison is stored as 1 for "greater than" and −1 for "less than". These are the
    // values the sensor section's arrows read.
    std::vector<PickerOption<int>> comparisons;
    comparisons.push_back(
        {1, SchedEditV::tr("greater than"), std::nullopt, QStringLiteral("arrow_upward"), {}, primary()});
    comparisons.push_back(
        {-1, SchedEditV::tr("less than"), std::nullopt, QStringLiteral("arrow_downward"), {}, tertiary()});
    QCoro::Task<std::optional<int>> pickingComparison =
        dPicker(std::move(comparisons), SchedEditV::tr("Select condition"));
    const std::optional<int> comparison = co_await std::move(pickingComparison);
    if (!self || !comparison) co_return;

    EditName2Args args;
    args.hint = QStringLiteral("0");
    args.keyboardType = KeyboardType::signedDecimal;
    args.prefixIcon = QStringLiteral("straighten");
    QCoro::Task<std::optional<QString>> asking = dEditName2(SchedEditV::tr("Value"), args);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!self || !typed) co_return;
    // Text that does not parse as a number drops the condition without a message.
    const std::optional<double> threshold = schedule_edit::parseThreshold(*typed);
    if (!threshold) co_return;
    // The condition stores the sensor id in i, the value index in i2, the threshold in v and the
    // comparison in c.
    IfDIO condition(IfType::Sensor);
    condition.i = chosen.sensorId;
    condition.i2 = chosen.valueIndex;
    condition.v = *threshold;
    condition.c = *comparison;
    _schedule.ifs.push_back(condition);
    rebuild();
}

void SchedEditV::removeCondition(int index) {
    if (index < 0 || index >= static_cast<int>(_schedule.ifs.size())) return;
    _schedule.ifs.erase(_schedule.ifs.begin() + index);
    rebuild();
}

// --- the clock strip

QCoro::Task<void> SchedEditV::_refreshClock() {
    // One refresh at a time, and none without a road to the module.
    if (_refreshing || !reachable()) co_return;
    QPointer<SchedEditV> self(this);
    _refreshing = true;
    const ModuleVmPtr module = _module;
    // A failure of status_get is held until the flag is reset and the strip redrawn, then thrown
    // again. If the page is gone by then, the failure is dropped.
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> asking = Handlers::status_get(module, false, true);
        co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    _refreshing = false;
    _clockRef = Clock::now();
    rebuildStrip();
    _scheduleClockExpiry();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> SchedEditV::_syncClock() {
    QPointer<SchedEditV> self(this);
    // Without a registered ScheduleClockSync, the call does nothing.
    auto* sync = Registry::I().tryGet<ScheduleClockSync>();
    if (!sync) co_return;
    QCoro::Task<bool> syncing = sync->syncScheduleDeviceClock(*_module, QPointer<QObject>(this));
    co_await std::move(syncing);
    if (!self) co_return;
    // After a sync, the strip is judged against a fresh reference time.
    _clockRef = Clock::now();
    rebuildStrip();
}

QCoro::Task<SchedEditV::Result> SchedEditV::edit(QWidget* opener, ScheduleM schedule, ModuleVmPtr module,
                                                 Saver saver) {
    // The page is built without a parent or lifecycle source, so it creates its own lifecycle
    // source.
    auto* page = new SchedEditV(std::move(schedule), std::move(module));
    page->setSaver(std::move(saver));
    // The shared result is taken before pushing because the page may be deleted once it closes. It
    // holds whatever the save stored, or its initial value when the page was left without saving.
    const std::shared_ptr<Result> result = page->result();
    QCoro::Task<void> waiting = PageRoute::pushAndWait(PageRoute::navigatorFor(opener), page);
    co_await std::move(waiting);
    co_return *result;
}
