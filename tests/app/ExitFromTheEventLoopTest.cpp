// An exit() from inside the event loop (as Qt's when the display goes away) while the program runs
// signed in, its relay connected: the end of main never comes, and nothing that runs at the exit
// touches what is already destroyed. Played by a child process of the test, which runs the program's
// start-up and link in itself and holds the guard main holds; under the sanitizer build (scripts/asan)
// a touch of freed memory is reported on its standard error.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdlib>

#include "../account/ProgramRuns.h"
#include "l10n/ThemeController.h"
#include "link/WsHub.h"
#include "startup/EndWithoutMain.h"
#include "startup/PacketCallback.h"
#include "testkit/ChildRole.h"
#include "testkit/FileBytes.h"
#include "testkit/TestUtil.h"
#include "testkit/WatchedChild.h"

namespace {

constexpr const char* kRole = "exit-from-the-event-loop";
// Written in the turn that exits: a change acknowledged to its writer, whose write waits for the next turn.
const QString kLastChange = QStringLiteral("last_change_before_the_exit");

// The child: holds the guard as main does, signs in against a backend of its own, connects the relay,
// then exits from a turn of its event loop.
const ChildRole exitRole(kRole, [](const QString&) -> int {
    EndWithoutMainGuard guard;
    auto* runs = new ProgramRuns;  // never ended: the exit comes first
    runs->backend.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))
        ->write(QStringLiteral("mdns_enabled"), Json(false));
    runs->start();
    guard.keepFirst();  // as main, once the start-up is done
    runTask(Registry::I().get<ThemeController>().setLocale(QStringLiteral("en")));
    runs->signInAs(QStringLiteral("u1"));
    runTask(startModuleLink(), 20000);
    if (!waitUntil([] { return Registry::I().get<WsHub>().isBackendConnected(); }, 20000)) return 2;
    tellParent("connected");
    QTimer::singleShot(0, [] {
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(kLastChange, Json(1));
        std::exit(1);
    });
    QCoreApplication::exec();
    return 3;  // not reached
});

TEST(ExitFromTheEventLoop, TouchesNothingDestroyedAndWritesWhatWaits) {
    ScopedDataDir dataDir;
    WatchedChild child;
    {
        // Leaks are not this test's question: at such an end nothing is freed, by design.
        const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", sanitizer + ":detect_leaks=0");
        startChildRole(child.process, kRole, QString());
        qputenv("ASAN_OPTIONS", sanitizer);
    }
    ASSERT_TRUE(child.waitForEnd()) << child.told();
    const std::string told = child.told();
    ASSERT_TRUE(child.hasLine("connected", QProcess::StandardOutput)) << told;
    EXPECT_TRUE(child.endedNormallyWith(1)) << told;
    for (const char* fault : {"Sanitizer", "runtime error", "corrupt", "double free", "free(): "})
        EXPECT_EQ(told.find(fault), std::string::npos) << fault << "\n" << told;
    // The change still waiting for its write is written.
    const QByteArray prefs = fileBytes(QDir(dataDir.path()).filePath(QStringLiteral("documents/tavik.gs")));
    EXPECT_TRUE(prefs.contains(kLastChange.toUtf8())) << prefs.toStdString();
}

}  // namespace
