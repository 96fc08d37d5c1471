/*
 * Edits the "if" conditions of one rule for one module, as a page of cards (inputs, outputs,
 * sensors, internet, time range, security, RF and IR codes). The constructor loads the given
 * conditions into an IftIfState, picks the cards the module supports and has an Impl build them.
 * Each card's widgets write straight into that state and then repaint themselves from it, so the
 * state is the single source the cards read. Impl only holds widget pointers and is thrown away
 * and rebuilt on a language change or a reload. RF and IR code lists load in coroutines that find
 * the page again through a QPointer. Save turns the state into conditions, and edit() pushes the
 * page and waits for its destruction to return them.
 */
#include "automation/IFT_ifV.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "automation/ConditionWidgets.h"
#include "automation/IFTTHomeV.h"
#include "dialogs/DialogKit.h"
#include "dialogs/TimePickerDialog.h"
#include "home/ModuleListModel.h"
#include "models/ModuleVMAutomation.h"
#include "models/security/SSState.h"
#include "registry/Registry.h"
#include "rules/RuleCodeLists.h"
#include "schedules/DraftWatch.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// Translates under the "IFT_ifV" context at run time, for texts marked with QT_TRANSLATE_NOOP (the
// day names, the row prefixes) whose source string is only known as a pointer here.
QString t(const char* source) { return QCoreApplication::translate("IFT_ifV", source); }

// Both colours are looked up from the current scheme at each call rather than kept, so cards built
// later use the scheme in force when they are built.
QColor primaryColor() { return AppTheme::color(AppTheme::scheme().primary); }
QColor errorColor() { return AppTheme::color(AppTheme::scheme().error); }

// A label that never reads a peer's text as markup, on one line.
QLabel* plainLabel(const QString& text, QWidget* parent, const char* role = nullptr) {
    auto* l = new QLabel(oneLineText(text), parent);
    l->setTextFormat(Qt::PlainText);
    // The role goes on as a dynamic property only when one is given; labels built without a role
    // carry no such property at all.
    if (role) l->setProperty("role", QString::fromLatin1(role));
    return l;
}

// Uses DemiBold rather than Bold; this marks a selected input or output row's name and the titles
// of the two security blocks.
void setBold(QLabel* label, bool bold) {
    QFont f = label->font();
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    label->setFont(f);
}

// "Enabled" / "Disabled" and a switch.
struct EnableLine {
    QWidget* row;
    QLabel* label;
    SwitchButton* toggle;
};

// The label starts empty; showEnabled fills it and sets the switch. The callback is tied to
// clicked, which Qt emits only for a user action and not for setChecked, so showEnabled never
// calls back into the state.
EnableLine enableLine(QWidget* parent, std::function<void(bool)> onToggle) {
    auto* row = new QWidget(parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* label = plainLabel({}, row, "fieldLabel");
    auto* toggle = new SwitchButton(row);
    toggle->setObjectName(QStringLiteral("enableSwitch"));
    lay->addWidget(label, 1);
    lay->addWidget(toggle);
    // The callback gets the switch state as it is after the click, so it receives the new value.
    QObject::connect(toggle, &QAbstractButton::clicked, row,
                     [toggle, cb = std::move(onToggle)] { cb(toggle->isChecked()); });
    return {row, label, toggle};
}

void showEnabled(const EnableLine& line, bool on) {
    line.label->setText(on ? IFT_ifV::tr("Enabled") : IFT_ifV::tr("Disabled"));
    line.toggle->setChecked(on);
}

// A combo box of choices with a floating label; long names are cut with an ellipsis.
QComboBox* choiceBox(QWidget* parent, const QString& placeholder) {
    // AdjustToMinimumContentsLengthWithIcon with a minimum of 8 characters keeps the box from
    // widening to its longest entry; the popup list elides on the right.
    auto* box = new QComboBox(parent);
    box->setPlaceholderText(placeholder);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    box->view()->setTextElideMode(Qt::ElideRight);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

QWidget* labelled(QWidget* field, const QString& label, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(plainLabel(label, w, "fieldLabel"));
    lay->addWidget(field);
    return w;
}

// Fills a combo box with (label, value) items, selecting `current` (none: no selection).
void fillChoices(QComboBox* box, const std::vector<std::pair<QString, qint64>>& items,
                 std::optional<int64_t> current) {
    // Signals are blocked so clear, addItem and setCurrentIndex raise no change signals while the
    // list is refilled. Example: items (Off,0),(Away,1) with current 1 give index 1; a current
    // matching no value leaves index -1, so the placeholder shows. With repeated values the last
    // match wins.
    const QSignalBlocker block(box);
    box->clear();
    int selected = -1;
    for (const auto& [label, value] : items) {
        if (current && value == *current) selected = box->count();
        box->addItem(oneLineText(label), QVariant::fromValue(value));
    }
    box->setCurrentIndex(selected);
}

QPushButton* refreshButton(QWidget* parent, std::function<void()> onTap) {
    // The button is also the connection context, so the tap handler is dropped together with the
    // button.
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("refreshButton"));
    b->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), primaryColor(), 20));
    b->setToolTip(IFT_ifV::tr("Refresh"));
    b->setAccessibleName(IFT_ifV::tr("Refresh"));
    b->setProperty("variant", QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

}  // namespace

// ---- the cards ----------------------------------------------------------------------------------

class IFT_ifV::Impl final {
public:
    // Holds the widgets of one build of the cards and the handlers that tie them to the page's
    // state; buildCards replaces the whole object, and q points back at the page.
    explicit Impl(IFT_ifV* q) : q(q) {}

    // The cards have no copy of their own: every read and write goes to the page's _state, which
    // is why a freshly built Impl shows the same values as the one it replaces.
    IftIfState& st() { return q->_state; }

    // One input or output row.
    struct DioRow {
        // The state key of the row, made by IftIfState::key from the kind and id.
        QString key;
        QFrame* frame;
        QLabel* label;
        ConditionPill* off;
        ConditionPill* on;
        HoldTimeField* hold;
    };
    // One sensor value row.
    struct SensorRow {
        QString key;
        QFrame* frame;
        QLabel* name;
        SwitchButton* toggle;
        QWidget* body;
        QPushButton* comparison;
        QLineEdit* threshold;
        HoldTimeField* hold;
    };
    // A card and the keys of its rows; the keys feed selectedCount for the number shown on the
    // card.
    struct RowCard {
        ConditionSectionCard* card = nullptr;
        std::vector<QString> keys;
    };

