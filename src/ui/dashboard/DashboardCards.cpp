/*
 * Builds the dashboard's module cards for security, water and watering modules from small parts:
 * state pills, mini action chips, a large metric, and a header with a reachability pill. Each card
 * builds its widgets once from a module. Later module objects come in through
 * DashboardPurposeCard::setModule, which accepts only an object with the same mid and the same
 * shape, the string list from the subclass's shapeOf. showValues then pushes texts and states into
 * the existing widgets. Taps reach Handlers coroutines through spawn; favourites and item menus go
 * to callbacks the caller passes in.
 */
#include "dashboard/DashboardCards.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "automation/ScheduleM.h"
#include "cards/OneLineLabel.h"
#include "dashboard/DashboardTiles.h"
#include "handlers/Handlers.h"
#include "home/DashboardModel.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "module/WSS_ON_OFF.h"
#include "registry/Registry.h"
#include "schedules/WrapLayout.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

// The texts of this file, translated under the screen's context.
struct Texts {
    // Every tr here translates under the HomeDashboardV context, so these strings share that
    // screen's translations.
    Q_DECLARE_TR_FUNCTIONS(HomeDashboardV)
};

using Module = std::shared_ptr<const ModuleVM>;

QString outputLabel(const ModuleDOut& o) {
    // The name is used when present and non-empty; otherwise the number is 1-based, so id 0 reads
    // "Output 1".
    return o.name && !o.name->isEmpty() ? *o.name : Texts::tr("Output ") + QString::number(o.id + 1);
}

QString onOff(bool on) { return on ? Texts::tr("On") : Texts::tr("Off"); }

DashboardItemRef outputRef(const ModuleVM& m, const ModuleDOut& o) {
    // A reference of kind "output" to this module's output id, with its last field empty.
    return DashboardItemRef{QStringLiteral("output"), m.mid, o.id, std::nullopt};
}

// What an output brings to a card's shape: its id and whether a tap switches it.
QString outputShape(const ModuleDOut& o) {
    // Example: id 2 gives "2", or "2 locked" when ul is 1. A change of lock changes the shape,
    // since switchTap gives a locked output no tap.
    return QString::number(o.id) + (o.ul == 1 ? QStringLiteral(" locked") : QString());
}

QLabel* mutedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", QStringLiteral("muted"));
    return label;
}

QWidget* wrapBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    // The WrapLayout is installed on the box and spaces its items by 8.
    new WrapLayout(box, 8);
    return box;
}

void setInk(QWidget* w, const QColor& ink) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ink);
    w->setPalette(pal);
}

void setText(OneLineLabel* label, const QString& text) {
    // Setting only on a change spares the label a needless update.
    if (label->fullText() != text) label->setFullText(text);
}

// The filled rounded shape of a pill or chip; the card in it draws nothing, so that the fill can
// follow the state without making the card again.
void paintFill(QWidget* w, const QColor& fill) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The half-pixel inset keeps the antialiased edge inside the widget.
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

AppCard::Args clearCardArgs(const QMargins& padding) {
    AppCard::Args args;
    args.padding = padding;
    // A transparent card lets the fill painted by paintFill show through.
    args.color = QColor(Qt::transparent);
    return args;
}

// The schedules a watering card shows and the outputs of its pills.
std::vector<const ScheduleM*> shownSchedules(const ModuleVM& m) {
    std::vector<const ScheduleM*> out;
    if (m.scheds)
        for (size_t i = 0; i < m.scheds->size() && i < 3; ++i) out.push_back(&(*m.scheds)[i]);
    return out;
}

std::vector<ModuleDOut> wateringOutputs(const ModuleVM& m) {
    std::vector<ModuleDOut> outs = m.visible_douts();
    // At most the first four visible outputs.
    if (outs.size() > 4) outs.resize(4);
    return outs;
}

QString scheduleLabel(const ScheduleM& s) {
    return s.name && !s.name->isEmpty() ? *s.name
                                        : Texts::tr("Schedule ") + QString::number(s.id.value_or(0));
}

QString enabledText(bool enabled) { return enabled ? Texts::tr("Enabled") : Texts::tr("Disabled"); }

