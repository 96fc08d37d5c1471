#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "BenchTask.h"
#include "db/DocumentDb.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/LogA.h"

// The frame of a benchmark that measures screens: an offscreen application over a data folder of its
// own, with the store and the module list registered as start-up registers them.
namespace bench {

// Opens the default preference container and the database and registers the store and the home
// services over them.
inline void registerStoreAndHome() {
    auto& r = Registry::I();
    finish(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    auto db = std::make_unique<DocumentDb>();
    finish(db->init());
    registerStore(r, std::move(db));
    registerHome(r);
}

// Runs the registered benchmarks in the light theme after `setUp` (called once, inside the
// application).
inline int runScreenBenchmarks(int argc, char** argv, const std::function<void()>& setUp) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("TAVIK_DATA_DIR", dir.path().toUtf8());
    QApplication app(argc, argv);
    LogA::setConsoleEnabled(false);
    AppTheme::apply(false);
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
