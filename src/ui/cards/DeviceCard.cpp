/*
 * Builds and runs one device card. The factories turn an output, input or sensor view model into a
 * DeviceCardSpec, and the constructor builds a fixed widget tree once. applySpec then pushes the
 * spec's text, colours, avatars and emphasis into that tree, and setSpec compares a new spec with
 * the current one so that a card that looks the same only swaps its actions. Mouse, key and
 * context-menu events map onto tap and longPress, which run the spec's coroutine through
 * runWithinCardLimit while the spinner shows. Painting caches the resting face as a kept picture
 * and draws the frames of the emphasis animation directly.
 */
#include "cards/DeviceCard.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "cards/CardIcon.h"
#include "cards/ClockTicker.h"
#include "cards/OneLineLabel.h"
#include "editors/EditorPages.h"
#include "handlers/Handlers.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "models/SensorCM1.h"
#include "models/SensorVM1.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/LanguageFollower.h"
#include "wids/UtilsUi.h"

// Shared by every card: written on each pointer-down and by the keyboard menu key, and read when
// the output long-press menu opens.
QPoint DeviceCard::_tapPos;

namespace {

// Ids of the two entries of the output long-press menu, compared with the result of show_menu.
constexpr int kMenuTimedOn = 1;
constexpr int kMenuSettings = 2;

// Linear interpolation of each RGBA channel: t = 0 gives a, t = 1 gives b and t = 0.5 the
// midpoint.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// `over` laid over the opaque `base`.
QColor over(const QColor& base, const QColor& top) {
    // Source-over blending with an opaque result; e.g. a white base under a black top of alpha
    // 0.26 gives 1 × 0.74 + 0 × 0.26 = 0.74 on each channel.
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(base.redF() * (1 - a) + top.redF() * a),
                            static_cast<float>(base.greenF() * (1 - a) + top.greenF() * a),
                            static_cast<float>(base.blueF() * (1 - a) + top.blueF() * a), 1.f);
}

// An avatar with a catalogue icon gets it from IconService in the avatar's colour, look and size;
// one without an icon (a sensor value) gets the sensors glyph.
QWidget* makeAvatar(const CardAvatar& a, QWidget* parent) {
    QWidget* icon = nullptr;
    if (a.icon) {
        IconArgs args;
        args.color = a.color;
        args.firstIndex = a.firstLook;
        args.size = a.iconSize;
        icon = IconService::getIcon(*a.icon, args);
    } else {
        icon = new Glyph(QStringLiteral("sensors"), a.iconSize, a.color);
    }
    return new AppIconAvatar(icon, a.secondaryTone ? SchemeTone::secondary : SchemeTone::primary, a.active,
                             a.statusDot, parent);
}

// The 6 px state dot: filled in the primary colour when on, a ring otherwise.
class StateDot final : public QWidget {
public:
    explicit StateDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }
    void setOn(bool on) {
        _on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 6 px circle sits 1 px inside the 8 px widget and is shrunk by a further half pixel
        // on each side, so the 1.2 px ring's stroke stays within the widget.
        const QRectF r(1, 1, 6, 6);
        if (_on) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::color(AppTheme::scheme().primary));
        } else {
            p.setPen(QPen(AppTheme::color(AppTheme::scheme().onSurfaceVariant), 1.2));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    bool _on = false;
};

// The output an input reports to: the one with its boundOutputId when set, otherwise the output
// with the input's own id; null when the module has no such output.
const ModuleDOut* boundOutput(const ModuleVM& module, const ModuleDIn& input) {
    return module.getSwichById(input.boundOutputId.value_or(input.id));
}

}  // namespace

// _emphasis is set to its target before the first apply, which also runs without animation and
// creates the avatars, so a new card appears at rest.
DeviceCard::DeviceCard(DeviceCardSpec spec, QWidget* parent) : QWidget(parent), _spec(std::move(spec)) {
    setAttribute(Qt::WA_Hover);
    _emphasis = emphasisTarget();
    build();
    applySpec(false, true);
}

