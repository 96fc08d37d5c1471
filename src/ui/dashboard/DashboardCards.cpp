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
    Q_DECLARE_TR_FUNCTIONS(HomeDashboardV)
};

using Module = std::shared_ptr<const ModuleVM>;

QString outputLabel(const ModuleDOut& o) {
    return o.name && !o.name->isEmpty() ? *o.name : Texts::tr("Output ") + QString::number(o.id + 1);
}

// A tap that switches the output, or none when the security system locked it.
std::function<void()> switchTap(const Module& module, const ModuleDOut& o) {
    if (o.ul == 1) return {};
    const int64_t id = o.id;
    return [module, id] { spawn(Handlers::onSwitchTap(module, id)); };
}

DashboardItemRef outputRef(const ModuleVM& m, const ModuleDOut& o) {
    return DashboardItemRef{QStringLiteral("output"), m.mid, o.id, std::nullopt};
}

QLabel* mutedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", QStringLiteral("muted"));
    return label;
}

// The shared card frame of a purpose card; a tap opens the module's page.
QWidget* cardFrame(QWidget* owner, const Module& module, QWidget* content) {
    AppCard::Args args;
    args.color = role(&M3Scheme::surfaceContainerLow);
    args.borderColor = role(&M3Scheme::outlineVariant);
    args.padding = QMargins(14, 12, 14, 12);
    args.onTap = [module] { spawn(Handlers::onModuleTap(module)); };
    auto* lay = new QVBoxLayout(owner);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* card = new AppCard(content, args, owner);
    lay->addWidget(card);
    return card;
}

QWidget* wrapBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    new WrapLayout(box, 8);
    return box;
}

}  // namespace

// --- DashboardModuleCardHeader -----------------------------------------------------------------------

DashboardModuleCardHeader::DashboardModuleCardHeader(const QString& glyph, Module module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _glyph(glyph) {
    setObjectName(QStringLiteral("card-header"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    _reachable = Dashboard::isReachable(*_module);
    DashboardUi::followReachability(this, {_module->mid}, [this] { refresh(); });
    build();
}

QString DashboardModuleCardHeader::pillText() const {
    return _reachable ? Texts::tr("Online") : Texts::tr("Unreachable");
}

void DashboardModuleCardHeader::refresh() {
    const bool now = Dashboard::isReachable(*_module);
    if (now == _reachable) return;
    _reachable = now;
    build();
}

void DashboardModuleCardHeader::build() {
    delete _row;
    _row = new QWidget(this);
    auto* row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new Glyph(_glyph, 22, role(&M3Scheme::primary), _row));
    auto* name = DashboardUi::oneLine(Dashboard::moduleLabel(*_module), 16, true, _row);
    name->setObjectName(QStringLiteral("card-title"));
    row->addWidget(name, 1);
    auto* pill = new DashboardStatePill(pillText(), _reachable, {}, {}, _row);
    pill->setObjectName(QStringLiteral("link-pill"));
    row->addWidget(pill);
    layout()->addWidget(_row);
}

// --- DashboardStatePill ------------------------------------------------------------------------------

DashboardStatePill::DashboardStatePill(const QString& label, bool active, std::function<void()> onTap,
                                       std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      _label(label),
      _active(active),
      _onTap(std::move(onTap)),
      _onLongPress(std::move(onLongPress)) {
    auto* text = DashboardUi::oneLine(label, 12, true, nullptr, false);
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText,
                 active ? role(&M3Scheme::onPrimaryContainer) : role(&M3Scheme::onSurfaceVariant));
    text->setPalette(pal);
    AppCard::Args args;
    args.padding = QMargins(10, 4, 10, 4);
    args.color = active ? role(&M3Scheme::primaryContainer) : role(&M3Scheme::surfaceContainerHighest);
    if (_onTap) args.onTap = [this] { tap(); };
    if (_onLongPress) args.onLongPress = [this] { longPress(); };
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(text, args, this));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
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
    const QColor ink = active ? role(&M3Scheme::onSecondaryContainer) : role(&M3Scheme::onSurfaceVariant);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new Glyph(glyph, 16, ink, inner));
    auto* name = DashboardUi::oneLine(label, 13, false, inner, false);
    name->setMaximumWidth(140);
    auto* val = DashboardUi::oneLine(value, 13, true, inner, false);
    for (QLabel* l : {static_cast<QLabel*>(name), static_cast<QLabel*>(val)}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ink);
        l->setPalette(pal);
    }
    row->addWidget(name);
    row->addWidget(val);
    AppCard::Args args;
    args.padding = QMargins(10, 6, 12, 6);
    args.color = active ? role(&M3Scheme::secondaryContainer) : role(&M3Scheme::surfaceContainerHighest);
    if (_onTap) args.onTap = [this] { tap(); };
    if (_onLongPress) args.onLongPress = [this] { longPress(); };
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppCard(inner, args, this));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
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
    auto* name = DashboardUi::oneLine(label, 12, false, this);
    auto* big = DashboardUi::oneLine(value, 26, true, this);
    big->setObjectName(QStringLiteral("metric-value"));
    QFont f = big->font();
    f.setWeight(QFont::ExtraBold);
    big->setFont(f);
    for (QLabel* l : {static_cast<QLabel*>(name), static_cast<QLabel*>(big)}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, ink);
        l->setPalette(pal);
    }
    texts->addWidget(name);
    texts->addWidget(big);
    row->addLayout(texts, 1);
    auto* star = new GlyphButton(QStringLiteral("star_border"), Texts::tr("Favorite"), 36, 22, this);
    star->setObjectName(QStringLiteral("favorite"));
    connect(star, &GlyphButton::clicked, this, [onFavorite] { onFavorite(); });
    _star = star;
    row->addWidget(star);
}

