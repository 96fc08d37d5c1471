/*
 * Builds the editor page for one automatic controller. ACEditV keeps a copy of the controller in
 * _ac as its draft; each handler changes _ac and then calls rebuild, which clears the page column
 * and recreates every row, section and both rule cards from the draft and the module. The edit
 * handlers are coroutines that await a dialog and then check a QPointer, because the editor can be
 * destroyed while the dialog is open. A DraftWatch compares the module's controller with the
 * draft's JSON and can request reload, which replaces the draft. CtlRuleCards arranges the two
 * rule cards in a row or a column depending on width.
 */
#include "controllers/ACEditV.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <chrono>
#include <cmath>

#include "controllers/CtlParts.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/PickerDialog.h"
#include "models/SensorVM1.h"
#include "rules/ControllerRules.h"
#include "schedules/DraftLookup.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/Json.h"
#include "wids/CScaffold.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"
#include "wids/UtilsUi.h"
#include "wids/WSection.h"

namespace {

QColor primaryColor() { return AppTheme::color(AppTheme::scheme().primary); }

// A threshold as the dialog starts with it: "24.0" for 24, the shortest exact form otherwise.
QString decimalText(std::optional<double> v) {
    if (!v) return {};
    // Whole numbers below 1e15 in magnitude get one decimal, so 24 becomes "24.0". Other values
    // use up to 15 significant digits: 20.3 stays "20.3" and 1/3 becomes "0.333333333333333".
    if (std::floor(*v) == *v && std::abs(*v) < 1e15) return QString::number(*v, 'f', 1);
    return QString::number(*v, 'g', 15);
}

// One line of a rule card ("ON when value is below 20.3"); the state and the direction words are bold,
// the threshold kept left to right.
QString ruleLine(const QString& state, const QString& direction, const QString& threshold,
                 const QColor& strong) {
    const QString b = QStringLiteral("<b style=\"color:%1\">").arg(strong.name());
    const QString end = QStringLiteral("</b>");
    // The translated pattern orders the three pieces. Each piece is HTML-escaped first, so its
    // characters stay literal in the rich-text label and only the bold tags act as markup.
    return ACEditV::tr("%1 when value is %2 %3")
        .arg(b + state.toHtmlEscaped() + end, b + direction.toHtmlEscaped() + end,
             BidiText::ltr(threshold).toHtmlEscaped());
}

}  // namespace

// ---- CtlRuleCards

CtlRuleCards::CtlRuleCards(QWidget* first, QWidget* second, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ruleCards"));
    _box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _box->setContentsMargins(12, 4, 12, 12);
    _box->setSpacing(8);
    _box->addWidget(first, 1);
    _box->addWidget(second, 1);
}

bool CtlRuleCards::sideBySide() const { return _box->direction() == QBoxLayout::LeftToRight; }

// At 520 px or wider the cards sit in a row, below that in a column. The direction is set only
// when it differs, so ordinary resizes cause no relayout.
void CtlRuleCards::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const auto want =
        e->size().width() >= kSideBySideFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_box->direction() != want) _box->setDirection(want);
}

// ---- ACEditV

ACEditV::ACEditV(AutomaticControlM controller, ModuleVmPtr module, OnDone onDone, QWidget* parent)
    : QWidget(parent),
      _ac(controller.copyWith()),
      _module(module ? std::move(module) : std::make_shared<const ModuleVM>()),
      _onDone(std::move(onDone)) {
    // A null module was replaced by an empty ModuleVM in the initialiser, so the lookups in
    // rebuild have an object to read.
    setObjectName(QStringLiteral("ACEditV"));
    _title = ctl_ui::plain(QString(), 18, 600);
    _title->setObjectName(QStringLiteral("title"));
    // Save starts _on_done without awaiting it. Repeated presses are stopped by the _saving flag.
    _save = ctl_ui::saveAction([this] { spawn(_on_done()); });

    // The watch gets the module, a lookup of this controller by id among the module's acs, and the
    // draft's starting JSON as its baseline. It is created before pageColumn, which receives it.
    _watch = new DraftWatch(*_module, draft_lookup::by(&ModuleVM::acs, &AutomaticControlM::id, _ac.id),
                            json::dumpText(_ac.toMap()));
    connect(_watch, &DraftWatch::reloadRequested, this, &ACEditV::reload);
    _column = ctl_ui::pageColumn(this, new CAppBar2(_title, {_save}), QMargins(12, 12, 12, 12), _watch);
    rebuild();
    // The scaffold reads the draft through this callback, so each call serialises the current _ac
    // rather than a snapshot.
    findChild<CScaffold*>()->followDraft([this] { return json::dumpText(_ac.toMap()); });
    // The form shows the draft, which it keeps: a new language shows it again.
    onLanguageChange(this, [this] { rebuild(); });
}

