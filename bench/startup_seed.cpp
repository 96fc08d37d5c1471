// Prepares the data folder of bench/startup.sh (TAVIK_DATA_DIR) with the program's own classes: a
// signed-in user in the secure store (sealed under a key file, as a machine without a keyring has it),
// a backend address on a loopback port and local discovery off, so that the program starts
// straight into home and sends nothing beyond this machine.
//
// Usage: startup_seed <loopback port>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "models/UserModel.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "utils/Json.h"

namespace {

QCoro::Task<int> seed(int port) {
    PrefContainer* dev = co_await PrefContainer::open(QStringLiteral("dev"));
    dev->write(QStringLiteral("state.server_url"),
               Json(json::toStd(QStringLiteral("http://127.0.0.1:%1").arg(port))));
    PrefContainer* hub = co_await PrefContainer::open(QStringLiteral("ws_hub"));
    hub->write(QStringLiteral("mdns_enabled"), Json(false));
    if (!dev->flushNow() || !hub->flushNow()) {
        std::fprintf(stderr, "startup_seed: the preferences could not be written\n");
        co_return 1;
    }

    SecureStore::setKeyringEnabled(false);
    SecureStore store;
    UserModel user;
    user.uid = QStringLiteral("bench-user");
    user.displayName = QStringLiteral("Bench");
    user.phone = QStringLiteral("+15550100");
    user.token = QStringLiteral("bench-session");
    user.locale = QStringLiteral("en");
    user.hasPassword = false;
    co_await store.write(QStringLiteral("user"), user.toJson());
    if (store.memoryOnly()) {
        std::fprintf(stderr, "startup_seed: the secure store could not be written\n");
        co_return 1;
    }
    co_return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 || qEnvironmentVariableIsEmpty("TAVIK_DATA_DIR")) {
        std::fprintf(stderr, "usage: TAVIK_DATA_DIR=<folder> startup_seed <loopback port>\n");
        return 2;
    }
    const int port = QString::fromLocal8Bit(argv[1]).toInt();
    int code = 1;
    QTimer::singleShot(0, &app, [&] {
        [](int port, int& code) -> QCoro::Task<void> {
            try {
                code = co_await seed(port);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "startup_seed: %s\n", e.what());
            }
            QCoreApplication::quit();
        }(port, code);
    });
    app.exec();
    return code;
}