void DeviceCard::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget(this);
    outer->addWidget(_content);
    _row = new QHBoxLayout(_content);
    _row->setSpacing(12);

    // Both avatars are parented to this fixed 40 px box, and applySpec shows one of them at a
    // time.
    _iconBox = new QWidget(_content);
    _iconBox->setFixedSize(40, 40);
    _row->addWidget(_iconBox, 0, Qt::AlignVCenter);

    auto* texts = new QWidget(_content);
    auto* col = new QVBoxLayout(texts);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    _title = new OneLineLabel(QString(), texts);
    QFont tf = _title->font();
    tf.setPixelSize(16);
    tf.setWeight(QFont::Bold);
    _title->setFont(tf);
    col->addWidget(_title);
    auto* valueRow = new QHBoxLayout();
    valueRow->setSpacing(6);
    _dot = new StateDot(texts);
    valueRow->addWidget(_dot, 0, Qt::AlignVCenter);
    _value = new OneLineLabel(QString(), texts);
    valueRow->addWidget(_value, 1);
    col->addLayout(valueRow);
    _row->addWidget(texts, 1, Qt::AlignVCenter);

    _spinner = new CircularProgress(20, AppTheme::color(AppTheme::scheme().onSurface), _content);
    _spinner->setObjectName(QStringLiteral("device-card-pending"));
    _spinner->setFixedSize(20, 20);
    _spinner->hide();
    _row->addWidget(_spinner, 0, Qt::AlignVCenter);

    // Each step stores the animated value in _emphasis and repaints; paintFace reads it to blend
    // the fill, the border and the shadow.
    _emphasisAnim = new QVariantAnimation(this);
    _emphasisAnim->setDuration(240);
    _emphasisAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(_emphasisAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _emphasis = v.toDouble();
        update();
    });

    // Fires only when the left button is still held after kHoldMs; _longPressed then stops the
    // release from also counting as a tap.
    _hold = new QTimer(this);
    _hold->setSingleShot(true);
    _hold->setInterval(kHoldMs);
    connect(_hold, &QTimer::timeout, this, [this] {
        _longPressed = true;
        longPress();
    });
    // Picks the centred or list layout now; resize and show events pick again as the widths
    // change.
    updateLayoutKind();
}

void DeviceCard::applySpec(bool animate, bool avatars) {
    _title->setFullText(_spec.title);
    _value->setFullText(_spec.stateText);
    // The value text is bold and in the primary colour only for an emphasised card that is on;
    // otherwise it is demi-bold in the variant colour.
    const bool strong = _spec.emphasizeState && _spec.on;
    QFont vf = _value->font();
    vf.setPixelSize(13);
    vf.setWeight(strong ? QFont::Bold : QFont::DemiBold);
    _value->setFont(vf);
    QPalette vp = _value->palette();
    vp.setColor(QPalette::WindowText,
                AppTheme::color(strong ? AppTheme::scheme().primary : AppTheme::scheme().onSurfaceVariant));
    _value->setPalette(vp);
    QPalette tp = _title->palette();
    tp.setColor(QPalette::WindowText, AppTheme::color(AppTheme::scheme().onSurface));
    _title->setPalette(tp);
    _dot->setVisible(_spec.emphasizeState);
    static_cast<StateDot*>(_dot)->setOn(_spec.on);

    // Read before the avatars are replaced, so applySpec can tell whether the avatar on show has
    // switched and should fade in.
    const bool wasSecond = _second && _second->isVisible();
    // Rebuilding deletes the old avatar widgets. When avatars is false both are kept; the
    // constructor's first call passes true, so _leading exists by then.
    if (avatars) {
        delete _leading;
        delete _second;
        _leading = makeAvatar(_spec.leading, _iconBox);
        _second = _spec.icon2 ? makeAvatar(*_spec.icon2, _iconBox) : nullptr;
    }
    const bool second = showsSecondIcon();
    _leading->setVisible(!second);
    if (_second) _second->setVisible(second);
    // The fade runs only on a visible card whose shown avatar switched; e.g. an output with an
    // icon2 that turns off fades icon2 in.
    if (animate && isVisible() && wasSecond != second) fadeIn(second ? _second : _leading);

    setAccessibleName(_spec.title + QStringLiteral(", ") + _spec.stateText);
    // A card with gestures but no action gets neither the hand cursor nor keyboard focus.
    const bool acts = _spec.enableGestures && (_spec.onTap || _spec.onLongPress);
    setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(acts ? Qt::StrongFocus : Qt::NoFocus);

    // The margins leave room for the shadow of an emphasised card.
    _content->setContentsMargins(_spec.emphasizeState ? QMargins(14, 10, 14, 14) : QMargins(12, 10, 12, 10));

    const double target = emphasisTarget();
    // A visible card animates from its current emphasis, even in the middle of a run, to the
    // target. A hidden card, or an apply without animation, jumps straight to the target.
    if (animate && isVisible() && target != _emphasis) {
        _emphasisAnim->stop();
        _emphasisAnim->setStartValue(_emphasis);
        _emphasisAnim->setEndValue(target);
        _emphasisAnim->start();
    } else {
        _emphasisAnim->stop();
        _emphasis = target;
    }
    update();
}

