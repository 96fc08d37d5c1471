/*
 * Builds the security arm/disarm panel, the mode buttons inside it and the siren banner above it.
 * WSS_ON_OFF keeps one SecurityModeButton per offered mode and reuses them across view-model
 * updates. A tap runs _set, which sets _pending, disables every button and shows the spinner on
 * the tapped one, awaits the handler, then clears _pending. The selected mode changes only when
 * setModule receives the next view model. The banner's animation writes a pulse value that both
 * the banner and its badge read when they paint.
 */
#include "module/WSS_ON_OFF.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "cards/OneLineLabel.h"
#include "handlers/Handlers.h"
#include "models/ModulePageLogic.h"
#include "models/ModuleVM.h"
#include "module/ModuleKit.h"
#include "ports/Haptics.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

// --- mode button -------------------------------------------------------------------------------

SecurityModeButton::SecurityModeButton(Info info, bool selected, bool pending, std::function<void()> onTap,
                                       QWidget* parent)
    : QWidget(parent),
      _info(std::move(info)),
      _selected(selected),
      _pending(pending),
      _tappable(true),
      _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("security-mode-") + _info.mode.name());
    setMinimumHeight(58);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(_info.label);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(6, 8, 6, 8);
    col->setSpacing(4);
    // The icon and the spinner share a place: one of them shows.
    _spinner = new CircularProgress(20, _info.accent, this);
    col->addWidget(_spinner, 0, Qt::AlignHCenter);
    _glyph = new Glyph(_info.glyph, 20, _info.accent, this);
    col->addWidget(_glyph, 0, Qt::AlignHCenter);
    _label = module_kit::plainLabel(_info.label, 11, QFont::Medium, _info.accent, this);
    _label->setAlignment(Qt::AlignCenter);
    col->addWidget(_label);
    // Must run after the spinner, glyph and label all exist, because it sets which of the spinner
    // or glyph is visible and applies the selected or unselected tints.
    showState();
}

void SecurityModeButton::setState(bool selected, bool pending, bool tappable) {
    // An unchanged state returns early, so no restyling or repaint happens.
    if (selected == _selected && pending == _pending && tappable == _tappable) return;
    _selected = selected;
    _pending = pending;
    _tappable = tappable;
    showState();
    update();
}

void SecurityModeButton::showState() {
    // A button reacts to taps only when it is tappable and its callback is non-empty; otherwise it
    // also drops keyboard focus and the pointing-hand cursor.
    const bool taps = reactsToTaps();
    setFocusPolicy(taps ? Qt::StrongFocus : Qt::NoFocus);
    if (taps)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    _spinner->setVisible(_pending);
    _glyph->setVisible(!_pending);
    _glyph->setColor(_selected ? _info.accent : module_kit::withAlpha(_info.secondary, 0.7));
    const bool dark = AppTheme::isDark();
    module_kit::setTextColor(
        _label,
        _selected ? _info.accent : module_kit::withAlpha(module_kit::onSurfaceVariant(), dark ? 0.8 : 0.75));
    QFont f = _label->font();
    f.setWeight(_selected ? QFont::Bold : QFont::Medium);
    _label->setFont(f);
}

void SecurityModeButton::tap() {
    // Mouse and keyboard activation both pass through this check, so a button that does not react
    // to taps ignores both.
    if (reactsToTaps()) _onTap();
}

void SecurityModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    const bool dark = AppTheme::isDark();
    if (_selected) {
        // The selected halo is three rings, outermost and faintest first, with alpha 0.02, 0.04
        // and 0.06 for i = 3, 2 and 1. Each ring is shifted down by one pixel, so the glow sits
        // below the box.
        for (int i = 3; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(module_kit::withAlpha(_info.accent, 0.06 * (4 - i) / 3));
            p.drawRoundedRect(r.adjusted(-i, -i + 1, i, i + 1), 12 + i, 12 + i);
        }
        p.setPen(QPen(module_kit::withAlpha(_info.accent, 0.7), 1));
        p.setBrush(blend(module_kit::surface(), _info.accent, dark ? 0.24 : 0.14));
    } else {
        p.setPen(QPen(module_kit::withAlpha(module_kit::outlineVariant(), 0.5), 1));
        p.setBrush(module_kit::withAlpha(module_kit::onSurface(), 0.03));
    }
    p.drawRoundedRect(r, 12, 12);
}

