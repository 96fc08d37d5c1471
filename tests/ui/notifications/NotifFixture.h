#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "account/AccountFixture.h"
#include "dialogs/OverlayDialog.h"
#include "inbox/NotificationInboxService.h"
#include "inbox/NotificationTap.h"
#include "l10n/LanguageResolver.h"
#include "platform/Clock.h"
#include "ports/ScreenRegistry.h"
#include "shell/AppNotice.h"
#include "testkit/NoticeRecorder.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"

// Records the screens opened by name.
class NotifScreenLog final : public ScreenRegistry {
public:
    struct Opened {
        QString name;
        ScreenArgs args;
    };
    void open(const QString& name, const ScreenArgs& args) override { opened.push_back({name, args}); }
    std::vector<Opened> opened;
};

// The account services and the inbox as start-up registers them against the fake backend, a shown
// window as the host of sheets, opened screens and notices recorded.
class NotifFixture : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        auto& r = Registry::I();
        registerLink(r);
        registerPackets(r);
        registerInbox(r);
        ScreenRegistry::set(&screens);
        AppNotice::setMessenger(&notices);
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        window->show();
        NavContext::setHost(window.get());
    }
    void TearDown() override {
        // The inbox's calls (answers, cache writes) end here, while what they use still exists.
        if (auto* inbox = Registry::I().tryGet<NotificationInboxService>())
            EXPECT_TRUE(waitUntil([inbox] { return inbox->callsRunning() == 0; }))
                << "the inbox still runs " << inbox->callsRunning() << " calls";
        NavContext::setHost(nullptr);
        window.reset();
        QCoreApplication::processEvents();
        ScreenRegistry::set(nullptr);
        NotificationTap::clearHeldTarget();
        AppNotice::setMessenger(nullptr);
        AccountFixture::TearDown();
        Clock::useSystem();
    }
    std::vector<Json> requests(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& r : backend.rpcRequests())
            if (r.value("method", "") == method) out.push_back(r);
        return out;
    }
    template <class D>
    D* top() {
        return qobject_cast<D*>(OverlayDialog::top());
    }
    // Shows a page inside the window.
    template <class W>
    W* host(W* page) {
        page->setParent(window.get());
        page->resize(window->size());
        page->show();
        return page;
    }

    NotifScreenLog screens;
    NoticeRecorder notices;
    std::unique_ptr<QWidget> window;
};