void DeviceCard::fadeIn(QWidget* avatar) {
    // The icon that takes over fades in over 220 ms.
    auto* effect = new QGraphicsOpacityEffect(avatar);
    avatar->setGraphicsEffect(effect);
    // The effect and the animation are both children of the avatar, so deleting the avatar in
    // applySpec also ends the fade. When the fade finishes the effect is removed, so the avatar
    // then paints without it.
    auto* fade = new QPropertyAnimation(effect, "opacity", avatar);
    fade->setDuration(220);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, avatar, [avatar] { avatar->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// icon2 stands in for the leading avatar only while the card is off.
bool DeviceCard::showsSecondIcon() const { return _spec.icon2.has_value() && !_spec.on; }

// The callbacks are compared only on whether they are present, since std::function cannot be
// compared. A spec that differs only in its actions therefore counts as the same look.
bool DeviceCard::looksLike(const DeviceCardSpec& other) const {
    return _spec.title == other.title && _spec.stateText == other.stateText && _spec.on == other.on &&
           _spec.leading == other.leading && _spec.icon2 == other.icon2 &&
           _spec.enableGestures == other.enableGestures &&
           _spec.centerContentOnWide == other.centerContentOnWide &&
           _spec.emphasizeState == other.emphasizeState && bool(_spec.onTap) == bool(other.onTap) &&
           bool(_spec.onLongPress) == bool(other.onLongPress);
}

void DeviceCard::setSpec(DeviceCardSpec spec) {
    if (looksLike(spec)) {
        // The same look: only the actions change (they hold the newer module).
        _spec = std::move(spec);
        return;
    }
    // The avatar widgets are rebuilt only when either avatar definition changed; a change of text
    // or state reuses them.
    const bool avatars = !(_spec.leading == spec.leading && _spec.icon2 == spec.icon2);
    _spec = std::move(spec);
    applySpec(true, avatars);
    // centerContentOnWide may have changed, so the layout kind is chosen again.
    updateLayoutKind();
}

void DeviceCard::setEmphasisForFrame(double e) {
    // Clamped so the blends in paintFace stay in range; exactly 0 or 1 takes the cached path in
    // paintEvent.
    _emphasis = std::clamp(e, 0.0, 1.0);
    update();
}

void DeviceCard::updateLayoutKind() {
    const QWidget* w = window();
    // Uses the width of the top-level window, or the card's own width when the card is its own
    // window. E.g. a 1000 px window and a 400 px card give the centred layout; a 700 px window
    // gives the list layout.
    const int windowWidth = w && w != this ? w->width() : width();
    const bool centred =
        _spec.centerContentOnWide && windowWidth >= kWideWindow && width() >= kCentredMinWidth;
    _centred = centred;
    _content->setObjectName(centred ? QStringLiteral("device-card-wide-centered-layout")
                                    : QStringLiteral("device-card-list-tile-layout"));
    _row->setSpacing(centred ? 14 : 12);
    // The centred row fills the height offered and centres its content; the list row stays dense.
    _content->setSizePolicy(QSizePolicy::Preferred,
                            centred ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

void DeviceCard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    updateLayoutKind();
}

void DeviceCard::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    updateLayoutKind();
}

void DeviceCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const M3Scheme& s = AppTheme::scheme();
    QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An emphasised card's face is inset 2 px at each side and 5 px at the bottom, which leaves
    // room for the shadow that paintFace draws below it.
    if (_spec.emphasizeState) frame.adjust(2, 0, -2, -5);
    // At rest (off or fully on) the card's face is drawn once per size, state and theme and kept:
    // its rounded fill and border are the costly part of painting a page of cards. Frames of the
    // emphasis animation are drawn directly.
    if (_emphasis == 0.0 || _emphasis == 1.0) {
        const qreal dpr = devicePixelRatioF();
        // The key holds everything paintFace reads: the size, the pixel ratio, the emphasis,
        // whether the state is emphasised, dark mode and the four scheme colours. A change to any
        // of them draws a new picture.
        const QString key = QStringLiteral("tavik-card|%1x%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(width())
                                .arg(height())
                                .arg(dpr)
                                .arg(_spec.emphasizeState ? 1 : 0)
                                .arg(_emphasis)
                                .arg(AppTheme::isDark() ? 1 : 0)
                                .arg(s.surface)
                                .arg(s.primary)
                                .arg(QStringLiteral("%1.%2").arg(s.primaryContainer).arg(s.outlineVariant));
        p.drawPixmap(0, 0, Utils::keptPicture(key, size(), dpr, [&](QPainter& fp) { paintFace(fp, frame); }));
    } else {
        paintFace(p, frame);
    }
    // The focus ring is drawn after the face, so it never ends up in the kept picture.
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppTheme::color(s.primary), 2));
        p.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 15, 15);
    }
}

