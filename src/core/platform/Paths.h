#pragma once

#include <QFileDevice>
#include <QString>
#include <cstdint>
#include <functional>

class QByteArray;

// Known folders. With TAVIK_DATA_DIR set (tests, gallery) every folder lives below it.
namespace Paths {
QString appSupportDir();  // application support folder (database, push diagnostics, key file)
QString documentsDir();   // the user's documents folder (preference container files)
// Joins a folder and a file name.
QString join(const QString& dir, const QString& name);

// The name a file is written under before it replaces `path` ("<path>.tmp").
QString tempPathFor(const QString& path);
// Flushes an open file's data to the disk.
bool syncToDisk(QFileDevice& file);
// Flushes the folder holding `path`, so a rename inside it survives a power loss.
bool syncFolderOf(const QString& path);
// Replaces the file in one step that survives a power loss: writes the temporary file, flushes it to
// the disk, renames it over `path` and flushes the folder. On failure `path` is left as it was.
bool replaceFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {});
// Tests only: called at each step of every replaceFile: "part" (half of the temporary file written),
// "written" (the temporary file is on the disk),
// "renamed" (it replaced the file, the folder not yet flushed) and "replaced" (the folder flushed).
void setReplaceStepForTests(std::function<void(const char* step)> step);
// Tests only: a disk that fills up, for every file written through replaceFile (the secure store, its
// key file, the preference files): the bytes it may still take (negative: as many as it takes). A
// write that needs more fails as "No space left on device" makes it fail, and leaves the file as it
// was; steps that need no room (removing or renaming a file) go on.
void setRoomForTests(int64_t bytes);
// Keeps a damaged file for inspection: renames it to "<path>.damaged-<UTC time>" (a free name) and
// returns that name, or an empty text when the rename failed.
QString setAside(const QString& path);
// The same for a file that stays in use: a copy of it goes to the new name.
QString copyAside(const QString& path);
}  // namespace Paths
