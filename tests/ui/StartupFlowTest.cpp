/*
 * Tests of AppBootstrap, which runs a start-up coroutine, shows progress for each stage name the
 * coroutine reports through its SetStage setter, and builds the root page once the coroutine ends.
 * A failure shows a diagnostic screen with a copy button and calls the failure callback. Most
 * tests run the real _initializeApplication, wrapping the setter to record or hook stages. Others
 * point the backend address at a local server that never answers, to show that the update policy
 * check does not hold back the root.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include "account/AppUpdateGate.h"
#include "account/AppUpdatePolicyService.h"
#include "account/Auth.h"
#include "app/AppBootstrap.h"
#include "app/MyApp.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "shell/PackageInfo.h"
#include "shell/StorageService.h"
#include "startup/Startup.h"
#include "testkit/TestBackendUrl.h"
#include "utils/Json.h"

using namespace std::chrono_literals;

namespace {

// Awaits a short pause each round until *flag turns true, so the awaiting coroutine keeps yielding
// to the event loop; the flag must outlive the task.
QCoro::Task<void> waitFor(const bool* flag) {
    while (!*flag) {
        QCoro::Task<void> pause = pauseFor(5);
        co_await std::move(pause);
    }
}

using StartupFlow = RefusingBackendTest;

TEST_F(StartupFlow, RunsStagesInOrderAndShowsTheRoot) {
    QStringList stages;
    QWidget* root = nullptr;
    AppBootstrap boot(
        [&](SetStage set) {
            // Records each stage and still forwards it, so the bootstrap keeps showing progress.
            return _initializeApplication([&stages, set](const QString& s) {
                stages << s;
                set(s);
            });
        },
        [&] { return root = new QLabel("root"); }, [](std::exception_ptr, const QString&) {});
    // Up to 20 s for either outcome; on failure the diagnostic text is printed with the assertion.
    EXPECT_TRUE(waitUntil([&] { return boot.isReady() || boot.hasFailed(); }, 20000));
    ASSERT_TRUE(boot.isReady()) << boot.diagnosticText().toStdString();
    EXPECT_EQ(stages, (QStringList{"preferences", "firebase", "local-database", "app-preferences",
                                   "secure-storage", "app-services", "platform-info", "app-update-policy",
                                   "account", "settings-sync"}));
    EXPECT_NE(root, nullptr);
    // A fresh data folder is expected to leave no current user.
    EXPECT_TRUE(Registry::I().isPermanent<QString>("version"));
    EXPECT_TRUE(Registry::I().has<StorageService>());
    EXPECT_FALSE(Registry::I().get<Auth>().currentUser());
}

TEST_F(StartupFlow, UnopenablePreferencesShowTheFailureScreen) {
    // A folder where the default preference file would be, so the first stage cannot open it as a
    // file.
    QDir().mkpath(Paths::join(Paths::documentsDir(), QString::fromLatin1(PrefContainer::kDefault) + ".gs"));
    int reported = 0;
    AppBootstrap boot(
        _initializeApplication, [] { return new QLabel("root"); },
        [&](std::exception_ptr, const QString&) { ++reported; });
    EXPECT_TRUE(waitUntil([&] { return boot.hasFailed(); }, 5000));
    // The failure callback runs exactly once, and the diagnostic starts with the stage code
    // STARTUP-PREFERENCES.
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(boot.isReady());
    EXPECT_TRUE(boot.diagnosticText().startsWith("STARTUP-PREFERENCES\nCannot open preference file"));

    auto* diag = boot.findChild<QLabel*>("diagnostic");
    ASSERT_NE(diag, nullptr);
    EXPECT_EQ(diag->text(), boot.diagnosticText());
    auto* copy = boot.findChild<QPushButton*>("copyDiagnostic");
    ASSERT_NE(copy, nullptr);
    // Cleared first, so the equality proves the click wrote the text.
    QApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), boot.diagnosticText());
}

TEST_F(StartupFlow, SameStageTwiceRedrawsNothing) {
    // The setter is kept outside the coroutine so the test can report stages while the coroutine
    // waits on release, for at most 10 s.
    SetStage captured;
    bool release = false;
    AppBootstrap boot(
        [&](SetStage set) -> QCoro::Task<void> {
            captured = set;
            set("one");
            co_await awaitWithin(waitFor(&release), 10s, "wait");
        },
        [] { return new QLabel("root"); }, [](std::exception_ptr, const QString&) {});
    const int before = boot.redrawCount();
    const QWidget* screen = boot.findChild<QWidget*>("StartupProgress");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(boot.stage(), "one");
    // Repeating the current stage redraws nothing; a new stage redraws once and its code becomes
    // STARTUP- plus the name in upper case, so two gives STARTUP-TWO.
    captured("one");
    EXPECT_EQ(boot.redrawCount(), before);
    captured("two");
    EXPECT_EQ(boot.redrawCount(), before + 1);
    auto* code = boot.findChild<QLabel*>("supportCode");
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        auto* c = boot.findChild<QLabel*>("supportCode");
        return c && c->text() == "STARTUP-TWO";
    }));
    // A new stage changes the code on the screen that is up; no new screen is made for it.
    EXPECT_EQ(boot.findChild<QWidget*>("StartupProgress"), screen);
    EXPECT_EQ(boot.findChildren<QWidget*>("StartupProgress").size(), 1);
    // Released so the coroutine ends and the bootstrap becomes ready instead of leaving a waiting
    // task.
    release = true;
    EXPECT_TRUE(waitUntil([&] { return boot.isReady(); }));
}

TEST_F(StartupFlow, TheUpdatePolicyAnswerIsNotWaitedFor) {
    // A backend that takes the connection and never answers, as a network that drops requests.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    // While false, connections are kept open without an answer; once true, each new one is aborted
    // as it arrives.
    bool dropping = false;  // from then on, as every connection that comes
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* c = silent.nextPendingConnection()) {
            if (dropping) c->abort();
            held << c;
        }
    });
    // Points the dev preferences' server address at the silent local server before start-up reads
    // it.
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"),
                json::toStd(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));

    QStringList order;
    AppBootstrap boot(
        [&](SetStage set) {
            return _initializeApplication([&order, set](const QString& s) {
                // The service is made at the policy's stage; its check runs from there on.
                if (s == QStringLiteral("account"))
                    QObject::connect(&Registry::I().get<AppUpdatePolicyService>(),
                                     &AppUpdatePolicyService::checkFinished,
                                     [&order] { order << "checked"; });
                set(s);
            });
        },
        [] { return new QLabel("root"); }, [](std::exception_ptr, const QString&) {},
        AppBootstrap::Start::AfterFirstPaint);
    QObject::connect(&boot, &AppBootstrap::readyChanged, [&] { order << "ready"; });
    ASSERT_TRUE(waitUntil([&] { return boot.isReady() || boot.hasFailed(); }, 20000));
    ASSERT_TRUE(boot.isReady()) << boot.diagnosticText().toStdString();
    // The root came before the policy check ended, and the backend holds its request.
    EXPECT_EQ(order, QStringList{"ready"});
    ASSERT_TRUE(waitUntil([&] { return !held.isEmpty(); }));
    EXPECT_EQ(order, QStringList{"ready"});

    // The backend drops the request, and the request sent again: the check fails open after the root
    // showed.
    dropping = true;
    // Every held connection and each retry is aborted, so the check fails; it is expected to
    // report finished second, after ready.
    for (QTcpSocket* c : held) c->abort();
    EXPECT_TRUE(waitUntil([&] { return order.size() == 2; }, 20000));
    EXPECT_EQ(order, (QStringList{"ready", "checked"}));
}

TEST_F(StartupFlow, ACachedRequiredUpdateCoversTheAppFromTheStart) {
    // An earlier run was told that this build must be updated; the backend stays silent this time.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    runTask(PrefContainer::open(QStringLiteral("dev")))
        ->write(QStringLiteral("state.server_url"),
                json::toStd(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
    {
        const QDateTime now = Clock::now().toUTC();
        // A service with a fake fetch answering required, valid for an hour, runs one check here
        // and must hold the required answer; it is destroyed at the end of the block, before the
        // bootstrap starts.
        AppUpdatePolicyService earlier(
            [now](Json, int) -> QCoro::Task<Json> {
                co_return Json{{"mode", "required"},
                               {"policyRevision", 7},
                               {"latestVersion", "9.9.0"},
                               {"latestBuild", 999},
                               {"updateUrl", "https://example.com/update"},
                               {"message", {{"title", "Update needed"}, {"body", "Install 9.9.0."}}},
                               {"checkedAt", json::toStd(now.toString(Qt::ISODate))},
                               {"validUntil", json::toStd(now.addSecs(3600).toString(Qt::ISODate))}};
            },
            PackageInfo::current());
        runTask(earlier.initializeAndCheck());
        ASSERT_TRUE(earlier.showRequired());
    }

    MyApp* app = nullptr;
    AppBootstrap boot(
        _initializeApplication, [&] { return app = new MyApp; }, [](std::exception_ptr, const QString&) {});
    boot.resize(480, 800);
    boot.show();
    ASSERT_TRUE(waitUntil([&] { return boot.isReady() || boot.hasFailed(); }, 20000));
    ASSERT_TRUE(boot.isReady()) << boot.diagnosticText().toStdString();
    ASSERT_NE(app, nullptr);
    // The root shows the required update in place of the app at once, before the backend answers.
    AppUpdateGate* gate = app->updateGate();
    EXPECT_TRUE(gate->showsRequired());
    auto* surface = gate->findChild<QWidget*>(QStringLiteral("requiredUpdate"));
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->isVisible());
    // The required-update surface fills the whole gate, the app under it is hidden and back is
    // blocked.
    EXPECT_EQ(surface->geometry(), gate->rect());
    QStringList texts;
    for (QLabel* l : surface->findChildren<QLabel*>())
        if (l->isVisible()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Update needed"))) << texts.join(" | ").toStdString();
    EXPECT_FALSE(gate->child()->isVisible());
    EXPECT_TRUE(gate->blocksBack());
}

}  // namespace