void DashboardLargeMetric::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(role(&M3Scheme::primaryContainer), 0.55));
    p.drawRoundedRect(QRectF(rect()), 14, 14);
}

// --- DashboardSecurityCard ---------------------------------------------------------------------------

DashboardSecurityCard::DashboardSecurityCard(Module module, std::function<void()> onToggleFavorite,
                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("security-card-") + module->mid);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Glyph(QStringLiteral("shield"), 22, role(&M3Scheme::primary), content));
    auto* name = DashboardUi::oneLine(Dashboard::moduleLabel(*module), 16, true, content);
    name->setObjectName(QStringLiteral("card-title"));
    head->addWidget(name, 1);
    auto* star = new GlyphButton(QStringLiteral("star_border"), Texts::tr("Favorite"), 36, 22, content);
    star->setObjectName(QStringLiteral("favorite"));
    connect(star, &GlyphButton::clicked, this, [onToggleFavorite] { onToggleFavorite(); });
    head->addWidget(star);
    col->addLayout(head);
    // The status word is the module's own English word in every language.
    _status = new QLabel(module->securityStatusLabel(), content);
    _status->setObjectName(QStringLiteral("security-status"));
    _status->setProperty("role", QStringLiteral("muted"));
    col->addWidget(_status);
    if (module->hasSecuritySystemCapability()) {
        _arming = new WSS_ON_OFF(module, content);
        col->addWidget(_arming);
    }
    if (const ModuleDOut* siren = module->securitySirenOutput()) {
        const QString label = siren->name && !siren->name->isEmpty() ? *siren->name : Texts::tr("Siren");
        auto* chip = new DashboardMiniAction(QStringLiteral("campaign"), label,
                                             siren->state == 1 ? Texts::tr("On") : Texts::tr("Off"),
                                             siren->state == 1, switchTap(module, *siren), {}, content);
        chip->setObjectName(QStringLiteral("siren"));
        col->addWidget(chip, 0, Qt::AlignLeading);
    }
    if (!module->dins.empty()) {
        QWidget* pills = wrapBox(content);
        pills->setObjectName(QStringLiteral("input-pills"));
        for (size_t i = 0; i < module->dins.size() && i < 6; ++i) {
            const ModuleDIn& d = module->dins[i];
            const QString label =
                d.name && !d.name->isEmpty() ? *d.name : Texts::tr("Input ") + QString::number(d.id + 1);
            pills->layout()->addWidget(new DashboardStatePill(label, d.state == 1, {}, {}, pills));
        }
        col->addWidget(pills);
    }
    cardFrame(this, module, content);
}

