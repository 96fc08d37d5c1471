#pragma once

#include <QCoroTask>

// The actions of the root view's lifecycle observer. Services that are not registered yet (a report
// before start-up has finished) are skipped.
// Resume: log, set the foreground flag, tell the app lock, resume the hub (a failure is logged and
// the rest goes on), re-check the update policy and refresh the inbox (the last two are started, not
// awaited).
QCoro::Task<void> appResumeAction();
// Suspend: log, clear the foreground flag, tell the app lock.
QCoro::Task<void> appSuspendAction();
