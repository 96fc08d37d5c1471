#include "editors/module/TarnoSettingsV.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "commands/CommunicationService.h"
#include "daos/DataDao.h"
#include "dialogs/DialogKit.h"
#include "editors/module/ModuleEditorKit.h"
#include "link/JRPC.h"
#include "models/Collection.h"
#include "models/ModuleVM.h"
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

constexpr int kLookupTable = 4;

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
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<int64_t>(v)) + QStringLiteral(".0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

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

TarnoSettingsV::TarnoSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _sensorId(sensorId) {
    _build();
    spawn(_init());
}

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

TarnoSettingsV::~TarnoSettingsV() { *_alive = false; }

void TarnoSettingsV::_build() {
    setObjectName(QStringLiteral("TarnoSettingsV"));
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(16);
    auto* save = new CEButton(tr("Save"), [this] { spawn(_onDone()); });
    save->setObjectName(QStringLiteral("tarno-save"));
    _column->addWidget(save);
    _column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* scaffold = new CScaffold(new CAppBar2(tr("Sensor settings")), scroll, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
}

QCoro::Task<void> TarnoSettingsV::_init() {
    const std::shared_ptr<bool> alive = _alive;
    try {
        QCoro::Task<std::vector<Collection<SensorCM1>>> reading =
            Registry::I().get<DataDao>().querySensors(_module->mid);
        const std::vector<Collection<SensorCM1>> stored = co_await std::move(reading);
        if (!*alive) co_return;
        if (stored.empty()) throw std::runtime_error("no stored sensors collection");
        for (const SensorCM1& s : stored.front().items)
            if (s.id == _sensorId) {
                _sensor = s;
                break;
            }
        if (!_sensor) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "No sensor with this ID"));
        LogA::i(QStringLiteral("config:: ") + _sensor->toString());
    } catch (const std::exception& e) {
        LogA::e(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    if (!*alive) co_return;
    _ready = true;
    _rebuild();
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
    TarnoData& tarno = *_sensor->tarno;
    auto* type = new QComboBox;
    type->setObjectName(QStringLiteral("tarno_type"));
    for (int c = 0; c <= kLookupTable; ++c) type->addItem(typeLabel(c), c);
    type->setCurrentIndex(tarno.t && *tarno.t >= 0 && *tarno.t <= kLookupTable ? static_cast<int>(*tarno.t)
                                                                               : -1);
    connect(type, &QComboBox::activated, this, [this, type](int index) {
        if (!_sensor || !_sensor->tarno) return;
        _sensor->tarno->t = index < 0 ? 0 : type->itemData(index).toLongLong();
        _editIndex = -1;
        _rebuild();
    });
    lay->addWidget(new AppLabeledField(type, tr("Reservoir type")));
    _numbers.clear();
    if (tarno.t && *tarno.t != kLookupTable) {
        auto number = [&](const char* name, const QString& label, std::optional<double> TarnoData::*member,
                          const QString& start) {
            const QString key = QString::fromLatin1(name);
            auto* edit = new QLineEdit(_typed.value(key, start));
            edit->setObjectName(key);
            edit->setLayoutDirection(Qt::LeftToRight);
            edit->setAlignment(Qt::AlignLeft);
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            auto* error = ModuleEditorKit::fieldError(key + QStringLiteral("-error"));
            connect(edit, &QLineEdit::textEdited, this, [this, key, edit, error](const QString& t) {
                _typed.insert(key, t);
                ModuleEditorKit::setFieldError(error, edit, std::nullopt);
            });
            auto* field = new QWidget;
            auto* col = new QVBoxLayout(field);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(4);
            col->addWidget(new AppLabeledField(edit, label));
            col->addWidget(error);
            lay->addWidget(field);
            _numbers.push_back({edit, error, member});
        };
        number("tarno_min", tr("Distance when full (meters)"), &TarnoData::min,
               tarno.min ? QString::number(*tarno.min, 'f', 2) : QString());
        number("tarno_max", tr("Distance when empty (meters)"), &TarnoData::max,
               tarno.max ? QString::number(*tarno.max, 'f', 2) : QString());
        number("tarno_vol", tr("Reservoir volume (liters)"), &TarnoData::vol,
               tarno.vol ? plainDecimal(*tarno.vol) : QString());
    }
    if (tarno.t == kLookupTable) lay->addWidget(_buildLookupBlock());
    return box;
}

QWidget* TarnoSettingsV::_buildLookupBlock() {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("tarno-lookup"));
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
    const std::vector<std::pair<double, double>> shown = points();
    auto* entries = new QHBoxLayout;
    entries->setSpacing(12);
    for (const auto& [label, hint] : {std::pair{tr("X value (sensor reading)"), QStringLiteral("X")},
                                      std::pair{tr("Y value (% level)"), QStringLiteral("Y")}}) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("tarno-point-") + hint.toLower());
        edit->setPlaceholderText(hint);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        entries->addWidget(new AppLabeledField(edit, label), 1);
        (hint == QLatin1String("X") ? _xEdit : _yEdit) = edit;
    }
    if (_editIndex >= 0 && _editIndex < static_cast<int>(shown.size())) {
        _xEdit->setText(plainDecimal(shown[_editIndex].first));
        _yEdit->setText(plainDecimal(shown[_editIndex].second));
    }
    lay->addLayout(entries);
    _pointError = ModuleEditorKit::fieldError(QStringLiteral("tarno-point-error"));
    lay->addWidget(_pointError);
    for (QLineEdit* e : {_xEdit, _yEdit}) {
        connect(e, &QLineEdit::textEdited, this,
                [this] { ModuleEditorKit::setFieldError(_pointError, nullptr, std::nullopt); });
        connect(e, &QLineEdit::returnPressed, this, &TarnoSettingsV::_addPoint);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* add = new CEButton(_editIndex >= 0 ? tr("Update point") : tr("Add point"), [this] { _addPoint(); });
    add->setObjectName(QStringLiteral("tarno-add-point"));
    buttons->addWidget(add, 1);
    if (_editIndex >= 0) {
        auto* cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text);
        cancel->setObjectName(QStringLiteral("tarno-cancel-edit"));
        connect(cancel, &QPushButton::clicked, this, [this] {
            _editIndex = -1;
            _rebuild();
        });
        buttons->addWidget(cancel);
    }
    lay->addLayout(buttons);
    if (shown.empty()) return block;

    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    grid->addWidget(ModuleEditorKit::text(QStringLiteral("X (m)"), 13, true), 0, 0);
    grid->addWidget(ModuleEditorKit::text(QStringLiteral("Y (%)"), 13, true), 0, 1);
    int row = 1;
    for (const auto& [x, y] : shown) {
        grid->addWidget(ModuleEditorKit::text(plainDecimal(x), 13, false), row, 0);
        grid->addWidget(ModuleEditorKit::text(plainDecimal(y), 13, false), row, 1);
        auto* actions = new QHBoxLayout;
        actions->setSpacing(6);
        const int index = row - 1;
        auto* edit = tableButton(tr("Edit"), QColor(0xFF2196F3));
        edit->setObjectName(QStringLiteral("tarno-point-edit"));
        connect(edit, &QPushButton::clicked, this, [this, index] {
            _editIndex = index;
            _rebuild();
        });
        actions->addWidget(edit);
        auto* remove = tableButton(tr("Delete"), QColor(0xFFF44336));
        remove->setObjectName(QStringLiteral("tarno-point-delete"));
        connect(remove, &QPushButton::clicked, this, [this, index] {
            std::vector<std::pair<double, double>> next = points();
            if (index >= static_cast<int>(next.size())) return;
            next.erase(next.begin() + index);
            _editIndex = -1;
            _setPoints(next);
            _rebuild();
        });
        actions->addWidget(remove);
        grid->addLayout(actions, row, 2);
        ++row;
    }
    grid->setColumnStretch(3, 1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(table);
    scroll->setMinimumHeight(table->sizeHint().height() + 4);
    lay->addWidget(scroll);
    return block;
}

