/*
 * Gives each UI test a shown 480 by 800 window, set as the navigation host, over fresh global
 * state with English applied, the theme applied and the shared dialog host installed. Teardown
 * clears the host before deleting the window. The helpers act on whatever overlay dialog is on
 * top, so they need one open.
 */
#pragma once

#include <QTest>
#include <QWidget>
#include <memory>

#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "l10n/LanguageResolver.h"
#include "shell/AppNotice.h"
#include "testkit/FreshState.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"

// A shown window that dialogs, sheets and notices use as their host, over fresh global state.
class UiFixture : public FreshStateTest {
protected:
    void SetUp() override {
        FreshStateTest::SetUp();
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        AppDialogHost::install();
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        window->show();
        NavContext::setHost(window.get());
    }
    void TearDown() override {
        // The host is cleared before the window is deleted, so it never points at a destroyed
        // widget.
        NavContext::setHost(nullptr);
        window.reset();
        // Runs queued events before the base teardown resets global state.
        QCoreApplication::processEvents();
        FreshStateTest::TearDown();
        // Applied again after the base teardown, so a test that switched language leaves English
        // behind.
        applyLanguage(QStringLiteral("en"));
    }
    // The dialog on top, of the expected kind.
    template <class D>
    D* top() {
        // Null when no dialog is open or the top one is of another type.
        return qobject_cast<D*>(OverlayDialog::top());
    }
    // Clicks at (3, 3) of the overlay widget itself, not of its panel.
    void clickOutside() { QTest::mouseClick(OverlayDialog::top(), Qt::LeftButton, {}, QPoint(3, 3)); }
    void pressEscape() { QTest::keyClick(OverlayDialog::top()->panel(), Qt::Key_Escape); }

    std::unique_ptr<QWidget> window;
};