QWidget* ACEditV::ruleCard(bool first) {
    // The first card is the "ON below lower" rule and is selected when output_inverted is 1. Any
    // other value, including none, selects the second card.
    const bool selected = first == (_ac.output_inverted == 1);
    const QString dash;  // an absent threshold shows nothing here
    const QString lower = ctl_rules::thresholdLabel(_ac.lowerThreshold(), dash);
    const QString upper = ctl_rules::thresholdLabel(_ac.upperThreshold(), dash);
    const QColor strong = selected ? primaryColor() : AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    // A tap selects this card's rule through chooseRule, which rebuilds the page and so replaces
    // this card.
    auto* card = new TapArea([this, first] { chooseRule(first); });
    card->setObjectName(first ? QStringLiteral("ruleCardBelow") : QStringLiteral("ruleCardAbove"));
    card->setProperty("selected", selected);
    card->setFocusPolicy(Qt::StrongFocus);
    card->setCursor(Qt::PointingHandCursor);
    card->setAttribute(Qt::WA_StyledBackground);
    QColor fill = selected ? primaryColor() : AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    fill.setAlphaF(selected ? 0.08 : 0.04);
    const QColor outline = selected ? primaryColor() : AppTheme::color(AppTheme::scheme().outlineVariant);
    // The object-name selector keeps the sheet from reaching other TapAreas. Selected cards get a
    // 2 px primary border and 8% primary fill; the others get a 1 px outline-variant border and 4%
    // fill.
    card->setStyleSheet(
        QStringLiteral("TapArea#%1 { border: %2px solid %3; border-radius: 12px; background: %4; }")
            .arg(card->objectName())
            .arg(selected ? 2 : 1)
            .arg(outline.name(), fill.name(QColor::HexArgb)));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    // The first card reads "ON below lower, OFF above upper", and the second swaps to "ON above
    // upper, OFF below lower".
    const QString l1 = first ? ruleLine(ACEditV::tr("ON"), ACEditV::tr("below"), lower, strong)
                             : ruleLine(ACEditV::tr("ON"), ACEditV::tr("above"), upper, strong);
    const QString l2 = first ? ruleLine(ACEditV::tr("OFF"), ACEditV::tr("above"), upper, strong)
                             : ruleLine(ACEditV::tr("OFF"), ACEditV::tr("below"), lower, strong);
    for (const QString& line : {l1, l2}) {
        auto* l = new QLabel(line);
        l->setTextFormat(Qt::RichText);
        l->setObjectName(QStringLiteral("ruleLine"));
        // The English rule reads left to right in every language.
        l->setLayoutDirection(Qt::LeftToRight);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (!selected) l->setProperty("role", QStringLiteral("muted"));
        col->addWidget(l);
    }
    return card;
}

void ACEditV::reload(const ModuleVmPtr& module) {
    const AutomaticControlM* stored =
        draft_lookup::reloadItem(this, module, &ModuleVM::acs, &AutomaticControlM::id, _ac.id, *_watch);
    // With no stored controller returned, the draft and the page stay as they are.
    if (!stored) return;
    _ac = stored->copyWith();
    _module = module;
    // Errors from an earlier save belong to the old draft and are dropped. rebase runs before
    // rebuild and restartDraft so the newly loaded controller becomes the watch's baseline first.
    _errors.clear();
    _watch->rebase();
    rebuild();
    findChild<CScaffold*>()->restartDraft();
}

