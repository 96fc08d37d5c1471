/*
 * Implements the in-window modal overlay and the grab bar of its sheet form. Three process-wide
 * lists tie the dialogs together: open dialogs in opening order (the newest live one is top()),
 * holders that suspend a window's dialogs, and standard QDialogs hidden by such a hold. open()
 * registers the dialog and adds an application-wide event filter, which re-places the panel when
 * the host changes, keeps the top dialog raised and pulls stray focus back. finish() unregisters
 * the dialog, hands the focus back, runs the finish callback and schedules deletion; the
 * destructor runs the callback only if finish() never ran.
 */
#include "dialogs/OverlayDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/CScaffold.h"

SheetHandle::SheetHandle(QWidget* parent, std::function<void()> onDragDown)
    : QWidget(parent), _onDragDown(std::move(onDragDown)) {
    setFixedHeight(20);
    setCursor(Qt::OpenHandCursor);
}

void SheetHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().onSurfaceVariant), 0.4));
    // A 32×4 pill centred across the handle: for a 400 px wide handle it starts at x 184 and spans
    // y 8 to 12 of the fixed 20 px height.
    p.drawRoundedRect(QRectF(width() / 2.0 - 16, 8, 32, 4), 2, 2);
}

// Global coordinates, so the comparison on release is not thrown off if the widget moves under the
// pointer.
void SheetHandle::mousePressEvent(QMouseEvent* e) { _from = e->globalPosition().y(); }

void SheetHandle::mouseReleaseEvent(QMouseEvent* e) {
    // Only the net downward travel between press and release counts; moves in between are not
    // tracked. Pressed at y 300, a release at 345 closes the sheet, while a release at 335 or any
    // upward move does nothing.
    if (e->globalPosition().y() - _from > kDragToClose) _onDragDown();
}

namespace {
// Every dialog that called open() and has not finished, oldest first. An entry turns null when its
// dialog is destroyed without finish(), and top() prunes it lazily.
std::vector<QPointer<OverlayDialog>>& openDialogs() {
    static std::vector<QPointer<OverlayDialog>> v;
    return v;
}

// Widgets now holding their window's dialogs, one entry per holder; entries of destroyed holders
// turn null and are swept by dialogsHeld().
std::vector<QPointer<QWidget>>& holders() {
    static std::vector<QPointer<QWidget>> v;
    return v;
}

// Standard dialogs hidden while their window's dialogs are held.
std::vector<QPointer<QWidget>>& heldStandardDialogs() {
    static std::vector<QPointer<QWidget>> v;
    return v;
}

}  // namespace

bool OverlayDialog::dialogsHeld(const QWidget* window) {
    if (!window) return false;
    auto& v = holders();
    // Sweeps out destroyed holders, so h below is never null and a vanished holder no longer keeps
    // its window held.
    v.erase(std::remove(v.begin(), v.end(), QPointer<QWidget>()), v.end());
    return std::any_of(v.begin(), v.end(),
                       [window](const QPointer<QWidget>& h) { return h->window() == window; });
}

void OverlayDialog::holdDialogs(QWidget* holder, bool hold) {
    auto& v = holders();
    QWidget* window = holder->window();
    // Compared before and after, so the hiding or showing below runs only when the window's held
    // state flips: a second holder joining, or one of two leaving, changes nothing on screen.
    const bool wasHeld = dialogsHeld(window);
    const auto at = std::find(v.begin(), v.end(), QPointer<QWidget>(holder));
    // Holding twice with the same holder adds no duplicate; releasing a holder that is not in the
    // list is ignored.
    if (hold && at == v.end()) v.emplace_back(holder);
    if (!hold && at != v.end()) v.erase(at);
    const bool held = dialogsHeld(window);
    if (held == wasHeld) return;
    auto& standard = heldStandardDialogs();
    if (held) {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // Only visible QDialogs whose parent lies in the held window are recorded and hidden;
        // parentless dialogs stay on screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible() && w->parentWidget() &&
                w->parentWidget()->window() == window) {
                standard.emplace_back(w);
                w->hide();
            }
    } else {
        // Shows again the recorded dialogs that still exist and still belong to this window.
        for (const QPointer<QWidget>& w : standard)
            if (w && w->parentWidget() && w->parentWidget()->window() == window) w->show();
        // Then drops those entries along with destroyed or parentless ones, keeping the records of
        // other windows that are still held.
        standard.erase(std::remove_if(standard.begin(), standard.end(),
                                      [window](const QPointer<QWidget>& w) {
                                          return !w || !w->parentWidget() ||
                                                 w->parentWidget()->window() == window;
                                      }),
                       standard.end());
    }
    // The window's dialogs in the order they were opened, so the last one ends on top.
    for (const QPointer<OverlayDialog>& d : openDialogs()) {
        if (!d || d->_finished || d->_host->window() != window) continue;
        if (held) {
            d->hide();
        } else {
            d->show();
            d->raise();
            // place() runs after show(), so the panel fits the host as it is now.
            d->place();
        }
    }
    // After a release, the focus goes back only if the top dialog belongs to this window.
    if (!held)
        if (OverlayDialog* t = top(); t && t->_host->window() == window)
            if (QWidget* f = t->initialFocus()) f->setFocus(Qt::PopupFocusReason);
}

