#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "account/AccountSettingsV.h"
#include "account/AccountWidgets.h"
#include "account/DeleteAccountDialog.h"
#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "home/DrawerV.h"
#include "home/HomeView.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"
#include "wids/AppNavigator.h"

// The user's own ways out of an account, clicked as the user clicks them.

// Clicks the button of the dialog on top once it shows.
template <class D>
void clickInDialog(const std::function<QPushButton*(D*)>& button) {
    D* shown = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (shown = qobject_cast<D*>(OverlayDialog::top())) != nullptr; }));
    QTest::mouseClick(button(shown), Qt::LeftButton);
}

// "Log out" in the drawer of the home page at the root, confirmed.
inline void leaveByTheDrawer(AppNavigator* nav) {
    auto* home = qobject_cast<HomeView*>(nav->root());
    ASSERT_TRUE(home);
    spawn(home->drawer()->signOut());
    clickInDialog<ConfirmationDialog>([](ConfirmationDialog* d) { return d->confirmButton(); });
}

// The account's deletion from its settings page on top, confirmed with the account's phone number.
inline void leaveByDeletingTheAccount(AppNavigator* nav, const QString& phone) {
    auto* page = qobject_cast<AccountSettingsV*>(nav->top());
    ASSERT_TRUE(page);
    page->dangerZone()->card()->setExpanded(true);
    QTest::mouseClick(page->dangerZone()->deleteButton(), Qt::LeftButton);
    clickInDialog<DeleteAccountDialog>([&phone](DeleteAccountDialog* d) {
        d->field()->setText(phone);
        return d->deleteButton();
    });
}
