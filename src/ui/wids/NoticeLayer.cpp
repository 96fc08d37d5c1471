/*
 * Shows one floating notice card at a time near the bottom of a window and removes it on a timer,
 * a close click or a downward swipe. NoticeLayer registers itself as the notice messenger when
 * built. showNotice clears any current card, then builds an AppNoticeCard, places it and starts a
 * single-shot timer whose timeout clears it. The card's closeRequested signal leads to the same
 * clearNotices path. An event filter on the window places the card again on each resize and raises
 * it above newly added children.
 */
#include "wids/NoticeLayer.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"

AppNoticeCard::AppNoticeCard(const QString& text, AppNoticeType type, QWidget* parent)
    : QWidget(parent), _text(text), _type(type) {
    setObjectName(QStringLiteral("appNoticeCard"));
    setMinimumHeight(60);
    setAccessibleName(text);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(16, 10, 8, 10);
    lay->setSpacing(12);
    const QColor a = accent();
    lay->addWidget(new CircleBadge(
        36, type == AppNoticeType::error ? QStringLiteral("error_outline") : QStringLiteral("info_outline"),
        22, a, false, this));
    auto* label = new ClampedLabel(text, 4, this);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    lay->addWidget(label, 1, Qt::AlignVCenter);
    _close = new GlyphButton(QStringLiteral("close"), tr("Close"), 36, 20, this);
    connect(_close, &GlyphButton::clicked, this, &AppNoticeCard::closeRequested);
    lay->addWidget(_close, 0, Qt::AlignVCenter);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}

QColor AppNoticeCard::accent() const {
    const M3Scheme& s = AppTheme::scheme();
    if (_type == AppNoticeType::error)
        return AppTheme::isDark() ? QColor(0xFF, 0x8F, 0x91) : AppTheme::color(s.error);
    return AppTheme::isDark() ? QColor(0x6D, 0xD7, 0xDE) : AppTheme::color(s.primary);
}

void AppNoticeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor a = accent();
    const QColor surface = AppTheme::color(AppTheme::scheme().surfaceContainerHigh);
    // The accent at a low opacity over the surface, a stronger tint for the border.
    QColor bg = surface;
    // Mixes 90% surface with 10% accent in each channel: a surface red of 0.2 and an accent red of
    // 1.0 give 0.28.
    bg.setRedF(surface.redF() * 0.9 + a.redF() * 0.1);
    bg.setGreenF(surface.greenF() * 0.9 + a.greenF() * 0.1);
    bg.setBlueF(surface.blueF() * 0.9 + a.blueF() * 0.1);
    // Inset by half a pixel so the 1-px border stroke lies fully inside the widget instead of
    // being cut at its edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 16, 16);
    p.setPen(QPen(AppTheme::withAlpha(a, 0.45), 1));
    p.setBrush(bg);
    p.drawPath(path);
    // The thin accent bar at the start side.
    p.setClipPath(path);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a right-to-left layout the bar moves to the right edge: a 420-px card gets it from x 415
    // to 420.
    p.fillRect(QRectF(rtl ? width() - 5 : 0, 0, 5, height()), a);
}

void AppNoticeCard::mousePressEvent(QMouseEvent* e) { _pressAt = e->position().toPoint(); }

void AppNoticeCard::mouseMoveEvent(QMouseEvent* e) {
    // A left-button drag more than 24 px below the press point counts as a swipe down; each
    // further move past that point emits again, and clearNotices tolerates a card that is already
    // gone.
    if ((e->buttons() & Qt::LeftButton) && e->position().toPoint().y() - _pressAt.y() > 24)
        Q_EMIT closeRequested();
}

NoticeLayer::NoticeLayer(QWidget* window) : QObject(window), _window(window) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &NoticeLayer::clearNotices);
    window->installEventFilter(this);
    AppNotice::setMessenger(this);
}

NoticeLayer::~NoticeLayer() {
    // Unregisters only if no other layer has become the messenger since, so a newer layer's
    // registration survives this one's destruction.
    if (AppNotice::messenger() == this) AppNotice::setMessenger(nullptr);
}

void NoticeLayer::clearNotices() {
    _timer.stop();
    if (_card) {
        _card->hide();
        // hide takes the card off screen at once, while deleteLater defers its deletion past the
        // signal handler that may have called this.
        _card->deleteLater();
    }
    // _card is a QPointer, so it also reads null by itself if the card is destroyed along with the
    // window.
    _card = nullptr;
}

void NoticeLayer::showNotice(const QString& text, AppNoticeType type, int durationMs) {
    // Clearing first keeps the one-card rule and restarts the timer for the new notice.
    clearNotices();
    _card = new AppNoticeCard(text, type, _window);
    connect(_card, &AppNoticeCard::closeRequested, this, &NoticeLayer::clearNotices);
    // Placed before show so the card first appears at its final geometry.
    place();
    _card->show();
    _card->raise();
    _timer.start(durationMs);
    // Announces the new card to assistive technology as an alert.
    QAccessibleEvent ev(_card.data(), QAccessible::Alert);
    QAccessible::updateAccessibility(&ev);
}

void NoticeLayer::place() {
    if (!_card) return;
    const int w = _window->width();
    // A window of 520 px or more gets a centred 420-px card; a narrower one gets a card 12 px from
    // each side, so a 400-px window gives a 376-px card.
    const int cardW = w >= kWideWindow ? kCardWidth : w - 2 * kMargin;
    // Height follows the wrapped text at that width, never below the card's 60-px minimum.
    const int h = std::max(_card->minimumHeight(), _card->layout()->heightForWidth(cardW));
    const int x = w >= kWideWindow ? (w - cardW) / 2 : kMargin;
    _card->setGeometry(x, _window->height() - h - kMargin, cardW, h);
}

bool NoticeLayer::eventFilter(QObject* o, QEvent* e) {
    if (o == _window && e->type() == QEvent::Resize) place();
    // A child added to the window later would stack above the card, so the card is raised again.
    if (o == _window && e->type() == QEvent::ChildAdded && _card) _card->raise();
    // Returns the base result, so the window still receives every event it filters.
    return QObject::eventFilter(o, e);
}
