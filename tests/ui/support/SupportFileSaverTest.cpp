// Saving a support attachment: the folder the save dialog proposes, and the write of the downloaded
// file to the chosen path.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <string>

#include "support/SupportFileSaver.h"
#include "testkit/FileBytes.h"
#include "testkit/TestUtil.h"

namespace {

// A home folder of its own for the test's lifetime: HOME and XDG_CONFIG_HOME point into it, so the
// desktop's folder settings are the ones the test writes there.
class ScopedHome final {
public:
    ScopedHome() : _home(qgetenv("HOME")), _config(qgetenv("XDG_CONFIG_HOME")) {
        _hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("HOME", path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(path()).filePath(QStringLiteral(".config")).toUtf8());
    }
    ~ScopedHome() {
        qputenv("HOME", _home);
        if (_hadConfig) {
            qputenv("XDG_CONFIG_HOME", _config);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString path() const { return _dir.path(); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

private:
    QTemporaryDir _dir;
    QByteArray _home;
    QByteArray _config;
    bool _hadConfig = false;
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
// system's reason and leaves the folder as it was.
TEST(SupportFileSaverTest, AWriteIsWholeOrLeavesTheFolderAsItWas) {
    QByteArray bytes(1024 * 1024 + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) ^ (i >> 11));
    const QByteArray earlier(5 * 1024 * 1024, 'x');
    enum class Target { none, earlierFile, folder, inMissingFolder };
    struct Case {
        const char* what;
        bool downloaded;  // the downloaded file is there
        Target target;
        bool written;
        int reason;  // the system's error number the failure names, if any
    };
    const Case cases[] = {
        {"a file of several pieces", true, Target::none, true, 0},
        {"over an earlier, larger file", true, Target::earlierFile, true, 0},
        {"into a folder that does not exist", true, Target::inMissingFolder, false, ENOENT},
        {"over a folder", true, Target::folder, false, 0},
        {"the download is gone", false, Target::none, false, ENOENT},
        {"the download is gone, an earlier file at the path", false, Target::earlierFile, false, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        const QString source = QDir(dir.path()).filePath(QStringLiteral("download.bin"));
        if (c.downloaded) {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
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
            runTask(SupportFileSaver::write(target, source));
        } catch (const std::exception& e) {
            failure = e.what();
        }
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

// A finished download's private file is closed at once and goes from the disk; the object that
// named it no longer removes anything (a file of that name made afterwards stays).
TEST(SupportFileSaverTest, ADiscardedDownloadGoesFromTheDisk) {
    QTemporaryFile download;
    ASSERT_TRUE(download.open());
    ASSERT_EQ(download.write(QByteArray(1 << 20, 'd')), 1 << 20);
    ASSERT_TRUE(download.flush());
    const QString name = download.fileName();
    SupportFileSaver::discard(download);
    EXPECT_FALSE(download.isOpen());
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(name); }));
    QFile again(name);
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.close();
    SupportFileSaver::discard(download);  // nothing of its own is left to remove
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(name));
    QFile::remove(name);
}

}  // namespace
