#pragma once

#include <QApplication>
#include <QSize>
#include <QWidget>
#include <memory>

#include "dialogs/OverlayDialog.h"
#include "l10n/LanguageResolver.h"
#include "testkit/TestUtil.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

// The shown window a screen test opens its pages in: English and the light theme, a window of the
// given size that hosts the sheets and dialogs, and on request the program's page stack (an empty
// root page first) with the screen registry opening pages on it. closeWindow() undoes it all; a
// fixture calls openWindow() in SetUp and closeWindow() in TearDown.
class ScreenWindow {
public:
    enum class Stack { none, pages, pagesAndRegistry };

protected:
    void openWindow(QSize size, Stack stack = Stack::none) {
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        window = std::make_unique<QWidget>();
        window->resize(size);
        if (stack != Stack::none) {
            nav = new AppNavigator(window.get());
            nav->resize(size);
            nav->setRoot(new QWidget);
        }
        window->show();
        NavContext::setHost(window.get());
        if (stack == Stack::pagesAndRegistry) screens = &AppScreens::install(nav);
    }
    void closeWindow() {
        if (screens) AppScreens::uninstall(nav);
        screens = nullptr;
        NavContext::setHost(nullptr);
        window.reset();
        nav = nullptr;
        QCoreApplication::processEvents();
    }

    // Lets the screen finish what the last action started: the dialog on top goes and its answer,
    // delivered through the event queue, reaches the screen. Nothing here waits on the clock.
    static void settle() {
        waitUntil([] { return !OverlayDialog::top(); });
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
    AppScreens* screens = nullptr;
};