void SecurityModeButton::mouseReleaseEvent(QMouseEvent* e) {
    // The release counts only when it lands inside the button, so dragging off the button cancels
    // the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        tap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void SecurityModeButton::keyPressEvent(QKeyEvent* e) {
    // Space, Return and Enter activate the button the same way a click does.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        tap();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// --- siren banner ------------------------------------------------------------------------------

namespace {

// The banner's round badge, coloured by the pulse.
class SirenBadge final : public QWidget {
public:
    // The badge reads the banner's pulse value through this pointer. The layout makes the badge a
    // child of the banner, so the value it points to lives as long as the badge.
    explicit SirenBadge(const double* v, QWidget* parent = nullptr) : QWidget(parent), _v(v) {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // At a pulse of 0 the badge is the plain error colour; at the peak it moves a quarter of
        // the way toward the error container colour.
        p.setBrush(blend(module_kit::error(), module_kit::errorContainer(), 0.25 * *_v));
        p.drawEllipse(QRectF(rect()));
        MaterialIcons::paint(p, QRectF(rect()), QStringLiteral("notifications_active"), 18,
                             AppTheme::color(AppTheme::scheme().onError));
    }

private:
    const double* _v;
};

}  // namespace

SirenActiveBanner::SirenActiveBanner(const QString& sirenName, QWidget* parent)
    : QWidget(parent), _pulse(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("siren-active-banner"));
    setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    _badge = new SirenBadge(&_v);
    row->addWidget(_badge, 0, Qt::AlignVCenter);
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    _active = module_kit::plainLabel(tr("Active").toUpper(), 10, QFont::ExtraBold, module_kit::error());
    QFont f = _active->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    _active->setFont(f);
    // followLanguage is given a lambda that re-translates and upper-cases the label text.
    followLanguage(_active, [label = _active] { label->setText(tr("Active").toUpper()); });
    col->addWidget(_active);
    // An empty name falls back to "Alarm Siren"; updateBanner compares against the same fallback
    // when deciding whether to rebuild the banner.
    auto* name = new OneLineLabel(sirenName.isEmpty() ? tr("Alarm Siren") : sirenName);
    name->setFont(module_kit::font(14, QFont::DemiBold));
    module_kit::setTextColor(name, AppTheme::color(AppTheme::scheme().onErrorContainer));
    _name = name;
    col->addWidget(name);
    row->addLayout(col, 1);

    // 0 → 1 → 0 over 900 ms each way, for as long as the banner is on screen.
    _pulse->setDuration(kPulseMs * 2);
    _pulse->setKeyValueAt(0.0, 0.0);
    _pulse->setKeyValueAt(0.5, 1.0);
    _pulse->setKeyValueAt(1.0, 0.0);
    // A loop count of -1 repeats the animation without end; only hideEvent stops it.
    _pulse->setLoopCount(-1);
    // Every animation frame goes through setPulseForFrame, the same path that draws a fixed frame
    // on demand.
    connect(_pulse, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setPulseForFrame(v.toDouble()); });
}

// The cast relies on _name having been created as a OneLineLabel in the constructor; fullText
// returns the name before any shortening.
QString SirenActiveBanner::sirenName() const { return static_cast<OneLineLabel*>(_name)->fullText(); }
QString SirenActiveBanner::activeText() const { return _active->text(); }
bool SirenActiveBanner::isPulsing() const { return _pulse->state() == QAbstractAnimation::Running; }

void SirenActiveBanner::setPulseForFrame(double v) {
    _v = v;
    update();
    // The badge is a separate widget that paints from _v, so it is asked to repaint as well.
    _badge->update();
}

void SirenActiveBanner::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The pulse starts from the beginning each time the banner is shown.
    _pulse->start();
}

void SirenActiveBanner::hideEvent(QHideEvent* e) {
    _pulse->stop();
    QWidget::hideEvent(e);
}

void SirenActiveBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
    // Shadow: error colour at 0.18 v + 0.1, blur 10 v + 6, spread 0.5 v.
    const double blur = 10 * _v + 6;
    const double spread = 0.5 * _v;
    // The glow reach is capped at 8 because the box is inset by 8, which keeps the glow inside the
    // widget. At v = 1 the blur is 16 and the reach is min(8, 8.5) = 8; at v = 0 the reach is 3.
    const double reach = std::min(8.0, blur / 2 + spread);
    const QColor err = module_kit::error();
    const double alpha = 0.18 * _v + 0.1;
    // Four glow rings, outermost first, take alpha × 0.1, 0.2, 0.3 and 0.4, so the glow fades
    // outward.
    for (int i = 4; i >= 1; --i) {
        const double g = reach * i / 4;
        p.setPen(Qt::NoPen);
        p.setBrush(module_kit::withAlpha(err, alpha * (5 - i) / 10));
        p.drawRoundedRect(box.adjusted(-g, -g, g, g), 12 + g, 12 + g);
    }
    p.setPen(QPen(module_kit::withAlpha(err, 0.45), 1));
    p.setBrush(module_kit::errorContainer());
    p.drawRoundedRect(box, 12, 12);
}

// --- panel -------------------------------------------------------------------------------------

