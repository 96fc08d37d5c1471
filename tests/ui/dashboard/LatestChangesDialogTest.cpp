/*
 * Tests the latest-changes check, which stores the current version and may show a note dialog on
 * top of a host widget. Each case sets a stored and a current version, runs the check as a
 * coroutine and looks at the topmost dialog. When a dialog shows, the check waits for its ok
 * button before it finishes. With a null host no dialog appears, yet the current version is still
 * stored.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "DashboardFixture.h"
#include "dashboard/LatestChangesDialog.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

using namespace dashboard_test;

class LatestChangesTest : public DashboardFixture {
protected:
    // Registers the current version under "version" and writes the stored one to the default
    // prefs; an empty stored value removes the key, as on a first start.
    void setVersions(const QString& stored, const QString& current) {
        Registry::I().addValue(current, QStringLiteral("version"));
        auto* prefs = PrefContainer::opened(QString::fromLatin1(PrefContainer::kDefault));
        if (stored.isEmpty())
            prefs->remove(QStringLiteral("version"));
        else
            prefs->write(QStringLiteral("version"), Json(stored.toStdString()));
    }
};

TEST_F(LatestChangesTest, TheNoteShowsOnceForAVersionNumericallyNewerThanTheStoredOne) {
    struct Case {
        const char* stored;
        const char* current;
        bool shows;
    };
    // Versions compare part by part as numbers, so "3.9.0+30" to "3.10.0+36" shows the note
    // because 10 is greater than 9.
    const Case cases[] = {
        {"", "3.10.0+36", false},           // first start
        {"3.10.0+36", "3.10.0+36", false},  // same version
        {"3.00.30+20", "3.10.0+36", true},
        {"3.10.0+36", "3.10.1+37", false},  // no note newer than the stored version
        {"3.9.0+30", "3.10.0+36", true},    // 3.10 is newer than 3.9 as numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setVersions(QString::fromLatin1(c.stored), QString::fromLatin1(c.current));
        bool done = false;
        // The lambda takes host and flag as parameters rather than captures, so they live in the
        // coroutine frame after the temporary lambda is destroyed.
        spawn([](QWidget* host, bool* flag) -> QCoro::Task<void> {
            QCoro::Task<void> checking = LatestChangesService::check(host);
            co_await std::move(checking);
            *flag = true;
        }(window.get(), &done));
        // Lets the spawned check run until it shows the dialog or finishes.
        QCoreApplication::processEvents();
        auto* dialog = top<LatestChangesDialog>();
        EXPECT_EQ(dialog != nullptr, c.shows);
        if (dialog) {
            EXPECT_FALSE(done);  // the version is stored after the dialog closed
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("title-word"))->text(),
                      QStringLiteral("Update"));
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("title-version"))->text(),
                      QString::fromLatin1(c.current));
            EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("body"))
                            ->text()
                            .startsWith(QStringLiteral("A new version of the app has been released.\n")));
            clickOutside();  // a click outside keeps it open
            EXPECT_EQ(top<LatestChangesDialog>(), dialog);
            // Pressing ok closes the dialog, and the following event pass resumes the check so it
            // can set the flag.
            dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
            QCoreApplication::processEvents();
        }
        // Whether or not a dialog showed, the check must finish with the current version stored
        // and the update flag cleared.
        EXPECT_TRUE(done);
        EXPECT_EQ(LatestChangesService::versionPrevious(), QString::fromLatin1(c.current));
        EXPECT_FALSE(LatestChangesService::isUpdated());
    }
}

TEST_F(LatestChangesTest, WithTheHostGoneNothingShowsButTheVersionIsStored) {
    setVersions(QStringLiteral("3.00.30+20"), QStringLiteral("3.10.0+36"));
    // An empty QPointer stands for a host that is already gone; runTask runs the check to its end.
    runTask(LatestChangesService::check(QPointer<QWidget>()));
    EXPECT_EQ(OverlayDialog::top(), nullptr);
    EXPECT_EQ(LatestChangesService::versionPrevious(), QStringLiteral("3.10.0+36"));
}

}  // namespace