QString inputLabel(const ModuleDIn& d) {
    // Like outputs, inputs are numbered from 1: id 0 reads "Input 1".
    return d.name && !d.name->isEmpty() ? *d.name : Texts::tr("Input ") + QString::number(d.id + 1);
}

// At most six inputs show.
size_t shownInputs(const ModuleVM& m) { return std::min<size_t>(m.dins.size(), 6); }

QString sirenLabel(const ModuleDOut& siren) {
    // Without a name the siren is labelled "Siren".
    return siren.name && !siren.name->isEmpty() ? *siren.name : Texts::tr("Siren");
}

}  // namespace

// --- DashboardStatePill ------------------------------------------------------------------------------

DashboardStatePill::DashboardStatePill(const QString& label, bool active, std::function<void()> onTap,
                                       std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      _label(label),
      _active(active),
      _text(DashboardUi::oneLine(label, 12, true, nullptr, false)),
      _onTap(std::move(onTap)),
      _onLongPress(std::move(onLongPress)) {
    // The text's ink follows the activity, and paintEvent draws the matching fill.
    setInk(_text, active ? role(&M3Scheme::onPrimaryContainer) : role(&M3Scheme::onSurfaceVariant));
    AppCard::Args args = clearCardArgs(QMargins(10, 4, 10, 4));
    // Tap and long-press handlers go to the AppCard only when the matching callback was given.
    if (_onTap) args.onTap = [this] { tap(); };
    if (_onLongPress) args.onLongPress = [this] { longPress(); };
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(_text, args, this));
    // A maximum width lets the pill shrink to its text in a wrap layout.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// A new label replaces the text; the colours and a repaint change only when the activity flips.
void DashboardStatePill::setState(const QString& label, bool active) {
    if (label != _label) {
        _label = label;
        _text->setFullText(label);
    }
    if (active == _active) return;
    _active = active;
    setInk(_text, active ? role(&M3Scheme::onPrimaryContainer) : role(&M3Scheme::onSurfaceVariant));
    update();
}

void DashboardStatePill::paintEvent(QPaintEvent*) {
    // Active pills fill with the primary container colour, inactive ones with the highest surface
    // container colour.
    paintFill(this, _active ? role(&M3Scheme::primaryContainer) : role(&M3Scheme::surfaceContainerHighest));
}

void DashboardStatePill::tap() {
    if (_onTap) _onTap();
}

void DashboardStatePill::longPress() {
    if (_onLongPress) _onLongPress();
}

// --- DashboardMiniAction -----------------------------------------------------------------------------

DashboardMiniAction::DashboardMiniAction(const QString& glyph, const QString& label, const QString& value,
                                         bool active, std::function<void()> onTap,
                                         std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      _label(label),
      _value(value),
      _active(active),
      _onTap(std::move(onTap)),
      _onLongPress(std::move(onLongPress)) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The glyph starts with no colour; paintInk below sets it.
    _glyph = new Glyph(glyph, 16, std::nullopt, inner);
    row->addWidget(_glyph);
    _name = DashboardUi::oneLine(label, 13, false, inner, false);
    // The name is capped at 140 pixels wide, so a long name cannot widen the chip beyond that plus
    // its value.
    _name->setMaximumWidth(140);
    _val = DashboardUi::oneLine(value, 13, true, inner, false);
    // paintInk needs the glyph, name and value labels, so it runs only after all three exist.
    paintInk();
    row->addWidget(_name);
    row->addWidget(_val);
    AppCard::Args args = clearCardArgs(QMargins(10, 6, 12, 6));
    if (_onTap) args.onTap = [this] { tap(); };
    if (_onLongPress) args.onLongPress = [this] { longPress(); };
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(inner, args, this));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void DashboardMiniAction::paintInk() {
    const QColor ink = _active ? role(&M3Scheme::onSecondaryContainer) : role(&M3Scheme::onSurfaceVariant);
    _glyph->setColor(ink);
    setInk(_name, ink);
    setInk(_val, ink);
}

// Label and value are replaced when they change; ink and fill change only when the activity flips.
void DashboardMiniAction::setState(const QString& label, const QString& value, bool active) {
    if (label != _label) {
        _label = label;
        _name->setFullText(label);
    }
    if (value != _value) {
        _value = value;
        _val->setFullText(value);
    }
    if (active == _active) return;
    _active = active;
    paintInk();
    update();
}

void DashboardMiniAction::paintEvent(QPaintEvent*) {
    // Active chips fill with the secondary container colour, inactive ones with the highest
    // surface container colour.
    paintFill(this, _active ? role(&M3Scheme::secondaryContainer) : role(&M3Scheme::surfaceContainerHighest));
}

void DashboardMiniAction::tap() {
    if (_onTap) _onTap();
}

void DashboardMiniAction::longPress() {
    if (_onLongPress) _onLongPress();
}

// --- DashboardLargeMetric ----------------------------------------------------------------------------

DashboardLargeMetric::DashboardLargeMetric(const QString& label, const QString& value,
                                           std::function<void()> onFavorite, QWidget* parent)
    : QWidget(parent), _value(value) {
    setObjectName(QStringLiteral("large-metric"));
    const QColor ink = role(&M3Scheme::onPrimaryContainer);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 6, 10);
    row->setSpacing(10);
    row->addWidget(new Glyph(QStringLiteral("water_drop"), 28, role(&M3Scheme::primary), this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    _name = DashboardUi::oneLine(label, 12, false, this);
    _big = DashboardUi::oneLine(value, 26, true, this);
    _big->setObjectName(QStringLiteral("metric-value"));
    QFont f = _big->font();
    // The value is drawn extra bold on top of the size given to oneLine.
    f.setWeight(QFont::ExtraBold);
    _big->setFont(f);
    setInk(_name, ink);
    setInk(_big, ink);
    texts->addWidget(_name);
    texts->addWidget(_big);
    row->addLayout(texts, 1);
    auto* star = new GlyphButton(QStringLiteral("star_border"), Texts::tr("Favorite"), 36, 22, this);
    star->setObjectName(QStringLiteral("favorite"));
    connect(star, &GlyphButton::clicked, this, [onFavorite] { onFavorite(); });
    _star = star;
    row->addWidget(star);
}

// The label goes through setText; the value is compared with the stored copy before it is
// replaced.
void DashboardLargeMetric::setValues(const QString& label, const QString& value) {
    setText(_name, label);
    if (value == _value) return;
    _value = value;
    _big->setFullText(value);
}

void DashboardLargeMetric::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The background is the primary container colour at 55% opacity, with no border.
    p.setBrush(AppTheme::withAlpha(role(&M3Scheme::primaryContainer), 0.55));
    p.drawRoundedRect(QRectF(rect()), 14, 14);
}

// --- DashboardModuleCardHeader -----------------------------------------------------------------------

DashboardModuleCardHeader::DashboardModuleCardHeader(const QString& glyph, Module module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("card-header"));
    // The pill starts with the reachability read here, and refresh later updates it only when that
    // flips.
    _reachable = Dashboard::isReachable(*_module);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new Glyph(glyph, 22, role(&M3Scheme::primary), this));
    _name = DashboardUi::oneLine(Dashboard::moduleLabel(*_module), 16, true, this);
    _name->setObjectName(QStringLiteral("card-title"));
    row->addWidget(_name, 1);
    _pill = new DashboardStatePill(pillText(), _reachable, {}, {}, this);
    _pill->setObjectName(QStringLiteral("link-pill"));
    row->addWidget(_pill);
    // The watch follows the mid present at construction; each notice calls refresh.
    DashboardUi::followReachability(this, {_module->mid}, [this] { refresh(); });
}

