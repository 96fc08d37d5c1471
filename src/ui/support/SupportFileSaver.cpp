#include "support/SupportFileSaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "dialogs/OverlayDialog.h"
#include "support/SupportAttachments.h"
#include "utils/Worker.h"
#include "wids/AppNavigator.h"

namespace {

std::function<std::optional<QString>(const QString&)>& testPicker() {
    static std::function<std::optional<QString>(const QString&)> picker;
    return picker;
}

[[noreturn]] void failWithErrno() { throw std::runtime_error(qt_error_string(errno).toStdString()); }

// An open file's descriptor, closed with this.
class Descriptor final {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() { ::close(_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return _fd; }

private:
    int _fd;
};

// A descriptor of its own on the file `file` has open.
std::shared_ptr<const Descriptor> duplicate(const QFile& file) {
    const int fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) failWithErrno();
    return std::make_shared<const Descriptor>(fd);
}

// Reads a file through a descriptor at offsets of its own, so that the offset the descriptor shares
// with its duplicates never moves. Made and used on one thread.
class DescriptorReader final : public QIODevice {
    Q_DISABLE_COPY_MOVE(DescriptorReader)

public:
    explicit DescriptorReader(int fd) : _fd(fd) {}

    bool isSequential() const override { return false; }
    qint64 size() const override {
        struct stat st {};
        return ::fstat(_fd, &st) == 0 ? st.st_size : 0;
    }
    bool seek(qint64 pos) override {
        if (!QIODevice::seek(pos)) return false;
        _offset = pos;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            const ssize_t n = ::pread(_fd, data, static_cast<size_t>(maxSize), _offset);
            if (n >= 0) {
                _offset += n;
                return n;
            }
            if (errno == EINTR) continue;
            setErrorString(qt_error_string(errno));
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int _fd;
    qint64 _offset = 0;
};

// On a worker: copies `source` to `path` a piece at a time through a save file, which takes the place
// of `path` only once it is whole.
void copyWhole(const QString& path, QIODevice& source) {
    QSaveFile file(path);
    const auto fail = [&file](const QIODevice& device) {
        const QString reason = device.errorString();
        file.cancelWriting();
        throw std::runtime_error(reason.toStdString());
    };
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

std::unique_ptr<QFile> openDownload() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: the file is named only until it is open.
        QString prefix = QCoreApplication::applicationName();
        if (prefix.isEmpty()) prefix = QStringLiteral("download");
        QByteArray name = folder + '/' + QFile::encodeName(prefix) + ".XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) failWithErrno();
        ::unlink(name.constData());
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error(file->errorString().toStdString());
    }
    return file;
}

QCoro::Task<void> readOnWorker(QFile& download, std::function<void(QIODevice&)> read) {
    // `download` is used only here, before the task waits. All of it is in the file first.
    if (!download.flush()) throw std::runtime_error(download.errorString().toStdString());
    // The work holds a descriptor of its own and lets go of it on the worker when it has ended (or was
    // skipped), also when its caller stopped waiting before.
    QCoro::Task<void> reading = onWorker([own = duplicate(download), read = std::move(read)] {
        DescriptorReader device(own->get());
        if (!device.open(QIODevice::ReadOnly)) throw std::runtime_error(device.errorString().toStdString());
        read(device);
    });
    co_await std::move(reading);
}

QCoro::Task<void> write(QString path, QFile& download) {
    QCoro::Task<void> writing =
        readOnWorker(download, [path = std::move(path)](QIODevice& source) { copyWhole(path, source); });
    co_await std::move(writing);
}

void discard(std::unique_ptr<QFile> download) {
    if (!download || !download->isOpen()) return;
    // Closing the file's last descriptor frees what it holds on the disk: that one closes on a worker
    // (here when no descriptor is to be had).
    const int last = ::fcntl(download->handle(), F_DUPFD_CLOEXEC, 0);
    download.reset();
    if (last >= 0) freeOnWorker(std::make_shared<const Descriptor>(last));
}

void setPickerForTests(std::function<std::optional<QString>(const QString&)> picker) {
    testPicker() = std::move(picker);
}

}  // namespace SupportFileSaver
