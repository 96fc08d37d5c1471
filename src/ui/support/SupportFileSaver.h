#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QIODevice;

// Saving a downloaded support attachment: a save dialog proposes the cleaned file name in the
// downloads folder and the user picks where it goes. The file is only written, never opened.
//
// A download goes to a private file that no folder names, so that nothing of it stays on the disk
// however the program ends (a kill, a crash, a power loss). Workers read it through a descriptor of
// their own.
namespace SupportFileSaver {

// The path the dialog starts with: the downloads folder when it exists (else the home folder) and the
// cleaned name.
QString proposedPath(const QString& attachmentName);
// Asks where to save; none when the user cancels.
QCoro::Task<std::optional<QString>> askPath(QString attachmentName);

// A new private file for a download, open for reading and writing: an unnamed file of the temporary
// folder, or, where its file system makes none, one whose name goes as soon as it is open. Throws with
// the system's reason when it cannot.
std::unique_ptr<QFile> openDownload();
// Runs `read` on a worker thread with the finished download `download` as a device of its own: the
// worker reads through its own copy of the file's descriptor at offsets of its own, and closes it when
// it is done, so the file lasts as long as the worker needs it, whatever happens to `download`. Throws
// what `read` throws.
QCoro::Task<void> readOnWorker(QFile& download, std::function<void(QIODevice&)> read);
// Writes the finished download to `path` as one whole file, in pieces, on a worker thread, so that the
// window goes on meanwhile; throws with the system's reason when it cannot, and then leaves no file
// there.
QCoro::Task<void> write(QString path, QFile& download);
// Lets go of a download's private file: it is closed here and its last descriptor on a worker thread,
// since freeing a large file takes time in proportion to its size (here when the workers have stopped).
void discard(std::unique_ptr<QFile> download);

// Tests only: answers the dialog instead of showing it (given the proposed path).
void setPickerForTests(std::function<std::optional<QString>(const QString& proposedPath)> picker);

}  // namespace SupportFileSaver
