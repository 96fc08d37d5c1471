#pragma once

#include <QEventLoop>
#include <QFile>
#include <QString>
#include <memory>

#include "account/Auth.h"
#include "db/IDb.h"
#include "peers/FakeBackend.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Startup.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "utils/Worker.h"

// Runs of the whole program in one process, one after another over the same data folder: each starts
// as main starts it (the start-up stages) and ends as main ends it, so that the next run finds only
// what the files kept. The fake backend signs in, by SMS code, whichever account `signingIn` names.
class ProgramRuns {
public:
    ProgramRuns() {
        backend.onRestCall(QStringLiteral("/auth/login_with_sms"), [this](const FakeBackend::RestCall&) {
            const Json user{{"_id", json::toStd(signingIn)},
                            {"name", "Ann"},
                            {"phone", "+100"},
                            {"token", json::toStd(QStringLiteral("tok-") + signingIn)}};
            return FakeBackend::RestReply{200, Json{{"data", user}}, {}};
        });
    }
    ~ProgramRuns() { end(); }
    ProgramRuns(const ProgramRuns&) = delete;
    ProgramRuns& operator=(const ProgramRuns&) = delete;

    // A run starts: its worker pool, then the start-up stages against the fake backend; `stage` hears
    // each stage as it begins.
    void start(SetStage stage = [](const QString&) {}) { runTask(begin(std::move(stage))); }
    // The same, left to the event loop: the start-up stages, under way.
    QCoro::Task<void> begin(SetStage stage = [](const QString&) {}) {
        workers = std::make_unique<WorkerPool>();
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), json::toStd(backend.baseUrl()));
        return _initializeApplication(std::move(stage));
    }
    // The run ends as main ends it: its services end (those its start registered so far), then the event
    // loop turns `lateTurns` times more (as the application's end may give), then its pool ends; the
    // process-wide state goes with it.
    void end(int lateTurns = 0) {
        if (!workers) return;
        if (Registry::I().has<IDb>()) shutdownApplication(*workers);
        for (int turn = 0; turn < lateTurns; ++turn) QCoreApplication::processEvents();
        workers.reset();
        QCoreApplication::processEvents();
        PrefContainer::resetForTests();
        resetSecureStorageForTests();
    }
    void signInAs(const QString& uid) {
        signingIn = uid;
        runTask(auth().signinWithSmsCode(QStringLiteral("+100"), 123456));
    }
    static Auth& auth() { return Registry::I().get<Auth>(); }

    // The next runs find the secure store's file but not its key, until it is given back.
    bool hideTheStoreKey() {
        resetSecureStorageForTests();
        return QFile::rename(SecureStore::keyFilePath(), _aside.filePath(QStringLiteral("key")));
    }
    bool giveTheStoreKeyBack() {
        resetSecureStorageForTests();
        return QFile::rename(_aside.filePath(QStringLiteral("key")), SecureStore::keyFilePath());
    }

    FakeBackend backend;
    QString signingIn;
    std::unique_ptr<WorkerPool> workers;

private:
    QTemporaryDir _aside;
};
