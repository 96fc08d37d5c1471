#include "shell/AppLifecycle.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "utils/Async.h"
#include "utils/LogA.h"

namespace {
bool g_inForeground = true;
}  // namespace

bool appInForeground() { return g_inForeground; }
void setAppInForeground(bool value) { g_inForeground = value; }

QtLifecycleSource::QtLifecycleSource(QObject* parent) : LifecycleSource(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            switch (s) {
                case Qt::ApplicationActive:
                    report(AppLifecycleState::resumed);
                    break;
                case Qt::ApplicationInactive:
                    report(AppLifecycleState::inactive);
                    break;
                case Qt::ApplicationSuspended:
                    report(AppLifecycleState::paused);
                    break;
                case Qt::ApplicationHidden:
                    report(AppLifecycleState::hidden);
                    break;
            }
        });
    }
    if (auto* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, [this] { report(AppLifecycleState::detached); });
}

LifecycleEventHandler::LifecycleEventHandler(LifecycleSource* source, Action resume, Action suspend,
                                             QObject* parent)
    : QObject(parent), _resume(std::move(resume)), _suspend(std::move(suspend)) {
    connect(source, &LifecycleSource::stateReported, this, &LifecycleEventHandler::onState);
}

void LifecycleEventHandler::onState(AppLifecycleState state) {
    switch (state) {
        case AppLifecycleState::resumed:
            if (_resume) spawn(_resume());
            break;
        case AppLifecycleState::inactive:
        case AppLifecycleState::paused:
        case AppLifecycleState::detached:
            if (_suspend) spawn(_suspend());
            break;
        case AppLifecycleState::hidden:
            break;
    }
}