void ACEditV::rebuild() {
    _title->setText(_ac.name ? *_ac.name : tr("New Scenario"));
    // _ruleCards is reset along with the clear, so it never points at cards from before the
    // rebuild.
    Utils::clearLayout(_column);
    _ruleCards = nullptr;
    // Each save error gets its own untitled section at the top of the page.
    for (const QString& e : _errors) {
        auto* box = new QWidget;
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(12, 8, 12, 8);
        ctl_ui::fillErrors(bl, {e}, false);
        _column->addWidget(new WSection(QString(), {box}));
    }

    // Without both i1 and i2 there is no sensor, and the row asks the user to select one instead
    // of showing a value.
    const std::optional<SensorValueVM> sensor =
        _ac.i1 && _ac.i2 ? _module->getSensorById(*_ac.i1, static_cast<int>(*_ac.i2)) : std::nullopt;
    const ModuleDOut* output = _ac.oid ? _module->getSwichById(*_ac.oid) : nullptr;

    auto* name = new CtlRow({.title = tr("Name"), .value = _ac.name.value_or(QString())},
                            [this] { spawn(_on_ac_name_change()); });
    name->setObjectName(QStringLiteral("nameRow"));
    // An empty handler, no focus and the default cursor make the type row display-only. An unset
    // or unlisted type shows an empty value.
    auto* type =
        new CtlRow({.title = tr("Controller Type"),
                    .value = _ac.type && _ac.type->isListed() ? _ac.type->toLocalizedString() : QString()},
                   {});
    type->setObjectName(QStringLiteral("typeRow"));
    type->setFocusPolicy(Qt::NoFocus);
    type->unsetCursor();
    auto* measured =
        sensor ? new CtlRow({.title = tr("Measured value"), .subtitle = ctl_rules::sensorValueLabel(*sensor)},
                            [this] { spawn(_on_select_sensor()); })
               : new CtlRow({.title = tr("Select measured value")}, [this] { spawn(_on_select_sensor()); });
    measured->setObjectName(QStringLiteral("sensorRow"));
    auto* out = output ? new CtlRow({.title = tr("Output"), .value = ctl_rules::outputName(*output)},
                                    [this] { spawn(_on_select_output()); })
                       : new CtlRow({.title = tr("Select output")}, [this] { spawn(_on_select_output()); });
    out->setObjectName(QStringLiteral("outputRow"));
    _column->addWidget(new WSection(QString(), {name, type, measured, out}));

    // Both thresholds come from lowerThreshold and upperThreshold on the draft, not from stored
    // fields, and an absent one shows an empty value.
    auto* lower = new CtlRow(
        {.title = tr("Lower threshold"), .value = ctl_rules::thresholdLabel(_ac.lowerThreshold(), {})},
        [this] { spawn(_editThreshold(false)); });
    lower->setObjectName(QStringLiteral("lowerRow"));
    auto* upper = new CtlRow(
        {.title = tr("Upper threshold"), .value = ctl_rules::thresholdLabel(_ac.upperThreshold(), {})},
        [this] { spawn(_editThreshold(true)); });
    upper->setObjectName(QStringLiteral("upperRow"));
    _column->addWidget(new WSection(tr("Thresholds"), {lower, upper}));

    _ruleCards = new CtlRuleCards(ruleCard(true), ruleCard(false));
    // The section title depends on the chosen output, which may be null.
    auto* rules = new WSection(ctl_rules::outputRuleTitle(output), {_ruleCards});
    rules->setObjectName(QStringLiteral("ruleSection"));
    _column->addWidget(rules);

    auto* stable = new CtlRow(
        {.title = tr("Stable time"),
         .subtitle = tr("The sensor condition must stay true before ACS acts. 0 disables this wait."),
         .value = ctl_rules::stableTimeLabel(_ac.stable_time_s)},
        [this] { spawn(_on_edit_stable_time()); });
    stable->setObjectName(QStringLiteral("stableRow"));
    _column->addWidget(new WSection(tr("Sensor filtering"), {stable}));
    _column->addStretch(1);
}

void ACEditV::chooseRule(bool onBelowLower) {
    // Selecting the first card stores 1 and the second 0. The rebuild then redraws both cards with
    // the new selection.
    _ac.output_inverted = onBelowLower ? 1 : 0;
    rebuild();
}

QCoro::Task<void> ACEditV::_on_done() {
    // A save already awaiting onDone makes further Save presses return at once.
    if (_saving) co_return;
    // Validation runs before the flag is set, and the rebuild shows the new error list, or removes
    // the old one, in either case.
    _errors = ctl_rules::saveErrors(_ac);
    rebuild();
    if (!_errors.isEmpty()) co_return;
    QPointer<ACEditV> self(this);
    _saving = true;
    if (_onDone) {
        QCoro::Task<bool> handing =
            _watch->saveItem([onDone = _onDone, ac = _ac](DraftWatch::Target opened) -> QCoro::Task<bool> {
                QCoro::Task<void> saving = onDone(ac, std::move(opened));
                co_await std::move(saving);
                co_return true;
            });
        co_await std::move(handing);
    }
    // If onDone closed the editor, self is null and the member is left alone.
    if (self) _saving = false;
}

