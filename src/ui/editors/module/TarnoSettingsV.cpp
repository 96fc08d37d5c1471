/*
 * Shows and edits one sensor's reservoir settings and sends them to the module as a sensor upsert.
 * The main constructor builds the fixed frame (Save button, scroll area, DraftWatch bar), then
 * `_init` reads the stored "sensors" collection, picks the item by ID, parses it into `_sensor`
 * and calls `_rebuild`; the preview constructor shows the given sensor without reading. `_rebuild`
 * replaces the whole reservoir box whenever the type or the point-edit state changes. Field edits
 * write straight into `_sensor->tarno`, and their texts are kept in `_typed` so a rebuild shows
 * them again. `_onDone` asks the watch to confirm, sends, and closes the page only when the module
 * accepts; the shared `_alive` flag stops coroutines that resume after the page is gone.
 */
#include "editors/module/TarnoSettingsV.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "commands/CommunicationService.h"
#include "daos/DataDao.h"
#include "dialogs/DialogKit.h"
#include "editors/ModuleItemWatch.h"
#include "editors/module/ModuleEditorKit.h"
#include "handlers/HandlerSupport.h"
#include "link/JRPC.h"
#include "models/Collection.h"
#include "models/ModuleVM.h"
#include "models/StoredForm.h"
#include "registry/Registry.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NumberReader.h"
#include "utils/UserError.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"

namespace {

// The type code that shows the lookup block instead of the number fields; it is also the highest
// code the type combo offers, so the combo holds codes 0 to 4.
constexpr int kLookupTable = 4;

// Codes 1 to 4 have names; 0 and any other code read "Unknown", so the combo's first item (code 0)
// is shown as Unknown.
QString typeLabel(int64_t code) {
    switch (code) {
        case 1:
            return TarnoSettingsV::tr("Cubic");
        case 2:
            return TarnoSettingsV::tr("Vertical cylinder");
        case 3:
            return TarnoSettingsV::tr("Horizontal cylinder");
        case 4:
            return TarnoSettingsV::tr("Lookup table");
        default:
            return TarnoSettingsV::tr("Unknown");
    }
}

// A number's plain decimal text: a whole number keeps one decimal (1000 reads 1000.0).
QString plainDecimal(double v) {
    // The 1e15 bound keeps the cast inside int64 range, where a double still holds whole numbers
    // exactly: 1000 gives "1000.0", 2.5 gives "2.5" in shortest form, and 1e20 falls through to
    // "1e+20".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<int64_t>(v)) + QStringLiteral(".0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A small coloured action button; the colour is written as ARGB hex so its alpha is kept.
QPushButton* tableButton(const QString& label, const QColor& ground) {
    auto* b = new QPushButton(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 4px;"
                       " padding: 4px 10px; font-size: 12px; }")
            .arg(ground.name(QColor::HexArgb)));
    return b;
}

}  // namespace

// `_ready` stays false until `_init` has finished reading.
TarnoSettingsV::TarnoSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _sensorId(sensorId) {
    _build();
    spawn(_init());
}

// Nothing is read and `_stored` is not set here, so `loaded` is never emitted and the draft is not
// rebased.
TarnoSettingsV::TarnoSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId,
                               std::optional<SensorCM1> preview, QWidget* parent)
    : QWidget(parent),
      _module(std::move(module)),
      _sensorId(sensorId),
      _sensor(std::move(preview)),
      _ready(true) {
    _build();
    _rebuild();
}

// Coroutines hold their own copy of this flag and check it after each await, so they return
// without touching the deleted page.
TarnoSettingsV::~TarnoSettingsV() { *_alive = false; }