    IFT_ifV* q;
    // inputCard and outputCard are passed by reference into buildDioCard and captured in its
    // handlers; as members they live as long as this Impl.
    RowCard inputCard, outputCard, sensorCard, internetCard;
    // Rows of both the input and the output card share this vector; handlers hold an index into
    // it, which stays valid as more rows are appended, where a pointer could dangle after a
    // reallocation.
    std::vector<DioRow> dioRows;
    std::vector<SensorRow> sensorRows;

    // Internet
    QString internetKey;
    // The internet card has a single row, keyed by internetKey.
    QLabel* internetLine = nullptr;
    ConditionPill* disconnected = nullptr;
    ConditionPill* connected = nullptr;
    HoldTimeField* internetHold = nullptr;

    // Time range
    ConditionSectionCard* trCard = nullptr;
    // Value-initialised to null pointers; filled in by buildTimeRangeCard only when the time range
    // card is built.
    EnableLine trEnable{};
    QWidget* trBody = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* endButton = nullptr;
    QLabel* startTime = nullptr;
    QLabel* endTime = nullptr;
    std::vector<DayChip*> dayChips;
    SwitchButton* invert = nullptr;

    // Security
    ConditionSectionCard* secCard = nullptr;
    QFrame* modeBlock = nullptr;
    SwitchButton* modeSwitch = nullptr;
    QWidget* modeBody = nullptr;
    QComboBox* modeBox = nullptr;
    QFrame* alarmBlock = nullptr;
    SwitchButton* alarmSwitch = nullptr;
    QWidget* alarmBody = nullptr;
    QComboBox* alarmBox = nullptr;

    // RF
    ConditionSectionCard* rfCard = nullptr;
    EnableLine rfEnable{};
    // Of the loading, error, list and empty rows refreshRf shows at most one, and none while RF is
    // disabled.
    QWidget* rfLoading = nullptr;
    QWidget* rfErrorRow = nullptr;
    ElidedLine* rfError = nullptr;
    QWidget* rfListRow = nullptr;
    QComboBox* rfBox = nullptr;
    QWidget* rfEmpty = nullptr;

    // IR
    ConditionSectionCard* irCard = nullptr;
    EnableLine irEnable{};
    QWidget* irLoading = nullptr;
    QWidget* irErrorRow = nullptr;
    ElidedLine* irError = nullptr;
    QWidget* irListRow = nullptr;
    QComboBox* irBox = nullptr;
    QWidget* irEmpty = nullptr;
    // Shown under the IR list only when the state has a hash line for the current choice.
    QLabel* irHashLine = nullptr;

    // --- building ---

