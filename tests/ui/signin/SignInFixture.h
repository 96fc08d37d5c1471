/*
 * Builds the program's store, localisation, shell, API and account services as start-up registers
 * them, pointed through the dev preference container at a fake REST backend. Each test scripts
 * routes with answers, calls startApp to build and show the main window, drives its pages, then
 * inspects requests with callsTo and the recorded notices and opened URLs. nav, top and dialog
 * reach through app, so they need startApp first. TearDown destroys the app first, then restores
 * the notice messenger, URL opener, clock, zone and log threshold.
 */
#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <memory>
#include <vector>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "app/MyApp.h"
#include "db/DocumentDb.h"
#include "dialogs/OverlayDialog.h"
#include "peers/FakeBackend.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/AppLifecycle.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "startup/Registration.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"

// Records every notice instead of showing it.
class SignInNotices final : public NoticeMessenger {
public:
    // One recorded notice, with the text, type and duration that would have been shown.
    struct Notice {
        QString text;
        AppNoticeType type;
        int durationMs = 0;
    };
    // Clearing does nothing, so every notice stays available to has for the rest of the test.
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType type, int durationMs) override {
        shown.push_back({text, type, durationMs});
    }
    bool has(const QString& text) const {
        for (const Notice& n : shown)
            if (n.text == text) return true;
        return false;
    }
    std::vector<Notice> shown;
};

// The program's root window over the store and the account services as start-up registers them, talking to a
// fake backend on 127.0.0.1, with English stored and the computer's clock in UTC-8 (so the country
// guess is US unless a test moves the zone). Notices are recorded, opened web pages too.
class SignInFixture : public LanguagePrefsTest {
protected:
    void SetUp() override {
        LanguagePrefsTest::SetUp();
        // The previous threshold is kept for TearDown. Debug level makes every line reach the log,
        // which the tests then search.
        _threshold = LogA::threshold();
        LogA::configure(LogLevel::Debug);
        Clock::setZone(QTimeZone(-8 * 3600));
        prefs->write(QStringLiteral("locale"), "en");
        // The dev container's server URL is pointed at the fake backend, which is how requests
        // reach it. Tests rewrite the same key to simulate an unreachable server.
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(backend.baseUrl()));
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        // The database is initialised before it is handed to the registry.
        runTask(db->init());
        registerStore(r, std::move(db));
        registerL10n(r);
        registerShell(r);
        registerApi(r);
        registerAccount(r);
        auth = &r.get<Auth>();
        mode = &r.get<DemoModeService>();
        Utils::setUrlOpenerForTests([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
    }
    void TearDown() override {
        // The app goes first, and pending events run, while the services and hooks it uses still
        // exist.
        app.reset();
        QCoreApplication::processEvents();
        AppNotice::setMessenger(nullptr);
        Utils::setUrlOpenerForTests({});
        Clock::useSystem();
        Clock::useSystemZone();
        LanguagePrefsTest::TearDown();
        LogA::configure(_threshold);
        setAppInForeground(true);
    }
    void startApp() {
        app = std::make_unique<MyApp>(&lifecycle);
        app->resize(480, 860);
        app->show();
        // From here on, notices are recorded instead of shown.
        AppNotice::setMessenger(&notices);
        QCoreApplication::processEvents();
    }
    AppNavigator* nav() const { return app->navigator(); }
    template <class W>
    W* top() const {
        return qobject_cast<W*>(nav()->top());
    }
    template <class D>
    D* dialog() const {
        return qobject_cast<D*>(OverlayDialog::top());
    }
    // A route answering with the replies in turn (the last one again once they run out).
    void answers(const QString& path, std::vector<FakeBackend::RestReply> replies) {
        auto shared = std::make_shared<std::vector<FakeBackend::RestReply>>(std::move(replies));
        auto index = std::make_shared<size_t>(0);
        backend.onRestCall(path, [shared, index](const FakeBackend::RestCall&) {
            // The index is clamped to the last reply: with two replies, successive calls get reply
            // 0, then 1, then 1 again.
            const size_t i = std::min(*index, shared->size() - 1);
            ++*index;
            return (*shared)[i];
        });
    }
    std::vector<FakeBackend::RestCall> callsTo(const QString& path) const {
        std::vector<FakeBackend::RestCall> out;
        for (const auto& c : backend.restCalls())
            if (c.path == path) out.push_back(c);
        return out;
    }
    // Focus, clear, then key clicks, so the text passes through the field's own key handling,
    // including limits such as a maximum length, as a user's typing would.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    FakeBackend backend;
    Auth* auth = nullptr;
    DemoModeService* mode = nullptr;
    LifecycleSource lifecycle;
    SignInNotices notices;
    std::vector<QUrl> opened;
    std::unique_ptr<MyApp> app;
    LogLevel _threshold = LogLevel::Info;  // put back when the test ends
};