void TarnoSettingsV::_build() {
    setObjectName(QStringLiteral("TarnoSettingsV"));
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(16);
    // Each click starts `_onDone` as a detached task, which returns at once while a save is
    // running.
    auto* save = new CEButton(tr("Save"), [this] { spawn(_onDone()); });
    save->setObjectName(QStringLiteral("tarno-save"));
    // Save is the first item until `_rebuild` inserts the reservoir box at index 0 above it; the
    // stretch keeps the content at the top.
    _column->addWidget(save);
    _column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Typed texts are dropped before reading again so the rebuilt fields show the fresh stored
    // values, not the old typing.
    _watch = new DraftWatch(*_module, module_watch::sensor(_sensorId));
    connect(_watch, &DraftWatch::reloadRequested, this, [this] {
        _typed.clear();
        spawn(_init());
    });
    auto* scaffold =
        new CScaffold(new CAppBar2(tr("Sensor settings")), module_watch::withBar(_watch, scroll), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // What the user changed: what the fields hold.
    scaffold->followFields(content);
}

QCoro::Task<void> TarnoSettingsV::_init() {
    // The flag is copied before the first await because `this` may be deleted while the read is
    // pending.
    const std::shared_ptr<bool> alive = _alive;
    try {
        QCoro::Task<std::optional<Json>> reading =
            handlers::readCollection(_module->mid, QStringLiteral("sensors"));
        const std::optional<Json> stored = co_await std::move(reading);
        if (!*alive) co_return;
        // A missing collection and a missing item both end in the catch, which clears `_sensor`;
        // the page then shows only Save, and Save reports an error.
        if (!stored) throw std::runtime_error("no stored sensors collection");
        _stored = stored_form::itemById(*stored, _sensorId);
        if (!_stored) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "No sensor with this ID"));
        _sensor = SensorCM1::fromMap(*_stored);
        LogA::i(QStringLiteral("config:: ") + _sensor->toString());
    } catch (const std::exception& e) {
        _sensor.reset();
        LogA::e(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    if (!*alive) co_return;
    // The page becomes ready even after a failed read.
    _ready = true;
    // The draft starts from what the store held now; the module list shows the same.
    _watch->rebase();
    _rebuild();
    // Restarting after the rebuild makes the freshly built fields the starting state, so they do
    // not count as user changes.
    if (auto* scaffold = findChild<CScaffold*>()) scaffold->restartDraft();
    Q_EMIT loaded();
}

void TarnoSettingsV::_rebuild() {
    if (_reservoir) {
        // Taken out of the page at once; deleted later, since a control inside may be running this.
        _column->removeWidget(_reservoir);
        _reservoir->hide();
        _reservoir->setParent(nullptr);
        _reservoir->deleteLater();
        _reservoir = nullptr;
    }
    // A sensor without reservoir data gets no box; only Save remains.
    if (_sensor && _sensor->tarno) {
        _reservoir = _buildReservoir();
        _column->insertWidget(0, _reservoir);
    }
    Q_EMIT rebuilt();
}

QWidget* TarnoSettingsV::_buildReservoir() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("tarno-reservoir"));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    lay->addWidget(ModuleEditorKit::text(tr("Reservoir sensor"), 17, true));
    // This reference is valid because `_rebuild` builds the box only when `tarno` is present.
    TarnoData& tarno = *_sensor->tarno;
    auto* type = new QComboBox;
    type->setObjectName(QStringLiteral("tarno_type"));
    // Each item carries its code as data. A stored code outside 0 to 4 leaves no selection (index
    // -1) until the user picks one.
    for (int c = 0; c <= kLookupTable; ++c) type->addItem(typeLabel(c), c);
    type->setCurrentIndex(tarno.t && *tarno.t >= 0 && *tarno.t <= kLookupTable ? static_cast<int>(*tarno.t)
                                                                               : -1);
    // `activated` fires only on a user choice, not on `setCurrentIndex`, so building the box does
    // not trigger a rebuild. A choice stores the code, leaves point-edit mode and rebuilds, so the
    // fields follow the new type.
    connect(type, &QComboBox::activated, this, [this, type](int index) {
        if (!_sensor || !_sensor->tarno) return;
        _sensor->tarno->t = index < 0 ? 0 : type->itemData(index).toLongLong();
        _editing = false;
        _rebuild();
    });
    lay->addWidget(new AppLabeledField(type, tr("Reservoir type")));
    // The number fields appear for any present type other than the lookup table, including 0 and
    // unknown codes; a sensor with no type shows neither the fields nor the block.
    if (tarno.t && *tarno.t != kLookupTable) {
        // Every change that reads as a number is the new value at once; a text that does not read
        // (a cleared field too) leaves the last number. A field never edited keeps the stored value
        // with all its decimals, whatever it shows.
        auto number = [&](const char* name, const QString& label, std::optional<double> TarnoData::*member,
                          const QString& start) {
            const QString key = QString::fromLatin1(name);
            // A key already in `_typed` restores what the user wrote before a rebuild. Otherwise
            // the field shows the stored value: distances with two decimals (1.236 shows "1.24"),
            // volume through `plainDecimal`.
            auto* edit = new QLineEdit(_typed.value(key, start));
            edit->setObjectName(key);
            edit->setLayoutDirection(Qt::LeftToRight);
            edit->setAlignment(Qt::AlignLeft);
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            connect(edit, &QLineEdit::textChanged, this, [this, key, member](const QString& t) {
                _typed.insert(key, t);
                // Negative values are accepted here; a text that does not read leaves the member
                // unchanged, while `_typed` still records it.
                const auto v = NumberReader::readDecimal(t, NumberReader::Sign::allowed);
                if (v && _sensor && _sensor->tarno) (*_sensor->tarno).*member = *v;
            });
            lay->addWidget(new AppLabeledField(edit, label));
        };
        number("tarno_min", tr("Distance when full (meters)"), &TarnoData::min,
               tarno.min ? QString::number(*tarno.min, 'f', 2) : QString());
        number("tarno_max", tr("Distance when empty (meters)"), &TarnoData::max,
               tarno.max ? QString::number(*tarno.max, 'f', 2) : QString());
        number("tarno_vol", tr("Reservoir volume (liters)"), &TarnoData::vol,
               tarno.vol ? plainDecimal(*tarno.vol) : QString());
    }
    // The block appears only for code 4.
    if (tarno.t == kLookupTable) lay->addWidget(_buildLookupBlock());
    return box;
}

