/*
 * Edits one virtual sensor of a module: its name, its runtime flags (status, local and remote
 * quality, pulse error) and its list of generated values, each with a pattern and six numbers. The
 * constructor builds a stacked body (spinner, error, editor) and starts `_load`, which reads the
 * stored sensors collection, asks the module only when the store has no such item, and keeps both
 * the parsed draft `_sensor` and the raw record `_stored`. `_rebuild` recreates the whole editor
 * from `_sensor` after every structural change, and each field writes straight into the draft.
 * Save, delete and runtime apply go through `_enterBusy`/`_leaveBusy` so that only one runs at a
 * time. Coroutines copy `_alive` and stop touching the page once the destructor has cleared it.
 */
#include "editors/module/VirtualSensorSettingsV.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "api/SessionBound.h"
#include "daos/DataDao.h"
#include "dialogs/DialogKit.h"
#include "editors/module/ModuleEditorKit.h"
#include "handlers/HandlerSupport.h"
#include "link/JRPC.h"
#include "models/Collection.h"
#include "models/ModuleVM.h"
#include "models/StoredForm.h"
#include "models/VirtualSensorEdit.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"
#include "wids/UtilsUi.h"

namespace VSE = VirtualSensorEdit;

namespace {

// Error codes that `_load` sets and `errorText` turns into sentences; any other error string, such
// as an exception message, is shown as it is.
const QString kNotFound = QStringLiteral("sensor-not-found");
const QString kNotVirtual = QStringLiteral("sensor-not-virtual");
// Caps both the editor column and the bottom bar's content, so that on a wide window they stay the
// same width and line up.
constexpr int kMaxWidth = 980;

// Gives a translated label for status codes 0 to 4, the only codes the flags card offers; any
// other code gives an empty string.
QString statusLabel(int64_t code) {
    switch (code) {
        case 0:
            return VirtualSensorSettingsV::tr("Unknown");
        case 1:
            return VirtualSensorSettingsV::tr("OK");
        case 2:
            return VirtualSensorSettingsV::tr("Error");
        case 3:
            return VirtualSensorSettingsV::tr("Disconnected");
        case 4:
            return VirtualSensorSettingsV::tr("Not Found");
        default:
            return QString();
    }
}

// Code 0 reads "NA" and any other code reads (code - 1) * 15 percent, so 1 gives "0%", 4 gives
// "45%" and 6 gives "75%".
QString qualityLabel(int64_t code) {
    return code == 0 ? QStringLiteral("NA") : QString::number((code - 1) * 15) + QStringLiteral("%");
}

// Indexed by pattern code 0 to 3. The texts are only marked for translation here and are
// translated by `vsText` each time they are shown, so a language change takes effect on the next
// rebuild.
const char* const kModeLabels[] = {QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Manual"),
                                   QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Linear bounce"),
                                   QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Square"),
                                   QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Sine-lite")};
// Same order as `kModeLabels`; the entry for the value's pattern is shown under its numbers.
const char* const kModeTexts[] = {
    QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Only changes when you set a runtime or saved value."),
    QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Moves by delta and bounces between low and high."),
    QT_TRANSLATE_NOOP("VirtualSensorSettingsV", "Toggles between low and high using the period."),
    QT_TRANSLATE_NOOP("VirtualSensorSettingsV",
                      "Cycles smoothly between low and high using a small firmware table.")};

// Uses the same context string as the `QT_TRANSLATE_NOOP` marks, which the lookup needs in order
// to find the translations.
QString vsText(const char* source) { return QCoreApplication::translate("VirtualSensorSettingsV", source); }

// The pattern shown for a stored code: manual for any code outside the list.
int modeOf(std::optional<int64_t> m) { return m && *m >= 0 && *m <= 3 ? static_cast<int>(*m) : 0; }

// A labelled dropdown of (label, code) items showing `current` only when an item has it.
QComboBox* dropdown(const QString& objectName, const std::vector<std::pair<QString, int64_t>>& items,
                    std::optional<int64_t> current) {
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    for (const auto& [label, code] : items) box->addItem(label, QVariant::fromValue<qlonglong>(code));
    // `findData` gives -1 when no item carries the code, so the box is left blank instead of
    // showing the first item as if it were the stored value.
    box->setCurrentIndex(current ? box->findData(QVariant::fromValue<qlonglong>(*current)) : -1);
    return box;
}

QWidget* labelled(QWidget* field, const QString& label) {
    // A zero minimum width lets the row that holds the field shrink it on narrow windows.
    field->setMinimumWidth(0);
    return new AppLabeledField(field, label);
}

// All cards on the page share these paddings and the outline border; the object name lets each
// card be found by name.
QWidget* card(QWidget* content, const QString& objectName) {
    AppCard::Args args;
    args.padding = QMargins(16, 14, 16, 14);
    args.borderColor = role(&M3Scheme::outlineVariant);
    auto* c = new AppCard(content, args);
    c->setObjectName(objectName);
    return c;
}

QLabel* title(const QString& text) { return ModuleEditorKit::text(text, 15, true); }

}  // namespace

// `_ownSave` is tied to this sensor id before `_build`, because `_build` hands its lookup to the
// `DraftWatch`; `_load` starts only once the spinner page exists.
VirtualSensorSettingsV::VirtualSensorSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId,
                                               QWidget* parent)
    : QWidget(parent),
      _module(std::move(module)),
      _sensorId(sensorId),
      _ownSave(module_watch::sensor(sensorId)) {
    _build();
    spawn(_load());
}

