// Saving a support attachment: the folder the save dialog proposes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/SupportFileSaver.h"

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

}  // namespace