void DeviceCard::paintFace(QPainter& p, const QRectF& frame) const {
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const bool dark = AppTheme::isDark();
    const double e = _emphasis;
    const QColor surface = AppTheme::color(s.surface);
    // Skipped below 0.001, so an almost-off emphasis draws no shadow at all.
    if (_spec.emphasizeState && e > 0.001) {
        // A soft shadow in the primary colour, 5 x e px down, blurred 16 x e px.
        const QColor primary = AppTheme::color(s.primary);
        const double alpha = (dark ? 0.16 : 0.12) * e;
        const int steps = 4;
        p.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            // Four layers are drawn, widest first, each with a quarter of the alpha. At e = 1 the
            // spreads are 4, 3, 2 and 1 px, and the total alpha is 0.12 in light mode or 0.16 in
            // dark mode.
            const double spread = 16 * e * i / steps / 4;
            p.setBrush(AppTheme::withAlpha(primary, alpha / steps));
            p.drawRoundedRect(frame.translated(0, 5 * e).adjusted(-spread, -spread, spread, spread),
                              16 + spread, 16 + spread);
        }
    }
    // The fully emphasised fill is the primary container laid over the surface at 26% (34% in dark
    // mode) and made opaque; the actual fill blends from the plain surface towards it by e.
    const QColor target =
        over(surface, AppTheme::withAlpha(AppTheme::color(s.primaryContainer), dark ? 0.34 : 0.26));
    p.setBrush(blend(surface, target, e));
    if (_spec.emphasizeState) {
        // As e goes from 0 to 1, the border moves from a faint outline variant to a stronger
        // primary and thickens from 1 to 1.35 px.
        const QColor border = blend(AppTheme::withAlpha(AppTheme::color(s.outlineVariant), 0.36),
                                    AppTheme::withAlpha(AppTheme::color(s.primary), 0.62), e);
        p.setPen(QPen(border, 1 + 0.35 * e));
    } else {
        p.setPen(Qt::NoPen);
    }
    p.drawRoundedRect(frame, 16, 16);
}