QString DashboardModuleCardHeader::pillText() const {
    return _reachable ? Texts::tr("Online") : Texts::tr("Unreachable");
}

// A new module object updates the title and checks reachability again.
void DashboardModuleCardHeader::setModule(Module module) {
    _module = std::move(module);
    setText(_name, Dashboard::moduleLabel(*_module));
    refresh();
}

void DashboardModuleCardHeader::refresh() {
    const bool now = Dashboard::isReachable(*_module);
    if (now == _reachable) return;
    _reachable = now;
    _pill->setState(pillText(), _reachable);
}

// --- DashboardPurposeCard ----------------------------------------------------------------------------

DashboardPurposeCard::DashboardPurposeCard(Module module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {}

// Returns false for a null object, another mid or another shape, and the card then keeps its old
// module. The same pointer returns true without any work. Example: a security module that gains a
// siren changes the second entry of shapeOf, so setModule returns false.
bool DashboardPurposeCard::setModule(Module module) {
    if (!module || module->mid != _module->mid) return false;
    if (module == _module) return true;
    if (shapeOf(*module) != shapeOf(*_module)) return false;
    _module = std::move(module);
    showValues();
    return true;
}

void DashboardPurposeCard::frame(QWidget* content) {
    AppCard::Args args;
    args.color = role(&M3Scheme::surfaceContainerLow);
    args.borderColor = role(&M3Scheme::outlineVariant);
    args.padding = QMargins(14, 12, 14, 12);
    // The tap reads _module when it fires, so it follows the latest accepted module.
    args.onTap = [this] { spawn(Handlers::onModuleTap(_module)); };
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(content, args, this));
}

