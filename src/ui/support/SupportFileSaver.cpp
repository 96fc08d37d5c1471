#include "support/SupportFileSaver.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <memory>
#include <stdexcept>

#include "dialogs/OverlayDialog.h"
#include "support/SupportAttachments.h"
#include "utils/Async.h"
#include "utils/Worker.h"
#include "wids/AppNavigator.h"

namespace {

std::function<std::optional<QString>(const QString&)>& testPicker() {
    static std::function<std::optional<QString>(const QString&)> picker;
    return picker;
}

// On a worker: copies the file at `sourcePath` to `path` a piece at a time through a save file, which
// takes the place of `path` only once it is whole.
void copyWhole(const QString& path, const QString& sourcePath) {
    QFile source(sourcePath);
    QSaveFile file(path);
    const auto fail = [&file](const QFileDevice& device) {
        const QString reason = device.errorString();
        file.cancelWriting();
        throw std::runtime_error(reason.toStdString());
    };
    if (!source.open(QIODevice::ReadOnly)) fail(source);
    if (!file.open(QIODevice::WriteOnly)) fail(file);
    constexpr qint64 kPiece = 256 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(piece.data(), kPiece);
        if (read < 0) fail(source);
        if (read == 0) break;
        if (file.write(piece.constData(), read) != read) fail(file);
    }
    if (!file.commit()) throw std::runtime_error(file.errorString().toStdString());
}

}  // namespace

namespace SupportFileSaver {

QString proposedPath(const QString& attachmentName) {
    // The desktop names a downloads folder whether or not it was ever made; a dialog that starts in
    // a missing one fails only once the user presses Save.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(supportAttachmentSaveName(attachmentName));
}

QCoro::Task<std::optional<QString>> askPath(QString attachmentName) {
    const QString proposed = proposedPath(attachmentName);
    if (testPicker()) co_return testPicker()(proposed);
    QWidget* host = NavContext::host();
    QPointer<QFileDialog> dialog = new QFileDialog(
        host ? host->window() : nullptr, QCoreApplication::translate("SupportFileSaver", "Save"), proposed);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposed);
    auto chosen = std::make_shared<std::optional<QString>>();
    DialogCompletion gate;
    QObject::connect(dialog, &QFileDialog::fileSelected, &gate, [chosen](const QString& f) { *chosen = f; });
    QObject::connect(dialog, &QDialog::finished, &gate, [&gate] { Q_EMIT gate.done(); });
    QObject::connect(dialog, &QObject::destroyed, &gate, [&gate] { Q_EMIT gate.done(); });
    dialog->open();
    co_await qCoro(&gate, &DialogCompletion::done);
    if (dialog) dialog->deleteLater();
    if (*chosen && (*chosen)->isEmpty()) co_return std::nullopt;
    co_return *chosen;
}

namespace {
QCoro::Task<void> removeOnWorker(QString file) {
    try {
        QCoro::Task<void> removing = onWorker([file] { QFile::remove(file); });
        co_await std::move(removing);
    } catch (...) {
        QFile::remove(file);  // the workers stopped before it ran
    }
}
}  // namespace

void discard(QTemporaryFile& download) {
    const QString name = download.fileName();
    download.close();
    if (name.isEmpty() || !download.autoRemove()) return;
    download.setAutoRemove(false);
    const WorkerPool* pool = WorkerPool::current();
    if (!pool || pool->stopped()) {
        QFile::remove(name);
        return;
    }
    spawn(removeOnWorker(name));
}

QCoro::Task<void> write(QString path, QString sourcePath) {
    QCoro::Task<void> writing = onWorker(
        [path = std::move(path), sourcePath = std::move(sourcePath)] { copyWhole(path, sourcePath); });
    co_await std::move(writing);
}

void setPickerForTests(std::function<std::optional<QString>(const QString&)> picker) {
    testPicker() = std::move(picker);
}

}  // namespace SupportFileSaver