QWidget* TarnoSettingsV::_buildLookupBlock() {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("tarno-lookup"));
    // Left-to-right keeps the X/Y fields and table columns in the same order under right-to-left
    // languages.
    block->setLayoutDirection(Qt::LeftToRight);
    auto* lay = new QVBoxLayout(block);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(10);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(role(&M3Scheme::outlineVariant).name(QColor::HexArgb)));
    lay->addWidget(divider);
    lay->addWidget(ModuleEditorKit::text(tr("Lookup table points"), 15, true));
    lay->addWidget(
        ModuleEditorKit::muted(tr("Define the relationship between sensor readings (X) and water level "
                                  "percentage (Y). Points are sorted.")));
    auto* entries = new QHBoxLayout;
    entries->setSpacing(12);
    // The pattern allows an optional minus, digits, one dot and more digits: "-12.5" and "" pass,
    // "1.2.3" is refused.
    const QRegularExpression pattern(QStringLiteral("^-?\\d*\\.?\\d*"));
    for (const auto& [label, hint] : {std::pair{tr("X value (sensor reading)"), QStringLiteral("X")},
                                      std::pair{tr("Y value (% level)"), QStringLiteral("Y")}}) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("tarno-point-") + hint.toLower());
        edit->setPlaceholderText(hint);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
        entries->addWidget(new AppLabeledField(edit, label), 1);
    }
    lay->addLayout(entries);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The block only shows sample points: adding and updating change nothing.
    auto* add = new CEButton(_editing ? tr("Update point") : tr("Add point"), [] {});
    add->setObjectName(QStringLiteral("tarno-add-point"));
    buttons->addWidget(add, 1);
    // Edit mode only changes the button label and adds Cancel, which clears the mode and rebuilds.
    if (_editing) {
        auto* cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text);
        cancel->setObjectName(QStringLiteral("tarno-cancel-edit"));
        connect(cancel, &QPushButton::clicked, this, [this] {
            _editing = false;
            _rebuild();
        });
        buttons->addWidget(cancel);
    }
    lay->addLayout(buttons);

    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    grid->addWidget(ModuleEditorKit::text(QStringLiteral("X (m)"), 13, true), 0, 0);
    grid->addWidget(ModuleEditorKit::text(QStringLiteral("Y (%)"), 13, true), 0, 1);
    int row = 1;
    // One row per entry in `_points`; Edit switches the block to edit mode through a rebuild.
    for (const auto& [x, y] : _points) {
        grid->addWidget(ModuleEditorKit::text(plainDecimal(x), 13, false), row, 0);
        grid->addWidget(ModuleEditorKit::text(plainDecimal(y), 13, false), row, 1);
        auto* actions = new QHBoxLayout;
        actions->setSpacing(6);
        auto* edit = tableButton(tr("Edit"), QColor(0xFF2196F3));
        edit->setObjectName(QStringLiteral("tarno-point-edit"));
        connect(edit, &QPushButton::clicked, this, [this] {
            _editing = true;
            _rebuild();
        });
        actions->addWidget(edit);
        auto* remove = tableButton(tr("Delete"), QColor(0xFFF44336));
        remove->setObjectName(QStringLiteral("tarno-point-delete"));
        actions->addWidget(remove);
        grid->addLayout(actions, row, 2);
        ++row;
    }
    // Stretching the empty fourth column keeps the three used columns packed to the left.
    grid->setColumnStretch(3, 1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(table);
    // The minimum height follows the table's own size plus 4 pixels, so every row shows even
    // though vertical scrolling is off.
    scroll->setMinimumHeight(table->sizeHint().height() + 4);
    lay->addWidget(scroll);
    return block;
}