OverlayDialog* OverlayDialog::top() {
    auto& v = openDialogs();
    while (!v.empty() && !v.back()) v.pop_back();
    return v.empty() ? nullptr : v.back().data();
}

OverlayDialog::OverlayDialog(QWidget* host, Placement placement)
    : QWidget(host), _host(host), _placement(placement) {
    // The overlay paints its own translucent scrim, so Qt must not fill the background first.
    setAttribute(Qt::WA_NoSystemBackground);
    _panel = new QFrame(this);
    _panel->setObjectName(placement == Placement::bottomSheet ? QStringLiteral("sheetPanel")
                                                              : QStringLiteral("dialogPanel"));
    // Lets the panel itself hold the keyboard, since it is the default focus target.
    _panel->setFocusPolicy(Qt::StrongFocus);
    // A centred dialog lays out straight on the panel; the sheet replaces _content with the scroll
    // area's widget.
    _content = _panel;
    if (placement == Placement::bottomSheet) {
        // The sheet: the grab handle on top, then its content, which scrolls when the window is low.
        _margins = QMargins(0, 24, 0, 0);
        _maxWidth = 640;
        auto* outer = new QVBoxLayout(_panel);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        // Dragging the handle down ends the sheet the same way as Escape.
        _handle = new SheetHandle(_panel, [this] { dismiss(); });
        outer->addWidget(_handle);
        auto* scroll = new QScrollArea(_panel);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _content = new QWidget;
        scroll->setWidget(_content);
        outer->addWidget(scroll, 1);
    }
    _panelLayout = new QVBoxLayout(_content);
    // A sheet's content starts right under the handle, so its top margin is 0 instead of 24.
    _panelLayout->setContentsMargins(24, placement == Placement::bottomSheet ? 0 : 24, 24, 20);
    _panelLayout->setSpacing(12);
    host->installEventFilter(this);
    // Nothing shows until open().
    hide();
}

OverlayDialog::~OverlayDialog() {
    // Needed when the dialog is destroyed while still open, since finish() would otherwise have
    // removed the filter.
    qApp->removeEventFilter(this);
    if (!_finished) {
        _finished = true;
        if (_onFinished) _onFinished();
    }
}

void OverlayDialog::setPanelMaxSize(int maxWidth, int maxHeight) {
    _maxWidth = maxWidth;
    _maxHeight = maxHeight;
    // Re-placed at once, so new limits also apply to a dialog already on screen.
    place();
}

void OverlayDialog::setPanelMargins(const QMargins& margins) {
    _margins = margins;
    place();
}

void OverlayDialog::setDefaultButton(QAbstractButton* button) { _defaultButton = button; }

void OverlayDialog::open() {
    // Taken before the dialog grabs the keyboard, so handBackFocus() knows where to return.
    _focusBefore = _host->window()->focusWidget();
    _frameBefore = CScaffold::frameOf(_focusBefore);
    if (!_frameBefore) _frameBefore = CScaffold::frameOnTop(_host->window());
    // Registered before the hold check, so a dialog opened under a hold is still shown by
    // holdDialogs() once the hold ends.
    openDialogs().emplace_back(this);
    setGeometry(_host->rect());
    // Application-wide, so eventFilter sees FocusIn on any widget of the host.
    qApp->installEventFilter(this);
    // Under a held window the dialog waits, hidden, until the hold ends.
    if (dialogsHeld(_host->window())) return;
    show();
    raise();
    place();
    if (QWidget* w = initialFocus()) w->setFocus(Qt::PopupFocusReason);
}

QWidget* OverlayDialog::initialFocus() const { return _panel; }

void OverlayDialog::dismiss() { finish(); }

void OverlayDialog::finish() {
    // Repeated calls do nothing, so the callback and the deletion happen once.
    if (_finished) return;
    _finished = true;
    qApp->removeEventFilter(this);
    handBackFocus();
    hide();
    auto& v = openDialogs();
    v.erase(std::remove(v.begin(), v.end(), QPointer<OverlayDialog>(this)), v.end());
    // The callback runs after unregistering, so top() inside it already sees the dialog below.
    // deleteLater defers deletion to the event loop, so the code that called finish() keeps
    // running on a live object.
    if (_onFinished) _onFinished();
    deleteLater();
}