    QWidget* loadingLine(QWidget* parent) {
        // A small spinner and a muted "Loading…" text, used by both the RF and IR cards.
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("loadingLine"));
        auto* lay = new QHBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new CircularProgress(18, std::nullopt, w));
        lay->addWidget(plainLabel(IFT_ifV::tr("Loading…"), w, "muted"), 1);
        return w;
    }

    // Builds one row per digital input or output of the module, in module order. Rows are numbered
    // by position, not by id: ids {7, 9} give "Input 1" and "Input 2". Each row has Off and On
    // pills and a hold time, and taps go through tapDio.
    void buildDioCard(QVBoxLayout* list, RowCard& card, IfType kind, const QString& glyph,
                      const QString& title, const char* rowPrefix) {
        card.card = new ConditionSectionCard(glyph, title);
        card.card->setObjectName(kind == IfType::DI_Trigger ? QStringLiteral("inputCard")
                                                            : QStringLiteral("outputCard"));
        card.card->body()->setSpacing(8);
        // Inputs come from dins directly, outputs from douts, which is dereferenced.
        const std::vector<int64_t> ids = [&] {
            std::vector<int64_t> out;
            if (kind == IfType::DI_Trigger) {
                for (const ModuleDIn& d : q->_module->dins) out.push_back(d.id);
            } else {
                for (const ModuleDOut& d : *q->_module->douts) out.push_back(d.id);
            }
            return out;
        }();
        int position = 0;
        for (const int64_t id : ids) {
            ++position;
            const QString key = IftIfState::key(kind, id);
            card.keys.push_back(key);
            auto* frame = new QFrame(card.card);
            frame->setObjectName(QStringLiteral("dioRow"));
            frame->setProperty("conditionRow", true);
            frame->setProperty("rowKey", key);
            auto* lay = new QVBoxLayout(frame);
            lay->setContentsMargins(12, 8, 8, 8);
            lay->setSpacing(6);
            auto* top = new QHBoxLayout;
            auto* label = plainLabel(t(rowPrefix) + QString::number(position), frame);
            top->addWidget(label, 1);
            auto* off =
                new ConditionPill(QStringLiteral("toggle_off"), IFT_ifV::tr("Off"), errorColor(), frame);
            off->setObjectName(QStringLiteral("offPill"));
            auto* on =
                new ConditionPill(QStringLiteral("toggle_on"), IFT_ifV::tr("On"), primaryColor(), frame);
            on->setObjectName(QStringLiteral("onPill"));
            top->addWidget(off);
            top->addWidget(on);
            lay->addLayout(top);
            auto* hold = new HoldTimeField(
                st().field(key)->hold, [this, key](const QString& text) { onHold(key, text); }, frame);
            lay->addWidget(hold);
            card.card->body()->addWidget(frame);
            // Taken before push_back, so it is the index the new row will occupy.
            const std::size_t index = dioRows.size();
            dioRows.push_back({key, frame, label, off, on, hold});
            QObject::connect(on, &QPushButton::clicked, frame,
                             [this, index, &card] { tapDio(index, 1, card); });
            QObject::connect(off, &QPushButton::clicked, frame,
                             [this, index, &card] { tapDio(index, 0, card); });
            // Paints the row from the loaded state before any tap.
            refreshDio(dioRows.back());
        }
        // The card's count is how many of its rows are selected.
        card.card->setCount(st().selectedCount(card.keys));
        list->addWidget(card.card);
    }

    void buildSensorCard(QVBoxLayout* list) {
        auto& card = sensorCard;
        card.card = new ConditionSectionCard(QStringLiteral("sensors"), IFT_ifV::tr("Sensor"));
        card.card->setObjectName(QStringLiteral("sensorCard"));
        // Keys include both the sensor id and the value index, so a sensor reporting several
        // values gets one row per value. A sensor without a name shows as "Sensor " and its id.
        for (const SensorValueVM& v : q->_module->sensors_value_vms()) {
            const QString key = IftIfState::key(IfType::Sensor, v.sensorId, v.valueIndex);
            card.keys.push_back(key);
            auto* frame = new QFrame(card.card);
            frame->setObjectName(QStringLiteral("sensorRow"));
            frame->setProperty("conditionRow", true);
            frame->setProperty("rowKey", key);
            auto* lay = new QVBoxLayout(frame);
            lay->setContentsMargins(12, 8, 8, 8);
            lay->setSpacing(6);
            auto* top = new QHBoxLayout;
            auto* names = new QVBoxLayout;
            names->setSpacing(0);
            auto* name =
                plainLabel(v.name ? *v.name : IFT_ifV::tr("Sensor ") + QString::number(v.sensorId), frame);
            names->addWidget(name, 0, Qt::AlignLeading);
            if (v.type) names->addWidget(plainLabel(v.type->name(), frame, "muted"), 0, Qt::AlignLeading);
            top->addLayout(names, 1);
            auto* toggle = new SwitchButton(frame);
            toggle->setObjectName(QStringLiteral("sensorSwitch"));
            top->addWidget(toggle);
            lay->addLayout(top);
            auto* body = new QWidget(frame);
            auto* bl = new QVBoxLayout(body);
            bl->setContentsMargins(0, 0, 0, 0);
            bl->setSpacing(6);
            auto* line = new QHBoxLayout;
            auto* comparison = new QPushButton(body);
            comparison->setObjectName(QStringLiteral("comparisonPill"));
            comparison->setFocusPolicy(Qt::StrongFocus);
            line->addWidget(comparison);
            auto* threshold = new QLineEdit(st().field(key)->threshold, body);
            threshold->setObjectName(QStringLiteral("thresholdField"));
            threshold->setPlaceholderText(IFT_ifV::tr("Value"));
            // Kept left to right so a number such as "-3.5" keeps its order inside a right-to-left
            // layout.
            threshold->setLayoutDirection(Qt::LeftToRight);
            threshold->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            line->addWidget(threshold, 1);
            bl->addLayout(line);
            auto* hold = new HoldTimeField(
                st().field(key)->hold, [this, key](const QString& text) { onHold(key, text); }, body);
            bl->addWidget(hold);
            lay->addWidget(body);
            card.card->body()->addWidget(frame);
            const std::size_t index = sensorRows.size();
            sensorRows.push_back({key, frame, name, toggle, body, comparison, threshold, hold});
            // Switches the row on or off in the state, repaints it and updates the card count,
            // then announces the change.
            QObject::connect(toggle, &QAbstractButton::clicked, frame, [this, index] {
                const SensorRow& r = sensorRows[index];
                st().switchSensorRow(r.key, r.toggle->isChecked());
                refreshSensor(r);
                sensorCard.card->setCount(st().selectedCount(sensorCard.keys));
                Q_EMIT q->cardChanged(QStringLiteral("sensor"));
            });
            // The comparison flips between 1 (greater than) and 0 (less than); a row with no value
            // counts as 1. Example: a fresh row shows "greater than", and its first tap stores 0
            // and shows "less than".
            QObject::connect(comparison, &QPushButton::clicked, frame, [this, index] {
                const SensorRow& r = sensorRows[index];
                const int shown = st().field(r.key)->value.value_or(1);
                st().setRowValue(r.key, shown == 1 ? 0 : 1);
                refreshSensor(r);
                Q_EMIT q->cardChanged(QStringLiteral("sensor"));
            });
            // The threshold is kept as the raw text on each keystroke, with no repaint and no
            // cardChanged signal; a missing field is skipped.
            QObject::connect(threshold, &QLineEdit::textChanged, frame, [this, key](const QString& text) {
                if (DioFieldState* f = st().field(key)) f->threshold = text;
            });
            refreshSensor(sensorRows.back());
        }
        card.card->setCount(st().selectedCount(card.keys));
        list->addWidget(card.card);
    }

    void buildInternetCard(QVBoxLayout* list) {
        // The internet condition always uses id 0, and this card is built whatever the module
        // supports.
        internetKey = IftIfState::key(IfType::IntertnetConnection_Trigger, 0);
        internetCard.keys = {internetKey};
        auto* card = internetCard.card =
            new ConditionSectionCard(QStringLiteral("public"), IFT_ifV::tr("Internet Status"));
        card->setObjectName(QStringLiteral("internetCard"));
        internetLine = plainLabel({}, card);
        internetLine->setObjectName(QStringLiteral("internetLine"));
        card->body()->addWidget(internetLine);
        auto* pills = new QHBoxLayout;
        disconnected =
            new ConditionPill(QStringLiteral("wifi_off"), IFT_ifV::tr("disconnected"), errorColor(), card);
        disconnected->setObjectName(QStringLiteral("disconnectedPill"));
        connected = new ConditionPill(QStringLiteral("wifi"), IFT_ifV::tr("connected"), primaryColor(), card);
        connected->setObjectName(QStringLiteral("connectedPill"));
        pills->addWidget(disconnected);
        pills->addWidget(connected);
        pills->addStretch(1);
        card->body()->addLayout(pills);
        internetHold = new HoldTimeField(
            st().field(internetKey)->hold, [this](const QString& text) { onHold(internetKey, text); }, card);
        card->body()->addWidget(internetHold);
        // What a tap means is left to IftIfState::tapPill, which gets the current value only when
        // the row is selected and the tapped pill (1 connected, 0 disconnected).
        const auto tap = [this](int pill) {
            const DioFieldState* f = st().field(internetKey);
            st().setRowValue(internetKey, IftIfState::tapPill(f->selected ? f->value : std::nullopt, pill));
            refreshInternet();
            Q_EMIT q->cardChanged(QStringLiteral("internet"));
        };
        QObject::connect(connected, &QPushButton::clicked, card, [tap] { tap(1); });
        QObject::connect(disconnected, &QPushButton::clicked, card, [tap] { tap(0); });
        refreshInternet();
        list->addWidget(card);
    }

    // The enable switch hides or shows the whole body; day chips, the invert switch and the two
    // time buttons each write into the state and repaint through refreshTimeRange.
    void buildTimeRangeCard(QVBoxLayout* list) {
        trCard = new ConditionSectionCard(QStringLiteral("date_range"), IFT_ifV::tr("Time Range"));
        trCard->setObjectName(QStringLiteral("timeRangeCard"));
        trEnable = enableLine(trCard, [this](bool on) {
            st().trEnabled = on;
            refreshTimeRange();
        });
        trCard->body()->addWidget(trEnable.row);
        trBody = new QWidget(trCard);
        auto* bl = new QVBoxLayout(trBody);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(8);
        auto* times = new QHBoxLayout;
        startButton = timeButton(QStringLiteral("wb_sunny"), true);
        endButton = timeButton(QStringLiteral("dark_mode"), false);
        times->addWidget(startButton, 1);
        times->addWidget(endButton, 1);
        bl->addLayout(times);
        bl->addWidget(plainLabel(IFT_ifV::tr("Days of Week"), trBody, "fieldLabel"));
        auto* chips = new FlowRow(6, trBody);
        // Chip index, day index and bit index of trDays are the same, starting from Saturday.
        // Example: Saturday and Monday checked means bits 0 and 2, so trDays is 5.
        static const char* const kDays[] = {
            QT_TRANSLATE_NOOP("IFT_ifV", "Sat"), QT_TRANSLATE_NOOP("IFT_ifV", "Sun"),
            QT_TRANSLATE_NOOP("IFT_ifV", "Mon"), QT_TRANSLATE_NOOP("IFT_ifV", "Tue"),
            QT_TRANSLATE_NOOP("IFT_ifV", "Wed"), QT_TRANSLATE_NOOP("IFT_ifV", "Thu"),
            QT_TRANSLATE_NOOP("IFT_ifV", "Fri"),
        };
        for (int day = 0; day < 7; ++day) {
            auto* chip = new DayChip(t(kDays[day]), chips);
            chip->setObjectName(QStringLiteral("dayChip%1").arg(day));
            QObject::connect(chip, &QAbstractButton::clicked, chip, [this, day] {
                st().toggleDay(day);
                refreshTimeRange();
            });
            dayChips.push_back(chip);
            chips->addItem(chip);
        }
        bl->addWidget(chips);
        auto* invertRow = new QHBoxLayout;
        invertRow->addWidget(plainLabel(IFT_ifV::tr("Invert (outside range)"), trBody), 1);
        invert = new SwitchButton(trBody);
        invert->setObjectName(QStringLiteral("invertSwitch"));
        invertRow->addWidget(invert);
        bl->addLayout(invertRow);
        QObject::connect(invert, &QAbstractButton::clicked, trBody, [this] {
            st().trInverted = invert->isChecked();
            refreshTimeRange();
        });
        trCard->body()->addWidget(trBody);
        refreshTimeRange();
        list->addWidget(trCard);
    }

    // A button with its icon, its label in small type and the time in bold.
    QPushButton* timeButton(const QString& glyph, bool start) {
        // Parented to trCard, so buildTimeRangeCard must create trCard before calling this.
        auto* b = new QPushButton(trCard);
        b->setObjectName(start ? QStringLiteral("startTime") : QStringLiteral("endTime"));
        b->setProperty("variant", QStringLiteral("outlined"));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setMinimumHeight(64);
        auto* lay = new QHBoxLayout(b);
        lay->setContentsMargins(14, 8, 14, 8);
        lay->setSpacing(10);
        auto* icon = new Glyph(glyph, 22, primaryColor(), b);
        lay->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label =
            plainLabel(start ? IFT_ifV::tr("Start Time") : IFT_ifV::tr("End Time"), b, "fieldLabel");
        auto* time = plainLabel({}, b);
        time->setObjectName(QStringLiteral("timeText"));
        QFont f = time->font();
        f.setPixelSize(18);
        f.setWeight(QFont::Bold);
        time->setFont(f);
        texts->addWidget(label, 0, Qt::AlignLeading);
        texts->addWidget(time, 0, Qt::AlignLeading);
        lay->addLayout(texts, 1);
        // The icon and texts let mouse events through so a press anywhere on the button reaches
        // the button itself.
        for (QWidget* w :
             {static_cast<QWidget*>(icon), static_cast<QWidget*>(label), static_cast<QWidget*>(time)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        (start ? startTime : endTime) = time;
        QObject::connect(b, &QPushButton::clicked, b, [this, start] {
            const ClockTime shown = start ? st().trStart : st().trEnd;
            // hour % 24 turns a stored hour of 24 into 0, since QTime rejects 24; an end of 24:00
            // opens the picker at 00:00. The page is passed as a QPointer because it may close
            // while the dialog is open.
            spawn(pickTime(QPointer<IFT_ifV>(q), start, QTime(shown.hour % 24, shown.minute)));
        });
        return b;
    }

    // Static and reaching the state through the page, because a language change can replace Impl
    // while the picker is open; the repaint goes to whichever Impl the page holds on return. A
    // cancelled pick or a closed page changes nothing.
    static QCoro::Task<void> pickTime(QPointer<IFT_ifV> page, bool start, QTime initial) {
        QCoro::Task<std::optional<QTime>> pick =
            dPickTime(initial, start ? IFT_ifV::tr("Start Time") : IFT_ifV::tr("End Time"));
        const std::optional<QTime> picked = co_await std::move(pick);
        if (!page || !picked) co_return;
        ClockTime& field = start ? page->_state.trStart : page->_state.trEnd;
        field = ClockTime{picked->hour(), picked->minute()};
        page->_impl->refreshTimeRange();
    }

    void buildSecurityCard(QVBoxLayout* list) {
        secCard = new ConditionSectionCard(QStringLiteral("shield"), IFT_ifV::tr("Security"));
        secCard->setObjectName(QStringLiteral("securityCard"));
        secCard->setSubtitle(IFT_ifV::tr("Trigger when arm or alarm state matches"));
        secCard->body()->setSpacing(10);
        // Only these four arm states are offered as modes; the alarm list takes every
        // SSRuntimeState value.
        std::vector<std::pair<QString, qint64>> modes;
        for (const SSState& s : {SSState::off, SSState::away, SSState::stay, SSState::night})
            modes.emplace_back(s.localizedLabel(), s.code());
        std::vector<std::pair<QString, qint64>> alarms;
        for (const SSRuntimeState& s : SSRuntimeState::values())
            alarms.emplace_back(s.localizedLabel(), s.code());
        // A loaded value outside the choices stays offered, shown by its number.
        const auto withLoaded = [](std::vector<std::pair<QString, qint64>> items, std::optional<int64_t> v) {
            // Example: a loaded mode of 7 matching no code appends ("7", 7), so fillChoices can
            // still select it; an absent value adds nothing.
            if (!v) return items;
            for (const auto& item : items)
                if (item.second == *v) return items;
            items.emplace_back(QString::number(*v), *v);
            return items;
        };
        buildSubBlock(QStringLiteral("lock"), IFT_ifV::tr("Security mode"), IFT_ifV::tr("Mode"),
                      withLoaded(modes, st().securityMode), st().securityMode, st().securityModeHold, true);
        buildSubBlock(QStringLiteral("notifications_active"), IFT_ifV::tr("Alarm Status"),
                      IFT_ifV::tr("Alarm Status"), withLoaded(alarms, st().alarm), st().alarm, st().alarmHold,
                      false);
        refreshSecurity();
        list->addWidget(secCard);
    }

    // Builds the mode block or the alarm block; `mode` picks which pair of state fields the
    // handlers write and which member pointers are filled. The hold text is passed in as the
    // field's starting text.
    void buildSubBlock(const QString& glyph, const QString& title, const QString& label,
                       const std::vector<std::pair<QString, qint64>>& items, std::optional<int64_t> current,
                       const QString& hold, bool mode) {
        auto* block = new QFrame(secCard);
        block->setObjectName(mode ? QStringLiteral("modeBlock") : QStringLiteral("alarmBlock"));
        block->setProperty("conditionRow", true);
        auto* lay = new QVBoxLayout(block);
        lay->setContentsMargins(12, 8, 8, 10);
        lay->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->addWidget(new Glyph(glyph, 20, primaryColor(), block));
        auto* titleLabel = plainLabel(title, block);
        setBold(titleLabel, true);
        top->addWidget(titleLabel, 1);
        auto* toggle = new SwitchButton(block);
        toggle->setObjectName(mode ? QStringLiteral("modeSwitch") : QStringLiteral("alarmSwitch"));
        top->addWidget(toggle);
        lay->addLayout(top);
        auto* body = new QWidget(block);
        auto* bl = new QVBoxLayout(body);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(8);
        auto* box = choiceBox(body, label);
        box->setObjectName(mode ? QStringLiteral("modeBox") : QStringLiteral("alarmBox"));
        fillChoices(box, items, current);
        bl->addWidget(labelled(box, label, body));
        bl->addWidget(new HoldTimeField(
            hold,
            [this, mode](const QString& text) { (mode ? st().securityModeHold : st().alarmHold) = text; },
            body));
        lay->addWidget(body);
        secCard->body()->addWidget(block);
        (mode ? modeBlock : alarmBlock) = block;
        (mode ? modeSwitch : alarmSwitch) = toggle;
        (mode ? modeBody : alarmBody) = body;
        (mode ? modeBox : alarmBox) = box;
        QObject::connect(toggle, &QAbstractButton::clicked, block, [this, toggle, mode] {
            (mode ? st().securityModeEnabled : st().alarmEnabled) = toggle->isChecked();
            refreshSecurity();
        });
        // activated fires only for a user choice, so refilling the box does not write here. The
        // choice needs no repaint because it does not change the card count.
        QObject::connect(box, &QComboBox::activated, block, [this, box, mode](int index) {
            (mode ? st().securityMode : st().alarm) = box->itemData(index).toLongLong();
            Q_EMIT q->cardChanged(QStringLiteral("security"));
        });
    }

    // The enable switch, a loading line, an error row with a retry, the code list and an empty
    // note with a refresh; refreshRf decides which of them show.
    void buildRfCard(QVBoxLayout* list) {
        rfCard = new ConditionSectionCard(QStringLiteral("settings_remote"), IFT_ifV::tr("RF Remote"));
        rfCard->setObjectName(QStringLiteral("rfCard"));
        rfCard->setSubtitle(IFT_ifV::tr("Trigger when an RF code is received"));
        rfEnable = enableLine(rfCard, [this](bool on) {
            st().rfEnabled = on;
            refreshRf();
        });
        rfCard->body()->addWidget(rfEnable.row);
        rfLoading = loadingLine(rfCard);
        rfCard->body()->addWidget(rfLoading);
        rfErrorRow = new QWidget(rfCard);
        rfErrorRow->setObjectName(QStringLiteral("errorRow"));
        auto* el = new QHBoxLayout(rfErrorRow);
        el->setContentsMargins(0, 0, 0, 0);
        rfError = new ElidedLine(QStringLiteral("error_outline"), errorColor(), rfErrorRow);
        el->addWidget(rfError, 1);
        // Retry goes through the page's loadRfCodes, so it follows the same start rules as the
        // first load.
        el->addWidget(refreshButton(rfErrorRow, [this] { q->loadRfCodes(); }));
        rfCard->body()->addWidget(rfErrorRow);
        rfBox = choiceBox(rfCard, IFT_ifV::tr("RF Code"));
        rfBox->setObjectName(QStringLiteral("rfBox"));
        rfListRow = labelled(rfBox, IFT_ifV::tr("RF Code"), rfCard);
        rfCard->body()->addWidget(rfListRow);
        // The item data is the identity from IftIfState::rfIdentity; pickRf turns it back into the
        // chosen code.
        QObject::connect(rfBox, &QComboBox::activated, rfBox, [this](int index) {
            st().pickRf(rfBox->itemData(index).toLongLong());
            refreshRf();
        });
        rfEmpty = emptyNote(rfCard, IFT_ifV::tr("No RF codes saved. Add RF codes from the RF Signals page."),
                            [this] { q->loadRfCodes(); });
        rfCard->body()->addWidget(rfEmpty);
        refreshRf();
        list->addWidget(rfCard);
    }

    // Laid out like the RF card, with a hash line added under the list.
    void buildIrCard(QVBoxLayout* list) {
        irCard = new ConditionSectionCard(QStringLiteral("settings_remote"), IFT_ifV::tr("IR Remote"));
        irCard->setObjectName(QStringLiteral("irCard"));
        irCard->setSubtitle(IFT_ifV::tr("Trigger when an IR code is received"));
        irEnable = enableLine(irCard, [this](bool on) {
            st().irEnabled = on;
            refreshIr();
        });
        irCard->body()->addWidget(irEnable.row);
        irLoading = loadingLine(irCard);
        irCard->body()->addWidget(irLoading);
        irErrorRow = new QWidget(irCard);
        irErrorRow->setObjectName(QStringLiteral("errorRow"));
        auto* el = new QHBoxLayout(irErrorRow);
        el->setContentsMargins(0, 0, 0, 0);
        irError = new ElidedLine(QStringLiteral("error_outline"), errorColor(), irErrorRow);
        el->addWidget(irError, 1);
        el->addWidget(refreshButton(irErrorRow, [this] { q->loadIrCodes(); }));
        irCard->body()->addWidget(irErrorRow);
        irBox = choiceBox(irCard, IFT_ifV::tr("Select IR code"));
        irBox->setObjectName(QStringLiteral("irBox"));
        irListRow = labelled(irBox, IFT_ifV::tr("Select IR code"), irCard);
        irCard->body()->addWidget(irListRow);
        QObject::connect(irBox, &QComboBox::activated, irBox, [this](int index) {
            st().pickIr(irBox->itemData(index).toLongLong());
            refreshIr();
        });
        irEmpty = emptyNote(irCard, IFT_ifV::tr("No IR codes stored. Learn codes from IR remotes first."),
                            [this] { q->loadIrCodes(); });
        irCard->body()->addWidget(irEmpty);
        irHashLine = plainLabel({}, irCard, "muted");
        irHashLine->setObjectName(QStringLiteral("hashLine"));
        irHashLine->setLayoutDirection(Qt::LeftToRight);
        irCard->body()->addWidget(irHashLine);
        refreshIr();
        list->addWidget(irCard);
    }

    // Info icon, wrapped muted text and a refresh button that reloads the list.
    QWidget* emptyNote(QWidget* parent, const QString& text, std::function<void()> onRefresh) {
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("emptyNote"));
        auto* lay = new QHBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new Glyph(QStringLiteral("info_outline"), 18, std::nullopt, w), 0, Qt::AlignTop);
        auto* label = plainLabel(text, w, "muted");
        label->setWordWrap(true);
        lay->addWidget(label, 1);
        lay->addWidget(refreshButton(w, std::move(onRefresh)));
        return w;
    }

    // --- updating in place ---

    void onHold(const QString& key, const QString& text) {
        if (DioFieldState* f = st().field(key)) f->hold = text;
    }

    // The card is told apart by address, so the signal names "input" or "output" according to the
    // card the row belongs to.
    void tapDio(std::size_t index, int pill, RowCard& card) {
        const DioRow& r = dioRows[index];
        const DioFieldState* f = st().field(r.key);
        st().setRowValue(r.key, IftIfState::tapPill(f->selected ? f->value : std::nullopt, pill));
        refreshDio(r);
        card.card->setCount(st().selectedCount(card.keys));
        Q_EMIT q->cardChanged(&card == &inputCard ? QStringLiteral("input") : QStringLiteral("output"));
    }

    // A row's value shows only while it is selected: an unselected row with a stored value lights
    // neither pill and hides its hold time.
    void refreshDio(const DioRow& r) {
        const DioFieldState* f = st().field(r.key);
        const std::optional<int> shown = f->selected ? f->value : std::nullopt;
        setBold(r.label, f->selected);
        r.off->setSelected(shown == 0);
        r.on->setSelected(shown == 1);
        r.hold->setVisible(f->selected);
        Look::setState(r.frame, "on", f->selected);
    }

    // setChecked does not emit clicked, so repainting the switch does not feed back into
    // switchSensorRow.
    void refreshSensor(const SensorRow& r) {
        const DioFieldState* f = st().field(r.key);
        r.toggle->setChecked(f->selected);
        r.body->setVisible(f->selected);
        const bool greater = f->value.value_or(1) == 1;
        r.comparison->setText(greater ? IFT_ifV::tr("greater than") : IFT_ifV::tr("less than"));
        r.comparison->setIcon(MaterialIcons::icon(
            greater ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"), primaryColor(), 18));
        Look::setState(r.frame, "on", f->selected);
    }

    // The line reads "..." while no pill is chosen; the count is 1 or 0.
    void refreshInternet() {
        const DioFieldState* f = st().field(internetKey);
        const std::optional<int> shown = f->selected ? f->value : std::nullopt;
        const QString word = shown == 1   ? IFT_ifV::tr("connected")
                             : shown == 0 ? IFT_ifV::tr("disconnected")
                                          : QStringLiteral("...");
        internetLine->setText(IFT_ifV::tr("When internet is %1").arg(word));
        connected->setSelected(shown == 1);
        disconnected->setSelected(shown == 0);
        internetHold->setVisible(f->selected);
        internetCard.card->setCount(f->selected ? 1 : 0);
    }

    // Repaints the whole card from the state and emits cardChanged each time, the first build
    // included.
    void refreshTimeRange() {
        const IftIfState& s = st();
        showEnabled(trEnable, s.trEnabled);
        trCard->setCount(s.trEnabled ? 1 : 0);
        // The window reads left to right also inside right-to-left text.
        const QChar direction(trCard->layoutDirection() == Qt::RightToLeft ? 0x200F : 0x200E);
        trCard->setSubtitle(s.trEnabled ? QString(direction) + QChar(0x2066) + s.timeRangeWindow() +
                                              QChar(0x2069) + QStringLiteral(" · ") + s.timeRangeDays()
                                        : IFT_ifV::tr("Restrict by clock and days"));
        trBody->setVisible(s.trEnabled);
        startTime->setText(TimePickerDialog::formatTime(s.trStart.hour, s.trStart.minute));
        endTime->setText(TimePickerDialog::formatTime(s.trEnd.hour, s.trEnd.minute));
        for (int day = 0; day < 7; ++day)
            dayChips[static_cast<std::size_t>(day)]->setChecked((s.trDays & (int64_t{1} << day)) != 0);
        invert->setChecked(s.trInverted);
        Q_EMIT q->cardChanged(QStringLiteral("timeRange"));
    }

    void refreshSecurity() {
        const IftIfState& s = st();
        modeSwitch->setChecked(s.securityModeEnabled);
        modeBody->setVisible(s.securityModeEnabled);
        Look::setState(modeBlock, "on", s.securityModeEnabled);
        alarmSwitch->setChecked(s.alarmEnabled);
        alarmBody->setVisible(s.alarmEnabled);
        Look::setState(alarmBlock, "on", s.alarmEnabled);
        // The count is 0, 1 or 2, one for each enabled block.
        secCard->setCount((s.securityModeEnabled ? 1 : 0) + (s.alarmEnabled ? 1 : 0));
        Q_EMIT q->cardChanged(QStringLiteral("security"));
    }

    void refreshRf() {
        // Returns when the RF card was not built, since loadRfCodes can still finish and call
        // here.
        if (!rfCard) return;
        const IftIfState& s = st();
        showEnabled(rfEnable, s.rfEnabled);
        rfCard->setCount(s.rfEnabled ? 1 : 0);
        const std::vector<RFCodeM> shown = s.shownRfCodes();
        // Order of precedence: loading, then an error only when there are no codes to show, then
        // the list, else the empty note. Example: enabled, not loading, an error set but two codes
        // at hand shows the list and hides the error. With RF off all four stay hidden.
        const bool loading = s.rfEnabled && s.rfLoading;
        const bool error = s.rfEnabled && !loading && s.rfError && shown.empty();
        const bool listed = s.rfEnabled && !loading && !error && !shown.empty();
        rfLoading->setVisible(loading);
        rfErrorRow->setVisible(error);
        if (error) rfError->setText(*s.rfError);
        rfListRow->setVisible(listed);
        rfEmpty->setVisible(s.rfEnabled && !loading && !error && !listed);
        if (listed) {
            std::vector<std::pair<QString, qint64>> items;
            for (const RFCodeM& c : shown) items.emplace_back(c.displayName(), IftIfState::rfIdentity(c));
            fillChoices(rfBox, items, s.rfChoice());
        }
        Q_EMIT q->cardChanged(QStringLiteral("rf"));
    }

    void refreshIr() {
        if (!irCard) return;
        const IftIfState& s = st();
        showEnabled(irEnable, s.irEnabled);
        irCard->setCount(s.irEnabled ? 1 : 0);
        // Unlike refreshRf, the loading and error rows here follow the load alone, not irEnabled;
        // the list and empty note need irEnabled.
        const bool loading = s.irLoading;
        const bool error = !loading && s.irError.has_value();
        irLoading->setVisible(loading);
        irErrorRow->setVisible(error);
        if (error) irError->setText(*s.irError);
        const bool rest = s.irEnabled && !loading && !error;
        std::vector<std::pair<QString, qint64>> items;
        if (rest)
            for (const IRCodeM& c : s.shownIrCodes())
                if (c.id) items.emplace_back(c.displayName(), *c.id);
        irListRow->setVisible(rest && !items.empty());
        irEmpty->setVisible(rest && items.empty());
        if (rest && !items.empty()) fillChoices(irBox, items, s.irCodeId);
        const auto hashLine = s.irHashLine();
        irHashLine->setVisible(rest && hashLine.has_value());
        if (hashLine) irHashLine->setText(*hashLine);
        Q_EMIT q->cardChanged(QStringLiteral("ir"));
    }

    // --- code lists ---

    static QCoro::Task<void> runRf(QPointer<IFT_ifV> page, RuleCodeSource* codes, ModuleVmPtr module) {
        QCoro::Task<CodeListReply<RFCodeM>> fetch = codes->fetchRfCodes(module);
        const CodeListReply<RFCodeM> reply = co_await std::move(fetch);
        if (!page) co_return;  // the screen closed meanwhile: nothing to update
        page->_state.finishRfLoad(reply, module->rfcodes);
        page->_impl->refreshRf();
    }

    // Same pattern as runRf, for IR; finishIrLoad gets only the reply.
    static QCoro::Task<void> runIr(QPointer<IFT_ifV> page, RuleCodeSource* codes, ModuleVmPtr module) {
        QCoro::Task<CodeListReply<IRCodeM>> fetch = codes->fetchIrCodes(module);
        const CodeListReply<IRCodeM> reply = co_await std::move(fetch);
        if (!page) co_return;
        page->_state.finishIrLoad(reply);
        page->_impl->refreshIr();
    }
};

// ---- the screen ---------------------------------------------------------------------------------

namespace {

// The conditions the editor holds, as one text that differs whenever they do.
QString draftForm(const IftIfState& s) {
    // An absent optional shows as "-". Each row becomes "key=selected,value,threshold,hold",
    // followed by the time range, security, RF and IR fields, all joined with the unit separator
    // U+001F. Loading flags and fetched lists are not part of it.
    const auto opt = [](const auto& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    QStringList form;
    for (const IftIfState::Row& r : s.rows())
        form << r.key + QLatin1Char('=') + QString::number(r.field.selected) + QLatin1Char(',') +
                    opt(r.field.value) + QLatin1Char(',') + r.field.threshold + QLatin1Char(',') +
                    r.field.hold;
    form << QString::number(s.trEnabled) << QString::number(s.trStart.hour)
         << QString::number(s.trStart.minute) << QString::number(s.trEnd.hour)
         << QString::number(s.trEnd.minute) << QString::number(s.trDays) << QString::number(s.trInverted)
         << QString::number(s.securityModeEnabled) << opt(s.securityMode) << s.securityModeHold
         << QString::number(s.alarmEnabled) << opt(s.alarm) << s.alarmHold << QString::number(s.rfEnabled)
         << opt(s.rfRid) << opt(s.rfCode) << opt(s.rfTimeout) << QString::number(s.irEnabled)
         << opt(s.irCodeId) << opt(s.irHash);
    return form.join(QChar(0x1f));
}

}  // namespace

// A null module is replaced by an empty ModuleVM and a null code source by
// RuleCodeSource::module(). The state is loaded and given its card rows before buildCards runs,
// because building dereferences each row's field.
IFT_ifV::IFT_ifV(std::vector<IfPtr> group, ModuleVmPtr module, RuleCodeSource* codes, QWidget* parent)
    : QWidget(parent),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _codes(codes ? codes : &RuleCodeSource::module()),
      _impl(std::make_unique<Impl>(this)) {
    setObjectName(QStringLiteral("IFT_ifV"));
    _state.hydrateFromIff(group);
    _cards = conditionCardsOf(*_module);
    ensureCardRows(_state, *_module, _cards);

    // Save is handed to the app bar below and runs onDone.
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("saveButton"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setIcon(MaterialIcons::icon(QStringLiteral("check"), primaryColor(), 20));
    connect(save, &QPushButton::clicked, this, &IFT_ifV::onDone);
    _save = save;

    // The body holds a fixed info strip above the scroll area; buildCards puts the cards inside
    // the scroll area.
    auto* body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    auto* strip = new QFrame(body);
    strip->setObjectName(QStringLiteral("infoStrip"));
    const QColor p = primaryColor();
    auto* sl = new QHBoxLayout(strip);
    sl->setContentsMargins(16, 10, 16, 10);
    sl->addWidget(new Glyph(QStringLiteral("info_outline"), 20, p, strip), 0, Qt::AlignTop);
    auto* info = plainLabel(tr("Enable any conditions below. They will all be combined with AND."), strip);
    info->setWordWrap(true);
    sl->addWidget(info, 1);
    _body->addWidget(strip);

    _scroll = new QScrollArea(body);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _body->addWidget(_scroll, 1);
    buildCards();

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The scaffold takes the app bar with the Save button and the body, and is the page's only
    // child in its layout.
    auto* scaffold = new CScaffold(new CAppBar2(tr("If Conditions"), {save}), body);
    lay->addWidget(scaffold);
    // What the user changed: the conditions as the cards set them (the fetched code lists aside).
    scaffold->followDraft([this] { return draftForm(_state); });

    // Loads start after the cards exist, since starting a load repaints through _impl. Each list
    // loads only when the module has the capability.
    if (_module->hasRfCodeLibraryCapability()) loadRfCodes();
    if (_module->hasIrReceiveCapability()) loadIrCodes();
    // The cards show the conditions being edited, which the page keeps: a new language shows them
    // again where they were.
    onLanguageChange(this, [this] {
        // The scroll offset is read before the rebuild and put back after adjustSize, so the page
        // stays at the same place in the new cards.
        const int y = _scroll->verticalScrollBar()->value();
        buildCards();
        _scroll->widget()->adjustSize();
        _scroll->verticalScrollBar()->setValue(y);
    });
}

// Swaps a new Impl in before building. The old Impl stays alive in `impl` until this returns,
// after setWidget has deleted the old content, so old widgets never outlive the object their
// handlers point at. The internet card is the only one built without a card flag.
void IFT_ifV::buildCards() {
    auto impl = std::make_unique<Impl>(this);
    _impl.swap(impl);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(12, 12, 12, 16);
    list->setSpacing(10);
    Impl& d = *_impl;
    if (_cards.input)
        d.buildDioCard(list, d.inputCard, IfType::DI_Trigger, QStringLiteral("input"), tr("Input Status"),
                       QT_TRANSLATE_NOOP("IFT_ifV", "Input "));
    if (_cards.output)
        d.buildDioCard(list, d.outputCard, IfType::DO_Trigger, QStringLiteral("output"), tr("Output Status"),
                       QT_TRANSLATE_NOOP("IFT_ifV", "Output "));
    if (_cards.sensor) d.buildSensorCard(list);
    d.buildInternetCard(list);
    if (_cards.timeRange) d.buildTimeRangeCard(list);
    if (_cards.security) d.buildSecurityCard(list);
    if (_cards.rf) d.buildRfCard(list);
    if (_cards.ir) d.buildIrCard(list);
    list->addStretch(1);
    // The cards shown before (bound to the previous Impl) go with the old content.
    _scroll->setWidget(content);
}

// Only the first non-null watch is taken. A stored draft that is not a JSON array is refused;
// otherwise its conditions replace the page's through reload.
void IFT_ifV::setWatch(DraftWatch* watch) {
    if (!watch || _watch) return;
    _watch = watch;
    watch->attachTo(_body, [this](const Json& stored) {
        if (!stored.is_array()) return false;
        std::vector<IfPtr> group;
        for (const Json& c : stored) group.push_back(IfBase::fromMap(c));
        reload(group);
        return true;
    });
}

// Called only from the watch callback, so _watch is set when it is dereferenced here. The module
// is taken from the watch when it has one, and the cards are worked out again before the rebuild.
void IFT_ifV::reload(const std::vector<IfPtr>& group) {
    // The fetched code lists stay; everything the user set is replaced by the module's group.
    IftIfState next;
    next.hydrateFromIff(group);
    // Loading flags, errors and fetched lists are carried over so a reload does not refetch or
    // forget codes already in hand.
    next.rfLoading = _state.rfLoading;
    next.rfError = _state.rfError;
    next.rfCodes = _state.rfCodes;
    next.irLoading = _state.irLoading;
    next.irError = _state.irError;
    next.irCodes = _state.irCodes;
    _state = std::move(next);
    if (ModuleVmPtr latest = _watch->module()) _module = std::move(latest);
    _cards = conditionCardsOf(*_module);
    ensureCardRows(_state, *_module, _cards);
    buildCards();
    // Restarting the draft makes the reloaded conditions the new baseline for draftForm.
    if (auto* scaffold = findChild<CScaffold*>()) scaffold->restartDraft();
}

IFT_ifV::~IFT_ifV() = default;

void IFT_ifV::loadRfCodes() {
    // beginRfLoad is told whether the module's WebSocket is connected. When it does not answer
    // send, the card is still repainted so whatever state it set shows, and nothing is fetched.
    if (_state.beginRfLoad(_module->local_status == WSReconnectStatus::connected) !=
        IftIfState::LoadStart::send) {
        _impl->refreshRf();
        return;
    }
    _impl->refreshRf();
    spawn(Impl::runRf(QPointer<IFT_ifV>(this), _codes, _module));
}

void IFT_ifV::loadIrCodes() {
    // For IR a start other than send returns without a repaint.
    if (_state.beginIrLoad() != IftIfState::LoadStart::send) return;
    _impl->refreshIr();
    spawn(Impl::runIr(QPointer<IFT_ifV>(this), _codes, _module));
}

void IFT_ifV::onDone() {
    // A save error shows as an error snackbar and the page stays open. On success the conditions
    // go into the shared result, then the page leaves its navigator or, without one, closes.
    const IftIfState::SaveResult saved = _state.save();
    if (saved.error) {
        Snackbars::error(*saved.error);
        return;
    }
    *_result = saved.conditions;
    if (AppNavigator* nav = AppNavigator::of(this)) {
        nav->pop();
        return;
    }
    close();
}

namespace {

// Tells the waiting opener that its page went away.
class PageGone final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void gone();
};

}  // namespace

// Opens the page on the current screens' navigator and waits for it to be destroyed, then returns
// whatever onDone stored; the shared result keeps the value after the page is gone. Without a
// navigator the watch is deleted and the result is empty.
QCoro::Task<IFT_ifV::Result> IFT_ifV::edit(std::vector<IfPtr> group, ModuleVmPtr module, DraftWatch* watch) {
    auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current());
    AppNavigator* nav = screens ? screens->navigator() : nullptr;
    if (!nav) {
        delete watch;
        co_return std::nullopt;
    }
    auto* page = new IFT_ifV(std::move(group), std::move(module));
    page->setWatch(watch);
    const std::shared_ptr<Result> result = page->result();
    // The gate lives in this coroutine frame, so the connection from the page ends together with
    // the wait.
    PageGone gate;
    connect(page, &QObject::destroyed, &gate, &PageGone::gone);
    nav->push(page);
    co_await qCoro(&gate, &PageGone::gone);
    co_return *result;
}

// Registers the list screens and a factory for this page. The factory finds the module by its
// "mid" argument and reads conditions from the "ifs" JSON text; a text that is not an array gives
// an empty group. A missing module or an unreadable condition logs a warning and yields no page.
void registerRuleScreens(AppScreens& screens) {
    registerRuleListScreens(screens);
    screens.add(QStringLiteral("IFT_ifV"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        ModuleVmPtr module;
        if (auto* list = Registry::I().tryGet<ModuleListModel>()) module = list->findByMid(mid);
        if (!module) {
            LogA::w(QStringLiteral("[IFT_ifV] no module to edit conditions of"));
            return nullptr;
        }
        std::vector<IfPtr> group;
        const Json ifs = json::parse(args.values.value(QStringLiteral("ifs")).toString());
        if (ifs.is_array()) {
            try {
                for (const Json& c : ifs) group.push_back(IfBase::fromMap(c));
            } catch (const JsonTypeError& e) {
                LogA::w(QStringLiteral("[IFT_ifV] unreadable condition: ") +
                        QString::fromStdString(e.what()));
                return nullptr;
            }
        }
        // Built without a code source, so the page falls back to RuleCodeSource::module().
        return new IFT_ifV(std::move(group), std::move(module));
    });
}

#include "IFT_ifV.moc"
