#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "BenchTask.h"
#include "db/DocumentDb.h"
#include "db/IDb.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/Json.h"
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

// Stores a protocol-1 module's configuration (type 20, named "Module <number>") and `outputs`
// outputs named "Out <n>", as the program stores them; the module is listed once it has a state.
inline void putModuleRecords(const QString& mid, int number, int outputs) {
    auto& idb = Registry::I().get<IDb>();
    const std::string m = mid.toStdString();
    Json items = Json::array();
    for (int o = 0; o < outputs; ++o) items.push_back(Json{{"i", o}, {"n", "Out " + std::to_string(o)}});
    finish(idb.setData(
        QStringLiteral("datas"),
        Json{{"t", "config"}, {"mid", m}, {"type", 20}, {"nodeName", "Module " + std::to_string(number)}},
        mid + QStringLiteral("-config")));
    finish(idb.setData(QStringLiteral("datas"), Json{{"t", "douts"}, {"mid", m}, {"_c", 1}, {"items", items}},
                       mid + QStringLiteral("-douts")));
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
