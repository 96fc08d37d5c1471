// Saving a support attachment: the folder the save dialog proposes, the download's private file, and
// the write of it to the chosen path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "ScopedEnv.h"
#include "ScopedTempFolder.h"
#include "support/SupportFileSaver.h"
#include "testkit/FileBytes.h"
#include "testkit/HeldWorkers.h"
#include "testkit/TestUtil.h"
#include "utils/Worker.h"

namespace {

// A home folder of its own for the test's lifetime: HOME and XDG_CONFIG_HOME point into it, so the
// desktop's folder settings are the ones the test writes there.
class ScopedHome final {
public:
    ScopedHome() = default;
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const { return _dir.path(); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

private:
    QTemporaryDir _dir;
    ScopedEnv _home{"HOME", path().toUtf8()};
    ScopedEnv _config{"XDG_CONFIG_HOME", filePath(QStringLiteral(".config")).toUtf8()};
};

TEST(SupportFileSaverTest, TheDialogProposesTheDownloadsFolderOnlyWhenItExists) {
    struct Case {
        const char* what;
        QStringList folders;     // made in the home folder
        QStringList files;       // made in the home folder
        const char* userDirs;    // the desktop's folder settings (".config/user-dirs.dirs"), if any
        const char* proposedIn;  // the folder proposed, relative to the home folder
    };
    const Case cases[] = {
        {"no downloads folder", {}, {}, nullptr, ""},
        {"the downloads folder exists", {"Downloads"}, {}, nullptr, "Downloads"},
        {"a file where the downloads folder would be", {}, {"Downloads"}, nullptr, ""},
        {"the desktop's downloads folder exists",
         {"Fetched", "Downloads"},
         {},
         "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n",
         "Fetched"},
        {"the desktop's downloads folder is missing",
         {"Downloads"},
         {},
         "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedHome home;
        for (const QString& folder : c.folders) ASSERT_TRUE(QDir(home.path()).mkpath(folder));
        for (const QString& name : c.files) {
            QFile file(home.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (c.userDirs) {
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
            QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }
        const QString proposed = SupportFileSaver::proposedPath(QStringLiteral("../logs/report.pdf"));
        EXPECT_EQ(proposed.toStdString(),
                  QDir::cleanPath(home.path() + QLatin1Char('/') + QLatin1String(c.proposedIn) +
                                  QStringLiteral("/report.pdf"))
                      .toStdString());
        EXPECT_TRUE(QFileInfo(proposed).dir().exists());
    }
}

// The downloaded file reaches the chosen path whole or not at all: a write that fails says the
// system's reason and leaves the folder as it was. The download is read at offsets of the worker's
// own: its own offset stays where the download left it.
TEST(SupportFileSaverTest, AWriteIsWholeOrLeavesTheFolderAsItWas) {
    QByteArray bytes(1024 * 1024 + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) ^ (i >> 11));
    const QByteArray earlier(5 * 1024 * 1024, 'x');
    enum class Target { none, earlierFile, folder, inMissingFolder };
    struct Case {
        const char* what;
        bool readable;  // the download can be read
        Target target;
        bool written;
        int reason;  // the system's error number the failure names, if any
    };
    const Case cases[] = {
        {"a file of several pieces", true, Target::none, true, 0},
        {"over an earlier, larger file", true, Target::earlierFile, true, 0},
        {"into a folder that does not exist", true, Target::inMissingFolder, false, ENOENT},
        {"over a folder", true, Target::folder, false, 0},
        {"the download cannot be read", false, Target::none, false, EBADF},
        {"the download cannot be read, an earlier file at the path", false, Target::earlierFile, false,
         EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        std::unique_ptr<QFile> download;
        if (c.readable) {
            download = SupportFileSaver::openDownload();
        } else {
            download = std::make_unique<QFile>(QDir(dir.path()).filePath(QStringLiteral("download.bin")));
            ASSERT_TRUE(download->open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(download->write(bytes), bytes.size());
        const QDir out(QDir(dir.path()).filePath(QStringLiteral("out")));
        ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
        const QString target = c.target == Target::inMissingFolder
                                   ? out.filePath(QStringLiteral("missing/saved.bin"))
                                   : out.filePath(QStringLiteral("saved.bin"));
        if (c.target == Target::earlierFile) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(earlier), earlier.size());
        }
        if (c.target == Target::folder) ASSERT_TRUE(out.mkpath(QStringLiteral("saved.bin")));
        const QStringList before = out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        std::string failure;
        try {
            runTask(SupportFileSaver::write(target, *download));
        } catch (const std::exception& e) {
            failure = e.what();
        }
        EXPECT_EQ(::lseek(download->handle(), 0, SEEK_CUR), bytes.size());
        if (c.written) {
            EXPECT_EQ(failure, "");
            EXPECT_TRUE(fileBytes(target) == bytes);
            EXPECT_EQ(out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("saved.bin")});
            continue;
        }
        EXPECT_NE(failure, "");
        if (c.reason) EXPECT_NE(failure.find(std::strerror(c.reason)), std::string::npos) << failure;
        EXPECT_EQ(out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        if (c.target == Target::earlierFile) EXPECT_TRUE(fileBytes(target) == earlier);
        if (c.target == Target::folder) EXPECT_TRUE(QFileInfo(target).isDir());
    }
}

// The worker reads through a descriptor of its own: a write still waiting for a worker when its
// download is let go of (its caller no longer waits, as at the program's end) writes it whole, also
// when another file opened meanwhile takes the number the download's descriptor had.
TEST(SupportFileSaverTest, AWriteWaitingForAWorkerOutlivesItsDownload) {
    QByteArray bytes(700 * 1024 + 9, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 11) ^ (i >> 10));
    const QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath(QStringLiteral("saved.bin"));
    std::unique_ptr<QFile> download = SupportFileSaver::openDownload();
    ASSERT_EQ(download->write(bytes), bytes.size());

    HeldWorkers held(workerPool());
    QCoro::Task<void> writing = SupportFileSaver::write(target, *download);
    SupportFileSaver::discard(std::move(download));
    QFile other(QDir(dir.path()).filePath(QStringLiteral("other.bin")));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_EQ(other.write(QByteArray(1000, 'o')), 1000);
    ASSERT_TRUE(other.flush());
    held.release();
    runTask(std::move(writing));
    EXPECT_TRUE(fileBytes(target) == bytes);
}

// A download's private file is named in no folder, so that a kill leaves nothing of it. Once it is
// discarded its last descriptor closes on a worker, and then nothing holds the file any more: its room
// on the disk is free.
TEST(SupportFileSaverTest, ADownloadIsNamedNowhereAndADiscardedOneIsFreedOnAWorker) {
    const ScopedTempFolder temp;
    std::unique_ptr<QFile> download = SupportFileSaver::openDownload();
    ASSERT_EQ(download->write(QByteArray(1 << 20, 'd')), 1 << 20);
    ASSERT_TRUE(download->flush());
    struct stat file {};
    ASSERT_EQ(::fstat(download->handle(), &file), 0);
    EXPECT_EQ(file.st_nlink, 0u);
    EXPECT_EQ(file.st_size, 1 << 20);
    EXPECT_EQ(temp.names(), "");
    EXPECT_EQ(temp.filesHeldOpen(), 1);

    HeldWorkers held(workerPool());
    SupportFileSaver::discard(std::move(download));
    QCoreApplication::processEvents();
    EXPECT_EQ(temp.filesHeldOpen(), 1);  // the one the worker closes
    held.release();
    EXPECT_TRUE(waitUntil([&] { return temp.filesHeldOpen() == 0; }));
    EXPECT_EQ(temp.names(), "");
    SupportFileSaver::discard(nullptr);  // nothing to let go of
}

}  // namespace