void OverlayDialog::handBackFocus() {
    const QWidget* window = this->window();
    const QWidget* now = window->focusWidget();
    // If the keyboard already sits outside this dialog, it is left there.
    if (now && !isAncestorOf(now)) return;  // the keyboard is elsewhere already
    QWidget* before = _focusBefore;
    if (before && !isAncestorOf(before) && before->isVisible() && before->isEnabled()) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto& open = openDialogs();
    // Newest first: the first visible, unfinished dialog of the same window gets the focus.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        OverlayDialog* d = it->data();
        if (!d || d == this || d->_finished || d->window() != window || !d->isVisible()) continue;
        if (QWidget* f = d->initialFocus()) f->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Last fallback: the frame that had the focus restores it, given the control that had it.
    if (_frameBefore && _frameBefore->isVisible()) _frameBefore->restoreFocus(before);
}

void OverlayDialog::place() {
    if (!_host) return;
    setGeometry(_host->rect());
    const QRect avail = rect().marginsRemoved(_margins);
    // Width is capped by _maxWidth and never negative when the margins exceed the host.
    const int w = std::min(_maxWidth, std::max(0, avail.width()));
    int h = _panelLayout->hasHeightForWidth() ? _panelLayout->totalHeightForWidth(w)
                                              : _panelLayout->totalSizeHint().height();
    // The sheet's handle sits outside _panelLayout, so its height is added; a centred dialog is
    // kept at least as tall as the panel's minimum hint.
    if (_handle)
        h += _handle->height();
    else
        h = std::max(h, _panel->minimumSizeHint().height());
    h = std::min({h, _maxHeight, avail.height()});
    const int x = avail.left() + (avail.width() - w) / 2;
    // The sheet sits flush with the bottom edge, ignoring the bottom margin. For a centred dialog
    // on an 800×600 host with margins 32/24 and a cap of 400: avail is 736×552 from (32,24), so x
    // = 32+(736−400)/2 = 200, and 300 px of content gives y = 24+(552−300)/2 = 150.
    const int y =
        _placement == Placement::bottomSheet ? height() - h : avail.top() + (avail.height() - h) / 2;
    _panel->setGeometry(x, y, w, h);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().scrim), 0.4));
}

void OverlayDialog::mousePressEvent(QMouseEvent* e) {
    // A press outside the panel dismisses; a press inside is accepted so it does not reach the
    // host below.
    if (!_panel->geometry().contains(e->position().toPoint())) {
        dismiss();
        return;
    }
    e->accept();
}

// Accepting stops mouse events from passing through the overlay to the host.
void OverlayDialog::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void OverlayDialog::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void OverlayDialog::keyPressEvent(QKeyEvent* e) {
    // Escape and Back are checked first; dismiss() does nothing on a dialog that has already
    // finished.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        dismiss();
        return;
    }
    // A dialog that has just closed (its field took the key) answers nothing more.
    if (_finished) {
        e->accept();
        return;
    }
    // Held by QPointer, so the lambda sees null if the button is destroyed.
    QPointer<QAbstractButton> main = qobject_cast<QAbstractButton*>(_defaultButton.data());
    // The lambda clicks the default button only if it still exists and is enabled; when
    // DialogKit::takeReturn returns true, handling stops here.
    if (DialogKit::takeReturn(e, this, [main] {
            if (main && main->isEnabled()) main->click();
        }))
        return;
    QWidget::keyPressEvent(e);
}

bool OverlayDialog::eventFilter(QObject* o, QEvent* e) {
    if (o == _host && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) place();
    // A child newly added to the host would stack above the overlay, so the top dialog raises
    // itself back over it.
    if (o == _host && e->type() == QEvent::ChildAdded && top() == this && isVisible()) raise();
    // Content that grows or shrinks, such as a filtered list, resizes the panel.
    if (e->type() == QEvent::LayoutRequest && o == _content) place();
    // Keep the focus inside the top dialog.
    if (e->type() == QEvent::FocusIn && top() == this && !_finished && !dialogsHeld(_host->window())) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only widgets inside the host but outside this dialog count; moves within the dialog or
        // into other windows are left alone.
        if (w && w != this && !isAncestorOf(w) && _host->isAncestorOf(w)) {
            // Queued, so the refocus runs after the current focus change completes instead of
            // inside it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QWidget* f = initialFocus()) f->setFocus();
                },
                Qt::QueuedConnection);
        }
    }
    // The filter only observes and never swallows an event.
    return QWidget::eventFilter(o, e);
}