// The preview constructor takes its state as given and never starts `_load`. It normalizes only a
// sensor shown without an error, just as `_load` does.
VirtualSensorSettingsV::VirtualSensorSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId,
                                               const Preview& preview, QWidget* parent)
    : QWidget(parent),
      _module(std::move(module)),
      _sensorId(sensorId),
      _ownSave(module_watch::sensor(sensorId)) {
    _loading = preview.loading;
    _error = preview.error;
    _sensor = preview.sensor;
    if (_sensor && !_error) VSE::normalizeConfig(*_sensor);
    _busy = preview.busy;
    _build();
}

// Coroutines still in flight hold their own copy of this flag and check it after each await, so
// they stop before touching a destroyed page.
VirtualSensorSettingsV::~VirtualSensorSettingsV() { *_alive = false; }

// The body pages are added in a fixed order, spinner (0), error (1) and editor scroll area (2),
// and `_rebuild` picks a page by that index.
void VirtualSensorSettingsV::_build() {
    setObjectName(QStringLiteral("VirtualSensorSettingsV"));
    _body = new QStackedWidget;
    auto* spinnerBox = new QWidget;
    auto* spinnerLay = new QVBoxLayout(spinnerBox);
    spinnerLay->addWidget(Utils::circularProgress(), 0, Qt::AlignCenter);
    _body->addWidget(spinnerBox);

    auto* errorBox = new QWidget;
    auto* errorLay = new QVBoxLayout(errorBox);
    errorLay->addStretch(1);
    errorLay->addWidget(new Glyph(QStringLiteral("error_outline"), 40, role(&M3Scheme::error)), 0,
                        Qt::AlignHCenter);
    _errorLabel = ModuleEditorKit::text(QString(), 14, false, errorBox);
    _errorLabel->setObjectName(QStringLiteral("vs-error"));
    _errorLabel->setWordWrap(true);
    _errorLabel->setAlignment(Qt::AlignCenter);
    errorLay->addWidget(_errorLabel);
    auto* retry = DialogKit::button(tr("Retry"), DialogKit::ButtonKind::outlined, QStringLiteral("refresh"));
    retry->setObjectName(QStringLiteral("vs-retry"));
    // Retry runs the same load as Refresh: it clears the error and shows the spinner again.
    connect(retry, &QPushButton::clicked, this, [this] { spawn(_load()); });
    errorLay->addWidget(retry, 0, Qt::AlignHCenter);
    errorLay->addStretch(1);
    _body->addWidget(errorBox);

    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _body->addWidget(_scroll);

    _refresh = new GlyphButton(QStringLiteral("refresh"), tr("Refresh"));
    _refresh->setObjectName(QStringLiteral("vs-refresh"));
    connect(_refresh, &GlyphButton::clicked, this, [this] { spawn(_load()); });
    _delete = new GlyphButton(QStringLiteral("delete"), tr("Delete sensor"));
    _delete->setObjectName(QStringLiteral("vs-delete"));
    connect(_delete, &GlyphButton::clicked, this, [this] { spawn(_deleteSensor()); });
    // A reload asked for from the watch's bar discards the draft, because `_load` replaces
    // `_sensor` with the stored item.
    _watch = new DraftWatch(*_module, _ownSave.lookup());
    connect(_watch, &DraftWatch::reloadRequested, this, [this] { spawn(_load()); });
    _scaffold = new CScaffold(new CAppBar2(tr("Virtual sensor"), {_refresh, _delete}),
                              module_watch::withBar(_watch, _body), this);
    // What the user changed: what the fields hold.
    _scaffold->followFields(_body);
    // The editor shows the draft, and numbers that do not read as typed: a new language shows them
    // again.
    onLanguageChange(this, [this] { _rebuild(); });

    // The bottom bar holds the two page-wide actions; `_rebuild` shows it only while the editor
    // page is shown.
    _bar = new QFrame;
    _bar->setObjectName(QStringLiteral("vs-bar"));
    _bar->setStyleSheet(QStringLiteral("QFrame#vs-bar { border-top: 1px solid %1; }")
                            .arg(role(&M3Scheme::outlineVariant).name(QColor::HexArgb)));
    auto* barOuter = new QHBoxLayout(_bar);
    barOuter->setContentsMargins(16, 10, 16, 10);
    auto* barInner = new QWidget;
    barInner->setMaximumWidth(kMaxWidth);
    auto* barLay = new QHBoxLayout(barInner);
    barLay->setContentsMargins(0, 0, 0, 0);
    barLay->setSpacing(10);
    _applyAll =
        DialogKit::button(tr("Apply runtime"), DialogKit::ButtonKind::outlined, QStringLiteral("play_arrow"));
    _applyAll->setObjectName(QStringLiteral("vs-apply-all"));
    connect(_applyAll, &QPushButton::clicked, this, [this] { spawn(_applyAllRuntime()); });
    _save = ModuleEditorKit::wideButton(tr("Save definition"), true, QStringLiteral("save"));
    _save->setObjectName(QStringLiteral("vs-save"));
    connect(_save, &QPushButton::clicked, this, [this] { spawn(_savePersistent()); });
    barLay->addWidget(_applyAll);
    barLay->addWidget(_save, 1);
    barOuter->addWidget(barInner);
    _scaffold->setBottomBar(_bar);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // This runs last because `_rebuild` uses every widget created above.
    _rebuild();
}