std::function<void()> DashboardPurposeCard::switchTap(const ModuleDOut& o) {
    // A locked output gets no tap, so the pill or chip built from it has none either.
    if (o.ul == 1) return {};
    const int64_t id = o.id;
    // Only the id is captured; the handler gets the module accepted most recently.
    return [this, id] { spawn(Handlers::onSwitchTap(_module, id)); };
}

// --- DashboardSecurityCard ---------------------------------------------------------------------------

DashboardSecurityCard::DashboardSecurityCard(Module module, std::function<void()> onToggleFavorite,
                                             QWidget* parent)
    : DashboardPurposeCard(std::move(module), parent) {
    const ModuleVM& m = *_module;
    setObjectName(QStringLiteral("security-card-") + m.mid);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Glyph(QStringLiteral("shield"), 22, role(&M3Scheme::primary), content));
    _title = DashboardUi::oneLine(Dashboard::moduleLabel(m), 16, true, content);
    _title->setObjectName(QStringLiteral("card-title"));
    head->addWidget(_title, 1);
    auto* star = new GlyphButton(QStringLiteral("star_border"), Texts::tr("Favorite"), 36, 22, content);
    star->setObjectName(QStringLiteral("favorite"));
    connect(star, &GlyphButton::clicked, this, [onToggleFavorite] { onToggleFavorite(); });
    head->addWidget(star);
    col->addLayout(head);
    // The status word is the module's own English word in every language.
    _status = new QLabel(m.securityStatusLabel(), content);
    _status->setObjectName(QStringLiteral("security-status"));
    _status->setProperty("role", QStringLiteral("muted"));
    col->addWidget(_status);
    // The arming widget exists only with the capability, and shapeOf records the capability, so
    // both agree for any accepted module.
    if (m.hasSecuritySystemCapability()) {
        _arming = new WSS_ON_OFF(_module, content);
        col->addWidget(_arming);
    }
    if (const ModuleDOut* siren = m.securitySirenOutput()) {
        // The siren chip switches the siren on tap and has no long-press action.
        _siren =
            new DashboardMiniAction(QStringLiteral("campaign"), sirenLabel(*siren), onOff(siren->state == 1),
                                    siren->state == 1, switchTap(*siren), {}, content);
        _siren->setObjectName(QStringLiteral("siren"));
        col->addWidget(_siren, 0, Qt::AlignLeading);
    }
    // The pill row exists only when the module has inputs, and it holds at most shownInputs of
    // them.
    if (!m.dins.empty()) {
        QWidget* pills = wrapBox(content);
        pills->setObjectName(QStringLiteral("input-pills"));
        for (size_t i = 0; i < shownInputs(m); ++i) {
            const ModuleDIn& d = m.dins[i];
            _inputs.push_back(new DashboardStatePill(inputLabel(d), d.state == 1, {}, {}, pills));
            pills->layout()->addWidget(_inputs.back());
        }
        col->addWidget(pills);
    }
    frame(content);
}