WSS_ON_OFF::WSS_ON_OFF(Module module, QWidget* parent) : QWidget(parent), _module(std::move(module)) {
    setObjectName(QStringLiteral("security-mode-selector"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    _row = new QWidget;
    auto* row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    col->addWidget(_row);
    // The banner is checked first; when it appears it is inserted at index 0, above the button
    // row.
    updateBanner();
    showButtons();
}

void WSS_ON_OFF::setModule(Module module) {
    // The buttons stay while the mode they show and the modes offered stay the same.
    const QString stayFirmware = QStringLiteral("4.32");
    // This is evaluated before _module is replaced, because it compares the old view model with
    // the new one. The buttons are kept only if some already exist, the shown mode is unchanged
    // and Stay is still offered or still not offered.
    const bool sameButtons = !_buttons.empty() &&
                             module_page::shownSecurityMode(module->security_state) == shownMode() &&
                             module->firmwareAtLeast(stayFirmware) == _module->firmwareAtLeast(stayFirmware);
    _module = std::move(module);
    updateBanner();
    if (!sameButtons) showButtons();
}

SSState WSS_ON_OFF::shownMode() const { return module_page::shownSecurityMode(_module->security_state); }

SecurityModeButton* WSS_ON_OFF::button(SSState mode) const {
    for (SecurityModeButton* b : _buttons)
        if (b->mode() == mode) return b;
    return nullptr;
}

void WSS_ON_OFF::updateBanner() {
    // The siren banner stays (and keeps pulsing) while the siren output stays on.
    const ModuleDOut* siren = _module->securitySirenOutput();
    // A siren output in state 1 shows the banner; any other state, or no siren output, removes it.
    if (siren && siren->state == 1) {
        const QString name = siren->name.value_or(QString());
        // If the siren's name has changed, the old banner is deleted. Deleting it nulls the
        // QPointer, so the branch below builds a new banner with the new name.
        if (_banner && _banner->sirenName() != (name.isEmpty() ? SirenActiveBanner::tr("Alarm Siren") : name))
            delete _banner;
        if (!_banner) {
            _banner = new SirenActiveBanner(name, this);
            static_cast<QVBoxLayout*>(layout())->insertWidget(0, _banner);
        }
    } else if (_banner) {
        // Deleting the banner nulls _banner through the QPointer.
        delete _banner;
    }
}

void WSS_ON_OFF::showButtons() {
    const SSState shown = shownMode();
    const M3Scheme& s = AppTheme::scheme();
    std::vector<SecurityModeButton::Info> infos;
    // The order Off, then Stay when the firmware offers it, then Away fixes each button's position
    // in the row.
    infos.push_back({SSState::off, tr("Off"), QStringLiteral("lock_open"), AppTheme::color(s.onSurface),
                     AppTheme::color(s.onSurfaceVariant)});
    if (_module->firmwareAtLeast(QStringLiteral("4.32")))
        infos.push_back({SSState::stay, SSState::stay.localizedLabel(), QStringLiteral("home"),
                         QColor(38, 166, 154), QColor(77, 182, 172)});
    infos.push_back({SSState::away, SSState::away.localizedLabel(), QStringLiteral("shield"),
                     QColor(239, 83, 80), QColor(229, 115, 115)});
    // A mode no longer offered loses its button; it may be running its own tap right now, so it
    // goes once that has finished.
    for (auto it = _buttons.begin(); it != _buttons.end();) {
        const SSState mode = (*it)->mode();
        if (std::any_of(infos.begin(), infos.end(), [&](const auto& i) { return i.mode == mode; })) {
            ++it;
            continue;
        }
        (*it)->hide();
        (*it)->setParent(nullptr);
        (*it)->deleteLater();
        it = _buttons.erase(it);
    }
    auto* row = static_cast<QHBoxLayout*>(_row->layout());
    for (size_t i = 0; i < infos.size(); ++i) {
        const SecurityModeButton::Info& info = infos[i];
        // Buttons that already exist are reused; a new one is inserted at index i in both the
        // layout and _buttons, so the two stay in the same order as infos.
        SecurityModeButton* b = button(info.mode);
        if (!b) {
            b = new SecurityModeButton(
                info, info.mode == shown, _pending == info.mode,
                [this, mode = info.mode] { spawn(_set(mode, shownMode())); }, _row);
            row->insertWidget(static_cast<int>(i), b, 1);
            _buttons.insert(_buttons.begin() + static_cast<std::ptrdiff_t>(i), b);
        }
        // While any request is pending, no button is tappable, and only the pending mode's button
        // shows the spinner.
        b->setState(info.mode == shown, _pending == info.mode, !_pending);
    }
}

// Only _set clears _pending, so a previewed panel stays untappable.
void WSS_ON_OFF::previewPending(SSState mode) {
    _pending = mode;
    showButtons();
}

QCoro::Task<void> WSS_ON_OFF::_set(SSState mode, SSState shown) {
    // Tapping the mode already shown, or tapping while another request is pending, does nothing.
    if (mode == shown || _pending) co_return;
    Haptics::mediumImpact();
    _pending = mode;
    showButtons();
    // The panel can be destroyed while the handler is awaited, so it is reached afterward only
    // through the QPointer. The module is copied so the handler keeps the view model it started
    // with.
    QPointer<WSS_ON_OFF> self(this);
    Module module = _module;
    std::exception_ptr failure;
    // Any exception is held until the pending state has been cleared; without this, a failed
    // request would leave every button untappable.
    try {
        QCoro::Task<void> asking = Handlers::on_security_system_state_tap(module, mode);
        co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        self->_pending.reset();
        self->showButtons();
    }
    if (failure) std::rethrow_exception(failure);
}