// Empty when there is no error. The two known codes become a sentence that names the sensor id,
// and any other text passes through unchanged.
QString VirtualSensorSettingsV::errorText() const {
    if (!_error) return QString();
    if (*_error == kNotFound) return tr("Sensor ") + QString::number(_sensorId) + tr(" was not found.");
    if (*_error == kNotVirtual)
        return tr("Sensor ") + QString::number(_sensorId) + tr(" is not a virtual sensor.");
    return *_error;
}

// Sets the buttons from `_busy` and picks the body page. While no load is running, no error is set
// and a sensor is held, it throws away the old editor widgets and builds new ones from `_sensor`.
// Any pointer to a field kept from before a rebuild is therefore invalid afterwards.
void VirtualSensorSettingsV::_rebuild() {
    _refresh->setEnabled(!_busy);
    _delete->setEnabled(!_busy && _sensor.has_value());
    const bool editor = !_loading && !_error && _sensor;
    _bar->setVisible(editor);
    _applyAll->setEnabled(!_busy);
    _save->setEnabled(!_busy);
    _scaffold->setLoading(_busy);
    if (_loading) {
        _body->setCurrentIndex(0);
    } else if (!editor) {
        _errorLabel->setText(_error ? errorText()
                                    : tr("Sensor ") + QString::number(_sensorId) + tr(" was not found."));
        _body->setCurrentIndex(1);
    } else {
        // The new content keeps the place the user scrolled to.
        const int scrolled = _scroll->verticalScrollBar()->value();
        // `deleteLater` rather than `delete`, because a rebuild is often started from a signal of
        // a widget inside the old editor, such as a dropdown's `activated`.
        if (QWidget* old = _scroll->takeWidget()) old->deleteLater();
        _scroll->setWidget(_buildEditor());
        _scroll->widget()->adjustSize();
        // The scroll position is restored only after `adjustSize`, so the scroll bar's range
        // already covers the new content; otherwise the value could be clamped.
        _scroll->verticalScrollBar()->setValue(scrolled);
        _body->setCurrentIndex(2);
    }
    Q_EMIT rebuilt();
}

QWidget* VirtualSensorSettingsV::_buildEditor() {
    auto* outer = new QWidget;
    auto* outerLay = new QHBoxLayout(outer);
    outerLay->setContentsMargins(16, 16, 16, 96);
    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* lay = new QVBoxLayout(column);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    lay->addWidget(_buildSensorCard());
    lay->addWidget(_buildFlagsCard());
    lay->addWidget(_buildValuesHeader());
    lay->addSpacing(-4);
    // One card per generated value; an absent list shows no cards.
    for (int i = 0; i < static_cast<int>(_sensor->values ? _sensor->values->size() : 0); ++i)
        lay->addWidget(_buildValueCard(i));
    lay->addStretch(1);
    outerLay->addWidget(column, 1);
    return outer;
}

QWidget* VirtualSensorSettingsV::_buildSensorCard() {
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new Glyph(QStringLiteral("science"), 22, role(&M3Scheme::primary)));
    // The sensor's own id is shown when it has one, else the id the page was opened for.
    head->addWidget(title(tr("Sensor ") + QString::number(_sensor->id.value_or(_sensorId))), 1);
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("vs-chip"));
    chip->setStyleSheet(QStringLiteral("QFrame#vs-chip { border: 1px solid %1; border-radius: 8px; }")
                            .arg(role(&M3Scheme::outlineVariant).name(QColor::HexArgb)));
    auto* chipLay = new QHBoxLayout(chip);
    chipLay->setContentsMargins(8, 3, 10, 3);
    chipLay->setSpacing(4);
    chipLay->addWidget(new Glyph(QStringLiteral("memory"), 16));
    chipLay->addWidget(ModuleEditorKit::text(QStringLiteral("p:50"), 12, false));
    head->addWidget(chip);
    lay->addLayout(head);
    auto* name = new QLineEdit(_sensor->name.value_or(QString()));
    name->setObjectName(QStringLiteral("vs-name"));
    // Name edits do not rebuild, so typing keeps focus. A blank or all-space name is kept in the
    // draft as "Virtual" while the field itself stays as typed.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!_sensor) return;
        const QString trimmed = t.trimmed();
        _sensor->name = trimmed.isEmpty() ? QStringLiteral("Virtual") : trimmed;
    });
    lay->addWidget(labelled(name, tr("Name")));
    return card(content, QStringLiteral("vs-sensor-card"));
}