QCoro::Task<void> TarnoSettingsV::_onDone() {
    // `_saving` is set before the first await below, so a second click during confirmation or
    // sending is ignored.
    if (_saving) co_return;
    LogA::i(QStringLiteral("config: ") + (_sensor ? _sensor->toString() : QStringLiteral("null")));
    // Reached when the read failed; `_saving` is left untouched because nothing started.
    if (!_sensor) {
        LogA::e(QStringLiteral("Error: no sensor loaded"));
        Utils::toast(tr("Error sending data"), true);
        Q_EMIT saveFailed();
        co_return;
    }
    const std::shared_ptr<bool> alive = _alive;
    // A local copy keeps the ModuleVM that the send refers to alive across the await, even if the
    // page is deleted meanwhile.
    const std::shared_ptr<const ModuleVM> module = _module;
    _saving = true;
    // A sensor deleted on the module meanwhile is sent again only when the user says so.
    QCoro::Task<bool> confirming = _watch->confirmSave();
    const bool go = co_await std::move(confirming);
    if (!*alive) co_return;
    // When the user declines, nothing is sent and the edits stay on the page.
    if (!go) {
        _saving = false;
        Q_EMIT saveFailed();
        co_return;
    }
    // The watch is told a save is running for exactly as long as the send takes; both flags are
    // cleared before the reply is looked at.
    _watch->setSaving(true);
    QCoro::Task<CommandResult> sending =
        ModuleEditorKit::send(*module, ModuleEditorKit::sensorUpsert(*_sensor, _stored), false);
    const CommandResult sent = co_await std::move(sending);
    if (!*alive) co_return;
    _saving = false;
    _watch->setSaving(false);
    const std::optional<Json>& reply = sent.reply;
    if (!reply) {
        Q_EMIT saveFailed();  // the command path has told the user; the edits stay
        co_return;
    }
    // Only an object reply can fail: one the service marks as a failure, or one with "success"
    // false. A missing "success" counts as true, and a non-object reply counts as accepted.
    const bool failed = reply->is_object() && (CommunicationService::isFailureReply(*reply) ||
                                               reply->value("success", Json(true)) == Json(false));
    if (failed) {
        LogA::e(QStringLiteral("Error: the module did not take the sensor settings"));
        // One notice: nothing after the command path's own (the offline answer), else the module's
        // refusal or the time-out by name, else the plain text.
        if (const auto shown = sent.report.noticeText(tr("Error sending data"))) Utils::toast(*shown, true);
        Q_EMIT saveFailed();
        co_return;
    }
    // The page closes only after an accepted save; every failure path above keeps it open with the
    // edits.
    Q_EMIT done();
    ModuleEditorKit::closePage(this);
}