// --- DashboardWaterCard ------------------------------------------------------------------------------

DashboardWaterCard::DashboardWaterCard(Module module, DashboardRefAction onToggleFavorite,
                                       DashboardRefAction onItemMenu, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("water-card-") + module->mid);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new DashboardModuleCardHeader(QStringLiteral("water_drop"), module, content));
    if (const auto metric = Dashboard::waterMetric(*module)) {
        const DashboardItemRef ref = metric->ref;
        col->addWidget(new DashboardLargeMetric(
            metric->label, metric->value, [onToggleFavorite, ref] { onToggleFavorite(ref); }, content));
    } else {
        auto* none = mutedText(Texts::tr("No water value is available yet."), content);
        none->setObjectName(QStringLiteral("no-water-value"));
        col->addWidget(none);
    }
    const std::vector<ModuleDOut> pumps = Dashboard::pumpOutputs(*module);
    if (!pumps.empty()) {
        QWidget* chips = wrapBox(content);
        chips->setObjectName(QStringLiteral("pumps"));
        for (const ModuleDOut& o : pumps) {
            const DashboardItemRef ref = outputRef(*module, o);
            chips->layout()->addWidget(new DashboardMiniAction(
                QStringLiteral("power_settings_new"), outputLabel(o),
                o.state == 1 ? Texts::tr("On") : Texts::tr("Off"), o.state == 1, switchTap(module, o),
                [onItemMenu, ref] { onItemMenu(ref); }, chips));
        }
        col->addWidget(chips);
    }
    cardFrame(this, module, content);
}

// --- DashboardWateringCard ---------------------------------------------------------------------------

DashboardWateringCard::DashboardWateringCard(Module module, DashboardRefAction onToggleFavorite,
                                             DashboardRefAction onItemMenu, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("watering-card-") + module->mid);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(new DashboardModuleCardHeader(QStringLiteral("grass"), module, content));
    const bool hasSchedules = module->scheds && !module->scheds->empty();
    if (hasSchedules) {
        const auto& scheds = *module->scheds;
        for (size_t i = 0; i < scheds.size() && i < 3; ++i) {
            const ScheduleM& s = scheds[i];
            const bool enabled = s.enabled.value_or(false);
            const QString label = s.name && !s.name->isEmpty()
                                      ? *s.name
                                      : Texts::tr("Schedule ") + QString::number(s.id.value_or(0));
            std::function<void()> run;
            if (s.id) {
                const int64_t id = *s.id;
                run = [module, id] { spawn(Handlers::sched_run(module, id)); };
            }
            const DashboardItemRef ref{QStringLiteral("schedule"), module->mid, s.id, std::nullopt};
            auto* chip = new DashboardMiniAction(
                QStringLiteral("event_repeat"), label, enabled ? Texts::tr("Enabled") : Texts::tr("Disabled"),
                enabled, run, [onToggleFavorite, ref] { onToggleFavorite(ref); }, content);
            chip->setObjectName(QStringLiteral("schedule-chip"));
            col->addWidget(chip, 0, Qt::AlignLeading);
        }
    } else {
        auto* none = mutedText(Texts::tr("No watering schedules are configured."), content);
        none->setObjectName(QStringLiteral("no-schedules"));
        col->addWidget(none);
    }
    const std::vector<ModuleDOut> outs = module->visible_douts();
    if (!outs.empty()) {
        QWidget* pills = wrapBox(content);
        pills->setObjectName(QStringLiteral("output-pills"));
        for (size_t i = 0; i < outs.size() && i < 4; ++i) {
            const ModuleDOut& o = outs[i];
            const DashboardItemRef ref = outputRef(*module, o);
            pills->layout()->addWidget(new DashboardStatePill(
                outputLabel(o), o.state == 1, switchTap(module, o), [onItemMenu, ref] { onItemMenu(ref); },
                pills));
        }
        col->addWidget(pills);
    }
    cardFrame(this, module, content);
}