QWidget* VirtualSensorSettingsV::_buildFlagsCard() {
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(10);
    lay->addWidget(title(tr("Runtime flags")));
    std::vector<std::pair<QString, int64_t>> statuses;
    for (int64_t c = 0; c <= 4; ++c) statuses.emplace_back(statusLabel(c), c);
    std::vector<std::pair<QString, int64_t>> qualities;
    for (int64_t c = 0; c <= 6; ++c) qualities.emplace_back(qualityLabel(c), c);
    // `activated` fires only on a user's choice, not on the `setCurrentIndex` done while building,
    // so building a box never writes into the draft. Each choice writes the item's code into the
    // given member and rebuilds.
    auto bind = [this](QComboBox* box, std::optional<int64_t> SensorCM1::*member) {
        connect(box, &QComboBox::activated, this, [this, box, member](int index) {
            if (!_sensor || index < 0) return;
            (*_sensor).*member = box->itemData(index).toLongLong();
            _rebuild();
        });
    };
    auto* status = dropdown(QStringLiteral("vs-status"), statuses, _sensor->s);
    bind(status, &SensorCM1::s);
    auto* local = dropdown(QStringLiteral("vs-local"), qualities, _sensor->cl);
    bind(local, &SensorCM1::cl);
    auto* remote = dropdown(QStringLiteral("vs-remote"), qualities, _sensor->cr);
    bind(remote, &SensorCM1::cr);
    auto* pulse = new SwitchButton;
    pulse->setObjectName(QStringLiteral("vs-pulse"));
    // Only `pe == 1` shows the switch on, so a missing or other value shows off; toggling always
    // writes 0 or 1.
    pulse->setChecked(_sensor->pe == 1);
    connect(pulse, &SwitchButton::toggled, this, [this](bool on) {
        if (!_sensor) return;
        _sensor->pe = on ? 1 : 0;
        _rebuild();
    });
    auto* pulseBox = new QWidget;
    auto* pulseLay = new QHBoxLayout(pulseBox);
    pulseLay->setContentsMargins(0, 0, 0, 0);
    pulseLay->addWidget(pulse);
    pulseLay->addStretch(1);
    lay->addWidget(new ResponsiveRow({labelled(status, tr("Status")), labelled(local, tr("Local")),
                                      labelled(remote, tr("Remote")), labelled(pulseBox, tr("Pulse error"))},
                                     720, 12));
    return card(content, QStringLiteral("vs-flags-card"));
}

QWidget* VirtualSensorSettingsV::_buildValuesHeader() {
    auto* row = new QWidget;
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->setSpacing(0);
    lay->addWidget(title(tr("Generated values")), 1);
    // The add button reads "count/max", for example "3/8" if the maximum is 8, and is disabled at
    // the maximum or while busy.
    const int count = static_cast<int>(_sensor->values ? _sensor->values->size() : 0);
    auto* add =
        DialogKit::button(QString::number(count) + QStringLiteral("/") + QString::number(VSE::kMaxValues),
                          DialogKit::ButtonKind::outlined, QStringLiteral("add"));
    add->setObjectName(QStringLiteral("vs-add"));
    add->setEnabled(count < VSE::kMaxValues && !_busy);
    connect(add, &QPushButton::clicked, this, [this] { _addValue(); });
    lay->addWidget(add);
    lay->addSpacing(8);
    lay->addWidget(new Glyph(QStringLiteral("info_outline"), 18, role(&M3Scheme::onSurfaceVariant)));
    return row;
}

