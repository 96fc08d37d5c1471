#include "schedules/PageRoute.h"

#include <QCoroSignal>

#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

AppNavigator* PageRoute::navigatorFor(const QWidget* opener) {
    if (AppNavigator* nav = opener ? AppNavigator::of(opener) : nullptr) return nav;
    auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current());
    return screens ? screens->navigator() : nullptr;
}

QCoro::Task<void> PageRoute::pushAndWait(AppNavigator* nav, QWidget* page) {
    if (!nav) {
        delete page;
        co_return;
    }
    PageRoute gate;
    connect(page, &QObject::destroyed, &gate, &PageRoute::gone);
    nav->push(page);
    co_await qCoro(&gate, &PageRoute::gone);
}

void PageRoute::close(QWidget* page) {
    AppNavigator* nav = AppNavigator::of(page);
    if (nav && nav->top() == page) {
        nav->pop();
        return;
    }
    page->close();
    page->deleteLater();
}
