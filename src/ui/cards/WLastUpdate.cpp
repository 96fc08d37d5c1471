/*
 * Builds the "last updated" line for a module, plus two small card widgets. WLastUpdate recomputes
 * its text from the shared ModuleVM on each ClockTicker tick, on a language change and on
 * setModule. The ticker runs only between showEvent and hideEvent, so a hidden label does not age.
 * NotificationCard is a focusable banner whose click or Space, Return or Enter calls the given
 * callback. DevCrashBadge hides itself at zero size.
 */
#include "cards/WLastUpdate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "cards/ClockTicker.h"
#include "l10n/RelativeTime.h"
#include "models/ModuleVM.h"
#include "platform/Clock.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

WLastUpdate::WLastUpdate(std::shared_ptr<const ModuleVM> module, std::optional<QFont> font, QWidget* parent)
    : QLabel(parent),
      _module(std::move(module)),
      _ticker(new ClockTicker(std::chrono::milliseconds(kRefreshMs), this)) {
    setObjectName(QStringLiteral("last-update"));
    setTextFormat(Qt::PlainText);
    if (font) setFont(*font);
    connect(_ticker, &ClockTicker::due, this, &WLastUpdate::refresh);
    // The age is said again in a new language at once, not on the next tick.
    followLanguage(this, [this] { refresh(); });
}

QString WLastUpdate::textFor(const ModuleVM& module) {
    // A module without an update time gives an empty string rather than an age.
    if (!module.uat) return {};
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(module.uat->time_since_epoch()).count();
    // Age in seconds on the program clock. For example, uat 90 000 ms before now gives 90.0 for
    // RelativeTime::ago.
    const double elapsed = static_cast<double>(Clock::nowMs() - ms) / 1000.0;
    QString text = tr("Updated ") + RelativeTime::ago(elapsed);
    // An unset timedOut counts as not failed.
    if (module.timedOut.value_or(false)) text += QStringLiteral(" - ") + tr("Update failed");
    return text;
}

void WLastUpdate::setModule(std::shared_ptr<const ModuleVM> module) {
    _module = std::move(module);
    refresh();
}

// True only while shown, because showEvent starts the ticker and hideEvent stops it.
bool WLastUpdate::isAgeing() const { return _ticker->isActive(); }

// Reads through _module, so the label needs a module before any refresh.
void WLastUpdate::refresh() { setText(textFor(*_module)); }

void WLastUpdate::showEvent(QShowEvent* e) {
    QLabel::showEvent(e);
    // Refreshing on show replaces an age that went stale while hidden, without waiting up to 30 s
    // for the first tick.
    refresh();
    _ticker->start();
}

void WLastUpdate::hideEvent(QHideEvent* e) {
    QLabel::hideEvent(e);
    _ticker->stop();
}

// ---- NotificationCard

NotificationCard::NotificationCard(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("notification-card"));
    const QColor fg = AppTheme::color(AppTheme::scheme().onTertiaryContainer);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new Glyph(QStringLiteral("warning_amber"), 20, fg, this));
    _text = new QLabel(text, this);
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    QFont f = _text->font();
    f.setWeight(QFont::DemiBold);
    _text->setFont(f);
    QPalette pal = _text->palette();
    pal.setColor(QPalette::WindowText, fg);
    _text->setPalette(pal);
    row->addWidget(_text);
    row->addStretch(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

void NotificationCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    p.setBrush(AppTheme::color(s.tertiaryContainer));
    p.setPen(QPen(AppTheme::withAlpha(AppTheme::color(s.onTertiaryContainer), hasFocus() ? 0.6 : 0.2), 1));
    // The half-pixel inset keeps the 1 px outline fully inside the widget. The outline's alpha
    // rises from 0.2 to 0.6 while focused.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void NotificationCard::mouseReleaseEvent(QMouseEvent* e) {
    // Fires only when the left-button release lands inside the card, so dragging off before
    // releasing cancels the tap. Other releases go to QWidget.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) {
        _onTap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void NotificationCard::keyPressEvent(QKeyEvent* e) {
    // Space, Return and Enter act as a tap, which keeps the card usable by keyboard since it takes
    // strong focus.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && _onTap) {
        _onTap();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- DevCrashBadge

DevCrashBadge::DevCrashBadge(const CoredumpWarning*, QWidget* parent) : QWidget(parent) {
    setFixedSize(0, 0);
    hide();
}
