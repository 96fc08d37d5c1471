/*
 * Builds the edit page for one security entry: a header card in the kind's colour showing its
 * input number or code, a name field with a length counter, then either zone cards with siren and
 * chime switches for a sensor, or command cards for a remote. Every control writes straight into
 * `_form`, and `_refresh` copies the form back into the cards and switches, so the form is what
 * the page shows and what Save checks. `onSave` puts the saved entry into the shared `_result` and
 * leaves the page. `edit` pushes the page and resumes only when the page object is destroyed,
 * returning whatever `_result` holds then.
 */
#include "security/RFSensorEditV.h"

#include <QCoroSignal>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "security/SecurityWidgets.h"
#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

using securityui::muted;
using securityui::plainLabel;
using securityui::setTextColor;

namespace {

// A glyph name and an untranslated description; the text is only marked with QT_TRANSLATE_NOOP
// here and translated later through `tx`.
struct ZoneLook {
    const char* glyph;
    const char* line;
};

// Tests the zone against each known zone in turn; a zone matched by none gets "help_outline" and
// an empty line, which the constructor turns into no description instead of translating an empty
// source.
ZoneLook zoneLook(const SSSensorZone& z) {
    if (z == SSSensorZone::off)
        return {"block",
                QT_TRANSLATE_NOOP("RFSensorEditV", "Sensor is disabled and will not trigger alarms")};
    if (z == SSSensorZone::perimeter)
        return {"shield",
                QT_TRANSLATE_NOOP("RFSensorEditV", "For doors and windows. Active in all armed modes")};
    if (z == SSSensorZone::interior)
        return {"directions_run", QT_TRANSLATE_NOOP("RFSensorEditV", "Bypassed in Stay mode")};
    if (z == SSSensorZone::fire24h)
        return {"local_fire_department", QT_TRANSLATE_NOOP("RFSensorEditV", "Always active (24h fire)")};
    if (z == SSSensorZone::panic24h)
        return {"back_hand",
                QT_TRANSLATE_NOOP("RFSensorEditV", "Always active (24h panic). Siren is off by default")};
    if (z == SSSensorZone::water24h)
        return {"water_drop", QT_TRANSLATE_NOOP("RFSensorEditV", "Always active (24h flood)")};
    if (z == SSSensorZone::tamper24h)
        return {"verified_user", QT_TRANSLATE_NOOP("RFSensorEditV", "Always active (24h tamper)")};
    return {"help_outline", ""};
}

struct ActionLook {
    const char* glyph;
    const char* line;
};

// Only ArmAway and ArmHome are tested; any other action gets the lock-open glyph and the disarm
// line.
ActionLook actionLook(const SSRemoteAction& a) {
    if (a == SSRemoteAction::ArmAway)
        return {"shield", QT_TRANSLATE_NOOP("RFSensorEditV", "Arm in Away mode")};
    if (a == SSRemoteAction::ArmHome) return {"home", QT_TRANSLATE_NOOP("RFSensorEditV", "Arm in Stay mode")};
    return {"lock_open", QT_TRANSLATE_NOOP("RFSensorEditV", "Disarm the security system")};
}

// A row with a title, a line under it and a switch at the end.
QWidget* switchRow(const QString& title, const QString& line, SwitchButton* sw, QWidget* parent) {
    // The text column takes stretch factor 1, so the switch stays at the end; the switch is
    // reparented onto the row, so the row owns it.
    auto* row = new QWidget(parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(16, 10, 12, 10);
    lay->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = plainLabel(title, row);
    QFont f = t->font();
    f.setWeight(QFont::DemiBold);
    t->setFont(f);
    auto* l = plainLabel(line, row);
    l->setWordWrap(true);
    setTextColor(l, AppTheme::color(AppTheme::scheme().onSurfaceVariant));
    texts->addWidget(t);
    texts->addWidget(l);
    lay->addLayout(texts, 1);
    sw->setParent(row);
    lay->addWidget(sw, 0, Qt::AlignVCenter);
    return row;
}

// Uses the same "RFSensorEditV" context as the QT_TRANSLATE_NOOP marks above, so the marked texts
// are found in the translations.
QString tx(const char* source) { return QCoreApplication::translate("RFSensorEditV", source); }

}  // namespace

RFSensorEditV::RFSensorEditV(SSSensor entry, QWidget* parent) : QWidget(parent), _form(std::move(entry)) {
    setObjectName(QStringLiteral("RFSensorEditV"));
    const SSSensor& e = _form.entry();
    const bool remote = _form.isRemote();
    const M3Scheme& s = AppTheme::scheme();
    const QColor kind = securityui::kindColor(e.type);
    _title = remote ? tr("Edit Command") : tr("Edit Sensor");

    auto* body = new QWidget;
    auto* bodyLay = new QVBoxLayout(body);
    bodyLay->setContentsMargins(0, 0, 0, 0);
    bodyLay->setSpacing(0);
    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(10);

    // Header card in the kind's colour.
    auto* header = new QFrame(content);
    header->setObjectName(QStringLiteral("rf-edit-header"));
    // The fill is the kind's colour at 12% opacity and the border is the full colour; HexArgb
    // keeps the alpha in the style sheet.
    QColor tint = kind;
    tint.setAlphaF(0.12);
    header->setStyleSheet(
        QStringLiteral("#rf-edit-header { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(tint.name(QColor::HexArgb), kind.name()));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(16, 14, 16, 14);
    hl->setSpacing(14);
    hl->addWidget(new IconTile(securityui::kindIcon(e.type), kind, 52, header), 0, Qt::AlignVCenter);
    auto* htexts = new QVBoxLayout;
    htexts->setSpacing(4);
    auto* kindLabel = plainLabel(e.type.toStringFa(), header);
    QFont kf = kindLabel->font();
    kf.setWeight(QFont::Bold);
    kf.setPixelSize(17);
    kindLabel->setFont(kf);
    setTextColor(kindLabel, kind);
    htexts->addWidget(kindLabel);
    // A wired entry shows its input one-based: c = 0 reads "Input 1", and a missing c also reads
    // "Input 1". Other kinds get a "Code:" line only when c is set; otherwise `_codeLine` stays
    // null and no line is added.
    if (e.type == SSSensorType::Wired) {
        _codeLine = plainLabel(tr("Input") + QLatin1Char(' ') + QString::number(e.c.value_or(0) + 1), header);
    } else if (e.c) {
        _codeLine = plainLabel(tr("Code:") + QLatin1Char(' ') + QString::number(*e.c), header);
        _codeLine->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    if (_codeLine) {
        _codeLine->setObjectName(QStringLiteral("rf-edit-code"));
        htexts->addWidget(_codeLine);
    }
    hl->addLayout(htexts, 1);
    lay->addWidget(header);
    lay->addSpacing(6);

    // Name.
    lay->addWidget(
        new SectionHeader(QStringLiteral("label"), remote ? tr("Command Name") : tr("Sensor Name"), content));
    _name = new QLineEdit(content);
    _name->setObjectName(QStringLiteral("rf-edit-name"));
    _name->setMaxLength(SSSensorEditForm::kMaxNameLength);
    _name->setPlaceholderText(remote ? tr("e.g. Main Remote, Bedroom") : tr("e.g. Front Door, Living Room"));
    _name->addAction(MaterialIcons::icon(QStringLiteral("edit"), AppTheme::color(s.onSurfaceVariant)),
                     QLineEdit::LeadingPosition);
    _name->setText(_form.name);
    auto* counter = plainLabel({}, content);
    counter->setAlignment(Qt::AlignTrailing);
    setTextColor(counter, AppTheme::color(s.onSurfaceVariant));
    // Shows typed length over the limit; seven characters read "7/" followed by `kMaxNameLength`.
    auto updateCounter = [this, counter] {
        counter->setText(
            QStringLiteral("%1/%2").arg(_name->text().size()).arg(SSSensorEditForm::kMaxNameLength));
    };
    updateCounter();
    // Each edit goes into `_form.name` at once, so the form holds the name as typed, not the
    // field.
    connect(_name, &QLineEdit::textChanged, this, [this, updateCounter](const QString& t) {
        _form.name = t;
        updateCounter();
    });
    lay->addWidget(_name);
    _nameError = plainLabel({}, content);
    _nameError->setObjectName(QStringLiteral("rf-edit-name-error"));
    setTextColor(_nameError, AppTheme::color(s.error));
    // Stays hidden until `onSave` finds a name error.
    _nameError->hide();
    auto* underName = new QHBoxLayout;
    underName->addWidget(_nameError, 1);
    underName->addWidget(counter, 0);
    lay->addLayout(underName);

    if (!remote) {
        lay->addWidget(new SectionHeader(QStringLiteral("shield"), tr("Zone"), content));
        auto* zl = plainLabel(tr("Choose when this sensor should trigger an alarm"), content);
        zl->setWordWrap(true);
        setTextColor(zl, AppTheme::color(s.onSurfaceVariant));
        lay->addWidget(zl);
        // The list of zones offered depends on the form's current zone. `_zoneCards` and `_zones`
        // grow in step, so index i of one belongs to index i of the other, which `_refresh` relies
        // on.
        for (const SSSensorZone& z : SSSensorZone::selectableValues(_form.zone)) {
            const ZoneLook look = zoneLook(z);
            auto* card = new SelectionCard(QString::fromLatin1(look.glyph), z.toLocalized(),
                                           *look.line ? tx(look.line) : QString(), content);
            card->setObjectName(QStringLiteral("rf-zone-card"));
            // A tap only changes the form; `_refresh` then recomputes every card's selection from
            // it, so exactly the chosen zone is marked.
            connect(card, &TapCard::activated, this, [this, z] {
                _form.chooseZone(z);
                _refresh();
            });
            _zoneCards.push_back(card);
            _zones.push_back(z);
            lay->addWidget(card);
        }
        auto* options = new QFrame(content);
        options->setProperty("card", true);
        auto* ol = new QVBoxLayout(options);
        ol->setContentsMargins(0, 4, 0, 4);
        ol->setSpacing(0);
        // Created without a parent; `switchRow` reparents them onto their rows.
        _siren = new SwitchButton;
        _siren->setObjectName(QStringLiteral("rf-edit-siren"));
        _siren->setCheckable(true);
        _chime = new SwitchButton;
        _chime->setObjectName(QStringLiteral("rf-edit-chime"));
        _chime->setCheckable(true);
        ol->addWidget(switchRow(tr("Siren"), tr("Enable siren for this zone"), _siren, options));
        ol->addWidget(switchRow(tr("Chime"), tr("Play chime when the zone triggers"), _chime, options));
        // `_refresh` blocks these signals while it sets the switches, so copying the form into
        // them does not write back.
        connect(_siren, &QAbstractButton::toggled, this, [this](bool on) { _form.siren = on; });
        connect(_chime, &QAbstractButton::toggled, this, [this](bool on) { _form.chime = on; });
        lay->addSpacing(6);
        lay->addWidget(options);
    } else {
        lay->addWidget(
            new SectionHeader(QStringLiteral("touch_app"), tr("Command to security system"), content));
        auto* al = plainLabel(tr("Choose what action this button will perform"), content);
        al->setWordWrap(true);
        setTextColor(al, AppTheme::color(s.onSurfaceVariant));
        lay->addWidget(al);
        // `_actionCards` and `_actions` are kept index-aligned, like the zone vectors.
        for (const SSRemoteAction& a : SSRemoteAction::selectableValues()) {
            const ActionLook look = actionLook(a);
            auto* card =
                new SelectionCard(QString::fromLatin1(look.glyph), a.toLocalized(), tx(look.line), content);
            card->setObjectName(QStringLiteral("rf-action-card"));
            connect(card, &TapCard::activated, this, [this, a] {
                _form.chooseAction(a);
                _refresh();
            });
            _actionCards.push_back(card);
            _actions.push_back(a);
            lay->addWidget(card);
        }
    }
    lay->addStretch(1);
    scroll->setWidget(content);
    bodyLay->addWidget(scroll, 1);

    auto* bar = new QWidget(body);
    auto* barLay = new QVBoxLayout(bar);
    barLay->setContentsMargins(16, 8, 16, 16);
    // The button sits below the scroll area, so it stays in view however long the list is.
    _save = securityui::iconTextButton(tr("Save"), QStringLiteral("check"));
    _save->setParent(bar);
    _save->setObjectName(QStringLiteral("rf-edit-save"));
    connect(_save, &QPushButton::clicked, this, &RFSensorEditV::onSave);
    barLay->addWidget(_save);
    bodyLay->addWidget(bar);

    auto* scaffold = new CScaffold(new CAppBar2(_title), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // Runs once so the first picture shows the form's initial zone or command and switch states.
    _refresh();
    // The draft is the form: the name as typed, the chosen zone or command and the two switches.
    scaffold->followDraft([this] {
        const auto code = [](const auto& choice) {
            return choice ? QString::number(choice->code()) : QString();
        };
        return QStringList{_form.name, code(_form.zone), code(_form.action), QString::number(_form.siren),
                           QString::number(_form.chime)}
            .join(QChar(0x1f));
    });
}

QString RFSensorEditV::title() const { return _title; }

void RFSensorEditV::_refresh() {
    // On a sensor page `_actionCards` is empty, and on a remote page `_zoneCards` is, so each loop
    // only touches the cards that exist. With no choice in the form, no card is selected.
    for (size_t i = 0; i < _zoneCards.size(); ++i)
        _zoneCards[i]->setSelected(_form.zone && *_form.zone == _zones[i]);
    for (size_t i = 0; i < _actionCards.size(); ++i)
        _actionCards[i]->setSelected(_form.action && *_form.action == _actions[i]);
    // The switches exist only on a sensor page, hence the null checks.
    if (_siren) {
        const QSignalBlocker block(_siren);
        _siren->setChecked(_form.siren);
    }
    if (_chime) {
        const QSignalBlocker block(_chime);
        _chime->setChecked(_form.chime);
    }
}

void RFSensorEditV::onSave() {
    // The name error is shown or cleared first, but the form's save is tried anyway; a failed save
    // toasts its notice and leaves the page open.
    const std::optional<QString> nameError = SSSensorEditForm::nameError(_form.name);
    _nameError->setText(nameError.value_or(QString()));
    _nameError->setVisible(nameError.has_value());
    const SSSensorEditForm::Result saved = _form.save();
    if (!saved.entry) {
        Utils::toast(saved.notice);
        return;
    }
    *_result = saved.entry;
    // Pops only when this page is on top of its navigator; otherwise it closes and deletes itself,
    // and that deletion emits `destroyed` for `edit`.
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->top() == this) {
        nav->pop();
        return;
    }
    close();
    deleteLater();
}

namespace {

// Tells the waiting opener that its page went away.
class EditorGone final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    // Emitted through the connection from the page's `destroyed` signal in `edit`.
    void gone();
};

}  // namespace

// Without a navigator for `from`, no page is made and the result is nullopt.
QCoro::Task<std::optional<SSSensor>> RFSensorEditV::edit(SSSensor entry, QWidget* from) {
    AppNavigator* nav = from ? AppNavigator::of(from) : nullptr;
    if (!nav) co_return std::nullopt;
    auto* page = new RFSensorEditV(std::move(entry));
    // Taken before the push; the shared pointer keeps the optional alive after the page is gone,
    // so reading it after the wait is valid.
    const std::shared_ptr<std::optional<SSSensor>> result = page->result();
    // Lives in the coroutine frame; any way the page is destroyed ends the wait. If Save never
    // stored an entry, `*result` is still empty and the caller gets nullopt.
    EditorGone gate;
    connect(page, &QObject::destroyed, &gate, &EditorGone::gone);
    nav->push(page);
    co_await qCoro(&gate, &EditorGone::gone);
    co_return *result;
}

#include "RFSensorEditV.moc"