// ---- gestures

void DeviceCard::setPending(bool pending) {
    _pending = pending;
    _spinner->setVisible(pending);
}

void DeviceCard::tap() {
    // An action that is still running blocks further taps; longPress does not check _pending.
    if (!_spec.enableGestures || !_spec.onTap || _pending) return;
    setPending(true);
    // The spinner clears when the action ends, fails or reaches the 10 s limit; after the limit
    // the action may still be running.
    runWithinCardLimit(this, _spec.onTap, QStringLiteral("ontap timeout"), [this] { setPending(false); });
}

void DeviceCard::longPress() {
    if (!_spec.enableGestures || !_spec.onLongPress) return;
    setPending(true);
    runWithinCardLimit(this, _spec.onLongPress, QStringLiteral("onlongpress timeout"),
                       [this] { setPending(false); });
}

void DeviceCard::mousePressEvent(QMouseEvent* e) {
    // Every pointer-down on a card is remembered, whether or not the card acts.
    _tapPos = e->globalPosition().toPoint();
    // A right click acts as a long press at once, without waiting for the hold timer.
    if (e->button() == Qt::RightButton) {
        longPress();
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    _longPressed = false;
    // The hold timer starts only when a long press would have something to run.
    if (_spec.enableGestures && _spec.onLongPress) _hold->start();
    e->accept();
}

void DeviceCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    _hold->stop();
    // A tap needs a left release inside the card and no long press during this hold; a release
    // after dragging off the card does nothing.
    if (!_longPressed && rect().contains(e->position().toPoint())) tap();
    _longPressed = false;
    e->accept();
}

void DeviceCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        tap();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void DeviceCard::contextMenuEvent(QContextMenuEvent* e) {
    // The mouse's right button already acted on its press; the keyboard's menu key opens at the card.
    if (e->reason() == QContextMenuEvent::Mouse) {
        e->accept();
        return;
    }
    // No pointer-down set the anchor for a keyboard menu key, so the menu is anchored at the
    // card's centre.
    _tapPos = mapToGlobal(rect().center());
    longPress();
    e->accept();
}

// ---- factories

DeviceCardSpec DeviceCard::outputSpec(Module module, const ModuleDOut& out, int64_t number,
                                      bool enableGestures) {
    const M3Scheme& s = AppTheme::scheme();
    // An output with ul or hd equal to 1 is locked: its state text reads Locked, and it gets no
    // actions and no gestures.
    const bool locked = out.ul == 1 || out.hd == 1;
    DeviceCardSpec spec;
    spec.title = out.name ? *out.name : tr("Output %1").arg(number + 1);
    spec.stateText = locked ? tr("Locked") : (out.state != 0 ? tr("On") : tr("Off"));
    // The text reads On for any non-zero state, but the card only counts as on at state 1; e.g.
    // state 2 reads On while the card is drawn off.
    spec.on = out.state == 1;
    const CIcon* icon = out.icon ? &cardIcon(*out.icon) : CIcon::byCode(30);
    // The leading avatar is active and shows the icon's on look. icon2, shown while the card is
    // off, is inactive and shows the off look in the variant colour at 58% alpha.
    spec.leading = CardAvatar{icon, true, 26, AppTheme::color(s.onPrimaryContainer), false, true, false};
    spec.icon2 = CardAvatar{
        icon, false, 26, AppTheme::withAlpha(AppTheme::color(s.onSurfaceVariant), 0.58), false, false, false};
    spec.enableGestures = enableGestures && !locked;
    if (!locked) {
        const int64_t id = out.id;
        // The actions capture the module pointer by value. Tap acts on the output's id, while the
        // long-press menu uses the number passed in.
        spec.onTap = [module, id]() { return Handlers::onSwitchTap(module, id); };
        spec.onLongPress = [module, number]() { return DeviceCard::_onCardLongPress(module, number); };
    }
    spec.centerContentOnWide = true;
    spec.emphasizeState = true;
    return spec;
}

