#pragma once

#include <QString>
#include <QtGlobal>

// The program's end when main's own end does not come. Qt ends the process with exit(1) from inside
// the event loop when the display's connection breaks (the X server ends at a log-out or a shutdown, a
// remote display closes), right after it warns of it; it gives no earlier word. Anything else may call
// exit() there too. Such an end skips the end of main: the screens, the services' closing hooks and
// the worker pool's end never run.
//
// What it must still do is small. An acknowledged database write is the system's already, the data
// folder's lock goes with the process, a socket name left behind is the next holder's to clear, and an
// account left half-ended is finished at the next start. Only the preference changes whose write waits
// for the next turn of the event loop are written now. Then the process ends at once with its code:
// no destructor of a service, of a static or of a library runs while worker threads and Qt's own
// threads may still be at work.

// Whether `message` is the warning with which Qt announces that the display's connection broke; it
// ends the process right after.
bool isDisplayConnectionLost(QtMsgType type, const QString& message);

// Writes the preference changes that wait and ends the process with `code`. On a thread other than the
// UI thread (an exit() called there) it only ends the process: the UI thread's objects are not its to
// touch.
[[noreturn]] void endWithoutMain(int code);

// Held by main while it runs: an exit() while it lives ends through endWithoutMain with exit()'s code;
// once main's own end destroyed it, exit() ends as usual. exit() first destroys the statics made after
// the guard took its place (a library's statics made at their first use among them), then comes to
// the guard; keepFirst() takes a place after the statics made so far, so that those stay.
class EndWithoutMainGuard final {
public:
    EndWithoutMainGuard();
    ~EndWithoutMainGuard();
    // Once the start-up made what it uses; a call or two in a run, each costs a place in exit()'s list.
    void keepFirst();
    EndWithoutMainGuard(const EndWithoutMainGuard&) = delete;
    EndWithoutMainGuard& operator=(const EndWithoutMainGuard&) = delete;
};
