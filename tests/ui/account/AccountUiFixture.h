#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "inbox/NotificationInboxService.h"
#include "l10n/LanguageResolver.h"
#include "peers/FakeAccountRpc.h"
#include "ports/ScreenRegistry.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "ui/notifications/NotifFixture.h"
#include "wids/AppNavigator.h"

// Whether a notice with this text was shown.
inline bool noticeShown(const NoticeRecorder& notices, const QString& text) {
    return std::any_of(notices.shown.begin(), notices.shown.end(),
                       [&](const auto& n) { return n.first == text; });
}

// The notification fixture (account services and inbox against the fake backend, a shown window,
// opened screens and notices recorded) with the backend answering the sharing and account methods
// and the shared dialogs installed.
class AccountUiFixture : public NotifFixture {
protected:
    void SetUp() override {
        NotifFixture::SetUp();
        AppDialogHost::install();
    }
    void TearDown() override {
        while (OverlayDialog::top()) OverlayDialog::top()->dismiss();
        // Reads the inbox started for a signed-in user end before the services go away.
        if (auto* inbox = Registry::I().tryGet<NotificationInboxService>())
            waitUntil([&] { return !inbox->isRefreshing() && !inbox->isSavingPreferences(); });
        NotifFixture::TearDown();
        applyLanguage(QStringLiteral("en"));
    }
    template <class D>
    D* waitForDialog() {
        D* found = nullptr;
        waitUntil([&] { return (found = top<D>()) != nullptr; });
        return found;
    }
    bool noticed(const QString& text) const { return noticeShown(notices, text); }

    FakeAccountRpc accountRpc{backend};
};

// The text without the direction isolates that keep numbers left to right.
inline QString withoutIsolates(QString text) {
    for (char16_t c : {u'\u200e', u'\u200f', u'\u2066', u'\u2067', u'\u2068', u'\u2069'})
        text.remove(QChar(c));
    return text;
}