std::vector<std::pair<double, double>> TarnoSettingsV::points() const {
    std::vector<std::pair<double, double>> out;
    if (!_sensor || !_sensor->lut) return out;
    const std::vector<double> xs = _sensor->lut->x.value_or(std::vector<double>{});
    const std::vector<double> ys = _sensor->lut->y.value_or(std::vector<double>{});
    for (size_t i = 0; i < std::min(xs.size(), ys.size()); ++i) out.emplace_back(xs[i], ys[i]);
    return out;
}

void TarnoSettingsV::_setPoints(const std::vector<std::pair<double, double>>& points) {
    if (!_sensor) return;
    LutData lut = _sensor->lut.value_or(LutData{});
    lut.x = std::vector<double>{};
    lut.y = std::vector<double>{};
    for (const auto& [x, y] : points) {
        lut.x->push_back(x);
        lut.y->push_back(y);
    }
    _sensor->lut = std::move(lut);
}

void TarnoSettingsV::_addPoint() {
    if (!_sensor || !_xEdit || !_yEdit) return;
    const auto x = NumberReader::readDecimal(_xEdit->text(), NumberReader::Sign::allowed);
    const auto y = NumberReader::readDecimal(_yEdit->text(), NumberReader::Sign::allowed);
    if (!x || !y) {
        ModuleEditorKit::setFieldError(_pointError, !x ? _xEdit : _yEdit,
                                       tr("Enter a number for X and for Y"));
        return;
    }
    std::vector<std::pair<double, double>> next = points();
    if (_editIndex >= 0 && _editIndex < static_cast<int>(next.size())) next.erase(next.begin() + _editIndex);
    // One level per reading, sorted by reading: a point at a reading the table holds replaces it.
    std::erase_if(next, [&](const auto& p) { return p.first == *x; });
    next.insert(
        std::upper_bound(next.begin(), next.end(), *x, [](double v, const auto& p) { return v < p.first; }),
        {*x, *y});
    _editIndex = -1;
    _setPoints(next);
    _rebuild();
}