// Expects `values` to be present and `position` to be in range; `_buildEditor` calls it only for
// existing positions.
QWidget* VirtualSensorSettingsV::_buildValueCard(int position) {
    SensorValue& value = (*_sensor->values)[static_cast<size_t>(position)];
    const int count = static_cast<int>(_sensor->values->size());
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(title(tr("Value ") + QString::number(position + 1)), 1);
    auto* apply = new GlyphButton(QStringLiteral("play_arrow"), tr("Apply this value at runtime"));
    apply->setObjectName(QStringLiteral("value-apply"));
    apply->setEnabled(!_busy);
    // The coroutine lambda takes `self` and `p` as parameters rather than captures. Parameters are
    // copied into the coroutine frame, while captures would belong to a temporary lambda object
    // that is gone once the first suspension returns.
    connect(apply, &GlyphButton::clicked, this, [this, position] {
        spawn([](VirtualSensorSettingsV* self, int p) -> QCoro::Task<void> {
            QCoro::Task<bool> applying = self->_applyRuntime(p, true);
            co_await std::move(applying);
        }(this, position));
    });
    auto* remove = new GlyphButton(QStringLiteral("close"), tr("Remove value"));
    remove->setObjectName(QStringLiteral("value-remove"));
    // A sensor keeps at least one value, so remove is disabled on the last one; `_removeValue`
    // enforces the same rule.
    remove->setEnabled(count > 1 && !_busy);
    connect(remove, &GlyphButton::clicked, this, [this, position] { _removeValue(position); });
    head->addWidget(apply);
    head->addWidget(remove);
    lay->addLayout(head);

    // Fields write into the channel at this position; a rebuild makes new ones.
    auto channel = [this, position]() -> SensorValue* {
        // The channel is looked up by position on each call instead of keeping `value`, since
        // adding or removing values can move or reallocate the vector. It returns null once the
        // sensor, its list or this position is gone.
        if (!_sensor || !_sensor->values || position >= static_cast<int>(_sensor->values->size()))
            return nullptr;
        return &(*_sensor->values)[static_cast<size_t>(position)];
    };
    auto* name = new QLineEdit(value.name.value_or(QString()));
    name->setObjectName(QStringLiteral("value-name"));
    connect(name, &QLineEdit::textChanged, this, [channel](const QString& t) {
        // Name edits are stored trimmed and without a rebuild; an empty name stays an empty
        // string.
        if (SensorValue* v = channel()) v->name = t.trimmed();
    });
    std::vector<std::pair<QString, int64_t>> types;
    // Lists every sensor type as (display text, code); the stored type is matched by code.
    for (const SensorType_t& t : SensorType_t::values()) types.emplace_back(t.toStringFa(), t.code());
    auto* type = dropdown(QStringLiteral("value-type"), types,
                          value.type ? std::optional<int64_t>(value.type->code()) : std::nullopt);
    connect(type, &QComboBox::activated, this, [this, type, channel](int index) {
        SensorValue* v = channel();
        if (!v || index < 0) return;
        // The chosen item's code is turned back into a type; the rebuild then shows the new
        // selection.
        v->type = SensorType_t::fromInt(type->itemData(index).toLongLong());
        _rebuild();
    });
    lay->addWidget(new ResponsiveRow({labelled(name, tr("Name")), labelled(type, tr("Type"))}, 720, 12));

    std::vector<std::pair<QString, int64_t>> modes;
    for (int m = 0; m < 4; ++m) modes.emplace_back(vsText(kModeLabels[m]), m);
    // A stored pattern outside 0 to 3 shows as Manual, but the draft's `m` keeps its stored code
    // until the user picks a pattern.
    auto* pattern = dropdown(QStringLiteral("value-pattern"), modes, modeOf(value.m));
    connect(pattern, &QComboBox::activated, this, [this, pattern, channel](int index) {
        SensorValue* v = channel();
        if (!v) return;
        v->m = index < 0 ? 0 : pattern->itemData(index).toLongLong();
        _rebuild();
    });
    lay->addWidget(labelled(pattern, tr("Pattern")));

    std::vector<QWidget*> fields;
    auto number = [&](const char* objectName, const QString& label,
                      std::optional<double> SensorValue::*member) {
        // The key is "position:field", for example "2:value-lo". It links `_unreadable`,
        // `_numbersRead` and `_removeValue` to one field of one channel.
        const QString key = QString::number(position) + QLatin1Char(':') + QLatin1String(objectName);
        // Text that could not be read survives a rebuild and is shown again instead of the draft's
        // number.
        auto* edit = new QLineEdit(_unreadable.value(key, VSE::formatNumber(value.*member)));
        edit->setObjectName(QString::fromLatin1(objectName));
        // These properties let `_numbersRead` find the edit and its error label later by walking
        // the editor's children.
        edit->setProperty("numberKey", key);
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto* error = ModuleEditorKit::fieldError(QStringLiteral("value-error"));
        edit->setProperty("numberError", QVariant::fromValue<QObject*>(error));
        connect(edit, &QLineEdit::textChanged, this,
                [this, channel, member, key, edit, error](const QString& t) {
                    // Any keystroke clears the field's error mark; marks are set again only by
                    // `_numbersRead`.
                    ModuleEditorKit::setFieldError(error, edit, std::nullopt);
                    const auto read = VSE::parseDouble(t);
                    // Text that `parseDouble` cannot read is kept only in `_unreadable`, and the
                    // draft keeps its last number. Readable text is written to the draft and its
                    // key is removed. Blank text gives no number, so it clears the member to
                    // empty.
                    if (!read && !t.trimmed().isEmpty()) {
                        _unreadable.insert(key, t);
                        return;
                    }
                    _unreadable.remove(key);
                    if (SensorValue* v = channel()) (*v).*member = read;
                });
        auto* field = new QWidget;
        auto* col = new QVBoxLayout(field);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        col->addWidget(labelled(edit, label));
        col->addWidget(error);
        fields.push_back(field);
    };
    number("value-v", tr("Value"), &SensorValue::value);
    number("value-lo", tr("Low"), &SensorValue::lo);
    number("value-hi", tr("High"), &SensorValue::hi);
    number("value-d", tr("Delta"), &SensorValue::d);
    number("value-p", tr("Period"), &SensorValue::p);
    number("value-j", tr("Noise"), &SensorValue::j);
    auto* grid = new NumberGrid(fields);
    grid->setObjectName(QStringLiteral("value-grid"));
    lay->addWidget(grid);
    // The text under the numbers follows the same clamped pattern as the dropdown.
    auto* description = ModuleEditorKit::muted(vsText(kModeTexts[modeOf(value.m)]));
    description->setObjectName(QStringLiteral("value-description"));
    lay->addWidget(description);
    QWidget* c = card(content, QStringLiteral("vs-value-card"));
    // Each value card records its position as a property on the card.
    c->setProperty("position", position);
    return c;
}

