// The start after a run without the secure store's key: that run's module records keep their Wi-Fi
// and MQTT passwords in the database file, and this start, with the key at hand again, runs the
// start-up stages as main runs them (the preferences to the settings sync) over 500, 2,000 and 5,000
// such records:
//  - BM_StartMovingSecrets: the records' secrets move to the secure store;
//  - BM_StartFinishingASignOut: a sign-out of their account began and was cut short (its mark says
//    so): the start erases the records.
// Each start runs on a fresh data folder on the disk of the build folder (the secure store's writes
// go to the disk with a sync each). The backend address is a closed loopback port and local discovery
// is off, so nothing leaves this machine.
//
// Counters: the time is the start's, from the first stage to its end; "store_writes" the writes of
// the secure store's file during the start; "failed" 1 when the start failed (a bound of a stage ran
// out: "Moving module secrets did not finish within 10 s").
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "BenchTask.h"
#include "BenchWorld.h"
#include "account/AccountDataMark.h"
#include "db/DocumentDb.h"
#include "platform/Paths.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "registry/Registry.h"
#include "startup/Startup.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Worker.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The data folder a keyless run left: the store's key file and file, the preferences, and `records`
// module configurations holding their secrets; with `signingOut`, the mark of a sign-out of their
// account that began.
void leaveAKeylessRun(const QString& dir, int records, bool signingOut) {
    bench::freshRegistry(dir);
    PrefContainer* dev = bench::finish(PrefContainer::open(QStringLiteral("dev")));
    dev->write(QStringLiteral("state.server_url"), Json("http://127.0.0.1:9"));
    PrefContainer* hub = bench::finish(PrefContainer::open(QStringLiteral("ws_hub")));
    hub->write(QStringLiteral("mdns_enabled"), Json(false));
    dev->flushNow();
    hub->flushNow();
    bench::finish(getSecureStorage().write(QStringLiteral("localAuthPassword.mid.M0"), QStringLiteral("pw")));

    QDir().mkpath(QFileInfo(DocumentDb::generatePath()).absolutePath());
    QByteArray text = R"({"version":1,"tavikdb":1})";
    text += '\n';
    for (int i = 0; i < records; ++i) {
        const std::string mid = "M" + std::to_string(i);
        const Json value{{"mid", mid},
                         {"t", "config"},
                         {"ssid", "Garden"},
                         {"wp", "wifi-pw-" + std::to_string(i)},
                         {"mqs", "broker.local"},
                         {"mqp", "mqtt-pw-" + std::to_string(i)}};
        text += json::dump(Json{{"key", mid + "-config"}, {"store", "datas"}, {"value", value}});
        text += '\n';
    }
    QFile f(DocumentDb::generatePath());
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    if (signingOut) {
        DocumentDb db;
        db.openNow();
        AccountDataMark mark;
        mark.owner = AccountDataMark::accountKey(QStringLiteral("bench-user"));
        mark.leaving = true;
        bench::finish(AccountDataMark::write(db, mark));
    }
    bench::freshRegistry(dir);
}

// Runs the start to its end; false when it failed.
bool start() {
    std::optional<bool> ok;
    QEventLoop loop;
    spawn([](std::optional<bool>* out, QEventLoop* l) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> starting = _initializeApplication([](const QString&) {});
            co_await std::move(starting);
            *out = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the start failed: %s\n", e.what());
            *out = false;
        }
        l->quit();
    }(&ok, &loop));
    if (!ok) loop.exec();
    return *ok;
}

// A bound that ran out does not stop its stage: after a failed start the database's work goes on
// until it ends, before the services end.
void settle() {
    auto* db = dynamic_cast<DocumentDb*>(Registry::I().tryGet<IDb>());
    for (int quiet = 0; db && quiet < 100;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        quiet = db->busy() ? 0 : quiet + 1;
    }
}

void runStarts(benchmark::State& state, bool signingOut) {
    const int records = static_cast<int>(state.range(0));
    int storeWrites = 0;
    int writesOfTheStart = 0;
    int failed = 0;
    Paths::setReplaceStepForTests([&storeWrites](const char* step) {
        if (std::strcmp(step, "written") == 0 && QFile::exists(Paths::tempPathFor(SecureStore::storePath())))
            ++storeWrites;
    });
    for (auto _ : state) {
        // The build folder's disk, where the secure store's syncs cost what they cost.
        QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/keyless-XXXXXX"));
        leaveAKeylessRun(dir.path(), records, signingOut);
        storeWrites = 0;
        auto workers = std::make_unique<WorkerPool>();
        const auto t0 = SteadyClock::now();
        const bool started = start();
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - t0).count());
        writesOfTheStart = storeWrites;
        if (!started) {
            ++failed;
            settle();
        }
        shutdownApplication(*workers);
        workers.reset();
        QCoreApplication::processEvents();
        bench::freshRegistry(dir.path());
    }
    Paths::setReplaceStepForTests({});
    state.counters["store_writes"] = writesOfTheStart;
    state.counters["failed"] = failed;
}

void BM_StartMovingSecrets(benchmark::State& state) { runStarts(state, false); }
void BM_StartFinishingASignOut(benchmark::State& state) { runStarts(state, true); }

BENCHMARK(BM_StartMovingSecrets)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFinishingASignOut)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
