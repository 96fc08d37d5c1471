#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "utils/Async.h"  // awaitWithin, used by every stage

// "STARTUP-" and the stage in capitals, runs of other characters folded to "-".
QString startupSupportCode(const QString& stage);
// The first line of the error's text (or its type name), cut to 240 characters with "…".
QString startupErrorDetails(const std::exception_ptr& error);
QString startupErrorDetails(const QString& text, const QString& typeName);

// The start-up routine's stage callback.
using SetStage = std::function<void(const QString&)>;
