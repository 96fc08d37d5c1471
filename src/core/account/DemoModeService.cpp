#include "account/DemoModeService.h"

#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Json.h"

QString appModeText(AppMode mode) {
    switch (mode) {
        case AppMode::demo:
            return QStringLiteral("AppMode.demo");
        case AppMode::offline:
            return QStringLiteral("AppMode.offline");
        case AppMode::normal:
            break;
    }
    return QStringLiteral("AppMode.normal");
}

DemoModeService& DemoModeService::I() { return Registry::I().get<DemoModeService>(); }

QCoro::Task<void> DemoModeService::init() {
    auto* box = co_await PrefContainer::open(QStringLiteral("demo_mode"));
    const auto v = box->read(QStringLiteral("app_mode"));
    const QString s = v && v->is_string() ? json::toQString(v->get<std::string>()) : QString();
    _mode = s == QLatin1String("demo")      ? AppMode::demo
            : s == QLatin1String("offline") ? AppMode::offline
                                            : AppMode::normal;
}

void DemoModeService::setAppMode(AppMode mode) {
    if (auto* box = PrefContainer::opened(QStringLiteral("demo_mode"))) {
        const char* text = mode == AppMode::demo ? "demo" : mode == AppMode::offline ? "offline" : "normal";
        box->write(QStringLiteral("app_mode"), text);
    }
    if (mode == _mode) return;
    _mode = mode;
    Q_EMIT appModeChanged();
}
