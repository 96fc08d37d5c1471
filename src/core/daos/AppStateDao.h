#pragma once

#include <QCoroTask>

#include "daos/AppState.h"

// Reads the app-wide switches ("app_state" in the default preference container). Nothing in the
// program writes them: they take effect only when the document is present.
class AppStateDao final {
public:
    // Nothing stored gives the defaults; a stored value that is not an object, or a field of the
    // wrong type, gives the defaults of what is malformed, with one warning.
    QCoro::Task<AppState> get();
};
