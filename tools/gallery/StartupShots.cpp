// Start-up screens: progress while a stage runs, the failure screen with its support code, and what a
// start tells when another copy holds its data folder and does not answer.
#include <QCoroSignal>
#include <QTimer>

#include "Gallery.h"
#include "app/AlreadyRunningDialog.h"
#include "app/AppBootstrap.h"

namespace {

QCoro::Task<void> neverEnding(SetStage setStage) {
    setStage(QStringLiteral("local-database"));
    QTimer longWait;
    longWait.setSingleShot(true);
    longWait.start(std::chrono::hours(1));
    co_await qCoro(&longWait, &QTimer::timeout);
}

AppBootstrap* bootstrap() {
    return new AppBootstrap(
        neverEnding, [] { return new QWidget; }, [](std::exception_ptr, const QString&) {});
}

GalleryRegistrar startupShots([] {
    Gallery::add({QStringLiteral("startup-progress"), {480, 800}, [] { return bootstrap(); }, {}});
    Gallery::add({QStringLiteral("startup-failure"),
                  {480, 800},
                  [] {
                      auto* b = bootstrap();
                      b->showFailureForPreview(
                          QStringLiteral("preferences"),
                          QStringLiteral("Cannot open preference file tavik.gs: Is a directory\n"
                                         "at PrefContainer::load"));
                      return b;
                  },
                  {}});
    Gallery::add({QStringLiteral("startup-already-running"),
                  {440, 370},
                  [] {
                      auto* dialog =
                          new AlreadyRunningDialog(QStringLiteral("/home/user/.local/share/TAVIK/TAVIK"));
                      dialog->setWindowFlags(Qt::Widget);  // drawn inside the gallery's window
                      return dialog;
                  },
                  {}});
});

}  // namespace