// Three entries: an arming marker, the siren's id and lock, and the number of inputs shown.
// Example: arming, an unlocked siren with id 5 and eight inputs give "arming", "5", "6".
QStringList DashboardSecurityCard::shapeOf(const ModuleVM& m) const {
    const ModuleDOut* siren = m.securitySirenOutput();
    return {m.hasSecuritySystemCapability() ? QStringLiteral("arming") : QString(),
            siren ? outputShape(*siren) : QString(), QString::number(shownInputs(m))};
}

void DashboardSecurityCard::showValues() {
    const ModuleVM& m = *_module;
    setText(_title, Dashboard::moduleLabel(m));
    // The status text is replaced only when it differs.
    if (const QString status = m.securityStatusLabel(); status != _status->text()) _status->setText(status);
    if (_arming) _arming->setModule(_module);
    // The siren chip is updated only when both the chip and a siren exist; equal shapes make them
    // agree.
    if (const ModuleDOut* siren = m.securitySirenOutput(); siren && _siren)
        _siren->setState(sirenLabel(*siren), onOff(siren->state == 1), siren->state == 1);
    // _inputs holds shownInputs of the accepted module, and the shape includes that count, so
    // m.dins[i] stays in range.
    for (size_t i = 0; i < _inputs.size(); ++i)
        _inputs[i]->setState(inputLabel(m.dins[i]), m.dins[i].state == 1);
}

// --- DashboardWaterCard ------------------------------------------------------------------------------

DashboardWaterCard::DashboardWaterCard(Module module, DashboardRefAction onToggleFavorite,
                                       DashboardRefAction onItemMenu, QWidget* parent)
    : DashboardPurposeCard(std::move(module), parent) {
    const ModuleVM& m = *_module;
    setObjectName(QStringLiteral("water-card-") + m.mid);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    _header = new DashboardModuleCardHeader(QStringLiteral("water_drop"), _module, content);
    col->addWidget(_header);
    // A module with a water value gets the large metric; otherwise a muted line says none is
    // available.
    if (const auto metric = Dashboard::waterMetric(m)) {
        const DashboardItemRef ref = metric->ref;
        _metric = new DashboardLargeMetric(
            metric->label, metric->value, [onToggleFavorite, ref] { onToggleFavorite(ref); }, content);
        col->addWidget(_metric);
    } else {
        auto* none = mutedText(Texts::tr("No water value is available yet."), content);
        none->setObjectName(QStringLiteral("no-water-value"));
        col->addWidget(none);
    }
    // Each pump chip switches the output on tap, unless locked, and opens the item menu on a long
    // press.
    const std::vector<ModuleDOut> pumps = Dashboard::pumpOutputs(m);
    if (!pumps.empty()) {
        QWidget* chips = wrapBox(content);
        chips->setObjectName(QStringLiteral("pumps"));
        for (const ModuleDOut& o : pumps) {
            const DashboardItemRef ref = outputRef(m, o);
            _pumps.push_back(new DashboardMiniAction(
                QStringLiteral("power_settings_new"), outputLabel(o), onOff(o.state == 1), o.state == 1,
                switchTap(o), [onItemMenu, ref] { onItemMenu(ref); }, chips));
            chips->layout()->addWidget(_pumps.back());
        }
        col->addWidget(chips);
    }
    frame(content);
}

QStringList DashboardWaterCard::shapeOf(const ModuleVM& m) const {
    const auto metric = Dashboard::waterMetric(m);
    // The first entry is the metric's reference key, or empty without a metric; each pump then
    // adds its outputShape.
    QStringList shape{metric ? metric->ref.key() : QString()};
    for (const ModuleDOut& o : Dashboard::pumpOutputs(m)) shape << outputShape(o);
    return shape;
}