// Refuses (returns false) while another action runs, so callers must check the result after any
// await. The rebuild disables the buttons right away.
bool VirtualSensorSettingsV::_enterBusy() {
    if (_busy) return false;
    _busy = true;
    _rebuild();
    return true;
}

// Rebuilds to enable the buttons again and reports the end of an action; every path that entered
// busy and reaches this point leaves through here.
void VirtualSensorSettingsV::_leaveBusy() {
    _busy = false;
    _rebuild();
    Q_EMIT actionFinished();
}

// Fails when there is no reply at all, since the command path has already told the user. An object
// reply with a non-null "error" is logged and shown as a toast. Any other reply, including one
// that is not an object, counts as success.
bool VirtualSensorSettingsV::_replyOk(const CommandResult& result) {
    const std::optional<Json>& reply = result.reply;
    if (!reply) return false;  // the command path has told the user
    if (reply->is_object()) {
        const auto e = reply->find("error");
        if (e != reply->end() && !e->is_null()) {
            const QString value =
                e->is_string() ? json::toQString(e->get<std::string>()) : json::dumpText(*e);
            LogA::e(QStringLiteral("virtual sensor action failed: ") + value);
            // One notice a failure: the offline answer was told by the command path already.
            if (!result.report.told) Utils::toast(QStringLiteral("Exception: ") + value, true);
            return false;
        }
    }
    return true;
}

// Asks the module for its whole sensors configuration, checks and stores that collection under
// "<mid>-sensors", and returns only this sensor's item, or nothing when the reply is unusable or
// the session ended.
QCoro::Task<std::optional<Json>> VirtualSensorSettingsV::_loadFromDevice() {
    const SessionBound session;
    // What of the page the read needs, taken before it waits: the page may close meanwhile, and the
    // module's answer is still stored.
    const std::shared_ptr<const ModuleVM> module = _module;
    const int64_t sensorId = _sensorId;
    QCoro::Task<CommandResult> sending = ModuleEditorKit::send(*module, JRPC::sensors_config_getAll(), false);
    const std::optional<Json> reply = (co_await std::move(sending)).reply;
    if (!reply || !reply->is_object()) co_return std::nullopt;
    const auto params = reply->find("params");
    if (params == reply->end() || !params->is_object()) co_return std::nullopt;
    Json map = *params;
    // Only this module's sensors collection is stored and used, always under its own key.
    const Json own = json::toStd(module->mid);
    // A reply that names another module or another kind is dropped. Missing "mid" or "t" keys are
    // accepted and filled in below.
    if ((map.contains("mid") && map["mid"] != own) || (map.contains("t") && map["t"] != Json("sensors"))) {
        LogA::w(QStringLiteral("virtual sensor load: the reply names another module or kind; ignored"));
        co_return std::nullopt;
    }
    map["mid"] = own;
    map["t"] = "sensors";
    // A collection this app cannot read is not stored (the parse throws).
    Collection<SensorCM1>::fromMap(map, SensorCM1::fromMap);
    if (session.ended("virtual sensor read")) co_return std::nullopt;
    QCoro::Task<QString> storing =
        Registry::I().get<DataDao>().set(map, module->mid + QStringLiteral("-sensors"));
    co_await std::move(storing);
    if (session.ended("virtual sensor read")) co_return std::nullopt;
    // Returns nothing when the stored collection has no item with this id; `_load` then reports
    // not found.
    co_return stored_form::itemById(map, sensorId);
}

// Shows the spinner, then sets the sensor from the store or the module and either shows the editor
// or an error. Loading again drops any draft edits.
QCoro::Task<void> VirtualSensorSettingsV::_load() {
    // The flag is copied because `_alive` belongs to the page, which may be destroyed during an
    // await.
    const std::shared_ptr<bool> alive = _alive;
    _loading = true;
    _error.reset();
    _rebuild();
    std::optional<QString> error;
    try {
        QCoro::Task<std::optional<Json>> reading =
            handlers::readCollection(_module->mid, QStringLiteral("sensors"));
        const std::optional<Json> stored = co_await std::move(reading);
        if (!*alive) co_return;
        // Without a stored collection the page keeps the sensor it holds; else the stored item, or
        // the module's when the store has none.
        if (stored || !_sensor) {
            std::optional<Json> item;
            // A stored collection that lacks this id falls through to asking the module, as does
            // the case of no collection and no sensor held.
            if (stored) item = stored_form::itemById(*stored, _sensorId);
            if (!item) {
                QCoro::Task<std::optional<Json>> asking = _loadFromDevice();
                item = co_await std::move(asking);
                if (!*alive) co_return;
            }
            // Both are cleared before being set, so an item that cannot be found leaves no stale
            // sensor or record behind.
            _sensor.reset();
            _stored.reset();
            if (item) {
                // `fromMap` may throw on a malformed item; the exception text becomes the page's
                // error.
                _sensor = SensorCM1::fromMap(*item);
                _stored = std::make_shared<const Json>(std::move(*item));
            }
        }
        // No sensor gives not found; a sensor whose `p` is not the virtual kind gives not virtual;
        // only a virtual sensor is normalized for editing.
        if (!_sensor)
            error = kNotFound;
        else if (_sensor->p != VSE::kVirtualKind)
            error = kNotVirtual;
        else
            VSE::normalizeConfig(*_sensor);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        LogA::e(QStringLiteral("virtual sensor load failed: ") + *error);
    }
    // After an exception the page may already be gone, so the flag is checked again before any
    // member is touched.
    if (!*alive) co_return;
    _error = error;
    _loading = false;
    // The draft starts again from what the store held now; the module list shows the same.
    _watch->rebase();
    _rebuild();
    _scaffold->restartDraft();
    // Sent on every completed load, whether it ended in an error or not.
    Q_EMIT loadFinished();
}

