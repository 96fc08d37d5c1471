#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "dialogs/OverlayDialog.h"

// One note of what is new in a version of the app.
struct ChangeData {
    QString version;
    // The note's text in the current language.
    std::function<QString()> text;
};

// The one-time "what's new" dialog after the app was updated. The home page calls
// LatestChangesService::dialog(window) when it is created; two seconds later the service compares
// the running version with the one it stored last time, shows the newest note the user has not seen
// yet, and stores the running version.
class LatestChangesService final {
public:
    // Schedules the check over `host` two seconds from now and returns at once. Nothing is shown
    // when `host` is gone by then.
    static void dialog(QWidget* host);
    // The check itself, without the delay; completes when the dialog (if any) has closed and the
    // running version is stored.
    static QCoro::Task<void> check(QPointer<QWidget> host);

    // The version registered at start-up ("3.10.0+36").
    static QString versionCurrent();
    // The version stored last time, or empty.
    static QString versionPrevious();
    // The stored version is not empty and differs from the running one.
    static bool isUpdated();
    static QList<ChangeData> getChanges();
    // The notes newer than `previous`, compared as version numbers.
    static QList<ChangeData> newerThan(const QList<ChangeData>& changes, const QString& previous);
    // Stores the running version.
    static void updateVersion();
};

// The dialog: "Update <version>" above the note's text, and OK. A click outside does not close it.
class LatestChangesDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LatestChangesDialog)

public:
    LatestChangesDialog(QWidget* host, const QString& version, const QString& text);

    // Opens the dialog and completes when it has closed.
    static QCoro::Task<void> present(QWidget* host, QString version, QString text);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