DeviceCardSpec DeviceCard::inputSpec(Module module, const ModuleDIn& in, bool enableGestures) {
    const M3Scheme& s = AppTheme::scheme();
    DeviceCardSpec spec;
    // An unnamed input is numbered from its id plus one; e.g. id 0 reads Input 1.
    spec.title = in.name ? *in.name : tr("Input %1").arg(in.id + 1);
    spec.stateText = in.state != 0 ? tr("On") : tr("Off");
    // Appends the bound output's name, or "Output n" from its id when the name is missing or
    // empty; e.g. "On - Output 3" for an unnamed output with id 2.
    if (const ModuleDOut* out = boundOutput(*module, in)) {
        const QString label =
            out->name && !out->name->isEmpty() ? *out->name : tr("Output %1").arg(out->id + 1);
        spec.stateText += QStringLiteral(" - ") + label;
    }
    spec.on = in.state == 1;
    const CIcon* icon = in.icon ? &cardIcon(*in.icon) : &CIcon::input();
    // Unlike the output avatars, both input avatars use the secondary tone and the status dot.
    spec.leading = CardAvatar{icon, true, 26, AppTheme::color(s.onSecondaryContainer), true, true, true};
    spec.icon2 = CardAvatar{icon, false, 26,  AppTheme::withAlpha(AppTheme::color(s.secondary), 0.55),
                            true, false, true};
    spec.enableGestures = enableGestures;
    // A tap that does nothing but still counts as an action: the card keeps its hand cursor and
    // focus, and a tap shows the spinner until this coroutine ends.
    spec.onTap = []() -> QCoro::Task<void> { co_return; };
    // The editor record is built now, so a long press opens the editor with the input as it was
    // when the spec was made.
    const DinM1 record = EditorPages::dinRecord(in);
    const bool typeKnown = in.type.has_value();
    spec.onLongPress = [module, record, typeKnown]() -> QCoro::Task<void> {
        // The editor stays open on its own; the long press does not wait for it.
        EditorPages::openInputEditor(module, record, typeKnown);
        co_return;
    };
    return spec;
}

DeviceCardSpec DeviceCard::sensorSpec(const SensorValueVM& value) {
    const M3Scheme& s = AppTheme::scheme();
    DeviceCardSpec spec;
    // A sensor value without a type takes the name of type 0 as its title.
    spec.title = value.type ? value.type->toStringFa() : SensorType_t::toStringFa(0);
    spec.stateText = value.to_string_for_ui();
    // Sensor cards are always on and have no icon2, no actions and no emphasis, so they show the
    // plain face.
    spec.on = true;
    spec.leading = CardAvatar{nullptr, true, 24, AppTheme::color(s.onPrimaryContainer), false, true, true};
    return spec;
}

DeviceCard* DeviceCard::output(Module module, const ModuleDOut& out, int64_t number, bool enableGestures,
                               QWidget* parent) {
    return new DeviceCard(outputSpec(std::move(module), out, number, enableGestures), parent);
}

DeviceCard* DeviceCard::input(Module module, const ModuleDIn& in, bool enableGestures, QWidget* parent) {
    return new DeviceCard(inputSpec(std::move(module), in, enableGestures), parent);
}

DeviceCard* DeviceCard::sensor(const SensorValueVM& value, QWidget* parent) {
    return new DeviceCard(sensorSpec(value), parent);
}