// Returns true when every number field was readable. Otherwise it marks each field of the current
// editor whose key is in `_unreadable`, and the caller must drop its action.
bool VirtualSensorSettingsV::_numbersRead() {
    if (_unreadable.isEmpty()) return true;
    if (QWidget* editor = _scroll->widget()) {
        for (QLineEdit* edit : editor->findChildren<QLineEdit*>()) {
            if (!_unreadable.contains(edit->property("numberKey").toString())) continue;
            auto* error = qobject_cast<QLabel*>(edit->property("numberError").value<QObject*>());
            if (error) ModuleEditorKit::setFieldError(error, edit, tr("Enter a number, such as 1.5"));
        }
    }
    Q_EMIT actionFinished();  // dropped
    return false;
}

// Order matters here: readable numbers first, then the user's confirmation, then normalize, then
// busy. Only then is the packet built, so it carries the draft as it was when the user confirmed.
QCoro::Task<void> VirtualSensorSettingsV::_savePersistent() {
    if (!_sensor || _error) co_return;
    if (!_numbersRead()) co_return;
    // Checked before the dialog so that no dialog opens during another action; `_enterBusy` checks
    // again after the await.
    if (_busy) co_return;
    const std::shared_ptr<bool> alive = _alive;
    const SessionBound session;
    // A sensor deleted on the module meanwhile is stored again only when the user says so.
    QCoro::Task<bool> confirming = _watch->confirmSave();
    const bool go = co_await std::move(confirming);
    if (!*alive || !go || !_sensor) co_return;
    VSE::normalizeConfig(*_sensor);
    if (!_enterBusy()) co_return;
    _watch->setSaving(true);
    const std::shared_ptr<const ModuleVM> module = _module;
    // The stored record is passed along when there is one, for the upsert to be built from it
    // together with the draft.
    const Json packet =
        ModuleEditorKit::sensorUpsert(*_sensor, _stored ? std::optional<Json>(*_stored) : std::nullopt);
    // The params are copied before sending; this exact object is written to the local collection
    // and becomes the new `_stored`.
    const Json sent = packet["params"];
    QCoro::Task<CommandResult> sending = ModuleEditorKit::send(*module, packet, true);
    const CommandResult result = co_await std::move(sending);
    if (!*alive || session.ended("virtual sensor save")) co_return;
    if (_replyOk(result)) {
        try {
            QCoro::Task<std::optional<Json>> reading =
                handlers::readCollection(module->mid, QStringLiteral("sensors"));
            std::optional<Json> collection = co_await std::move(reading);
            if (session.ended("virtual sensor save")) co_return;
            // With no local collection yet, a new empty one for this module's sensors receives the
            // item.
            Json record = collection ? std::move(*collection)
                                     : handlers::newCollection(module->mid, QStringLiteral("sensors"));
            handlers::upsertItem(record, sent);
            QCoro::Task<void> writing = handlers::writeCollection(std::move(record));
            co_await std::move(writing);
            if (session.ended("virtual sensor save")) co_return;
            // The local store is updated even if the page closed meanwhile; only the page's own
            // state needs it alive.
            if (*alive) {
                _stored = std::make_shared<const Json>(sent);
                // The module now holds the draft: that is what it starts from.
                _ownSave.expect(module_watch::sensorForm(sent));
                _watch->rebase();
                _scaffold->restartDraft();
            }
            // Published through the list, so every page that follows this module shows it.
            QCoro::Task<void> publishing = handlers::rebuild();
            co_await std::move(publishing);
            if (session.ended("virtual sensor save")) co_return;
            Utils::toast(tr("Virtual sensor saved."));
        } catch (const std::exception& e) {
            LogA::e(QStringLiteral("virtual sensor action failed: ") + QString::fromUtf8(e.what()));
            Utils::toast(Utils::generateErrorMessage(e), true);
        }
    }
    // Both the success and the failure paths end here to clear the saving state and leave busy.
    if (!*alive) co_return;
    _watch->setSaving(false);
    _leaveBusy();
}

