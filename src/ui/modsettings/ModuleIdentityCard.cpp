/*
 * Draws a module's identity card: a glyph for its type, a title and subtitle, an optional copy tap
 * area, and a connection chip. LinkFacts::of collects the module's connection state from
 * ModuleReach once, and badge() reduces it to a single Badge. A pending first connection attempt
 * takes priority over the badge worked out from reachability and presence. ConnectionChip maps
 * each Badge to a color, glyph name and translated text and paints a pill in that color. setBadge
 * restyles the chip in place, and ModuleIdentityCard::showLink feeds it new facts.
 */
#include "modsettings/ModuleIdentityCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "link/ModuleReach.h"
#include "models/ModuleType.h"
#include "models/ModuleVM.h"
#include "module/ModuleKit.h"
#include "records/UtcTime.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"
#include "wids/TapArea.h"

using namespace module_settings;

namespace modsettings_ui {

// Both colors are read from the current theme scheme on each call.
QColor tertiary() { return AppTheme::color(AppTheme::scheme().tertiary); }
QColor secondary() { return AppTheme::color(AppTheme::scheme().secondary); }

// TARNO and QNTRA get a water drop, ZT9 and HM9 a bolt, and every other type a board glyph.
QString moduleTypeGlyph(const ModuleVM& m) {
    if (m.type == ModuleType::TARNO || m.type == ModuleType::QNTRA) return QStringLiteral("water_drop");
    if (m.type == ModuleType::ZT9 || m.type == ModuleType::HM9) return QStringLiteral("bolt");
    return QStringLiteral("developer_board");
}

}  // namespace modsettings_ui

LinkFacts LinkFacts::of(const ModuleVM& module) {
    // The roads every other screen shows for the module.
    const ModuleRoadFacts roads = ModuleReach::now(module.mid);
    LinkFacts f;
    f.backendConnected = roads.backendUp;
    // The session start is converted only while the backend is up; otherwise backendSessionStart
    // keeps its default.
    if (roads.backendUp && roads.sessionStart)
        f.backendSessionStart = utctime::toQDateTime(*roads.sessionStart);
    f.directConnected = roads.direct;
    f.remotePresence = module.effectiveCloudPresence(roads.backendUp, roads.sessionStart);
    f.reachability = ModuleReach::of(module, roads);
    // True while the module still waits for its first connection attempt; badge() then ignores
    // reachability.
    f.connecting = ModuleReach::awaitsFirstTry(module, roads);
    return f;
}

Badge LinkFacts::badge() const {
    // Example: a module awaiting its first try shows "Connecting…" even when connectionBadge would
    // give unreachable.
    return connecting ? Badge::connecting : connectionBadge(reachability, remotePresence);
}

namespace {

struct BadgeLook {
    QColor color;
    QString glyph;
    QString text;
};

// Two badges share the text "connected" and differ by glyph. Unreachable, and any value not
// listed, fall through to the cloud_off look.
BadgeLook badgeLook(Badge badge) {
    switch (badge) {
        case Badge::connectedCloud:
            return {module_kit::primary(), QStringLiteral("cloud_done"), ConnectionChip::tr("connected")};
        case Badge::localOnly:
            return {modsettings_ui::tertiary(), QStringLiteral("wifi_tethering"),
                    ConnectionChip::tr("Local only")};
        case Badge::connectedLocal:
            return {module_kit::primary(), QStringLiteral("wifi_tethering"), ConnectionChip::tr("connected")};
        case Badge::online:
            return {module_kit::primary(), QStringLiteral("cloud"), ConnectionChip::tr("Online")};
        case Badge::connecting:
            return {module_kit::onSurfaceVariant(), QStringLiteral("sync"),
                    ConnectionChip::tr("Connecting…")};
        case Badge::unreachable:
            break;
    }
    return {module_kit::onSurfaceVariant(), QStringLiteral("cloud_off"), ConnectionChip::tr("Unreachable")};
}

}  // namespace

ConnectionChip::ConnectionChip(Badge badge, QWidget* parent) : QFrame(parent), _badge(badge) {
    setObjectName(QStringLiteral("ConnectionChip"));
    const BadgeLook look = badgeLook(badge);
    _color = look.color;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(5);
    _glyph = new Glyph(look.glyph, 14, _color);
    row->addWidget(_glyph);
    _label = module_kit::plainLabel(look.text, 12, QFont::Bold, _color);
    row->addWidget(_label);
    // A fixed size policy keeps the chip at its contents' width instead of stretching across the
    // row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ConnectionChip::setBadge(Badge badge) {
    // The same badge returns early, so repeated facts cause no relayout or repaint.
    if (badge == _badge) return;
    _badge = badge;
    const BadgeLook look = badgeLook(badge);
    _color = look.color;
    _glyph->setName(look.glyph);
    _glyph->setColor(_color);
    _label->setText(look.text);
    module_kit::setTextColor(_label, _color);
    // updateGeometry is needed because the new text can change the chip's width under the fixed
    // size policy.
    updateGeometry();
    update();
}

QString ConnectionChip::text() const { return _label->text(); }

void ConnectionChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 0.4 inset keeps the 0.8 px pen inside the widget. A radius of half the height rounds the
    // ends fully.
    const QRectF r = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    p.setPen(QPen(module_kit::withAlpha(_color, 0.35), 0.8));
    p.setBrush(module_kit::withAlpha(_color, 0.12));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

ModuleIdentityCard::ModuleIdentityCard(const ModuleVM& module, const LinkFacts& facts,
                                       std::function<void()> onCopy, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("ModuleIdentityCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(
        module_kit::glyphTile(modsettings_ui::moduleTypeGlyph(module), 22, 40, module_kit::primary(), 0.14));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = module_kit::plainLabel(identityTitle(module), 16, QFont::Bold, module_kit::onSurface());
    // An ignored horizontal policy stops a long name from widening the card; the label takes
    // whatever width the layout gives it.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(_title);
    auto* subRow = new QHBoxLayout;
    subRow->setSpacing(6);
    _subtitle =
        module_kit::plainLabel(identitySubtitle(module), 12, QFont::Normal, module_kit::onSurfaceVariant());
    _subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subRow->addWidget(_subtitle, 1);
    // The copy area is added only when a callback is given, so a null onCopy shows no copy glyph.
    if (onCopy) {
        auto* copy = new TapArea(std::move(onCopy));
        copy->setObjectName(QStringLiteral("identity-copy"));
        copy->setCursor(Qt::PointingHandCursor);
        auto* lay = new QHBoxLayout(copy);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new Glyph(QStringLiteral("content_copy"), 14, module_kit::onSurfaceVariant()));
        subRow->addWidget(copy);
    }
    texts->addLayout(subRow);
    row->addLayout(texts, 1);
    _chip = new ConnectionChip(facts.badge());
    row->addWidget(_chip, 0, Qt::AlignVCenter);
}

// Only the chip changes; the title and subtitle keep the text they had when the card was built.
void ModuleIdentityCard::showLink(const LinkFacts& facts) { _chip->setBadge(facts.badge()); }

void ModuleIdentityCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(module_kit::withAlpha(module_kit::outlineVariant(), 0.6), 1));
    p.setBrush(module_kit::surface());
    // The 0.5 inset keeps the 1 px border inside the widget, drawn with a 16 px corner radius.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
