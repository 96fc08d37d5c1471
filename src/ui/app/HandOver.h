#pragma once

#include <QString>

class InstanceLock;
class QWidget;

// A start on a data folder that another copy holds (InstanceLock::Outcome::heldElsewhere): nothing of
// the folder is opened or read, the preferences included.
namespace HandOver {

// Asks the running copy to show its window and ends with 0 once it answered. When it does not answer,
// shows AlreadyRunningDialog, naming the data folder the user chose, in the system's language and
// theme, and ends with 1 once the user closed it. Runs the application's event loop.
int toRunningCopy(InstanceLock& instance);

// A start that could lock nothing (InstanceLock::Outcome::unavailable): asks a copy that listens on
// the folder's socket, if one does now, to show its window. True once it answered: this start then
// ends. Runs the application's event loop until then.
bool reachedRunningCopy(InstanceLock& instance);

// The data folder as the user chose it: TAVIK_DATA_DIR, or the default data folder.
QString chosenDataFolder(const InstanceLock& instance);

// The first of the system's languages that is one of the four, else "en".
QString systemLanguage();

// Shows a top-level window in front: un-minimized, raised and activated.
void bringToFront(QWidget* window);

}  // namespace HandOver