// Needs a sensor with an id. The module is asked to delete first, and only after it accepts is the
// item removed from the local collection and the list rebuilt.
QCoro::Task<void> VirtualSensorSettingsV::_deleteSensor() {
    if (!_sensor || !_sensor->id || _busy) co_return;
    const std::shared_ptr<bool> alive = _alive;
    const SessionBound session;
    const int64_t id = *_sensor->id;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Delete this virtual sensor?"));
    const std::optional<bool> yes = co_await std::move(asking);
    // A dismissed dialog (no answer) counts the same as No.
    if (yes != true || !*alive) co_return;
    if (!_enterBusy()) co_return;
    const std::shared_ptr<const ModuleVM> module = _module;
    QCoro::Task<CommandResult> sending = ModuleEditorKit::send(*module, JRPC::sensors_del_by_id(id), true);
    const CommandResult result = co_await std::move(sending);
    if (!*alive || session.ended("virtual sensor delete")) co_return;
    bool deleted = false;
    if (_replyOk(result)) {
        try {
            QCoro::Task<std::optional<Json>> reading =
                handlers::readCollection(module->mid, QStringLiteral("sensors"));
            std::optional<Json> collection = co_await std::move(reading);
            if (session.ended("virtual sensor delete")) co_return;
            // With no local collection there is nothing to remove, but the list is still rebuilt.
            if (collection) {
                handlers::removeItem(*collection, id);
                QCoro::Task<void> writing = handlers::writeCollection(std::move(*collection));
                co_await std::move(writing);
            }
            QCoro::Task<void> publishing = handlers::rebuild();
            co_await std::move(publishing);
            if (session.ended("virtual sensor delete")) co_return;
            Utils::toast(tr("Virtual sensor deleted."));
            deleted = true;
        } catch (const std::exception& e) {
            LogA::e(QStringLiteral("virtual sensor action failed: ") + QString::fromUtf8(e.what()));
            Utils::toast(Utils::generateErrorMessage(e), true);
        }
    }
    if (!*alive) co_return;
    _leaveBusy();
    // The page is closed only after a full success, and only after busy was left, so
    // `actionFinished` is still sent first.
    if (deleted) ModuleEditorKit::closePage(this);
}

// Sends one value to the module for immediate effect without saving the definition. It returns
// false when the position is out of range, a number is unreadable, another action is running or
// the module rejects it.
QCoro::Task<bool> VirtualSensorSettingsV::_applyRuntime(int position, bool showToast) {
    if (!_sensor || !_sensor->values || position < 0 || position >= static_cast<int>(_sensor->values->size()))
        co_return false;
    if (!_numbersRead()) co_return false;
    VSE::normalizeConfig(*_sensor);
    if (!_enterBusy()) co_return false;
    const std::shared_ptr<bool> alive = _alive;
    const std::shared_ptr<const ModuleVM> module = _module;
    QCoro::Task<CommandResult> sending = ModuleEditorKit::send(
        *module, JRPC::sensors_test_set(VSE::runtimePayload(*_sensor, position, _stored.get())), true);
    const CommandResult result = co_await std::move(sending);
    if (!*alive) co_return false;
    const bool ok = _replyOk(result);
    if (ok && showToast) Utils::toast(tr("Runtime value applied."));
    _leaveBusy();
    co_return ok;
}

// Values are sent one after another, each awaited, so each `_applyRuntime` finds the page idle and
// can enter busy. The size is read again on each turn. A single toast is shown, only if every
// value succeeded, while failures were already reported by `_replyOk`.
QCoro::Task<void> VirtualSensorSettingsV::_applyAllRuntime() {
    const std::shared_ptr<bool> alive = _alive;
    // Starting while busy makes the result false, so no success toast appears.
    bool allOk = _sensor && _sensor->values && !_busy;
    for (int position = 0;
         *alive && _sensor && _sensor->values && position < static_cast<int>(_sensor->values->size());
         ++position) {
        QCoro::Task<bool> applying = _applyRuntime(position, false);
        const bool ok = co_await std::move(applying);
        if (!ok) allOk = false;
    }
    if (*alive && allOk) Utils::toast(tr("Runtime values applied."));
}

// Appends at the end, so existing position keys stay valid. With 2 values the new one is
// `newValue(2)`, the third channel.
void VirtualSensorSettingsV::_addValue() {
    if (!_sensor || _busy) return;
    std::vector<SensorValue> values = _sensor->values.value_or(std::vector<SensorValue>{});
    if (values.size() >= static_cast<size_t>(VSE::kMaxValues)) return;
    values.push_back(VSE::newValue(static_cast<int>(values.size())));
    _sensor->values = std::move(values);
    _rebuild();
}

// Keeps at least one value. Unreadable texts of the removed channel are dropped, and those of
// later channels are rekeyed before the rebuild reads them.
void VirtualSensorSettingsV::_removeValue(int position) {
    if (!_sensor || !_sensor->values || _busy) return;
    auto& values = *_sensor->values;
    if (values.size() <= 1 || position < 0 || position >= static_cast<int>(values.size())) return;
    values.erase(values.begin() + position);
    // Typed texts follow their channel to its new position.
    QHash<QString, QString> moved;
    // For example, removing position 1 keeps "0:value-v", drops "1:value-lo" and turns
    // "3:value-hi" into "2:value-hi".
    for (auto it = _unreadable.cbegin(); it != _unreadable.cend(); ++it) {
        const int at = it.key().section(QLatin1Char(':'), 0, 0).toInt();
        if (at == position) continue;
        const QString field = it.key().section(QLatin1Char(':'), 1);
        moved.insert(QString::number(at > position ? at - 1 : at) + QLatin1Char(':') + field, it.value());
    }
    _unreadable = std::move(moved);
    _rebuild();
}