bool TarnoSettingsV::_readNumbers() {
    if (!_sensor || !_sensor->tarno) return true;
    bool good = true;
    for (const NumberField& f : _numbers) {
        const QString text = f.edit->text();
        if (text.trimmed().isEmpty()) {
            (*_sensor->tarno).*f.member = std::nullopt;
            continue;
        }
        const auto v = NumberReader::readDecimal(text);
        if (!v) {
            ModuleEditorKit::setFieldError(f.error, f.edit, tr("Enter a number, such as 1.5"));
            good = false;
            continue;
        }
        (*_sensor->tarno).*f.member = *v;
    }
    return good;
}

QCoro::Task<void> TarnoSettingsV::_onDone() {
    if (_saving) co_return;
    if (!_readNumbers()) {
        Q_EMIT saveFailed();
        co_return;
    }
    LogA::i(QStringLiteral("config: ") + (_sensor ? _sensor->toString() : QStringLiteral("null")));
    if (!_sensor) {
        LogA::e(QStringLiteral("Error: no sensor loaded"));
        Utils::toast(tr("Error sending data"), true);
        Q_EMIT saveFailed();
        co_return;
    }
    const std::shared_ptr<bool> alive = _alive;
    const std::shared_ptr<const ModuleVM> module = _module;
    _saving = true;
    QCoro::Task<std::optional<Json>> sending =
        ModuleEditorKit::send(*module, JRPC::sensors_upsert(*_sensor), false);
    const std::optional<Json> reply = co_await std::move(sending);
    if (!*alive) co_return;
    _saving = false;
    if (!reply) {
        Q_EMIT saveFailed();  // the command path has told the user; the edits stay
        co_return;
    }
    const bool failed = reply->is_object() && (CommunicationService::isFailureReply(*reply) ||
                                               reply->value("success", Json(true)) == Json(false));
    if (failed) {
        LogA::e(QStringLiteral("Error: the module did not take the sensor settings"));
        Utils::toast(tr("Error sending data"), true);
        Q_EMIT saveFailed();
        co_return;
    }
    Q_EMIT done();
    ModuleEditorKit::closePage(this);
}
