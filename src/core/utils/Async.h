#pragma once

#include <QCoroTask>

// Starts a task nobody awaits; an exception it raises is logged as an uncaught error instead of
// being lost.
void spawn(QCoro::Task<void> task);
