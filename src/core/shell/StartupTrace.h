#pragma once

class QObject;

// Start-up marks for measuring the program from outside (bench/startup.sh). With TAVIK_STARTUP_TRACE
// naming a file, the first call of each mark appends "<name> <nanoseconds since the epoch>" to it;
// without the variable a mark costs one check.
namespace startup_trace {

void mark(const char* name);
// Marks `name` when `watched` (a widget) is first painted; does nothing when no trace is asked for.
void markOnFirstPaint(QObject* watched, const char* name);

}  // namespace startup_trace