// E.g. 1000 px gives 3 columns; 1200 px or more gives 4; under 900 px gives 2.
int DeviceCard::groupColumns(int windowWidth) {
    if (windowWidth >= 1200) return 4;
    if (windowWidth >= 900) return 3;
    return 2;
}

QWidget* DeviceCard::from_groupitem(const GroupItemM& item, Module module, int windowWidth, QWidget* parent) {
    const int n = groupColumns(windowWidth);
    // Splits the width, less 16 px and 8 px between columns, among n columns; e.g. 1000 px gives 3
    // columns of (1000 - 16 - 16) / 3 = 322 px. The result is clamped at 0 for tiny widths.
    const int boxWidth = std::max(0, (windowWidth - 16 - (n - 1) * 8) / n);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("group-item"));
    // Fixes the box's size and lays out its content; a null content leaves an empty box of full
    // size.
    auto sized = [&](QWidget* content) {
        box->setFixedSize(boxWidth, kGroupItemHeight);
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        if (content) lay->addWidget(content);
        return box;
    };
    // A member without an id is looked up as id 0.
    const int64_t id = item.i.value_or(0);
    switch (item.t) {
        case 1: {
            const ModuleDOut* out = module->getSwichById(id);
            // A missing or hidden output gets a box fixed at zero size with no layout.
            if (!out || out->hd == 1) {
                box->setFixedSize(0, 0);
                return box;
            }
            // Group output cards pass the output's id as its number and have gestures off.
            return sized(output(module, *out, out->id, false, box));
        }
        case 2: {
            const ModuleDIn* in = module->getDinById(id);
            return sized(in ? input(module, *in, false, box) : nullptr);
        }
        case 3: {
            // item.i2 is passed as the second argument of the sensor lookup, or 0 when it is
            // absent.
            const auto value = module->getSensorById(id, static_cast<int>(item.i2.value_or(0)));
            return sized(value ? sensor(*value, box) : nullptr);
        }
        // Kind 4 differs from kind 3 only when the value is missing: it falls through to the "Not
        // implemented" text instead of an empty box.
        case 4: {
            const auto value = module->getSensorById(id, static_cast<int>(item.i2.value_or(0)));
            if (value) return sized(sensor(*value, box));
            break;
        }
        default:
            break;
    }
    auto* label = new QLabel(box);
    // The text is rebuilt on each change of language, with the member's id and kind appended.
    followLanguage(label, [label, id, kind = item.t] {
        label->setText(tr("Not implemented") + QLatin1Char(' ') + QString::number(id) + QLatin1Char(' ') +
                       QString::number(kind));
    });
    label->setObjectName(QStringLiteral("group-item-not-implemented"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return sized(label);
}

QCoro::Task<void> DeviceCard::_onCardLongPress(Module module, int64_t number) {
    QWidget* host = NavContext::host();
    // Reads the shared _tapPos, so the menu opens at the last pointer-down on any card, mapped
    // into the navigation host when there is one.
    const QPoint at = host ? host->mapFromGlobal(_tapPos) : _tapPos;
    std::vector<Utils::MenuItem> items{{tr("Timed Command"), kMenuTimedOn, QStringLiteral("timer")},
                                       {tr("Output Settings"), kMenuSettings, QStringLiteral("settings")}};
    QCoro::Task<std::optional<int>> asking = Utils::show_menu(at, std::move(items));
    const std::optional<int> chosen = co_await std::move(asking);
    // A dismissed menu does nothing.
    if (!chosen) co_return;
    if (*chosen == kMenuTimedOn) {
        QCoro::Task<void> timed = Handlers::onSwitchLongTap(module, number);
        co_await std::move(timed);
        co_return;
    }
    // Settings looks up the output with number as its id; if there is none, the coroutine ends
    // without opening the editor.
    const ModuleDOut* out = module->getSwichById(number);
    if (!out) co_return;
    QCoro::Task<void> editing = EditorPages::openOutputEditor(module, EditorPages::doutRecord(*out));
    co_await std::move(editing);
}