QCoro::Task<void> ACEditV::_on_ac_name_change() {
    QPointer<ACEditV> self(this);
    QCoro::Task<std::optional<QString>> asking =
        CtlNameDialog::ask(tr("Controller Name"), _ac.name.value_or(QString()));
    const std::optional<QString> name = co_await std::move(asking);
    // A cancelled dialog yields no name and leaves the draft unchanged.
    if (!self || !name) co_return;
    _ac.name = *name;
    rebuild();
}

QCoro::Task<void> ACEditV::_on_select_sensor() {
    QPointer<ACEditV> self(this);
    // values lives across the await, so the picked index refers to the same list the options were
    // built from.
    const std::vector<SensorValueVM> values = _module->sensors_value_vms();
    std::vector<PickerOption<int>> options;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const SensorValueVM& v = values[static_cast<std::size_t>(i)];
        options.push_back(
            {.value = i, .label = ctl_rules::sensorName(v), .subtitle = ctl_rules::sensorValueTypeName(v)});
    }
    QCoro::Task<std::optional<int>> picking = dPicker(std::move(options), tr("Select measured value"));
    const std::optional<int> at = co_await std::move(picking);
    if (!self || !at) co_return;
    const SensorValueVM& v = values[static_cast<std::size_t>(*at)];
    _ac.i1 = v.sensorId;
    _ac.i2 = v.valueIndex;
    // Choosing a sensor fills only what is missing: hysteresis becomes 1.0, and the setpoint
    // becomes the sensor's current value when it is finite, otherwise 0.
    if (!_ac.hysteresis) _ac.hysteresis = 1.0;
    if (!_ac.setpoint) _ac.setpoint = v.value && std::isfinite(*v.value) ? *v.value : 0.0;
    rebuild();
}

QCoro::Task<void> ACEditV::_on_select_output() {
    QPointer<ACEditV> self(this);
    std::vector<PickerOption<int64_t>> options;
    // A module without douts offers an empty picker.
    if (_module->douts)
        for (const ModuleDOut& o : *_module->douts)
            options.push_back({.value = o.id, .label = ctl_rules::outputName(o)});
    QCoro::Task<std::optional<int64_t>> picking = dPicker(std::move(options), tr("Select output"));
    const std::optional<int64_t> id = co_await std::move(picking);
    if (!self || !id) co_return;
    _ac.oid = *id;
    rebuild();
}

QCoro::Task<void> ACEditV::_editThreshold(bool upper) {
    QPointer<ACEditV> self(this);
    EditName2Args args;
    args.initialName = decimalText(upper ? _ac.upperThreshold() : _ac.lowerThreshold());
    args.keyboardType = KeyboardType::decimal;
    // Thresholds are edited left to right in every language, matching the rule lines.
    args.textDirection = Qt::LeftToRight;
    QCoro::Task<std::optional<QString>> asking =
        dEditName2(upper ? tr("Upper threshold") : tr("Lower threshold"), args);
    const std::optional<QString> text = co_await std::move(asking);
    if (!self || !text) co_return;
    // The text as it was shown (cut to 15 digits) is no edit: the stored set-point and hysteresis stay
    // exactly as the module sent them.
    if (text->trimmed() == args.initialName.value_or(QString())) co_return;
    // The page is rebuilt only when enterThreshold returns true.
    if (ctl_rules::enterThreshold(_ac, upper, *text)) rebuild();
}

QCoro::Task<void> ACEditV::_on_edit_stable_time() {
    QPointer<ACEditV> self(this);
    // A negative or absent stable time opens the dialog at zero. Seconds become milliseconds, so
    // 90 s opens as 90 000 ms.
    const std::chrono::milliseconds current(std::max<int64_t>(0, _ac.stable_time_s.value_or(0)) * 1000);
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking = dEditDuration(current, tr("Stable time"));
    const std::optional<std::chrono::milliseconds> chosen = co_await std::move(asking);
    if (!self || !chosen) co_return;
    // duration_cast truncates toward zero, so a chosen 1 500 ms is stored as 1 s.
    _ac.stable_time_s = std::chrono::duration_cast<std::chrono::seconds>(*chosen).count();
    rebuild();
}
