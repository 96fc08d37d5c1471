#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QTemporaryFile;

// Saving a downloaded support attachment: a save dialog proposes the cleaned file name in the
// downloads folder and the user picks where it goes. The file is only written, never opened.
namespace SupportFileSaver {

// The path the dialog starts with: the downloads folder when it exists (else the home folder) and the
// cleaned name.
QString proposedPath(const QString& attachmentName);
// Asks where to save; none when the user cancels.
QCoro::Task<std::optional<QString>> askPath(QString attachmentName);
// Writes the file at `sourcePath` (a finished download, which stays until this ends) to `path` as one
// whole file, in pieces, on a worker thread, so that the window goes on meanwhile; throws with the
// system's reason when it cannot, and then leaves no file there.
QCoro::Task<void> write(QString path, QString sourcePath);
// Lets go of a finished download's private file: it is closed here and removed on a worker thread, since
// removing a large file takes time in proportion to its size (here when the workers have stopped).
void discard(QTemporaryFile& download);

// Tests only: answers the dialog instead of showing it (given the proposed path).
void setPickerForTests(std::function<std::optional<QString>(const QString& proposedPath)> picker);

}  // namespace SupportFileSaver
