#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

class AppNavigator;

// A page pushed on a navigator as a route: the opener waits until the page is gone and then reads the
// result the page left behind.
class PageRoute final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageRoute)

public:
    PageRoute() = default;

    // The navigator that `opener` is shown in, else the screen registry's.
    static AppNavigator* navigatorFor(const QWidget* opener);
    // Pushes the page and completes when it has been destroyed (popped or closed). Without a navigator
    // the page is deleted at once.
    static QCoro::Task<void> pushAndWait(AppNavigator* nav, QWidget* page);
    // Closes `page`: popped when it is the navigator's top page, else closed.
    static void close(QWidget* page);

Q_SIGNALS:
    void gone();
};