void DashboardWaterCard::showValues() {
    const ModuleVM& m = *_module;
    _header->setModule(_module);
    // The metric is updated only when both the widget and a value exist.
    if (const auto metric = Dashboard::waterMetric(m); metric && _metric)
        _metric->setValues(metric->label, metric->value);
    const std::vector<ModuleDOut> pumps = Dashboard::pumpOutputs(m);
    // The loop stops at the shorter of the two lists.
    for (size_t i = 0; i < _pumps.size() && i < pumps.size(); ++i)
        _pumps[i]->setState(outputLabel(pumps[i]), onOff(pumps[i].state == 1), pumps[i].state == 1);
}

// --- DashboardWateringCard ---------------------------------------------------------------------------

DashboardWateringCard::DashboardWateringCard(Module module, DashboardRefAction onToggleFavorite,
                                             DashboardRefAction onItemMenu, QWidget* parent)
    : DashboardPurposeCard(std::move(module), parent) {
    const ModuleVM& m = *_module;
    setObjectName(QStringLiteral("watering-card-") + m.mid);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    _header = new DashboardModuleCardHeader(QStringLiteral("grass"), _module, content);
    col->addWidget(_header);
    const std::vector<const ScheduleM*> scheds = shownSchedules(m);
    for (const ScheduleM* s : scheds) {
        // A schedule with no enabled value counts as disabled.
        const bool enabled = s->enabled.value_or(false);
        std::function<void()> run;
        // A schedule without an id gets no run action, so its chip has no tap.
        if (s->id) {
            const int64_t id = *s->id;
            run = [this, id] { spawn(Handlers::sched_run(_module, id)); };
        }
        const DashboardItemRef ref{QStringLiteral("schedule"), m.mid, s->id, std::nullopt};
        auto* chip = new DashboardMiniAction(
            QStringLiteral("event_repeat"), scheduleLabel(*s), enabledText(enabled), enabled, run,
            [onToggleFavorite, ref] { onToggleFavorite(ref); }, content);
        chip->setObjectName(QStringLiteral("schedule-chip"));
        col->addWidget(chip, 0, Qt::AlignLeading);
        _schedules.push_back(chip);
    }
    // With no schedules, a muted line takes their place.
    if (scheds.empty()) {
        auto* none = mutedText(Texts::tr("No watering schedules are configured."), content);
        none->setObjectName(QStringLiteral("no-schedules"));
        col->addWidget(none);
    }
    const std::vector<ModuleDOut> outs = wateringOutputs(m);
    if (!outs.empty()) {
        QWidget* pills = wrapBox(content);
        pills->setObjectName(QStringLiteral("output-pills"));
        for (const ModuleDOut& o : outs) {
            const DashboardItemRef ref = outputRef(m, o);
            // A pill tap switches the output, unless locked; a long press opens the item menu.
            _outputs.push_back(new DashboardStatePill(
                outputLabel(o), o.state == 1, switchTap(o), [onItemMenu, ref] { onItemMenu(ref); }, pills));
            pills->layout()->addWidget(_outputs.back());
        }
        col->addWidget(pills);
    }
    frame(content);
}

QStringList DashboardWateringCard::shapeOf(const ModuleVM& m) const {
    QStringList shape;
    for (const ScheduleM* s : shownSchedules(m))
        shape << (s->id ? QStringLiteral("schedule ") + QString::number(*s->id) : QStringLiteral("schedule"));
    for (const ModuleDOut& o : wateringOutputs(m)) shape << outputShape(o);
    return shape;
}

void DashboardWateringCard::showValues() {
    const ModuleVM& m = *_module;
    _header->setModule(_module);
    const std::vector<const ScheduleM*> scheds = shownSchedules(m);
    // The loop stops at the shorter of the chips and schedules.
    for (size_t i = 0; i < _schedules.size() && i < scheds.size(); ++i) {
        const bool enabled = scheds[i]->enabled.value_or(false);
        _schedules[i]->setState(scheduleLabel(*scheds[i]), enabledText(enabled), enabled);
    }
    const std::vector<ModuleDOut> outs = wateringOutputs(m);
    // The loop stops at the shorter of the pills and outputs.
    for (size_t i = 0; i < _outputs.size() && i < outs.size(); ++i)
        _outputs[i]->setState(outputLabel(outs[i]), outs[i].state == 1);
}
