/*
 * Keeps a stack of pages as children of one widget, all sized to its rectangle, with only the top
 * one shown. push, pop, setRoot and resetTo change the stack, call showTop and emit pagesChanged;
 * pages that leave are deleted later. Pages are held by QPointer, so an entry whose page was
 * destroyed elsewhere reads as null and is skipped. The host window for dialogs is a file-level
 * guarded pointer.
 */
#include "wids/AppNavigator.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <utility>

#include "wids/CScaffold.h"

namespace {
// Guarded, so host() returns nullptr once that window is destroyed.
QPointer<QWidget> g_host;
constexpr int kSlideMs = 220;
}  // namespace

QWidget* NavContext::host() { return g_host.data(); }
void NavContext::setHost(QWidget* window) { g_host = window; }

AppNavigator::AppNavigator(QWidget* parent) : QWidget(parent) {}

AppNavigator::~AppNavigator() = default;

AppNavigator* AppNavigator::of(const QWidget* w) {
    // The search starts at the parent, so a navigator asked about itself gives the navigator
    // around it.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* nav = qobject_cast<AppNavigator*>(p)) return nav;
    return nullptr;
}

bool AppNavigator::isOnTop(const QWidget* w) {
    if (!w) return false;
    AppNavigator* nav = of(w);
    if (!nav) return true;
    const QWidget* top = nav->top();
    // A null top, a destroyed page, means no widget counts as on top.
    return top && (top == w || top->isAncestorOf(w));
}

void AppNavigator::push(QWidget* page) {
    page->setParent(this);
    _pages.emplace_back(page);
    showTop(true);
    Q_EMIT pagesChanged();
}

bool AppNavigator::pop() {
    if (!canPop()) return false;
    // Held by QPointer, since the page may already have been destroyed.
    QPointer<QWidget> leaving = _pages.back();
    _pages.pop_back();
    showTop(false);
    if (leaving) leaving->deleteLater();
    Q_EMIT pagesChanged();
    return true;
}

void AppNavigator::setRoot(QWidget* page) {
    page->setParent(this);
    if (_pages.empty()) {
        _pages.emplace_back(page);
    } else {
        QPointer<QWidget> old = _pages.front();
        _pages.front() = page;
        if (old) old->deleteLater();
    }
    showTop(false);
    Q_EMIT pagesChanged();
}

void AppNavigator::resetTo(QWidget* page) {
    page->setParent(this);
    std::vector<QPointer<QWidget>> leaving = std::exchange(_pages, {});
    _pages.emplace_back(page);
    for (QPointer<QWidget>& old : leaving)
        if (old) {
            // Hidden at once, because the deletion waits for the event loop.
            old->hide();
            old->deleteLater();
        }
    showTop(false);
    Q_EMIT pagesChanged();
}

void AppNavigator::showTop(bool animate) {
    for (size_t i = 0; i + 1 < _pages.size(); ++i)
        if (_pages[i]) _pages[i]->hide();
    QWidget* top = this->top();
    if (!top) return;
    top->setGeometry(rect());
    top->show();
    top->raise();
    // The keyboard works on the page on top, unless a dialog over the window holds it.
    QWidget* focus = QApplication::focusWidget();
    // Focus moves only when nothing has it, or when it is inside this navigator but outside the
    // top page; focus elsewhere, such as in a dialog, is left alone.
    if (!focus || (isAncestorOf(focus) && !top->isAncestorOf(focus))) {
        // The control the page chose for itself, else its frame (where the page's keys live), else the page.
        QWidget* chosen = top->focusWidget();
        if (!chosen || !top->isAncestorOf(chosen)) chosen = top->findChild<CScaffold*>();
        (chosen ? chosen : top)->setFocus(Qt::OtherFocusReason);
    }
    // The page slides only when the navigator is visible and has width. It starts one width off to
    // the right, or to the left in right-to-left layout, and takes 220 ms.
    if (animate && isVisible() && width() > 0) {
        const int from = layoutDirection() == Qt::RightToLeft ? -width() : width();
        // Parented to the page, so the animation goes with a page that is deleted mid-slide.
        auto* anim = new QPropertyAnimation(top, "pos", top);
        anim->setDuration(kSlideMs);
        anim->setStartValue(QPoint(from, 0));
        anim->setEndValue(QPoint(0, 0));
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void AppNavigator::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Every page, hidden or shown, follows the new size.
    for (auto& p : _pages)
        if (p) p->setGeometry(rect());
}
